#pragma once
// A rigid-body walker on a waypoint route; logs every frame it runs.

#include <vector>

#include "actors/route_walker.h"

class WayPoint : public RouteWalker {
public:
    std::vector<Ref<Transform>> Waypooints;  // the route in walking order

    WayPoint() : RouteWalker(Policy{.logLines = true}) {}
    static void reflect(TypeBuilder<WayPoint>& t);

protected:
    const std::vector<Ref<Transform>>& route() const override { return Waypooints; }
};
