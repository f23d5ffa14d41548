/*
 * Finds where on each segment the closest point lies, as fractions s and t in [0, 1], and returns
 * the distance between those two points.
 */
#include "engine/physics/segment_distance.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct D3 {
    double x, y, z;
};
D3 d3(Vector3 v) { return {v.x, v.y, v.z}; }
D3 sub(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 at(D3 o, D3 d, double t) { return {o.x + d.x * t, o.y + d.y * t, o.z + d.z * t}; }
}  // namespace

// Closest points by clamped parameters (Ericson, Real-Time Collision Detection 5.1.9).
double segmentDistance(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1) {
    const D3 p = d3(p0), q = d3(q0);
    const D3 d1 = sub(d3(p1), p), d2 = sub(d3(q1), q), r = sub(p, q);
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    // Compared with squared lengths, so a segment up to about 1e-9 long counts as a point and no
    // division below is by zero.
    constexpr double kTiny = 1e-18;
    double s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
        // both points
    } else if (a <= kTiny) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = dot(d1, d2);
            const double denom = a * e - b * b;
            // Parallel segments give denom 0, where s starts at 0 and the t clamps correct it:
            // (0,0,0)-(1,0,0) against (3,1,0)-(2,1,0) gives t = 3, clamped to 1, then s = 1.
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    const D3 g = sub(at(p, d1, s), at(q, d2, t));
    return std::sqrt(dot(g, g));
}

}  // namespace engine
