/*
 * Rescales a stick's length past the dead zone and bends it by a power curve.
 */
#include "app/stick_shape.h"

#include <algorithm>
#include <cmath>

Vector2 shapeStick(Vector2 raw, const StickShape& shape) {
    const float length = std::sqrt(raw.x * raw.x + raw.y * raw.y);
    if (!(length > shape.deadZone)) return {};  // NaN reads as rest too
    const float span = shape.outer - shape.deadZone;
    // With the defaults, length 0.55 gives t = 0.5 and a share of 0.25.
    const float t = span > 0 ? std::clamp((length - shape.deadZone) / span, 0.0f, 1.0f) : 1.0f;
    const float share = std::pow(t, std::max(shape.exponent, 0.0f));
    return {raw.x / length * share, raw.y / length * share};
}
