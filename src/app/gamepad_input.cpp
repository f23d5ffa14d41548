#include "app/gamepad_input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/aim_slowdown.h"
#include "app/device_pause.h"
#include "app/input_actions.h"
#include "engine/runtime/runtime.h"
#include "kit/control_input.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_controls.h"

using front::PadAxis;
using front::PadButton;

namespace {

// The buttons held as the player's controls while a level is played.
struct ButtonControl {
    PadButton button;
    const char* control;
};
constexpr ButtonControl kButtons[] = {
    {PadButton::A, "Jump"},          {PadButton::B, "Crouch"},         {PadButton::X, "Reload"},
    {PadButton::Y, "NextWeapon"},    {PadButton::LeftShoulder, "Grenade"}, {PadButton::RightShoulder, "Melee"},
};

// A trigger counts as pulled past half way and as let go below a third, so a finger resting
// near the point does not fire in bursts.
constexpr float kTriggerOn = 0.5f, kTriggerOff = 0.35f;
// The left stick on the screens: a push past this is a step of the ring, back under the
// lower mark it is at rest again.
constexpr float kStepPush = 0.6f, kStepRest = 0.3f;
// A direction held steps again after this, then at this pace.
constexpr double kRepeatDelay = 0.45, kRepeatEvery = 0.2;
// A move this short lets the sprint go, as the stick has come back to rest.
constexpr float kSprintRest = 0.1f;
constexpr float kHitRumble = 0.6f;
constexpr double kHitRumbleSeconds = 0.25;

bool trigger(bool was, float value) { return was ? value > kTriggerOff : value > kTriggerOn; }

// The direction the d-pad, else the left stick, points to; -1 for none.
int directionOf(const front::PadState& pad, int held) {
    if (pad.button(PadButton::DpadUp)) return static_cast<int>(PadDirection::Up);
    if (pad.button(PadButton::DpadDown)) return static_cast<int>(PadDirection::Down);
    if (pad.button(PadButton::DpadLeft)) return static_cast<int>(PadDirection::Left);
    if (pad.button(PadButton::DpadRight)) return static_cast<int>(PadDirection::Right);
    const float x = pad.axis(PadAxis::LeftX), y = pad.axis(PadAxis::LeftY);
    const float length = std::sqrt(x * x + y * y);
    if (held >= 0 && length > kStepRest) return held;  // still pushed the same way
    if (length < kStepPush) return -1;
    // Pads report y down.
    if (std::fabs(x) > std::fabs(y)) return static_cast<int>(x > 0 ? PadDirection::Right : PadDirection::Left);
    return static_cast<int>(y > 0 ? PadDirection::Down : PadDirection::Up);
}

PlayerHealth* playerHealth() {
    const Camera* cam = Camera::main();
    if (!cam) return nullptr;
    return cam->gameObject()->transform().root()->gameObject()->GetComponentInChildren<PlayerHealth>();
}

}  // namespace

GamepadInput::GamepadInput() { setHooks({}); }

void GamepadInput::setHooks(Hooks hooks) {
    hooks_ = std::move(hooks);
    if (!hooks_.tap) {
        hooks_.tap = [](Vector2 at) {
            engine::Runtime& rt = engine::Runtime::current();
            rt.ui.pointerDown(at);
            rt.ui.pointerUp(at);
        };
    }
    if (!hooks_.key) hooks_.key = [](std::string_view key, bool held) { applyKey(engine::Runtime::current(), key, held); };
    if (!hooks_.turn) hooks_.turn = [](float dx, float dy) { PlayerControls::queueLook(dx, dy, 1); };
    if (!hooks_.rumble) hooks_.rumble = [](float, double) {};
}

void GamepadInput::setLookSensitivity(float sensitivity) {
    sensitivity_ = std::isfinite(sensitivity) ? std::clamp(sensitivity, 0.1f, 5.0f) : 1.0f;
}

bool GamepadInput::pressed(const front::PadState& pad, PadButton b) const { return pad.button(b) && !last_.button(b); }

void GamepadInput::update(engine::Runtime& rt, const front::PadState& pad, double dt, bool playing) {
    if (!pad.connected) {
        if (last_.connected) padLost(rt);
        return;
    }
    if (playing != inPlay_) {
        // Into a level or out of one: what the pad held there is let go, and a press still
        // down counts only once it comes up and goes down again.
        releaseAll(rt);
        inPlay_ = playing;
        last_ = pad;
        if (playing) focus_.clear();
        return;
    }
    if (playing) {
        play(rt, pad, dt);
    } else {
        screens(rt, pad, dt);
    }
    feelHits(pad, playing);
    // Start is the pause key, in a level and on its pause panel alike.
    if (pad.button(PadButton::Start) != last_.button(PadButton::Start)) hooks_.key("Escape", pad.button(PadButton::Start));
    last_ = pad;
}

void GamepadInput::play(engine::Runtime& rt, const front::PadState& pad, double dt) {
    const Vector2 move = shapeStick({pad.axis(PadAxis::LeftX), pad.axis(PadAxis::LeftY)}, shape_);
    // Pads report y down; forward is up the stick.
    setAxes(rt, {move.x, -move.y});

    const Vector2 look = shapeStick({pad.axis(PadAxis::RightX), pad.axis(PadAxis::RightY)}, shape_);
    if (look.x != 0 || look.y != 0) {
        const float scale = static_cast<float>(dt) * sensitivity_ * aimLookScale();
        hooks_.turn(look.x * rates_.yawDegreesPerSecond * scale, -look.y * rates_.pitchDegreesPerSecond * scale);
    }

    const bool fire = trigger(fire_, pad.axis(PadAxis::RightTrigger));
    const bool aim = trigger(aim_, pad.axis(PadAxis::LeftTrigger));
    if (fire != fire_) kit::setControl("Fire", fire);
    if (aim != aim_) kit::setControl("Aim", aim);
    fire_ = fire;
    aim_ = aim;

    for (const ButtonControl& b : kButtons) {
        if (pad.button(b.button) != last_.button(b.button)) kit::setControl(b.control, pad.button(b.button));
    }
    bool sprint = sprint_;
    if (pressed(pad, PadButton::LeftStick)) sprint = !sprint;
    if (std::sqrt(move.x * move.x + move.y * move.y) < kSprintRest) sprint = false;
    if (sprint != sprint_) kit::setControl("Sprint", sprint);
    sprint_ = sprint;
}

void GamepadInput::screens(engine::Runtime& rt, const front::PadState& pad, double dt) {
    const int direction = directionOf(pad, heldDirection_);
    bool step = false;
    if (direction != heldDirection_) {
        heldDirection_ = direction;
        heldFor_ = 0;
        repeatAt_ = kRepeatDelay;
        step = direction >= 0;
    } else if (direction >= 0) {
        heldFor_ += dt;
        if (heldFor_ >= repeatAt_) {
            repeatAt_ += kRepeatEvery;
            step = true;
        }
    }
    if (!focus_.focused(rt)) return;  // nothing to ring, nothing to press
    if (step) focus_.move(rt, static_cast<PadDirection>(direction));
    if (pressed(pad, PadButton::A)) {
        if (GameObject* go = focus_.focused(rt)) hooks_.tap(go->GetComponent<RectTransform>()->center());
    }
    if (pad.button(PadButton::B) != backHeld_) {
        backHeld_ = pad.button(PadButton::B);
        hooks_.key("Escape", backHeld_);
    }
}

void GamepadInput::feelHits(const front::PadState&, bool playing) {
    const PlayerHealth* health = playing ? playerHealth() : nullptr;
    const float hp = health ? health->hitPoints : -1;
    if (vibration_ && lastHitPoints_ >= 0 && hp >= 0 && hp < lastHitPoints_) hooks_.rumble(kHitRumble, kHitRumbleSeconds);
    lastHitPoints_ = hp;
}

void GamepadInput::setAxes(engine::Runtime& rt, Vector2 move) {
    // Written only when they change, so the keyboard and automation keep them otherwise.
    if (move.x != axes_.x) rt.input.setAxis("Horizontal", move.x);
    if (move.y != axes_.y) rt.input.setAxis("Vertical", move.y);
    axes_ = move;
}

void GamepadInput::releaseAll(engine::Runtime& rt) {
    setAxes(rt, {});
    if (fire_) kit::setControl("Fire", false);
    if (aim_) kit::setControl("Aim", false);
    if (sprint_) kit::setControl("Sprint", false);
    fire_ = aim_ = sprint_ = false;
    for (const ButtonControl& b : kButtons) {
        if (last_.button(b.button)) kit::setControl(b.control, false);
    }
    if (last_.button(PadButton::Start)) hooks_.key("Escape", false);
    if (backHeld_) hooks_.key("Escape", false);
    backHeld_ = false;
    heldDirection_ = -1;
    lastHitPoints_ = -1;
}

bool GamepadInput::padLost(engine::Runtime& rt) {
    releaseAll(rt);
    last_ = front::PadState{};
    focus_.clear();
    inPlay_ = false;
    return ::padLost(rt);
}

const GameObject* GamepadInput::ring() const {
    return last_.connected && !inPlay_ ? focus_.current() : nullptr;
}
