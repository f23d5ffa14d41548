#pragma once
// Registers the components the engine provides (UI, audio) with the reflection registry.

class TypeRegistry;

namespace engine {
void registerEngineTypes(TypeRegistry& registry);
}  // namespace engine
