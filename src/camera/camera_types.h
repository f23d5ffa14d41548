#pragma once
// Registers the player camera's components.

class TypeRegistry;

void registerCameraTypes(TypeRegistry& registry);
