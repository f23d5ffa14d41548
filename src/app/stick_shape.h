#pragma once
// A pad stick's raw reading to the share of its full effect: a radial dead zone (the stick
// at rest never drifts the view, and a diagonal push is not cut to one axis as per-axis
// zones cut it), then a response curve, so small pushes aim finely and a full push turns
// fast. The direction is kept; only the length is shaped.

#include "platform/math.h"

struct StickShape {
    float deadZone = 0.15f;  // lengths up to this read as rest
    float outer = 0.95f;     // lengths from this on read as full (worn sticks stop short of 1)
    float exponent = 2.0f;   // the curve: share = t^exponent of the travel t past the dead zone
};

// The shaped stick: length 0 inside the dead zone, 1 at the outer edge and beyond.
Vector2 shapeStick(Vector2 raw, const StickShape& shape = {});
