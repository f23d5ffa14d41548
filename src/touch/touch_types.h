#pragma once
// Registers the touch layer's components (TouchLayout, TouchZone, SpriteAnimator).

class TypeRegistry;

namespace touch {
void registerTouchTypes(TypeRegistry& registry);
}  // namespace touch
