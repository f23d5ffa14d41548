#pragma once
// The immediate-mode interface, called from OnGUI. Its coordinates are screen pixels with
// the origin at the top-left corner and y growing downwards, unlike the canvas UI of
// platform/ui.h: a Rect here has x, y at its top-left corner.

#include <string_view>

#include "platform/math.h"

namespace GUI {
// Draws a text label in r for this frame.
void Label(Rect r, std::string_view text);
// The pointer position of the current interface event, y down.
Vector2 eventMousePosition();
}  // namespace GUI
