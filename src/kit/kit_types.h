#pragma once
// Registers the first-person kit's components with the reflection registry.

class TypeRegistry;

namespace kit {
void registerKitTypes(TypeRegistry& registry);
}  // namespace kit
