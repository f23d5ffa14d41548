#pragma once
// How far from the origin anything in a level may be, in metres: positions, scales, collider
// sizes and mesh vertices are refused beyond it at load. The shipped levels stay within a
// couple of kilometres; beyond this bound floats lose the centimetres that casts, the
// character capsule and the navigation grid depend on.

namespace engine {

inline constexpr double kWorldBound = 1e5;

}  // namespace engine
