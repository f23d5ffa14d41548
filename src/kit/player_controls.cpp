/*
 * Merges the platform's axes, the touch zones and kit::ControlInput into one ControlState per
 * frame. The first state() call in a frame gathers, and later calls get the stored result, so the
 * walker and the weapons see the same presses whichever updates first. Awake comes before that: it
 * resolves the touch roles and takes the press counts against which new presses are judged.
 */
#include "platform/kit_controls.h"

#include "kit/control_input.h"
#include "platform/options.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/touch.h"

static_assert(kit::kControlCount <= PlayerControls::kMaxControls, "PlayerControls keeps a press count per control");

namespace {
using kit::Control;

float axisOf(bool minus, bool plus) { return (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f); }
}  // namespace

const ControlState& PlayerControls::state() {
    const int frame = Time::frameCount();
    // A second gather in the same frame would lose presses, because the first has already moved
    // seenPresses_ up to date.
    if (frame == gatheredFrame_) return state_;
    gatheredFrame_ = frame;

    kit::ControlInput* in = kit::ControlInput::find();
    auto held = [in](Control c) { return in && in->held(c); };
    // A press counts once per reader.
    auto pressed = [&](Control c) {
        if (!in) return false;
        uint32_t& seen = seenPresses_[static_cast<int>(c)];
        const uint32_t now = in->presses(c);
        // Several presses between two gathers make one down: a count gone from 3 to 5 reads true
        // once, then 5 against 5 reads false.
        const bool down = now != seen;
        seen = now;
        return down;
    };

    ControlState s;
    // Axis and keys add up before the clamp: 0.6 with MoveRight held makes 1.6, cut to 1. Opposite
    // keys cancel to 0.
    s.move.x = Mathf::Clamp(Input::GetAxis("Horizontal") + axisOf(held(Control::MoveLeft), held(Control::MoveRight)),
                            -1.0f, 1.0f);
    s.move.y = Mathf::Clamp(Input::GetAxis("Vertical") + axisOf(held(Control::MoveBack), held(Control::MoveForward)),
                            -1.0f, 1.0f);
    s.look = Options::deviceLook(Option::TouchLookSpeed, Touch::lookDelta() * lookSensitivity);
    if (in) s.look = s.look + in->takeLook(frame);

    auto button = [&](Control c, bool& isHeld, bool& wentDown) {
        const TouchRole role = roles_[static_cast<int>(c)];
        wentDown = pressed(c) || Touch::GetButtonDown(role);
        // A tap pressed and released between two gathers still reads as held for one frame.
        isHeld = held(c) || Touch::GetButton(role) || wentDown;
    };
    bool unused = false;
    button(Control::Fire, s.fire, s.fireDown);
    bool aimDown = false, sprintDown = false, leftDown = false, rightDown = false;
    button(Control::Aim, s.aim, aimDown);
    button(Control::Sprint, s.sprint, sprintDown);
    button(Control::LeanLeft, s.leanLeft, leftDown);
    button(Control::LeanRight, s.leanRight, rightDown);
    button(Control::Jump, unused, s.jumpDown);
    button(Control::Crouch, unused, s.crouchDown);
    button(Control::Prone, unused, s.proneDown);
    button(Control::Reload, unused, s.reloadDown);
    button(Control::Grenade, unused, s.grenadeDown);
    button(Control::Melee, unused, s.meleeDown);
    s.nextWeaponDown = Touch::GetButtonDown(nextWeaponRole_) || pressed(Control::NextWeapon);
    s.prevWeaponDown = pressed(Control::PrevWeapon);
    // Keys 1-7 and the two weapon-selection slots of the HUD.
    for (int n = 1; n <= 7; ++n) {
        const auto c = static_cast<Control>(static_cast<int>(Control::Weapon1) + n - 1);
        const bool down = pressed(c) || Touch::GetButtonDown(roles_[static_cast<int>(c)]);
        // The lowest number wins: 3 and 5 in one frame select 3, and the press of 5 is used up.
        if (down && s.selectWeapon == 0) s.selectWeapon = n;
    }
    state_ = s;
    return state_;
}

void PlayerControls::Awake() {
    // A touch zone's role is the control's name; named once here, not every frame.
    for (int i = 0; i < kit::kControlCount; ++i) roles_[i] = Touch::FindRole(kit::controlName(static_cast<Control>(i)));
    kit::ControlInput* in = kit::ControlInput::find();
    if (!in) return;
    // Presses made before this component woke count as seen; otherwise the first gather would act
    // on them.
    for (int i = 0; i < kit::kControlCount; ++i) seenPresses_[i] = in->presses(static_cast<Control>(i));
}

void PlayerControls::queueLook(float dx, float dy, int frames) {
    if (kit::ControlInput* in = kit::ControlInput::find()) in->queueLook(dx, dy, frames, Time::frameCount());
}

void PlayerControls::reflect(TypeBuilder<PlayerControls>& t) {
    t.field("lookSensitivity", &PlayerControls::lookSensitivity);
}
