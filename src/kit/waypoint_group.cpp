/*
 * Holds a route as an ordered list of waypoints, looked up by index or by transform. An empty list
 * is filled from the object's children when it awakes, so child order becomes route order.
 */
#include "platform/kit_waypoints.h"

Transform* WaypointGroup::at(int32_t index) const {
    if (index < 0 || index >= count()) return nullptr;
    return wayPoints[static_cast<std::size_t>(index)].get();
}

// Returns the lowest matching index when a waypoint is listed twice.
int32_t WaypointGroup::indexOf(const Transform* waypoint) const {
    // Without this, null would match the first empty entry.
    if (!waypoint) return -1;
    for (int32_t i = 0; i < count(); ++i) {
        if (wayPoints[static_cast<std::size_t>(i)].get() == waypoint) return i;
    }
    return -1;
}

void WaypointGroup::Awake() {
    // A route laid out as children needs no list in the scene.
    if (!wayPoints.empty()) return;
    const Transform& self = transform();
    for (int i = 0; i < self.childCount(); ++i) wayPoints.emplace_back(self.GetChild(i));
}

void WaypointGroup::reflect(TypeBuilder<WaypointGroup>& t) { t.field("wayPoints", &WaypointGroup::wayPoints); }
