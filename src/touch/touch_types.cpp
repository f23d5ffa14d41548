/*
 * Makes the touch components known to a type registry, pairing each type name with the reflect
 * function that describes its fields.
 */
#include "touch/touch_types.h"

#include "platform/reflect.h"
#include "platform/touch.h"

namespace touch {

void registerTouchTypes(TypeRegistry& registry) {
    registry.add<SpriteAnimator>("SpriteAnimator", &SpriteAnimator::reflect);
    registry.add<TouchZone>("TouchZone", &TouchZone::reflect);
    registry.add<TouchLayout>("TouchLayout", &TouchLayout::reflect);
}

}  // namespace touch
