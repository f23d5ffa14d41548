#pragma once
// What a shot hit, as its impact shows it: dust off the ground and walls, snow puffs, sand,
// sparks off metal, splinters off wood, a puff off a soldier. Chosen from the hit object's
// material by name, then its layer; nothing here reads or changes the game's state.

#include <string_view>

class GameObject;

namespace front {

enum class Surface { Ground, Concrete, Snow, Sand, Metal, Wood, Soldier };
inline constexpr int kSurfaceCount = 7;

const char* surfaceName(Surface surface);

// `material`: the hit object's material name ("" when it has none); `layer`: its layer;
// `soldier`: it belongs to a body that takes damage (an enemy or the player).
Surface surfaceFor(std::string_view material, int layer, bool soldier);

// The surface of a hit object as the scene holds it: its own renderer's material, else the
// first one under it. Null (a hit object already gone): Ground.
Surface surfaceOf(const GameObject* hit);

}  // namespace front
