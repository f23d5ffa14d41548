#pragma once
// Registers the components of the engine's folders (UI, audio, camera and renderers, animation,
// navigation, scene buttons) with the reflection registry.

class TypeRegistry;

namespace engine {
void registerEngineTypes(TypeRegistry& registry);
}  // namespace engine
