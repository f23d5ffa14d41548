/*
 * Holds one table of levels for each mode and looks up a row by mode and level number. A row's
 * position is its level number less one, so inserting or swapping rows changes which level gets
 * which set-up.
 */
#include "play/level_table.h"

#include <array>

namespace {

// Single-precision values exactly as the levels were laid out.
constexpr std::array<LevelRow, kLevelsPerMode> kGreen = {{
    {{-70.72f, 5.6f, 20.91f}, 0.0f, Sky::skybox17},
    {{18.8f, 0.0f, 86.6f}, 180.0f, Sky::skybox8},
    {{-3.2f, 0.0f, 99.67f}, 0.0f, Sky::skybox12},
    {{88.65f, 0.0f, 124.3f}, -180.0f, Sky::skybox2},
    {{71.42f, 0.0f, -46.0f}, 0.0f, Sky::skybox4},
    {{21.89f, 0.0f, 64.6f}, 0.0f, Sky::skybox12},
    {{87.63f, 0.0f, 82.45f}, -180.0f, Sky::skybox8},
    {{-17.7f, 17.0f, 186.71f}, 180.0f, Sky::sky12},
}};

// A row left out would still compile: the array would fill its tail with default rows, whose sky
// is skybox17, the enumerator with value 0.
constexpr std::array<LevelRow, kLevelsPerMode> kSnow = {{
    {{-62.76f, 5.6f, 21.99f}, 0.0f, Sky::skybox15},
    {{37.2f, 0.0f, 6.36f}, 312.12f, Sky::sky7},
    {{40.22f, 0.0f, 35.0f}, 0.0f, Sky::skybox15},
    {{59.0f, 0.0f, 85.0f}, 0.0f, Sky::sky7},
    {{-24.0f, 0.0f, -100.0f}, 0.0f, Sky::skybox10},
    {{-34.0f, 0.0f, 7.0f}, 0.0f, Sky::skybox15},
    {{52.0f, 0.0f, 127.57f}, 180.0f, Sky::sky7},
    {{-12.89f, 17.0f, -29.44f}, 0.0f, Sky::sky10},
}};

constexpr std::array<LevelRow, kLevelsPerMode> kDesert = {{
    {{-75.78f, 5.6f, 77.72f}, 0.0f, Sky::sky12},
    {{-67.33f, 0.0f, 5.05f}, 30.0f, Sky::sky14},
    {{34.44f, 0.0f, 64.79f}, -80.0f, Sky::sky10},
    {{20.0f, 0.0f, 41.0f}, 0.0f, Sky::sky8},
    {{71.42f, 0.0f, -46.0f}, 0.0f, Sky::sky7},
    {{11.0f, 0.0f, 102.0f}, -80.0f, Sky::sky14},
    {{52.0f, 0.0f, 127.57f}, 180.0f, Sky::sky14},
    {{-10.0f, 17.0f, 30.0f}, -80.0f, Sky::skybox8},
}};

}  // namespace

std::optional<LevelRow> levelRow(Mode mode, int level) {
    if (!isLevelNumber(level)) return std::nullopt;
    // A mode other than Green and Snow gets the Desert table.
    const auto& table = mode == Mode::Green ? kGreen : mode == Mode::Snow ? kSnow : kDesert;
    // Green level 3 reads index 2: start (-3.2, 0, 99.67), yaw 0, skybox12.
    return table[static_cast<std::size_t>(level - 1)];
}
