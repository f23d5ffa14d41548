#include "app/input_actions.h"

#include <array>
#include <string>

#include "engine/runtime/runtime.h"
#include "kit/control_input.h"
#include "platform/kit_controls.h"

namespace {

constexpr const char* kPointerNames[] = {"down", "move", "up"};

// Every key the window passes on. A key drives the engine's key of its name (the touch
// layer mirrors those, and Escape is the back key), the player's control that the kit's table
// gives it (W A S D move, Space jumps, the mouse buttons fire and aim...), or both.
struct KeyRoute {
    std::string_view name;
};
constexpr KeyRoute kKeys[] = {
    {"Escape"}, {"Return"}, {"LeftControl"}, {"Tab"}, {"W"}, {"A"}, {"S"}, {"D"}, {"Space"}, {"C"}, {"Z"},
    {"Q"}, {"E"}, {"LeftShift"}, {"R"}, {"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"MouseLeft"},
    {"MouseRight"},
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

void applyPointer(engine::Runtime& rt, PointerAction action, Vector2 position, int pointer) {
    switch (action) {
        case PointerAction::Down: rt.ui.pointerDown(position, pointer); break;
        case PointerAction::Move: rt.ui.pointerMove(position, pointer); break;
        case PointerAction::Up: rt.ui.pointerUp(position, pointer); break;
    }
}

bool isKeyName(std::string_view name) { return routeOf(name) != nullptr; }

bool applyKey(engine::Runtime& rt, std::string_view name, bool held) {
    const KeyRoute* k = routeOf(name);
    if (!k) return false;
    heldKeys(rt).of(k) = held;
    KeyCode code;
    if (engine::InputState::keyFromName(k->name, code)) rt.input.setKey(code, held);
    kit::setControl(k->name, held);  // nothing where the name drives no control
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

void applyTurn(engine::Runtime&, float dx, float dy) { PlayerControls::queueLook(dx, dy, 1); }
