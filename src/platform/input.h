#pragma once
// Input queries. In the window the mouse is the finger and the keyboard mirrors the
// on-screen controls; headless runs drive the same state through automation.

#include <string_view>

#include "platform/math.h"

enum class KeyCode { Escape, Space, Return, LeftShift, LeftControl, R, Tab };

namespace Input {
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
// "Horizontal" and "Vertical", -1 to 1; 0 for an unknown axis.
float GetAxis(std::string_view name);
// Primary button (0) went down this frame.
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
Vector2 mousePosition();
}  // namespace Input
