/*
 * Registers CameraKick by name, together with the function that lists its fields.
 */
#include "camera/camera_types.h"

#include "camera/camera_kick.h"
#include "platform/reflect.h"

void registerCameraTypes(TypeRegistry& registry) { registry.add<CameraKick>("CameraKick", &CameraKick::reflect); }
