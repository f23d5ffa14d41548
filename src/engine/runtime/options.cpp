// The options table and its reads and writes through the preference store.
#include "platform/options.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/core/core.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

using K = OptionKind;

// The one table: key, label, kind, range, default, step. Keys are never renamed (they are
// the players' stored choices); the defaults are what the game did before it had options.
constexpr OptionInfo kOptions[kOptionCount] = {
    {"options.masterVolume", "Master volume", K::Slider, 0, 1, 1, 0},
    {"options.musicVolume", "Music volume", K::Slider, 0, 1, 1, 0},
    {"options.effectsVolume", "Effects volume", K::Slider, 0, 1, 1, 0},
    {"options.touchLookSpeed", "Touch look speed", K::Slider, 0.25f, 3, 1, 0},
    {"options.mouseLookSpeed", "Mouse look speed", K::Slider, 0.25f, 3, 1, 0},
    {"options.gamepadLookSpeed", "Gamepad look speed", K::Slider, 0.25f, 3, 1, 0},
    {"options.invertLook", "Invert look", K::Switch, 0, 1, 0, 1},
    {"options.fieldOfView", "Field of view", K::Slider, 60, 100, 60, 1},
    {"options.graphicsQuality", "Graphics", K::Choice, 0, 2, 2, 1},
    {"options.showFps", "Show FPS", K::Switch, 0, 1, 0, 1},
    {"options.vibration", "Vibration", K::Switch, 0, 1, 1, 1},
};

constexpr const char* kQualityNames[] = {"low", "medium", "high"};

// What was reported of each key in this game, so a bad stored value is told once, not every
// frame it is read; a different bad value is told again.
struct OptionWarnings {
    std::map<std::string, std::string, std::less<>> told;
};

void warnOnce(const OptionInfo& o, const std::string& text) {
    auto* core = engine::Core::currentOrNull();
    if (!core) return;
    OptionWarnings* w = core->services().find<OptionWarnings>();
    if (!w) w = core->services().emplace<OptionWarnings>();
    auto it = w->told.find(o.key);
    if (it != w->told.end() && it->second == text) return;
    w->told[std::string(o.key)] = text;
    Debug::LogWarning(text);
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

float snapped(const OptionInfo& o, float v) {
    if (o.step > 0) v = o.min + std::round((v - o.min) / o.step) * o.step;
    return std::fmin(o.max, std::fmax(o.min, v));
}

}  // namespace

namespace Options {

const OptionInfo& info(Option option) { return kOptions[static_cast<int>(option)]; }

bool fromKey(std::string_view key, Option& out) {
    for (int i = 0; i < kOptionCount; ++i) {
        if (kOptions[i].key == key || kOptions[i].label == key) {
            out = static_cast<Option>(i);
            return true;
        }
    }
    return false;
}

float get(Option option) {
    const OptionInfo& o = info(option);
    if (!PlayerPrefs::HasKey(o.key)) return o.defaultValue;
    const float stored = PlayerPrefs::GetFloat(o.key, NAN);
    if (!std::isfinite(stored)) {
        warnOnce(o, "option \"" + std::string(o.key) + "\": the stored value is not a number; using the default " +
                        number(o.defaultValue));
        return o.defaultValue;
    }
    const float v = snapped(o, stored);
    if (v != stored && (stored < o.min || stored > o.max)) {
        warnOnce(o, "option \"" + std::string(o.key) + "\": the stored value " + number(stored) + " is outside " +
                        number(o.min) + ".." + number(o.max) + "; using " + number(v));
    }
    return v;
}

float set(Option option, float value) {
    const OptionInfo& o = info(option);
    const float v = std::isfinite(value) ? snapped(o, value) : o.defaultValue;
    PlayerPrefs::SetFloat(o.key, v);
    return v;
}

void resetAll() {
    for (int i = 0; i < kOptionCount; ++i) PlayerPrefs::SetFloat(kOptions[i].key, kOptions[i].defaultValue);
}

Vector2 deviceLook(Option speed, Vector2 degrees) {
    const float k = get(speed);
    return {degrees.x * k, degrees.y * k * (on(Option::InvertLook) ? -1.0f : 1.0f)};
}

std::string_view qualityName(int level) {
    if (level < 0 || level > 2) return "";
    return kQualityNames[level];
}

}  // namespace Options
