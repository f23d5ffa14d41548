/*
 * Declares the function that adds the shop's component types to a registry.
 */
#pragma once

class TypeRegistry;

void registerShopTypes(TypeRegistry& registry);
