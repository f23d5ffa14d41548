#pragma once
// The player's named controls as the window's keys and automation hold them, beside the
// touch zones: one service per running game, read by PlayerControls. A control is held or
// up; every press is counted, so a press and release between two frames still shows once.
//
// The window's keys reach the controls through the player's key bindings (kit/key_bindings.h);
// automation's `key` op holds the same controls by their own names ("Jump", "Weapon3", ...).

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace kit {

enum class Control : int {
    Fire, Aim, Jump, Crouch, Prone, LeanLeft, LeanRight, Sprint, Reload, Grenade, Melee,
    Weapon1, Weapon2, Weapon3, Weapon4, Weapon5, Weapon6, Weapon7,
    MoveForward, MoveBack, MoveLeft, MoveRight, NextWeapon, PrevWeapon,
    Count
};
inline constexpr int kControlCount = static_cast<int>(Control::Count);

// "Fire", "Jump", "Weapon1" ... "Weapon7", "MoveForward" ...: the control of that name.
bool controlFromName(std::string_view name, Control& out);
const char* controlName(Control c);
// The control a window key ("W", "Space", "MouseLeft", ...) is bound to in the current game
// (the default keys outside one); false for a key bound to none.
bool controlForKey(std::string_view key, Control& out);

class ControlInput {
public:
    // The current game's controls, or null outside a game or in one wired without them.
    static ControlInput* find();

    void set(Control c, bool held);
    bool held(Control c) const { return held_[index(c)]; }
    // Presses since the game started; a reader compares it with the count it saw last.
    uint32_t presses(Control c) const { return presses_[index(c)]; }

    // Turns the view by (dx, dy) degrees spread evenly over the next `frames` frames; looks
    // queued together add up.
    void queueLook(float dx, float dy, int frames, int currentFrame);
    // This frame's share of every queued look; each frame's share is handed out once.
    Vector2 takeLook(int frame);

private:
    static int index(Control c) { return static_cast<int>(c); }
    struct QueuedLook {
        double dx, dy;
        int firstFrame, frames;
    };
    std::array<bool, kControlCount> held_{};
    std::array<uint32_t, kControlCount> presses_{};
    std::vector<QueuedLook> looks_;
    int lookFrame_ = -1;
};

// Holds or lets go of the named control ("Jump") or, failing that, the controls the window key
// of that name is bound to ("Space"). False when neither is known or the game has no controls.
bool setControl(std::string_view name, bool held);

}  // namespace kit
