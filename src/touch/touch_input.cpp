// The platform's input queries, answered from the keyboard (or automation) state and the
// touch layer together.
#include "engine/runtime/runtime.h"
#include "platform/input.h"
#include "platform/touch.h"
#include "touch/touch_system.h"

namespace {
// Runtime::current() expects a running game, so the queries that call this belong inside one.
engine::InputState& input() { return engine::Runtime::current().input; }
// Looked up again at each query because the layer belongs to the current game. The result may be
// null, and each caller then answers from the keyboard alone or with nothing.
const touch::TouchSystem* touchLayer() { return touch::TouchSystem::find(); }
}  // namespace

bool Input::GetKey(KeyCode key) {
    const touch::TouchSystem* t = touchLayer();
    return input().key(key) || (t && t->keyHeld(key));
}

bool Input::GetKeyDown(KeyCode key) {
    const touch::TouchSystem* t = touchLayer();
    return input().keyDown(key) || (t && t->keyDown(key));
}

float Input::GetAxis(std::string_view name) {
    const touch::TouchSystem* t = touchLayer();
    // The sum is clamped because both sources can push the same way: a key at 1 and a stick at 0.5
    // give 1, while a key at -1 and a stick at 0.4 give -0.6.
    return Mathf::Clamp(input().axis(name) + (t ? t->axis(name) : 0.0f), -1.0f, 1.0f);
}

// Every press of the pointer counts, on a zone or not: screens test it against their own
// rectangles.
bool Input::GetMouseButtonDown(int button) { return button == 0 && input().pointerDownThisFrame(); }
bool Input::GetMouseButton(int button) { return button == 0 && input().pointerHeld(); }
Vector2 Input::mousePosition() { return input().pointer(); }

bool Touch::GetButton(std::string_view role) {
    const touch::TouchSystem* t = touchLayer();
    return t && t->buttonHeld(role);
}

bool Touch::GetButtonDown(std::string_view role) {
    const touch::TouchSystem* t = touchLayer();
    return t && t->buttonDown(role);
}

// This needs the layer non-const, unlike the other queries, because roleIndex registers a name it
// has not met before.
TouchRole Touch::FindRole(std::string_view role) {
    touch::TouchSystem* t = touch::TouchSystem::find();
    return t ? TouchRole{t->roleIndex(role)} : TouchRole{};
}

// The numbered form skips the name comparison on each call; an index outside the known roles
// answers false.
bool Touch::GetButton(TouchRole role) {
    const touch::TouchSystem* t = touchLayer();
    return t && t->buttonHeld(role.index);
}

bool Touch::GetButtonDown(TouchRole role) {
    const touch::TouchSystem* t = touchLayer();
    return t && t->buttonDown(role.index);
}

Vector2 Touch::lookDelta() {
    const touch::TouchSystem* t = touchLayer();
    return t ? t->lookDelta() : Vector2{};
}
