/*
 * Lists the flight route for reflection, then the shared walker fields.
 */
#include "actors/helicopter_moving.h"

void helicopter_moving::reflect(TypeBuilder<helicopter_moving>& t) {
    t.field("Waypoints", &helicopter_moving::Waypoints);
    reflectCommon(t);
}
