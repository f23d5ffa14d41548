#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core or OpenGL ES 3.0 context
// (WindowDef::dialect), and its events turned
// into plain input events. No SDL or GL type appears here.
//
//   front::Window window;
//   if (window.create(def, &error) != front::WindowStatus::Ok) ...   // context now current
//   while (...) { window.poll(events); ...draw...; window.present(); }

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "front/gl_dialect.h"

namespace front {

enum class WindowStatus {
    Ok,
    NoDisplay,    // no video device (no X display, no Wayland)
    NoGlContext,  // the window opened but a context of the asked dialect could not be had
};

struct WindowDef {
    std::string title = "Commando";
    int width = 1280;  // window size in screen pixels
    int height = 720;
    bool resizable = true;
    bool vsync = true;  // at the display's pace where the driver offers it
    bool fullscreen = false;  // desktop fullscreen: the display's own mode, no mode switch
    GlDialect dialect = kDefaultGlDialect;
    // Called once when the connection to the display breaks (its X server went away), from
    // inside the window system's library; the process ends when it returns, as nothing can
    // be drawn or asked of the window any more. The place to save what must not be lost.
    std::function<void()> onDisplayLost;
};

struct InputEvent {
    enum class Kind {
        PointerDown,   // x, y: window pixels, origin top-left; pointer: 0 mouse, 1.. touches
        PointerMove,
        PointerUp,
        KeyDown,       // key: the game's key name ("W", "Space", "Escape", "MouseLeft", ...);
                       // "Fullscreen" for F11 and Alt+Enter
        KeyUp,
        Look,          // dx, dy: relative mouse motion in pixels while the pointer is captured
        Resized,       // width, height: the new drawable size
        FocusLost,     // another window has the keyboard
        FocusGained,   // ...and this one has it again
        Background,    // the app is going (or has gone) to the background, as phones do
        Foreground,    // the app is in front again
        PadAdded,      // pointer: the game pad's device index
        PadRemoved,    // pointer: the game pad's instance id
        Quit,          // the window was closed
    };
    Kind kind = Kind::Quit;
    int pointer = 0;
    float x = 0, y = 0;
    float dx = 0, dy = 0;
    int width = 0, height = 0;
    std::string key;
};

class Window {
public:
    static constexpr int kMaxPointers = 10;  // the mouse or first finger, and nine more
    // The touch device pushed fingers come from, far from the small ids real ones get.
    static constexpr int64_t kPushedTouchDevice = 0x70757368;

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its GL context current. `error` says why not.
    WindowStatus create(const WindowDef& def, std::string* error = nullptr);
    bool open() const;

    // Appends the events that arrived since the last call; never waits.
    void poll(std::vector<InputEvent>& out);
    void present();

    // Framebuffer pixels (may differ from the window size on high-density screens).
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    // Asks for a new size, as a player dragging the window's edge would.
    void setSize(int width, int height);

    // Puts a finger's touch (PointerDown, PointerMove or PointerUp; x, y in window pixels)
    // into the window system's own queue, where a touch screen's arrive, so that it comes back
    // through poll() as theirs do: for tests on displays with no touch screen (Xvfb).
    // `finger` is the touch screen's id of the finger. False, with `error`, if refused.
    bool pushFinger(InputEvent::Kind kind, int64_t finger, float x, float y, std::string* error = nullptr);

    // Desktop fullscreen on or off; false, with `error`, when the window system refuses.
    bool setFullscreen(bool on, std::string* error = nullptr);
    bool fullscreen() const;
    // The swap interval the driver took: 1 synced, -1 adaptive, 0 none (the loop paces itself).
    int swapInterval() const;

    // Relative mouse mode: the pointer is hidden and held, motion comes as Look events and
    // the buttons as MouseLeft and MouseRight keys instead of pointer presses.
    void setCaptured(bool captured);
    bool captured() const;

    // Seconds since an arbitrary start, from the high-resolution counter.
    double seconds() const;
    void sleep(double seconds) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace front
