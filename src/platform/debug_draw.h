#pragma once
// Debug drawing: lines and spheres that components record from OnDrawGizmos while the
// switch is on, for the window to draw over the scene. Off (the default), nothing calls
// OnDrawGizmos and the lists stay empty, so a normal frame pays nothing for it.
//
// The lists hold what the last frame recorded: they are cleared at the start of the draw
// step of each frame in which the switch is on, then every enabled component on an active
// object gets its OnDrawGizmos call.

#include <vector>

#include "platform/math.h"

namespace DebugDraw {

struct Line {
    Vector3 from, to;
    Color color;
};

struct Sphere {
    Vector3 center;
    float radius = 0;
    Color color;
};

inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kYellow{1, 0.92f, 0.016f, 1};

bool enabled();
// Switching off also empties the lists.
void setEnabled(bool on);

// Recorded only while the switch is on; ignored otherwise.
void line(Vector3 from, Vector3 to, Color color);
void sphere(Vector3 center, float radius, Color color);

const std::vector<Line>& lines();
const std::vector<Sphere>& spheres();

}  // namespace DebugDraw
