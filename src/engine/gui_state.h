#pragma once
// What the immediate-mode interface drew: the labels of the current frame, for the drawing
// step that follows OnGUI. A new frame (or a new runtime) starts an empty list, so the
// list never grows beyond one frame's labels and keeps its storage from frame to frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

class Runtime;

struct GuiLabel {
    Rect rect;  // top-left origin, y down, screen pixels
    std::string text;
};

class GuiState {
public:
    void addLabel(Rect rect, std::string_view text);
    // The labels drawn so far in the current frame of the current runtime.
    const std::vector<GuiLabel>& labels();

private:
    void sync();

    const Runtime* owner_ = nullptr;
    int64_t frame_ = -1;
    std::vector<GuiLabel> labels_;
};

GuiState& guiState();

}  // namespace engine
