#include "actors/actors_types.h"

#include "actors/ai.h"
#include "platform/reflect.h"

void registerActorsTypes(TypeRegistry& registry) { registry.add<AI>("AI", &AI::reflect); }
