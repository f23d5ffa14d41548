/*
 * Reflects the route under the name "Waypooints", then the shared walker fields.
 */
#include "actors/way_point.h"

void WayPoint::reflect(TypeBuilder<WayPoint>& t) {
    t.field("Waypooints", &WayPoint::Waypooints);
    reflectCommon(t);
}
