#pragma once
// The fixed set-up of the 24 levels: where the player starts, which way it faces, and the
// sky of the level. Level N of every mode plays in the scene "lv-N".

#include <optional>

#include "flow/mode.h"
#include "platform/math.h"

// The level controller's sky material fields, by name.
enum class Sky { skybox17, skybox15, skybox8, skybox12, skybox2, skybox4, skybox10, sky12, sky7, sky14, sky10, sky8 };

struct LevelRow {
    Vector3 start;
    float yaw;  // degrees
    Sky sky;
};

// The row of a level, or nothing for a level outside 1 to 8.
std::optional<LevelRow> levelRow(Mode mode, int level);
