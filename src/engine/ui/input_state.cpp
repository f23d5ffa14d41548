/*
 * Keeps the input state that the per-frame queries read. Setters change held keys, axes and the
 * pointer at once, but a fresh press is only noted as pending. beginFrame turns the pending
 * presses into the edges that keyDown and pointerDownThisFrame report until its next call, so it
 * must run once a frame, before those queries.
 */
#include "engine/ui/input_state.h"

#include "engine/core/core.h"

namespace engine {

InputState& InputState::current() { return Core::current().service<InputState>(); }

InputState* InputState::currentOrNull() { return currentService<InputState>(); }

namespace {
// keyFromName casts a name's position to KeyCode, so the order here must match the enum's values.
constexpr std::string_view kKeyNames[InputState::kKeyCount] = {"Escape", "Space", "Return", "LeftShift",
                                                               "LeftControl", "R", "Tab"};
}  // namespace

void InputState::setKey(KeyCode key, bool held) {
    // Only the change from up to held counts: repeated held reports add no press, and a release
    // before the next frame leaves the pending one in place.
    if (held && !held_[index(key)]) pendingDown_[index(key)] = true;
    held_[index(key)] = held;
}

void InputState::setAxis(std::string_view name, float value) {
    value = Mathf::Clamp(value, -1.0f, 1.0f);
    if (name == "Horizontal") horizontal_ = value;
    if (name == "Vertical") vertical_ = value;
}

float InputState::axis(std::string_view name) const {
    if (name == "Horizontal") return horizontal_;
    if (name == "Vertical") return vertical_;
    return 0;
}

void InputState::setPointer(Vector2 position, bool held) {
    pointer_ = position;
    if (held && !pointerHeld_) pendingPointerDown_ = true;
    pointerHeld_ = held;
}

void InputState::beginFrame() {
    down_ = pendingDown_;
    pendingDown_ = {};
    pointerDown_ = pendingPointerDown_;
    pendingPointerDown_ = false;
}

bool InputState::keyFromName(std::string_view name, KeyCode& out) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (kKeyNames[i] == name) {
            out = static_cast<KeyCode>(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine

// The Input queries themselves live in the touch layer (src/touch/touch_input.cpp), which
// adds the on-screen controls to this state.
