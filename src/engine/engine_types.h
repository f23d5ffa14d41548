#pragma once
// Registers the components the engine provides (UI, audio, the first-person kit) with the
// reflection registry.

class TypeRegistry;

namespace engine {
void registerEngineTypes(TypeRegistry& registry);
// Colliders, rigid bodies and the character capsule (physics_components.cpp).
void registerPhysicsTypes(TypeRegistry& registry);
}  // namespace engine
