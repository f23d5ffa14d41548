#pragma once
// The game pad through SDL's game controller API: the first pad plugged in is the player's,
// read once a frame as plain numbers. Hot plug comes through the window's events (PadAdded,
// PadRemoved), which the caller hands on here. No SDL type appears here.
//
//   front::Gamepad pad;
//   pad.open();                              // after the window's create()
//   ... on PadAdded: pad.added(e.pointer); on PadRemoved: pad.removed(e.pointer) ...
//   const front::PadState& s = pad.state();  // each frame, after the window's poll()
//
// A virtual pad (SDL's virtual joystick, a game controller to SDL) stands in for a real one
// in tests on machines that have none: attachVirtual(), then setVirtual*() as a hand would.

#include <cstdint>
#include <memory>
#include <string>

namespace front {

// The buttons in SDL's game controller order (the Xbox layout: A below, B right).
enum class PadButton : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);

// "A", "DpadUp", "LeftShoulder"...; "LeftX", "RightTrigger"...: by name, for automation.
bool padButtonFromName(const std::string& name, PadButton& out);
bool padAxisFromName(const std::string& name, PadAxis& out);

struct PadState {
    bool connected = false;
    // Sticks -1..1 (x right, y down, as pads report them); triggers 0..1.
    float axes[kPadAxisCount] = {};
    bool buttons[kPadButtonCount] = {};

    float axis(PadAxis a) const { return axes[static_cast<int>(a)]; }
    bool button(PadButton b) const { return buttons[static_cast<int>(b)]; }
};

class Gamepad {
public:
    Gamepad();
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Starts SDL's game controller subsystem; the pads already plugged in come as PadAdded
    // events. False, with `error`, when SDL has none (the game plays without a pad).
    bool open(std::string* error = nullptr);

    // A device joined (`deviceIndex`, as the PadAdded event gives it): it becomes the
    // player's pad when none is. A device left (`instanceId`): true when it was the player's,
    // which is then closed (another plugged-in pad takes over at its next PadAdded or here).
    void added(int deviceIndex);
    bool removed(int instanceId);

    // This frame's state of the player's pad; all zero and not connected without one.
    const PadState& state();
    bool connected() const;
    std::string name() const;

    // Shakes the pad: `strength` 0..1 of both motors for `seconds`. False where the pad has
    // no motors (or no pad is connected).
    bool rumble(float strength, double seconds);
    // Rumbles asked of the virtual pad, which has no motors of its own to feel.
    int virtualRumbles() const;

    // A virtual pad plugged in (it arrives as a PadAdded event as a real one does), moved,
    // pressed and unplugged. False, with `error`, when SDL refuses.
    bool attachVirtual(std::string* error = nullptr);
    bool detachVirtual(std::string* error = nullptr);
    bool virtualAttached() const;
    bool setVirtualAxis(PadAxis axis, float value, std::string* error = nullptr);
    bool setVirtualButton(PadButton button, bool down, std::string* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace front
