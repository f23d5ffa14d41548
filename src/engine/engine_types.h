#pragma once
// Registers the components the engine core provides (UI, audio, scene buttons) with the
// reflection registry.

class TypeRegistry;

namespace engine {
void registerEngineTypes(TypeRegistry& registry);
}  // namespace engine
