#pragma once
// Registers every component type and class-wide field of the engine and the game, once.

void registerAllTypes();
