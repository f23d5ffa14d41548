#pragma once
// The automation protocol: one JSON object per line in, exactly one JSON line out.
//   {"op":"step","frames":10}         -> {"ok":true,"frame":N}
//   {"op":"object","path":"Player"}   -> {"ok":true,"activeSelf":true,...}
//   anything malformed                -> {"ok":false,"error":"..."} and the run goes on
// A request's "id", when present, is copied into its answer; an argument the op does not
// take is refused, so a misspelt one cannot silently fall back to a default.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/input_actions.h"
#include "front/finger_slots.h"
#include "front/gamepad.h"

namespace engine {
class Runtime;
}

class Automation {
public:
    explicit Automation(engine::Runtime& runtime) : rt_(runtime) {}

    // Runs one request line and returns its answer line (without the newline).
    std::string handleLine(std::string_view line);
    // True once `quit` was asked for or the game quit by itself.
    bool finished() const;
    // The most frames one request may run (`step`, `wait`, `key`, `axis`). Fuzzing lowers it
    // so that a valid but long request is not mistaken for a hang.
    void setMaxFrames(long frames) { maxFrames_ = frames; }

    // The window runs each frame through its own loop (events, real frame time, drawing);
    // `dt` is a step's recorded frame time, or 0 for the real one. Headless runs leave it unset.
    using FrameRunner = std::function<void(double dt)>;
    void setFrameRunner(FrameRunner runner) { frameRunner_ = std::move(runner); }
    // Writes a PNG of the current frame; an empty string when done, else why not.
    using Screenshotter = std::function<std::string(const std::string& file)>;
    void setScreenshotter(Screenshotter shot) { screenshotter_ = std::move(shot); }
    // The window's size in pixels (what a screenshot holds), for the rects `object` and `ads`
    // report; headless runs leave it unset and the window is the canvas.
    using WindowSize = std::function<std::pair<int, int>()>;
    void setWindowSize(WindowSize size) { windowSize_ = std::move(size); }
    // Resizes the window, whose own resize then moves the canvas; headless runs leave it
    // unset and `resize` moves the canvas itself.
    using WindowResizer = std::function<void(int width, int height)>;
    void setWindowResizer(WindowResizer resizer) { windowResizer_ = std::move(resizer); }
    // The sound device's own gain (0 while silenced), for `audio`; headless runs have none.
    using OutputGain = std::function<float()>;
    void setOutputGain(OutputGain gain) { outputGain_ = std::move(gain); }

    // Puts a finger's touch into the window's own event queue (x, y: window pixels), whence
    // it reaches the game as a touch screen's would; an empty string when done, else why
    // not. Headless runs leave it unset and `finger` gives the pointer its slot itself.
    using FingerSender = std::function<std::string(PointerAction action, int64_t finger, float x, float y)>;
    void setFingerSender(FingerSender sender) { fingerSender_ = std::move(sender); }

    // The window's game pad, for `pad`: a virtual one plugged in, pressed, moved, unplugged;
    // each gives an empty string when done, else why not. `status` answers a bare `pad`.
    // Headless runs leave it unset, and `pad` is refused.
    struct PadDriver {
        std::function<std::string()> connect, disconnect;
        std::function<std::string(front::PadButton button, bool down)> button;
        std::function<std::string(front::PadAxis axis, float value)> axis;
        std::function<nlohmann::json()> status;
    };
    void setPadDriver(PadDriver driver) { padDriver_ = std::move(driver); }
    // The window's own state for `window` (size, fullscreen, swap interval, frame cap, the
    // frame-rate display), after switching the fullscreen or the display where asked.
    // Headless runs leave it unset, and `window` is refused.
    using WindowControl = std::function<nlohmann::json(const bool* fullscreen, const bool* showFps)>;
    void setWindowControl(WindowControl control) { windowControl_ = std::move(control); }

private:
    using Json = nlohmann::json;
    Json dispatch(const Json& request);

    Json opStep(const Json& r);
    Json opWait(const Json& r);
    Json opTap(const Json& r);
    Json opDown(const Json& r);
    Json opUp(const Json& r);
    Json opDrag(const Json& r);
    Json opSlider(const Json& r);
    Json opKey(const Json& r);
    Json opAxis(const Json& r);
    Json opLook(const Json& r);
    Json opPlayer(const Json& r);
    Json opLoad(const Json& r);
    Json opScene(const Json& r);
    Json opObject(const Json& r);
    Json opFind(const Json& r);
    Json opPrefs(const Json& r);
    Json opStatics(const Json& r);
    Json opLog(const Json& r);
    Json opAds(const Json& r);
    Json opKill(const Json& r);
    Json opHurt(const Json& r);
    Json opRaycast(const Json& r);
    Json opAi(const Json& r);
    Json opBot(const Json& r);
    Json opScreenshot(const Json& r);
    Json opQuit(const Json& r);
    Json opPointer(const Json& r);
    Json opPress(const Json& r);
    Json opRelease(const Json& r);
    Json opTurn(const Json& r);
    Json opBackground(const Json& r);
    Json opForeground(const Json& r);
    Json opAudio(const Json& r);
    Json opOptions(const Json& r);
    Json opBindings(const Json& r);
    Json opResize(const Json& r);
    Json opRecorded(const Json& r);
    Json opFinger(const Json& r);
    Json opPad(const Json& r);
    Json opWindow(const Json& r);

    void runFrames(long frames, double dt = 0);
    std::pair<int, int> windowSize() const;

    engine::Runtime& rt_;
    FrameRunner frameRunner_;
    Screenshotter screenshotter_;
    WindowSize windowSize_;
    WindowResizer windowResizer_;
    FingerSender fingerSender_;
    PadDriver padDriver_;
    WindowControl windowControl_;
    front::FingerSlots fingers_;  // headless: the touch screen's fingers by pointer slot
    OutputGain outputGain_;
    bool quit_ = false;
    // Long enough for any script, short enough that a typo cannot hang a run for hours.
    long maxFrames_ = 10'000'000;
};
