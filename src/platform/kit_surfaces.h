#pragma once
// What a thing is made of, for the sounds of a bullet striking it and of feet on it. The one
// table from the level's materials (and, failing those, its layers) to a surface.
//
//   Surface s = kit::surfaceOf(hit.gameObject.get());
//   source->PlayOneShotAt(kit::surfaceClip(impactSounds, s), hit.point);

#include <optional>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"

class GameObject;

enum class Surface { Flesh, Stone, Metal, Wood, Dirt, Snow, Sand };

namespace kit {

inline constexpr int kSurfaceCount = 7;

// Flesh for anything that takes damage (an enemy, the player), else the material the object
// is drawn in, else its layer; stone when neither says.
Surface surfaceOf(const GameObject* go);
// The surface a material name stands for; none for one the table does not know (its
// object's layer decides then).
std::optional<Surface> surfaceOfMaterial(std::string_view material);
// The surface under a point: a short ray down onto the ground, buildings and cover.
Surface surfaceBelow(Vector3 point, float depth);
// The lower-case name: "flesh", "stone", "metal", "wood", "dirt", "snow", "sand".
const char* surfaceName(Surface s);
// A clip list in the order of Surface; null past its end or for a gap.
const AudioClip* surfaceClip(const std::vector<const AudioClip*>& bySurface, Surface s);

}  // namespace kit
