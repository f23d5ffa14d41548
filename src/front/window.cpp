#include "front/window.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "front/finger_slots.h"

namespace front {

namespace {

// SDL keys to the game's key names; everything else is not the game's business.
const char* keyName(SDL_Keycode k) {
    // Letters and digits by their own character: every one of them may be an action's key.
    static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    if (k >= SDLK_a && k <= SDLK_z) return kLetters[k - SDLK_a];
    if (k >= SDLK_0 && k <= SDLK_9) return kDigits[k - SDLK_0];
    switch (k) {
        case SDLK_SPACE: return "Space";
        case SDLK_LSHIFT: return "LeftShift";
        case SDLK_LCTRL: return "LeftControl";
        case SDLK_LALT: return "LeftAlt";
        case SDLK_RETURN: return "Return";
        case SDLK_TAB: return "Tab";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_F3: return "F3";  // the debug drawing, for the window alone
        case SDLK_F11: return "Fullscreen";
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "Escape";  // the phone's back key
        default: return nullptr;
    }
}

// Xlib learns of a broken display connection inside whatever call SDL was making and ends the
// process once its handler returns; the handler is all the warning there is.
std::function<void()>& displayLostCallback() {
    static std::function<void()> callback;
    return callback;
}

int displayLost(Display*) {
    static bool once = false;
    if (!once) {
        once = true;
        if (auto& callback = displayLostCallback()) callback();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Not exit(): the static destructors would reach into SDL and GL over the dead connection.
    _exit(1);
}

// The app's comings and goings: the phone's background and foreground, the desktop's focus.
bool lifeCycleEvent(const SDL_Event& e, InputEvent::Kind& kind) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: kind = InputEvent::Kind::Background; return true;
        case SDL_APP_DIDENTERFOREGROUND: kind = InputEvent::Kind::Foreground; return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                kind = InputEvent::Kind::FocusLost;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                kind = InputEvent::Kind::FocusGained;
                return true;
            }
            return false;
        default: return false;
    }
}

}  // namespace

static_assert(FingerSlots::kSlots == Window::kMaxPointers, "one pointer slot per finger");

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool captured = false;
    bool mouseDown = false;
    int swapInterval = 0;
    int windowedW = 0, windowedH = 0;  // the size to come back to from fullscreen
    FingerSlots fingers;  // touches by pointer slot; 0 is the mouse's while it is held

    bool fingerEvent(const SDL_Event& e, InputEvent& ev);
};

// A finger down, moving or up: the pointer of its slot, at window pixels. False when it is
// not the game's: a touch SDL made from the mouse, or a finger with no slot.
bool Window::Impl::fingerEvent(const SDL_Event& e, InputEvent& ev) {
    const SDL_TouchFingerEvent& f = e.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) return false;  // the mouse comes as the mouse
    int pointer = -1;
    if (e.type == SDL_FINGERDOWN) {
        pointer = fingers.down(f.fingerId, mouseDown);
        ev.kind = InputEvent::Kind::PointerDown;
    } else if (e.type == SDL_FINGERUP) {
        pointer = fingers.up(f.fingerId);
        ev.kind = InputEvent::Kind::PointerUp;
    } else {
        pointer = fingers.find(f.fingerId);
        ev.kind = InputEvent::Kind::PointerMove;
    }
    if (pointer < 0) return false;  // more fingers than slots, or one that never came down
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    ev.pointer = pointer;
    ev.x = f.x * static_cast<float>(w);
    ev.y = f.y * static_cast<float>(h);
    return true;
}

namespace {

// SDL talks to the session bus (input methods, the screensaver); with no bus address set,
// libdbus would spawn `dbus-launch --autolaunch` for it, a daemon nobody asked for. An
// address that is set is used as it is; the per-user bus is taken where it exists; else the
// game has no bus, and SDL does without.
void keepDBusFromAutolaunching() {
    if (SDL_getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    std::string address = "disabled:";
    if (const char* runtime = SDL_getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code ec;
        const std::filesystem::path bus = std::filesystem::path(runtime) / "bus";
        if (std::filesystem::is_socket(bus, ec)) address = "unix:path=" + bus.string();
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 0);
}

// The context's attributes, set before the window is made (SDL picks its visual from them).
// Mesa gives ES through GLX's ES profile under X, Xvfb included, so no EGL hint is needed.
void requestContext(GlDialect dialect) {
    const bool es = dialect == GlDialect::Es;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// The window's context, current; null and `error` naming the dialect when it cannot be had.
SDL_GLContext createContext(SDL_Window* window, GlDialect dialect, std::string* error) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = std::string(glDialectTitle(dialect)) + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    return context;
}

}  // namespace

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    // The context goes before the window it was made for. The null checks also cover a create that
    // failed halfway, since create leaves what it had made for this destructor.
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    // SDL's video stays up until the process ends: shutting it down unloads the GL driver,
    // whose own small leaks would then show under the leak checker as nobody's.
}

WindowStatus Window::create(const WindowDef& def, std::string* error) {
    keepDBusFromAutolaunching();
    // Fingers come as fingers (pointers of their own), not as a copy of the mouse, and the
    // mouse as the mouse, not as a finger too: each press counts once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return WindowStatus::NoDisplay;
    }
    // With no display SDL falls back to drawing nowhere; a person would see no window, so
    // that counts as none unless SDL_VIDEODRIVER asked for it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy" || name == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
        if (error) *error = "no X11 or Wayland display (DISPLAY is not set or cannot be reached)";
        return WindowStatus::NoDisplay;
    }
    requestContext(def.dialect);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                                     def.height, flags);
    if (!impl_->window) {
        if (error) *error = SDL_GetError();
        return WindowStatus::NoGlContext;
    }
    impl_->context = createContext(impl_->window, def.dialect, error);
    if (!impl_->context) return WindowStatus::NoGlContext;
    // SDL links Xlib itself, so ours is the same library and the handler is the process's.
    if (name == "x11") {
        displayLostCallback() = def.onDisplayLost;
        XSetIOErrorHandler(displayLost);
    }
    // Adaptive sync where offered, plain sync otherwise; without either the loop paces itself.
    if (!def.vsync) {
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
        SDL_GL_SetSwapInterval(0);
    }
    impl_->swapInterval = SDL_GL_GetSwapInterval();
    return WindowStatus::Ok;
}

bool Window::open() const { return impl_->context != nullptr; }

void Window::poll(std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent ev;
        if (lifeCycleEvent(e, ev.kind)) {
            out.push_back(std::move(ev));
            continue;
        }
        switch (e.type) {
            case SDL_QUIT: ev.kind = InputEvent::Kind::Quit; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    ev.kind = InputEvent::Kind::Resized;
                    drawableSize(ev.width, ev.height);
                } else {
                    continue;
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                ev.kind = InputEvent::Kind::PadAdded;
                ev.pointer = e.cdevice.which;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                ev.kind = InputEvent::Kind::PadRemoved;
                ev.pointer = e.cdevice.which;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Alt+Enter is the desktop's fullscreen key, not the game's Return.
                const bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
                const char* name = altEnter ? "Fullscreen" : keyName(e.key.keysym.sym);
                if (!name || e.key.repeat) continue;
                ev.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                ev.key = name;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (e.button.which == SDL_TOUCH_MOUSEID) continue;  // a finger, already had as one
                if (impl_->captured) {
                    // Captured in gameplay: the buttons fire and aim.
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        ev.key = "MouseLeft";
                    } else if (e.button.button == SDL_BUTTON_RIGHT) {
                        ev.key = "MouseRight";
                    } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                        ev.key = "MouseMiddle";
                    } else {
                        continue;
                    }
                    ev.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                } else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
                    // Not a pointer on the screens; a key for the keys page to bind.
                    ev.key = e.button.button == SDL_BUTTON_RIGHT ? "MouseRight" : "MouseMiddle";
                    ev.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                } else {
                    if (e.button.button != SDL_BUTTON_LEFT) continue;
                    // A finger holding pointer 0 keeps it; the mouse waits its turn.
                    if (down && impl_->fingers.held(0)) continue;
                    impl_->mouseDown = down;
                    ev.kind = down ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
                    ev.x = static_cast<float>(e.button.x);
                    ev.y = static_cast<float>(e.button.y);
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) continue;
                // A notch of the wheel is a key pressed and let go at once (the press counts).
                const bool away = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) > 0;
                ev.key = away ? "WheelUp" : "WheelDown";
                ev.kind = InputEvent::Kind::KeyDown;
                out.push_back(ev);
                ev.kind = InputEvent::Kind::KeyUp;
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (!impl_->fingerEvent(e, ev)) continue;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
                if (impl_->captured) {
                    ev.kind = InputEvent::Kind::Look;
                    ev.dx = static_cast<float>(e.motion.xrel);
                    ev.dy = static_cast<float>(e.motion.yrel);
                } else {
                    ev.kind = InputEvent::Kind::PointerMove;
                    ev.x = static_cast<float>(e.motion.x);
                    ev.y = static_cast<float>(e.motion.y);
                }
                break;
            default: continue;
        }
        out.push_back(std::move(ev));
    }
}

bool Window::pushFinger(InputEvent::Kind kind, int64_t finger, float x, float y, std::string* error) {
    if (!impl_->window) {
        if (error) *error = "no window";
        return false;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    SDL_Event e{};
    switch (kind) {
        case InputEvent::Kind::PointerDown: e.type = SDL_FINGERDOWN; break;
        case InputEvent::Kind::PointerMove: e.type = SDL_FINGERMOTION; break;
        case InputEvent::Kind::PointerUp: e.type = SDL_FINGERUP; break;
        default:
            if (error) *error = "not a finger's action";
            return false;
    }
    SDL_TouchFingerEvent& f = e.tfinger;
    f.touchId = kPushedTouchDevice;
    f.fingerId = finger;
    // Normalised to the window, as a touch screen reports them.
    f.x = w > 0 ? x / static_cast<float>(w) : 0;
    f.y = h > 0 ? y / static_cast<float>(h) : 0;
    f.pressure = kind == InputEvent::Kind::PointerUp ? 0.0f : 1.0f;
    f.windowID = SDL_GetWindowID(impl_->window);
    if (SDL_PushEvent(&e) < 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

void Window::present() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

void Window::drawableSize(int& width, int& height) const {
    // Zeroed first, so the caller reads 0 x 0 when there is no window.
    width = height = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &width, &height);
}

void Window::windowSize(int& width, int& height) const {
    width = height = 0;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &width, &height);
}

void Window::setSize(int width, int height) {
    if (impl_->window) SDL_SetWindowSize(impl_->window, width, height);
}

bool Window::setFullscreen(bool on, std::string* error) {
    if (!impl_->window) {
        if (error) *error = "no window";
        return false;
    }
    const bool was = fullscreen();
    if (on && !was) SDL_GetWindowSize(impl_->window, &impl_->windowedW, &impl_->windowedH);
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Without a window manager (Xvfb, a kiosk) nothing gives the window its size back.
    if (!on && was && impl_->windowedW > 0) SDL_SetWindowSize(impl_->window, impl_->windowedW, impl_->windowedH);
    return true;
}

bool Window::fullscreen() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

int Window::swapInterval() const { return impl_->swapInterval; }

void Window::setCaptured(bool captured) {
    // A request made before the window exists is dropped, not remembered, so capture has to be
    // asked for after create.
    if (captured == impl_->captured || !impl_->window) return;
    impl_->captured = captured;
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

bool Window::captured() const { return impl_->captured; }

double Window::seconds() const {
    // The counter starts at an arbitrary point, so only differences between two calls are
    // meaningful.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void Window::sleep(double seconds) const {
    // The cast cuts to whole milliseconds: 0.0167 s waits for 16. The check keeps negative times
    // from the unsigned conversion, where they would not fit.
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
}

}  // namespace front
