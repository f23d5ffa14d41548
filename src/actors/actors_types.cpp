/*
 * Enters ten actor component types in a TypeRegistry, pairing each name with the class's static
 * reflect function, which describes its fields to a TypeBuilder. A new actor type needs its header
 * included here and a line of its own in the function below.
 */
#include "actors/actors_types.h"

#include "actors/ai.h"
#include "actors/dog_move.h"
#include "actors/enemy_ai_patrol.h"
#include "actors/helicopter_moving.h"
#include "actors/helicopter_script.h"
#include "actors/helix.h"
#include "actors/rotater.h"
#include "actors/way_point.h"
#include "actors/wheel_rotate.h"
#include "actors/wheel_rotate1.h"
#include "platform/reflect.h"

void registerActorsTypes(TypeRegistry& registry) {
    registry.add<AI>("AI", &AI::reflect);
    // The strings repeat the class names exactly, lower-case ones such as helix and rotater
    // included.
    registry.add<WayPoint>("WayPoint", &WayPoint::reflect);
    registry.add<EnemyAI_Patrol>("EnemyAI_Patrol", &EnemyAI_Patrol::reflect);
    registry.add<DogMove>("DogMove", &DogMove::reflect);
    registry.add<helicopter_moving>("helicopter_moving", &helicopter_moving::reflect);
    registry.add<helicopter_script>("helicopter_script", &helicopter_script::reflect);
    registry.add<helix>("helix", &helix::reflect);
    registry.add<WheelRotate>("WheelRotate", &WheelRotate::reflect);
    registry.add<WheelRotate1>("WheelRotate1", &WheelRotate1::reflect);
    registry.add<rotater>("rotater", &rotater::reflect);
}
