#pragma once
// The player's options: volumes, look speeds, the view, the picture and the gamepad's rumble.
// Each lives in the preference store under a key of its own ("options.masterVolume", ...),
// never under a key the rest of the game uses; one table gives every key, default and range.
// A read gives the stored value within its range: a stored value outside it is clamped, one
// that is not a number (or not a float) reads as the default, each reported once in the log.
// A write is stored at once and the game applies it from the next frame on.

#include <string_view>

#include "platform/math.h"

enum class Option : int {
    MasterVolume,      // 0..1, times the listener volume the sound switch sets
    MusicVolume,       // 0..1, sources of the music mix
    EffectsVolume,     // 0..1, sources of the effects mix
    TouchLookSpeed,    // factor on the look area's degrees per pixel
    MouseLookSpeed,    // factor on the mouse's degrees per pixel
    GamepadLookSpeed,  // factor on the gamepad stick's turn rate
    InvertLook,        // switch: up on the device looks down
    FieldOfView,       // the camera's vertical degrees; the sights zoom relative to it
    GraphicsQuality,   // choice: 0 low, 1 medium, 2 high
    ShowFps,           // switch: the frames-per-second display
    Vibration,         // switch: the gamepad rumbles on hits
    Count
};
inline constexpr int kOptionCount = static_cast<int>(Option::Count);

enum class OptionKind { Slider, Switch, Choice };

struct OptionInfo {
    std::string_view key;    // preference key, a float
    std::string_view label;  // what the options page calls it
    OptionKind kind;
    float min, max, defaultValue;
    float step;  // values are whole steps from min (switches and choices: 1); 0 = any value
};

namespace Options {
const OptionInfo& info(Option option);
// The option whose key (or, failing that, label) this is.
bool fromKey(std::string_view key, Option& out);
// The value in use: stored, within the range, or the default.
float get(Option option);
inline bool on(Option option) { return get(option) >= 0.5f; }
// Stores the value, clamped to the range and snapped to its step; the value stored.
float set(Option option, float value);
// Every option back to its default (written, so the store says so too).
void resetAll();
// A device's turn of the view (degrees, x yaw right, y pitch up) with its look speed
// (TouchLookSpeed, MouseLookSpeed or GamepadLookSpeed) and the inverted look applied.
Vector2 deviceLook(Option speed, Vector2 degrees);
// "low", "medium", "high" for GraphicsQuality's values.
std::string_view qualityName(int level);
}  // namespace Options
