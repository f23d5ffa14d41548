#pragma once
// Registers the touch-layout components (editor, reset, gameplay application), the
// weapon-selection control and their class-wide fields.

class TypeRegistry;

void registerControlsTypes(TypeRegistry& registry);
