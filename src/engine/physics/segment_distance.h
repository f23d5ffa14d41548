#pragma once
// The shortest distance between two line segments, for the rays' quick reject of capsules
// (a capsule is the points within its radius of its core segment).

#include "platform/math.h"

namespace engine {

// Distance between segments [p0, p1] and [q0, q1]; either may be a point. Computed in
// double, so a ray's reject test errs by far less than its slack.
double segmentDistance(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1);

}  // namespace engine
