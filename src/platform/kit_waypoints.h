#pragma once
// A patrol route: an ordered list of waypoint transforms. Enemies walk it by position
// (0-based here; the enemies' own first-waypoint field counts from 1).

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

class WaypointGroup : public Component {
public:
    // The route in walking order. Left empty in the scene, it takes this object's children
    // in child order when it comes to life.
    std::vector<Ref<Transform>> wayPoints;

    // Number of entries, gone ones included (they keep their place in the route).
    int32_t count() const { return static_cast<int32_t>(wayPoints.size()); }
    // The waypoint at `index`, or null when out of 0..count()-1 or gone.
    Transform* at(int32_t index) const;
    // Position of `waypoint` in the route, or -1 when it is not in it (or null).
    int32_t indexOf(const Transform* waypoint) const;

    void Awake() override;

    static void reflect(TypeBuilder<WaypointGroup>& t);
};
