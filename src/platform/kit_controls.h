#pragma once
// The player's controls for one frame, gathered from the touch zones of the HUD layout, the
// keyboard (in the window) and automation (`key`, `look`, `axis`). The walker, the look,
// the ironsights and the weapons all read the same snapshot, so a press is seen by each of
// them exactly once whatever order they update in.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/touch.h"

struct ControlState {
    Vector2 move;              // stick and movement keys: x right, y forward, each -1..1
    Vector2 look;              // degrees to turn this frame: x yaw (right), y pitch (up)
    bool fire = false;         // held
    bool fireDown = false;     // went down this frame
    bool aim = false;          // held
    bool sprint = false;       // held
    bool leanLeft = false;     // held
    bool leanRight = false;    // held
    bool jumpDown = false;
    bool crouchDown = false;   // toggles crouch
    bool proneDown = false;    // toggles prone
    bool reloadDown = false;
    bool grenadeDown = false;
    bool meleeDown = false;
    bool nextWeaponDown = false;  // the Weapon button or the wheel: next owned weapon
    bool prevWeaponDown = false;  // the wheel the other way: the owned weapon before
    int selectWeapon = 0;         // 1-7 when a weapon key or slot went down this frame, else 0
};

// On the player's body. Reading state() gathers the frame's controls at its first call in a
// frame; later calls in the same frame give the same snapshot. Read it in Update or later:
// the frame's touches are delivered after its physics steps, so a first read in FixedUpdate
// would miss them (the walker reads in Update and moves at the next fixed step).
class PlayerControls : public Component {
public:
    float lookSensitivity = 0.2f;  // degrees per pixel the finger moves on the look area

    const ControlState& state();

    // Turns the view by (dx yaw, dy pitch) degrees spread evenly over `frames` frames, as a
    // finger on the look area would (the automation `look` op, the window's mouse).
    static void queueLook(float dx, float dy, int frames);

    // Learns the press counts held so far: presses made before this body existed (in the
    // last level) do nothing.
    void Awake() override;

    static void reflect(TypeBuilder<PlayerControls>& t);

    static constexpr int kMaxControls = 32;

private:
    ControlState state_;
    int gatheredFrame_ = -1;
    // Press counts of the held controls (keys, automation) seen at the last gathering.
    uint32_t seenPresses_[kMaxControls] = {};
    // The touch roles of the controls (a zone's role is the control's name) and of the
    // next-weapon button, named in Awake.
    TouchRole roles_[kMaxControls];
    TouchRole nextWeaponRole_;
};
