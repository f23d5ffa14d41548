/*
 * Lists the patrol's own route for reflection, then the shared walker fields.
 */
#include "actors/enemy_ai_patrol.h"

void EnemyAI_Patrol::reflect(TypeBuilder<EnemyAI_Patrol>& t) {
    t.field("Waypoints", &EnemyAI_Patrol::Waypoints);
    reflectCommon(t);
}
