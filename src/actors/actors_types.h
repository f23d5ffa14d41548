/*
 * Declares the actor registration function, needing only a forward-declared TypeRegistry.
 */
#pragma once

class TypeRegistry;

void registerActorsTypes(TypeRegistry& registry);
