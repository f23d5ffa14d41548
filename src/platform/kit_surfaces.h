#pragma once
// What a thing is made of, as a shot striking it and feet on it show and sound: dust off the
// ground and walls, snow, sand, sparks off metal, splinters off wood, a soldier. The one table
// from the level's materials (by name, then the layer) to a surface, for the window's effects
// and the game's sounds alike.
//
//   Surface s = kit::surfaceOf(hit.gameObject.get());
//   source->PlayOneShotAt(kit::surfaceClip(impactSounds, s), hit.point);

#include <optional>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"

class GameObject;

enum class Surface { Ground, Concrete, Snow, Sand, Metal, Wood, Soldier };

namespace kit {

inline constexpr int kSurfaceCount = 7;

// "ground", "concrete", "snow", "sand", "metal", "wood", "soldier".
const char* surfaceName(Surface surface);

// `material`: the hit object's material name ("" when it has none); `layer`: its layer;
// `soldier`: it belongs to a body that takes damage (an enemy or the player).
Surface surfaceFor(std::string_view material, int layer, bool soldier);
// The table's surface for a material name; none for one it does not know (the layer decides then).
std::optional<Surface> surfaceOfMaterial(std::string_view material);

// The surface of a hit object as the scene holds it: its own renderer's material, else the
// first one under it. Null (a hit object already gone): Ground.
Surface surfaceOf(const GameObject* hit);
// The surface under a point: a short ray down onto the ground, buildings and cover; Ground
// where it meets nothing.
Surface surfaceBelow(Vector3 point, float depth);

// A clip list in the order of Surface; null past its end or for a gap.
const AudioClip* surfaceClip(const std::vector<const AudioClip*>& bySurface, Surface s);

}  // namespace kit
