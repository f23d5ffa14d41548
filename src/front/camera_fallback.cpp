// Until the engine implements the main camera, the renderer draws from the identity view.
// A weak definition, so the engine's own one wins as soon as it exists.
#include "platform/camera.h"

__attribute__((weak)) Camera* Camera::main() { return nullptr; }
