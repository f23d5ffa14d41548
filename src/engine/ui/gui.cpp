// The immediate-mode interface of platform/gui.h.
#include "platform/gui.h"

#include "engine/core/core.h"
#include "engine/ui/gui_state.h"
#include "engine/ui/input_state.h"

namespace engine {

void GuiState::sync() {
    const Core& rt = Core::current();
    const int64_t frame = rt.clock.frameCount();
    if (rt.serial() == owner_ && frame == frame_) return;
    owner_ = rt.serial();
    frame_ = frame;
    count_ = 0;
}

void GuiState::addLabel(Rect rect, std::string_view text) {
    sync();
    if (count_ == labels_.size()) labels_.emplace_back();
    GuiLabel& label = labels_[count_++];
    label.rect = rect;
    label.text.assign(text);  // within the capacity an earlier frame left
}

std::span<const GuiLabel> GuiState::labels() {
    sync();
    return {labels_.data(), count_};
}

GuiState& guiState() {
    static GuiState state;
    return state;
}

}  // namespace engine

void GUI::Label(Rect r, std::string_view text) { engine::guiState().addLabel(r, text); }

Vector2 GUI::eventMousePosition() {
    // One event per frame here: the pointer as the input state has it, turned y-down.
    const Vector2 p = engine::InputState::current().pointer();
    return {p.x, engine::Core::current().canvas().height - p.y};
}
