#pragma once
// A rigid-body walker on a waypoint route that plays "Walking" on its legacy animation.
// It sets the time scale to 1 every frame, so it undoes any pause within a frame: keep it
// out of scenes that pause.

#include <vector>

#include "actors/route_walker.h"

class EnemyAI_Patrol : public RouteWalker {
public:
    std::vector<Ref<Transform>> Waypoints;  // the route in walking order

    EnemyAI_Patrol() : RouteWalker(Policy{.timeScaleEveryFrame = true, .playWalking = true}) {}
    static void reflect(TypeBuilder<EnemyAI_Patrol>& t);

protected:
    const std::vector<Ref<Transform>>& route() const override { return Waypoints; }
};
