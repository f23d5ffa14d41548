#pragma once
// What the immediate-mode interface drew: the labels of the current frame, for the drawing
// step that follows OnGUI. A new frame (or a new runtime) starts an empty list. Slots and
// their texts are reused from frame to frame, so a steady frame allocates nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {


struct GuiLabel {
    Rect rect;  // top-left origin, y down, screen pixels
    std::string text;
};

class GuiState {
public:
    void addLabel(Rect rect, std::string_view text);
    // The labels drawn so far in the current frame of the current runtime.
    std::span<const GuiLabel> labels();

private:
    void sync();

    uint64_t owner_ = 0;  // serial of the runtime the labels belong to
    int64_t frame_ = -1;
    std::vector<GuiLabel> labels_;  // the first count_ belong to this frame
    std::size_t count_ = 0;
};

GuiState& guiState();

}  // namespace engine
