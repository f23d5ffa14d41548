/*
 * Keeps which controls are held, counts their presses and shares queued view turns out over
 * frames. setControl() finds the running game's ControlInput and tries a control's name before a
 * key's; takeLook() then hands a reader the turn due in its frame.
 */
#include "kit/control_input.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "kit/key_bindings.h"

namespace kit {

namespace {

// Must follow the order of Control, whose values index it.
constexpr const char* kNames[kControlCount] = {
    "Fire", "Aim", "Jump", "Crouch", "Prone", "LeanLeft", "LeanRight", "Sprint", "Reload", "Grenade", "Melee",
    "Weapon1", "Weapon2", "Weapon3", "Weapon4", "Weapon5", "Weapon6", "Weapon7",
    "MoveForward", "MoveBack", "MoveLeft", "MoveRight", "NextWeapon", "PrevWeapon",
};

}  // namespace

bool controlFromName(std::string_view name, Control& out) {
    for (int i = 0; i < kControlCount; ++i) {
        if (name == kNames[i]) {
            out = static_cast<Control>(i);
            return true;
        }
    }
    return false;
}

const char* controlName(Control c) { return kNames[static_cast<int>(c)]; }

ControlInput* ControlInput::find() {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    return rt ? rt->services().find<ControlInput>() : nullptr;
}

void ControlInput::set(Control c, bool held) {
    if (c == Control::Count) return;
    // Counts only the change from up to held, so a repeated key-down adds no press.
    if (held && !held_[index(c)]) ++presses_[index(c)];
    held_[index(c)] = held;
}

void ControlInput::queueLook(float dx, float dy, int frames, int currentFrame) {
    if (frames < 1) frames = 1;
    // Looks nobody took (no player in the scene) go once their frames are past.
    std::erase_if(looks_, [currentFrame](const QueuedLook& l) { return currentFrame >= l.firstFrame + l.frames - 1; });
    // Starts on the next frame: 10 degrees over 4 frames queued in frame 7 turn 2.5 in each of
    // frames 8 to 11.
    looks_.push_back({dx, dy, currentFrame + 1, frames});
}

Vector2 ControlInput::takeLook(int frame) {
    // A second call in the same frame gets zero, so the turn is not applied twice.
    if (frame == lookFrame_) return {};
    lookFrame_ = frame;
    double x = 0, y = 0;
    for (const QueuedLook& l : looks_) {
        const int k = frame - l.firstFrame;  // 0-based share of this frame
        if (k < 0 || k >= l.frames) continue;
        // Differences of the running total: the shares add up to the whole turn.
        const double a = static_cast<double>(k) / l.frames, b = static_cast<double>(k + 1) / l.frames;
        x += l.dx * b - l.dx * a;
        y += l.dy * b - l.dy * a;
    }
    // Drops a look once its last frame has been handed out.
    std::erase_if(looks_, [frame](const QueuedLook& l) { return frame >= l.firstFrame + l.frames - 1; });
    return {static_cast<float>(x), static_cast<float>(y)};
}

bool setControl(std::string_view name, bool held) {
    ControlInput* in = ControlInput::find();
    if (!in) return false;
    Control c;
    if (!controlFromName(name, c)) return setKeyControls(name, held);
    in->set(c, held);
    return true;
}

}  // namespace kit
