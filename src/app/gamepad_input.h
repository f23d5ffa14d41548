#pragma once
// The pad as the player's hands. In a level being played: the left stick moves, the right
// one looks (radial dead zone, a power-2 curve, the look sensitivity, slower while the
// crosshair is on an enemy), the right trigger fires and the left one aims, A jumps, B
// crouches, X reloads, Y takes the next weapon, the left shoulder throws a grenade, the right
// one strikes, a click of the left stick sprints (until the stick comes to rest) and Start
// is the pause key. Everywhere else (the screens, the pause and result panels) the d-pad or
// the left stick moves a focus ring between the buttons, A presses the ringed one, and B is
// the back key, as on the screens that have one. Being hit shakes the pad when vibration is on.
//
//   GamepadInput& input = rt.service<GamepadInput>();  // the window's, where options reach it
//   input.update(rt, pad.state(), dt, levelPlayed);   // once a frame, before the game's frame
//   input.padLost(rt);                                // the player's pad was unplugged

#include <functional>
#include <string_view>

#include "app/pad_focus.h"
#include "app/stick_shape.h"
#include "front/gamepad.h"
#include "platform/math.h"

namespace engine {
class Runtime;
}

struct PadLookRates {
    float yawDegreesPerSecond = 200;  // a full push of the right stick, sensitivity 1
    float pitchDegreesPerSecond = 130;
};

class GamepadInput {
public:
    // How the pad's input reaches the game; each default goes straight to the runtime. The
    // window routes them through its recorder and its own key handling.
    struct Hooks {
        std::function<void(Vector2 canvasPoint)> tap;            // a finger's down and up there
        std::function<void(std::string_view key, bool held)> key;  // a window key ("Escape")
        std::function<void(float dx, float dy)> turn;            // degrees of yaw and pitch
        std::function<void(float strength, double seconds)> rumble;
    };

    GamepadInput();
    void setHooks(Hooks hooks);

    // The options: look sensitivity (a factor on the rates, 0.1 to 5; default 1) and
    // vibration on hits (default on).
    void setLookSensitivity(float sensitivity);
    float lookSensitivity() const { return sensitivity_; }
    void setVibration(bool on) { vibration_ = on; }
    bool vibration() const { return vibration_; }
    void setStickShape(const StickShape& shape) { shape_ = shape; }
    void setLookRates(const PadLookRates& rates) { rates_ = rates; }

    // One frame of the pad: `play` is true while a level is being played (the view is the
    // player's), false on a screen or a panel.
    void update(engine::Runtime& rt, const front::PadState& pad, double dt, bool play);
    // The player's pad went away: what it held is let go, the ring goes, and a level being
    // played pauses as its pause button does. True when a level paused.
    bool padLost(engine::Runtime& rt);

    // The focus ring's button, while the pad is on the screens; null otherwise.
    const GameObject* ring() const;
    PadFocus& focus() { return focus_; }

private:
    void play(engine::Runtime& rt, const front::PadState& pad, double dt);
    void screens(engine::Runtime& rt, const front::PadState& pad, double dt);
    void feelHits(const front::PadState& pad, bool play);
    void releaseAll(engine::Runtime& rt);
    void setAxes(engine::Runtime& rt, Vector2 move);
    bool pressed(const front::PadState& pad, front::PadButton b) const;

    Hooks hooks_;
    StickShape shape_;
    PadLookRates rates_;
    float sensitivity_ = 1;
    bool vibration_ = true;
    PadFocus focus_;
    front::PadState last_;
    bool inPlay_ = false;
    bool fire_ = false, aim_ = false, sprint_ = false;
    Vector2 axes_;            // the move axes as last written
    int heldDirection_ = -1;  // the screens' direction held, and for how long
    double heldFor_ = 0, repeatAt_ = 0;
    bool backHeld_ = false;
    float lastHitPoints_ = -1;
};
