#include "app/input_actions.h"

#include <array>
#include <string>

#include "engine/runtime.h"

namespace {

constexpr const char* kPointerNames[] = {"down", "move", "up"};

// Where each key goes. Engine keys keep the touch layer's mirrors (Escape is the back key);
// W A S D make the movement axes; the rest are the player's controls.
enum class Route { EngineKey, Axis, Control };
struct KeyRoute {
    std::string_view name;
    Route route;
};
constexpr KeyRoute kKeys[] = {
    {"Escape", Route::EngineKey}, {"Space", Route::EngineKey},  {"Return", Route::EngineKey},
    {"LeftShift", Route::EngineKey}, {"LeftControl", Route::EngineKey}, {"R", Route::EngineKey},
    {"Tab", Route::EngineKey},
    {"W", Route::Axis}, {"A", Route::Axis}, {"S", Route::Axis}, {"D", Route::Axis},
    {"C", Route::Control}, {"Z", Route::Control}, {"Q", Route::Control}, {"E", Route::Control},
    {"1", Route::Control}, {"2", Route::Control}, {"3", Route::Control}, {"4", Route::Control},
    {"5", Route::Control}, {"6", Route::Control}, {"7", Route::Control},
    {"MouseLeft", Route::Control}, {"MouseRight", Route::Control},
};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

const KeyRoute* routeOf(std::string_view name) {
    for (const KeyRoute& k : kKeys) {
        if (k.name == name) return &k;
    }
    return nullptr;
}

// Keys held through applyKey, per game.
struct HeldKeys {
    std::array<bool, kKeyCount> held{};
    bool& of(const KeyRoute* k) { return held[static_cast<std::size_t>(k - kKeys)]; }
    bool named(std::string_view name) { return of(routeOf(name)); }
};

HeldKeys& heldKeys(engine::Runtime& rt) {
    if (HeldKeys* h = rt.services().find<HeldKeys>()) return *h;
    return *rt.services().emplace<HeldKeys>();
}

}  // namespace

bool pointerActionFromName(std::string_view name, PointerAction& out) {
    for (int i = 0; i < 3; ++i) {
        if (name == kPointerNames[i]) {
            out = static_cast<PointerAction>(i);
            return true;
        }
    }
    return false;
}

const char* pointerActionName(PointerAction action) { return kPointerNames[static_cast<int>(action)]; }

void applyPointer(engine::Runtime& rt, PointerAction action, Vector2 position) {
    switch (action) {
        case PointerAction::Down: rt.ui.pointerDown(position); break;
        case PointerAction::Move: rt.ui.pointerMove(position); break;
        case PointerAction::Up: rt.ui.pointerUp(position); break;
    }
}

bool isKeyName(std::string_view name) { return routeOf(name) != nullptr; }

bool applyKey(engine::Runtime& rt, std::string_view name, bool held) {
    const KeyRoute* k = routeOf(name);
    if (!k) return false;
    HeldKeys& keys = heldKeys(rt);
    keys.of(k) = held;
    switch (k->route) {
        case Route::EngineKey: {
            KeyCode code;
            if (engine::InputState::keyFromName(k->name, code)) rt.input.setKey(code, held);
            break;
        }
        case Route::Axis:
            // Opposite keys together cancel out, as on a stick held in the middle.
            rt.input.setAxis("Horizontal", (keys.named("D") ? 1.0f : 0.0f) - (keys.named("A") ? 1.0f : 0.0f));
            rt.input.setAxis("Vertical", (keys.named("W") ? 1.0f : 0.0f) - (keys.named("S") ? 1.0f : 0.0f));
            break;
        case Route::Control:
            // The player's own controls arrive with the kit's control table.
            break;
    }
    return true;
}

std::vector<std::string_view> heldKeyNames(engine::Runtime& rt) {
    std::vector<std::string_view> names;
    HeldKeys& keys = heldKeys(rt);
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (keys.held[i]) names.push_back(kKeys[i].name);
    }
    return names;
}

void applyTurn(engine::Runtime&, float, float) {
    // The player's look arrives with the kit's controls.
}
