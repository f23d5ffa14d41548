#pragma once

class TypeRegistry;

// The screens of game flow: boot and loading, main menu and the screen helpers.
void registerFlowTypes(TypeRegistry& registry);
