#pragma once
// The three modes of play; every mode has levels 1 to 8.

#include <string_view>

enum class Mode { Green, Snow, Desert };

inline constexpr int kLevelsPerMode = 8;

constexpr bool isLevelNumber(int level) { return level >= 1 && level <= kLevelsPerMode; }

// Letter of the mode's unlock keys: "g", "s", "d".
constexpr std::string_view modeKeyLetter(Mode mode) {
    switch (mode) {
        case Mode::Green: return "g";
        case Mode::Snow: return "s";
        case Mode::Desert: return "d";
    }
    return "g";
}
