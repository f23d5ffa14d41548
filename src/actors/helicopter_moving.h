#pragma once
// A helicopter that flies its rigid body along a waypoint route. Starting it resumes game
// time (time scale 1), even behind a pause.

#include <vector>

#include "actors/route_walker.h"

class helicopter_moving : public RouteWalker {
public:
    std::vector<Ref<Transform>> Waypoints;  // the route in flying order

    helicopter_moving() : RouteWalker(Policy{}) {}
    static void reflect(TypeBuilder<helicopter_moving>& t);

protected:
    const std::vector<Ref<Transform>>& route() const override { return Waypoints; }
};
