/*
 * Declares the call that adds the level selection types to a registry.
 */
#pragma once

class TypeRegistry;

void registerLevelsTypes(TypeRegistry& registry);
