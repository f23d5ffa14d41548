/*
 * Declares the registration of the gameplay types; needs no reflection header.
 */
#pragma once

class TypeRegistry;

void registerPlayTypes(TypeRegistry& registry);
