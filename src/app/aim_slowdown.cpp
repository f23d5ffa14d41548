/*
 * Casts one ray from the main camera to tell whether an enemy is the first thing it hits, and
 * turns that into a factor for the look rate.
 */
#include "app/aim_slowdown.h"

#include "platform/camera.h"
#include "platform/object.h"
#include "platform/physics.h"

bool crosshairOnEnemy() {
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const Transform& t = cam->gameObject()->transform();
    using namespace LayerMask;
    // What stops a look: the enemies, and the solid world that hides them.
    const uint32_t mask = bit(kEnemies) | bit(kBuildings) | bit(kCover) | bit(kGround);
    RaycastHit hit;
    if (!Physics::Raycast(t.position(), t.forward(), &hit, kAimSlowdownRange, mask, QueryTriggers::Ignore)) return false;
    // The hit's object can be null, which counts as no enemy.
    const GameObject* go = hit.gameObject.get();
    return go && go->layer() == kEnemies;
}

float aimLookScale() { return crosshairOnEnemy() ? kAimSlowdown : 1.0f; }
