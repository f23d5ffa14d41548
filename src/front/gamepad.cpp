/*
 * Holds at most one open game controller and turns its readings into plain numbers on request.
 * Once open has started the subsystem, added and removed decide which device is held, and state
 * polls it into a PadState kept in Impl. The virtual pad is a device with a handle of its own:
 * attachVirtual only plugs it in, and it becomes the polled pad by the same route as a real one,
 * if none is held. Values set on it therefore pass through SDL before state sees them.
 */
#include "front/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace front {

// The enums are cast straight to SDL's, so their numbering must agree; these checks stop the build
// if a sampled value or the axis count drifts.
static_assert(static_cast<int>(PadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(PadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX);
static_assert(static_cast<int>(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
static_assert(kPadAxisCount == SDL_CONTROLLER_AXIS_MAX);

namespace {

// Indexed by the enum's value, so the order must follow PadButton. A list that is too short still
// compiles and leaves null entries.
constexpr const char* kButtonNames[kPadButtonCount] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight",
};
constexpr const char* kAxisNames[kPadAxisCount] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

bool isTrigger(int axis) { return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT; }

// SDL passes back the userdata given in attachVirtual, the address of Impl::rumbles. Each call
// counts, whatever its strength, and 0 reports success.
int SDLCALL countRumble(void* userdata, Uint16, Uint16) {
    ++*static_cast<int*>(userdata);
    return 0;
}

}  // namespace

// The match is exact, case included, and `out` is left untouched when it fails.
bool padButtonFromName(const std::string& name, PadButton& out) {
    for (int i = 0; i < kPadButtonCount; ++i) {
        if (name == kButtonNames[i]) {
            out = static_cast<PadButton>(i);
            return true;
        }
    }
    return false;
}

bool padAxisFromName(const std::string& name, PadAxis& out) {
    for (int i = 0; i < kPadAxisCount; ++i) {
        if (name == kAxisNames[i]) {
            out = static_cast<PadAxis>(i);
            return true;
        }
    }
    return false;
}

struct Gamepad::Impl {
    bool opened = false;
    SDL_GameController* pad = nullptr;
    SDL_JoystickID padId = -1;
    PadState state;
    // The virtual pad: its device while attached, and the rumbles asked of it.
    SDL_Joystick* virtualStick = nullptr;
    SDL_JoystickID virtualId = -1;
    int rumbles = 0;

    void close() {
        if (pad) SDL_GameControllerClose(pad);
        pad = nullptr;
        padId = -1;
    }
    // The first plugged-in game controller, when the player has none.
    void takeAny() {
        // Ends as soon as a pad is open, and moves on to the next device when one fails to open.
        for (int i = 0; !pad && i < SDL_NumJoysticks(); ++i) {
            if (SDL_IsGameController(i)) take(i);
        }
    }
    // Keeps the pad already held. A device index can shift as others come and go, so the instance
    // id is stored for removed to compare.
    void take(int deviceIndex) {
        if (pad || !SDL_IsGameController(deviceIndex)) return;
        pad = SDL_GameControllerOpen(deviceIndex);
        if (pad) padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    }
};

Gamepad::Gamepad() : impl_(std::make_unique<Impl>()) {}

Gamepad::~Gamepad() {
    impl_->close();
    if (impl_->virtualStick) {
        SDL_JoystickClose(impl_->virtualStick);
        impl_->virtualStick = nullptr;
    }
}

bool Gamepad::open(std::string* error) {
    if (impl_->opened) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    impl_->opened = true;
    return true;
}

void Gamepad::added(int deviceIndex) {
    if (impl_->opened) impl_->take(deviceIndex);
}

// The old pad must be closed before takeAny, which does nothing while one is held. True means the
// player's pad left, even if another has already replaced it.
bool Gamepad::removed(int instanceId) {
    if (!impl_->pad || instanceId != impl_->padId) return false;
    impl_->close();
    impl_->takeAny();
    return true;
}

// The reference is to storage that the next call overwrites; copy it to compare two frames.
const PadState& Gamepad::state() {
    PadState& s = impl_->state;
    s = PadState{};
    SDL_GameController* pad = impl_->pad;
    // Covers the time between the unplugging and the call to removed, when the handle is still
    // held.
    if (!pad || !SDL_GameControllerGetAttached(pad)) return s;
    s.connected = true;
    // Dividing by 32767 puts a stick's lowest reading just below -1, hence the clamp. No dead zone
    // is applied, so a stick's small drift comes through.
    for (int a = 0; a < kPadAxisCount; ++a) {
        const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a)));
        // Sticks run -32768..32767, triggers 0..32767.
        s.axes[a] = isTrigger(a) ? std::clamp(v / 32767.0f, 0.0f, 1.0f) : std::clamp(v / 32767.0f, -1.0f, 1.0f);
    }
    for (int b = 0; b < kPadButtonCount; ++b) {
        s.buttons[b] = SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0;
    }
    return s;
}

bool Gamepad::connected() const { return impl_->pad && SDL_GameControllerGetAttached(impl_->pad); }

// SDL may give a null name, which a std::string cannot be built from.
std::string Gamepad::name() const {
    const char* n = impl_->pad ? SDL_GameControllerName(impl_->pad) : nullptr;
    return n ? n : "";
}

// Strength 0.5 becomes 32767 of 65535 and 0.25 seconds becomes 250 ms; negative seconds count as
// 0.
bool Gamepad::rumble(float strength, double seconds) {
    if (!impl_->pad) return false;
    const auto motor = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    const auto ms = static_cast<Uint32>(std::max(0.0, seconds) * 1000.0);
    return SDL_GameControllerRumble(impl_->pad, motor, motor, ms) == 0;
}

int Gamepad::virtualRumbles() const { return impl_->rumbles; }

bool Gamepad::attachVirtual(std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return false;
    };
    if (impl_->virtualStick) {
        if (error) *error = "the virtual pad is attached already";
        return false;
    }
    if (!impl_->opened && !open(error)) return false;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = kPadAxisCount;
    desc.nbuttons = kPadButtonCount;
    // Every button and axis is the game controller's of the same index: SDL maps them so.
    desc.button_mask = (1u << kPadButtonCount) - 1;
    desc.axis_mask = (1u << kPadAxisCount) - 1;
    desc.name = "Commando virtual pad";
    // Impl lives on the heap, so this address stays the same for as long as the Gamepad exists.
    desc.userdata = &impl_->rumbles;
    desc.Rumble = countRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return fail("virtual pad");
    // The handle is what the setVirtual methods write to. Without one the device is unplugged
    // again, so no half-made pad stays behind.
    impl_->virtualStick = SDL_JoystickOpen(index);
    if (!impl_->virtualStick) {
        SDL_JoystickDetachVirtual(index);
        return fail("virtual pad");
    }
    impl_->virtualId = SDL_JoystickInstanceID(impl_->virtualStick);
    // A trigger at rest is the bottom of the raw range, not its middle.
    SDL_JoystickSetVirtualAxis(impl_->virtualStick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(impl_->virtualStick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    return true;
}

bool Gamepad::detachVirtual(std::string* error) {
    if (!impl_->virtualStick) {
        if (error) *error = "no virtual pad is attached";
        return false;
    }
    // Detaching takes a device index, which may have changed since the attach, so it is looked up
    // again from the instance id.
    int index = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == impl_->virtualId) index = i;
    }
    SDL_JoystickClose(impl_->virtualStick);
    // Cleared before the detach is tried: even if that fails, the pad counts as gone and another
    // can be attached.
    impl_->virtualStick = nullptr;
    impl_->virtualId = -1;
    if (index < 0 || SDL_JoystickDetachVirtual(index) != 0) {
        if (error) *error = std::string("virtual pad: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool Gamepad::virtualAttached() const { return impl_->virtualStick != nullptr; }

// The value shows in state only after SDL next updates its joysticks, as the window's poll does.
bool Gamepad::setVirtualAxis(PadAxis axis, float value, std::string* error) {
    if (!impl_->virtualStick) {
        if (error) *error = "no virtual pad is attached";
        return false;
    }
    const int a = static_cast<int>(axis);
    float raw = 0;
    if (isTrigger(a)) {
        // 0..1 across the whole raw range, which SDL maps onto the trigger's 0..32767.
        raw = -32768.0f + std::clamp(value, 0.0f, 1.0f) * 65535.0f;
    } else {
        raw = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
    }
    // Both branches stay within Sint16, from -32768 to 32767. A half-pulled trigger gives -0.5,
    // which lround takes to -1, the middle of the raw range.
    if (SDL_JoystickSetVirtualAxis(impl_->virtualStick, a, static_cast<Sint16>(std::lround(raw))) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

bool Gamepad::setVirtualButton(PadButton button, bool down, std::string* error) {
    if (!impl_->virtualStick) {
        if (error) *error = "no virtual pad is attached";
        return false;
    }
    if (SDL_JoystickSetVirtualButton(impl_->virtualStick, static_cast<int>(button), down ? 1 : 0) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace front
