#include "app/input_actions.h"

#include <algorithm>
#include <string>

#include "engine/runtime/runtime.h"
#include "kit/control_input.h"
#include "kit/key_bindings.h"
#include "platform/kit_controls.h"

namespace {

constexpr const char* kPointerNames[] = {"down", "move", "up"};

// Every key the window passes on: the engine's own keys (the touch layer mirrors those, and
// Escape is the back key), then every key a player's action may be bound to. A key drives the
// engine's key of its name, the actions bound to it, or both.
const std::vector<std::string_view>& keyNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n = {"Escape", "Return", "LeftControl", "Tab"};
        for (int i = 0; i < kit::bindableKeyCount(); ++i) {
            const std::string_view k = kit::bindableKeyName(i);
            if (std::find(n.begin(), n.end(), k) == n.end()) n.push_back(k);
        }
        return n;
    }();
    return names;
}

int routeOf(std::string_view name) {
    const auto& names = keyNames();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// Keys held through applyKey, per game.
struct HeldKeys {
    std::vector<bool> held = std::vector<bool>(keyNames().size(), false);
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

bool isKeyName(std::string_view name) { return routeOf(name) >= 0; }

bool applyKey(engine::Runtime& rt, std::string_view name, bool held) {
    const int k = routeOf(name);
    if (k < 0) return false;
    // The keys page waits for a key: this press is its answer, not the game's.
    if (held && kit::captureKey(name)) return true;
    heldKeys(rt).held[static_cast<std::size_t>(k)] = held;
    KeyCode code;
    if (engine::InputState::keyFromName(name, code)) rt.input.setKey(code, held);
    kit::setControl(name, held);  // nothing where the key drives no action
    return true;
}

std::vector<std::string_view> heldKeyNames(engine::Runtime& rt) {
    std::vector<std::string_view> names;
    HeldKeys& keys = heldKeys(rt);
    for (std::size_t i = 0; i < keys.held.size(); ++i) {
        if (keys.held[i]) names.push_back(keyNames()[i]);
    }
    return names;
}

void applyTurn(engine::Runtime&, float dx, float dy) { PlayerControls::queueLook(dx, dy, 1); }
