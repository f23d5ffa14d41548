#pragma once
// What a person does at the window, one call per action: a pointer going down, moving or up
// at a canvas position, a key or mouse button held or let go, a turn of the view. The window
// makes these calls, the recorder writes them down, and the automation ops `pointer`,
// `press`, `release` and `turn` make the same calls on replay, so a replay is the same game.

#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {
class Runtime;
}

enum class PointerAction { Down, Move, Up };

bool pointerActionFromName(std::string_view name, PointerAction& out);
const char* pointerActionName(PointerAction action);

// Queues the action for the next frame's delivery, at canvas pixels (origin bottom-left).
// Pointer 0 is the mouse or the first finger, 1..9 further fingers.
void applyPointer(engine::Runtime& rt, PointerAction action, Vector2 position, int pointer = 0);

// The window's key names: "Escape" "Return" "LeftControl" "Tab" and every key an action may
// be bound to (letters, digits, "Space" "LeftShift" "LeftAlt", the arrows "Up" "Down" "Left"
// "Right", "MouseLeft" "MouseRight" "MouseMiddle", "WheelUp" "WheelDown"). Each drives the
// engine's key of that name, the player's actions bound to it, or both; while the keys page
// waits for a key, the next one pressed is bound instead.
bool isKeyName(std::string_view name);
// False (and nothing held) for a name outside the table.
bool applyKey(engine::Runtime& rt, std::string_view name, bool held);
// The keys held through applyKey now, in the table's order.
std::vector<std::string_view> heldKeyNames(engine::Runtime& rt);

// Turns the player's view by (dx yaw, dy pitch) degrees in the next frame.
void applyTurn(engine::Runtime& rt, float dx, float dy);
