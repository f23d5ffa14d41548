#pragma once
// The vertical field of view a screen of this shape draws with. A screen wider than the
// reference 16:9 sees more to the sides; a narrower one (4:3, a phone held upright) keeps
// the reference's sideways view by opening the vertical one, up to a limit past which the
// picture would bend too much: the gun in hand and the enemies beside the crosshair stay in.

#include <algorithm>
#include <cmath>

namespace front {

inline constexpr float kReferenceAspect = 16.0f / 9.0f;
inline constexpr float kMaxOpenedFovDegrees = 100.0f;

inline float viewFovFor(float verticalDegrees, float aspect) {
    if (!(aspect > 0) || aspect >= kReferenceAspect) return verticalDegrees;
    constexpr float kRad = 3.14159265358979f / 180.0f;
    const float opened = 2 * std::atan(std::tan(verticalDegrees * kRad / 2) * kReferenceAspect / aspect) / kRad;
    return std::min(opened, std::max(verticalDegrees, kMaxOpenedFovDegrees));
}

}  // namespace front
