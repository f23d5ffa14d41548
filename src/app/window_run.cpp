#include "app/window_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "adsdk/ad_networks.h"
#include "app/automation.h"
#include "app/autoplay_bot.h"
#include "app/device_pause.h"
#include "app/frame_rate_display.h"
#include "app/gamepad_input.h"
#include "app/input_actions.h"
#include "app/job_control.h"
#include "app/recorder.h"
#include "app/subsystems.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/runtime.h"
#include "front/gamepad.h"
#include "front/openal_audio.h"
#include "front/overlay_marks.h"
#include "front/png_file.h"
#include "front/renderer.h"
#include "front/window.h"
#include "platform/debug_draw.h"
#include "platform/log.h"
#include "platform/options.h"
#include "play/gamecontroller.h"

namespace {

// The graphics option of the settings (0 low, 1 medium, 2 high).
front::Quality storedQuality() {
    const long level = std::lround(Options::get(Option::GraphicsQuality));
    return static_cast<front::Quality>(std::clamp(level, 0L, 2L));
}

static_assert(front::Window::kMaxPointers == engine::UiEvents::kMaxPointers, "one pointer slot per finger");

// A long stall (a dragged window, a debugger) counts as one slow frame, not a leap.
constexpr double kMaxFrameSeconds = 0.1;
constexpr double kMinFrameSeconds = 0.0001;
// Without a working swap interval (Xvfb) the loop paces itself to this.
constexpr double kPacedFrameSeconds = 1.0 / 60.0;
// Degrees the view turns per pixel of captured mouse motion.
constexpr float kMouseDegreesPerPixel = 0.15f;

// Lines of the script, read on their own thread so that a quiet standard input never holds
// up a frame. A file is read the same way, so both behave alike.
class ScriptReader {
public:
    bool start(const std::string& source) {
        if (source != "-") {
            shared_->file = std::make_unique<std::ifstream>(source);
            if (!*shared_->file) return false;
        }
        // The thread owns the state with us: standard input cannot be interrupted, so the
        // reader is left to end with the process and must never outlive what it writes to.
        std::thread([shared = shared_] {
            std::istream& in = shared->file ? *shared->file : std::cin;
            std::string line;
            while (std::getline(in, line)) {
                std::lock_guard lock(shared->mutex);
                shared->lines.push_back(std::move(line));
            }
            std::lock_guard lock(shared->mutex);
            shared->ended = true;
        }).detach();
        return true;
    }
    std::optional<std::string> next() {
        std::lock_guard lock(shared_->mutex);
        if (shared_->lines.empty()) return std::nullopt;
        std::string line = std::move(shared_->lines.front());
        shared_->lines.pop_front();
        return line;
    }
    bool ended() {
        std::lock_guard lock(shared_->mutex);
        return shared_->ended && shared_->lines.empty();
    }

private:
    struct Shared {
        std::unique_ptr<std::ifstream> file;
        std::mutex mutex;
        std::deque<std::string> lines;
        bool ended = false;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// The pointer is the player's view while a level is played, and the finger again whenever
// a pause or result panel, the ad-loading overlay or an ad is up, and on every other screen.
bool wantsCapture(engine::Runtime& rt) {
    // A full-screen ad is not the level.
    if (const auto* ads = rt.services().find<adsdk::AdNetworks>(); ads && ads->overlay()) return false;
    Gamecontroller* gc = Gamecontroller::Instance();
    if (!gc || !gc->isActiveAndEnabled()) return false;
    for (const Ref<GameObject>* panel : {&gc->cleared, &gc->paused, &gc->failed, &gc->adLoading}) {
        if (GameObject* p = panel->get(); p && p->activeInHierarchy()) return false;
    }
    return true;
}

// The weapon in hand shows while the level's HUD does: the result and pause panels hide
// its groups. Other scenes have no controller and no weapons, so nothing to hide.
bool hudShown() {
    Gamecontroller* gc = Gamecontroller::Instance();
    if (!gc || !gc->isActiveAndEnabled()) return true;
    for (const Ref<GameObject>* group : {&gc->G11, &gc->G22, &gc->G33, &gc->G44, &gc->G55}) {
        if (GameObject* g = group->get(); g && !g->activeInHierarchy()) return false;
    }
    return true;
}

class WindowGame {
public:
    WindowGame(engine::Runtime& rt, const WindowRunOptions& opt) : rt_(rt), opt_(opt), automation_(rt) {}

    int run(const std::function<int()>& start) {
        // The window's own parts of the game, where the options can reach them.
        if (!rt_.services().find<GamepadInput>()) rt_.services().emplace<GamepadInput>();
        if (!rt_.services().find<FrameRateDisplay>()) rt_.services().emplace<FrameRateDisplay>();
        front::WindowDef def;
        def.width = rt_.config().screenWidth;
        def.height = rt_.config().screenHeight;
        def.onDisplayLost = [this] { displayLost(); };
        def.dialect = opt_.dialect;
        def.vsync = opt_.vsync;
        def.fullscreen = opt_.fullscreen;
        std::string error;
        const front::WindowStatus status = window_.create(def, &error);
        if (status != front::WindowStatus::Ok) {
            if (status == front::WindowStatus::NoDisplay) {
                std::fprintf(stderr, "commando: no display to open the window on: %s. Run with --headless --script FILE "
                                     "for a game without one\n", error.c_str());
            } else {
                std::fprintf(stderr, "commando: the window has no %s context (--gl %s): %s\n",
                             front::glDialectTitle(opt_.dialect), front::glDialectName(opt_.dialect), error.c_str());
            }
            return 2;
        }
        int dw = 0, dh = 0;
        window_.drawableSize(dw, dh);
        if (!renderer_.create(dw, dh, &error)) {
            std::fprintf(stderr, "commando: cannot draw in the window: %s\n", error.c_str());
            return 2;
        }
        if (const int rc = start()) return rc;
        front::addDrawSteps(rt_, renderer_);
        renderer_.setViewModelShown(hudShown);
        if (opt_.gizmos) DebugDraw::setEnabled(true);
        if (opt_.showFps) rt_.service<FrameRateDisplay>().setShown(true);
        renderer_.setFocused([this] { return padInput().ring(); });
        // No pad support is no reason to stop: the keyboard, mouse and touch remain.
        if (!gamepad_.open(&error)) Debug::LogWarning("game pad: " + error + "; playing without one");
        padInput().setHooks(padHooks());

        // No sound card is no reason to stop: the null device still keeps its books.
        if (audio_.open(&error)) {
            rt_.audio.setOutput(&audio_);
            rt_.phases().add(engine::Phase::LateUpdateEnd, order::kAudio, "audio: OpenAL", [this] { audio_.update(rt_); });
        } else {
            Debug::LogWarning("audio: " + error + "; the game plays silently");
        }

        const AutoplayBot* bot = rt_.services().find<AutoplayBot>();
        if (!opt_.record.empty() &&
            !recorder_.open(opt_.record, rt_.config().seed, rt_.config().screenWidth, rt_.config().screenHeight,
                            rt_.scenes.activeName(), rt_.config().frameSeconds, bot && bot->fromFirstLevel())) {
            std::fprintf(stderr, "commando: cannot write the recording %s\n", opt_.record.c_str());
            return 2;
        }
        if (!opt_.script.empty() && !script_.start(opt_.script)) {
            std::fprintf(stderr, "commando: cannot read the script %s\n", opt_.script.c_str());
            return 2;
        }
        automation_.setFrameRunner([this](double dt) { frame(dt); });
        automation_.setScreenshotter([this](const std::string& file) { return screenshot(file); });
        automation_.setWindowSize([this] { return std::pair<int, int>(renderer_.width(), renderer_.height()); });
        automation_.setWindowResizer([this](int w, int h) {
            window_.setSize(w, h);
            resized();
        });
        automation_.setFingerSender([this](PointerAction action, int64_t finger, float x, float y) {
            return pushFinger(action, finger, x, y);
        });
        if (audio_.isOpen()) automation_.setOutputGain([this] { return audio_.listenerGain(); });
        automation_.setPadDriver(padDriver());
        automation_.setWindowControl([this](const bool* fullscreen, const bool* showFps) {
            return windowState(fullscreen, showFps);
        });

        last_ = window_.seconds();
        while (!closed_ && !automation_.finished()) {
            if (!opt_.script.empty()) {
                if (std::optional<std::string> line = script_.next()) {
                    answer(*line);
                    continue;
                }
                // Standard input closing ends the run as in a headless one; a file that has
                // been read to its end leaves the game to the person at the window.
                if (opt_.script == "-" && script_.ended()) break;
            }
            frame(0);
        }
        recorder_.close();
        return 0;
    }

    ~WindowGame() {
        rt_.audio.setOutput(nullptr);
        // The pad's hooks point into this window; the runtime's service outlives it.
        if (auto* pad = rt_.services().find<GamepadInput>()) pad->setHooks({});
    }

private:
    // The X server is gone: keep what the player has and say so; the process ends after this.
    void displayLost() {
        recorder_.close();
        std::string error;
        const bool saved = engine::prefs().commit(&error);
        engine::prefs().close();
        if (saved) {
            std::fprintf(stderr, "commando: the display was lost (its X server went away); the preferences are saved\n");
        } else {
            std::fprintf(stderr, "commando: the display was lost (its X server went away); the preferences were not saved: %s\n",
                         error.c_str());
        }
    }

    void answer(const std::string& line) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) return;
        const Recorder::Request kind = recorder_.active() ? Recorder::kindOf(line) : Recorder::Request::Left;
        // A request that changes the game runs its frames at the fixed frame time and goes in
        // whole, so the replay runs the same frames; its frames do not go in on their own.
        scripted_ = kind == Recorder::Request::Changes;
        const std::string out = automation_.handleLine(line);
        scripted_ = false;
        const bool ok = out.rfind("{\"ok\":true", 0) == 0;
        if (ok && (kind == Recorder::Request::Reads || kind == Recorder::Request::Changes)) recorder_.request(line);
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    // One turn of the loop: the window's events, one frame of the game, the picture shown.
    // `fixedDt` is a frame time given by a script; 0 takes the real one.
    void frame(double fixedDt) {
        // A recorded request runs whole, so a stop waits for its end as the input does.
        if (!scripted_ && stop_.requested()) stopForShell();
        const double start = window_.seconds();
        // What a person does while a recorded script request runs waits for it to end, so
        // the recording has it where the replay will do it.
        window_.poll(events_);
        if (!scripted_) {
            for (const front::InputEvent& e : events_) handle(e);
            events_.clear();
        }

        double dt = fixedDt > 0 ? fixedDt : std::clamp(start - last_, kMinFrameSeconds, kMaxFrameSeconds);
        if (scripted_ && fixedDt <= 0) dt = rt_.config().frameSeconds;
        if (meter_.add(start - last_)) frameRateText_ = front::frameRateText(meter_.framesPerSecond(), meter_.frameMilliseconds());
        renderer_.setFrameRateText(rt_.service<FrameRateDisplay>().shown() ? frameRateText_ : std::string());
        if (!opt_.quality && storedQuality() != renderer_.quality()) renderer_.setQuality(storedQuality());
        last_ = start;
        if (!scripted_) padInput().update(rt_, gamepad_.state(), dt, wantsCapture(rt_));
        if (!scripted_) recorder_.frame(dt);
        rt_.runFrame(dt);
        if (!scripted_) updateCapture();  // its releases are input too: they wait with the rest
        window_.present();
        pace(start);
    }

    // A frame cap sleeps to the frame's deadline. Without one, a synced swap paces the loop;
    // where the driver gave no swap interval (Xvfb) the loop paces itself to 60 a second, and
    // with vsync turned off it runs as fast as it can.
    void pace(double start) {
        const double spent = window_.seconds() - start;
        if (opt_.fpsCap > 0) {
            const double deadline = start + 1.0 / opt_.fpsCap;
            // The millisecond sleeps stop short; the last stretch is waited out.
            if (deadline - window_.seconds() > 0.002) window_.sleep(deadline - window_.seconds() - 0.001);
            while (window_.seconds() < deadline) std::this_thread::yield();
            return;
        }
        if (!opt_.vsync) return;
        if (spent < kPacedFrameSeconds * 0.5) window_.sleep(kPacedFrameSeconds - spent);
    }

    // The pad's input goes through the window's own ways in, so the recorder has it as the
    // keyboard's and the mouse's.
    GamepadInput::Hooks padHooks() {
        GamepadInput::Hooks h;
        h.tap = [this](Vector2 at) {
            pointer(PointerAction::Down, at, 0);
            pointer(PointerAction::Up, at, 0);
        };
        h.key = [this](std::string_view name, bool held) { key(std::string(name), held); };
        h.turn = [this](float dx, float dy) {
            recorder_.turn(dx, dy);
            applyTurn(rt_, dx, dy);
        };
        h.rumble = [this](float strength, double seconds) { gamepad_.rumble(strength, seconds); };
        return h;
    }

    Automation::PadDriver padDriver() {
        Automation::PadDriver d;
        auto done = [](bool ok, const std::string& error) { return ok ? std::string() : error; };
        d.connect = [this, done] {
            std::string error;
            return done(gamepad_.attachVirtual(&error), error);
        };
        d.disconnect = [this, done] {
            std::string error;
            return done(gamepad_.detachVirtual(&error), error);
        };
        d.button = [this, done](front::PadButton b, bool down) {
            std::string error;
            return done(gamepad_.setVirtualButton(b, down, &error), error);
        };
        d.axis = [this, done](front::PadAxis a, float value) {
            std::string error;
            return done(gamepad_.setVirtualAxis(a, value, &error), error);
        };
        d.status = [this] {
            const GameObject* ring = padInput().ring();
            return nlohmann::json{{"connected", gamepad_.connected()},
                                  {"name", gamepad_.name()},
                                  {"focus", ring ? nlohmann::json(ring->path()) : nlohmann::json(nullptr)},
                                  {"rumbles", gamepad_.virtualRumbles()}};
        };
        return d;
    }

    nlohmann::json windowState(const bool* fullscreen, const bool* showFps) {
        if (fullscreen && *fullscreen != window_.fullscreen()) toggleFullscreen();
        FrameRateDisplay& fps = rt_.service<FrameRateDisplay>();
        if (showFps) fps.setShown(*showFps);
        int ww = 0, wh = 0;
        window_.windowSize(ww, wh);
        return {{"size", {ww, wh}},
                {"fullscreen", window_.fullscreen()},
                {"swapInterval", window_.swapInterval()},
                {"fpsCap", opt_.fpsCap},
                {"showFps", fps.shown()},
                {"frameRateShown", renderer_.stats().frameRateShown},
                {"focusRings", renderer_.stats().focusRings}};
    }

    // The game's own, so the options (look sensitivity, vibration) reach it where it is set.
    GamepadInput& padInput() { return rt_.service<GamepadInput>(); }

    void toggleFullscreen() {
        std::string error;
        if (!window_.setFullscreen(!window_.fullscreen(), &error)) Debug::LogWarning("fullscreen: " + error);
    }

    Vector2 toCanvas(float x, float y) const {
        int ww = 0, wh = 0;
        window_.windowSize(ww, wh);
        const float cw = rt_.canvas().width, ch = rt_.canvas().height;
        if (ww <= 0 || wh <= 0) return {x, ch - y};
        // The canvas has the window's shape in its own units; its origin is the bottom-left
        // corner, the window's the top-left one.
        return {x * cw / static_cast<float>(ww), ch - y * ch / static_cast<float>(wh)};
    }

    // The window's new size: the framebuffer takes its pixels (a HiDPI window has more than
    // its size says), the canvas its shape; a recording replays the change.
    void resized() {
        int dw = 0, dh = 0, ww = 0, wh = 0;
        window_.drawableSize(dw, dh);
        window_.windowSize(ww, wh);
        renderer_.resize(dw, dh);
        if (ww <= 0 || wh <= 0 || (ww == rt_.config().screenWidth && wh == rt_.config().screenHeight)) return;
        recorder_.resize(ww, wh);
        rt_.resizeScreen(ww, wh);
    }

    // A script's finger, into SDL's queue: the next frame's poll reads it as a touch screen's.
    std::string pushFinger(PointerAction action, int64_t finger, float x, float y) {
        using K = front::InputEvent::Kind;
        const K kind = action == PointerAction::Down ? K::PointerDown : action == PointerAction::Up ? K::PointerUp : K::PointerMove;
        std::string error;
        if (!window_.pushFinger(kind, finger, x, y, &error)) return error.empty() ? "the window refused it" : error;
        return {};
    }

    void pointer(PointerAction action, Vector2 at, int id) {
        if (id < 0 || id >= front::Window::kMaxPointers) return;
        recorder_.pointer(action, at, id);
        applyPointer(rt_, action, at, id);
        if (action == PointerAction::Down) pointerHeld_[id] = true;
        if (action == PointerAction::Up) pointerHeld_[id] = false;
        lastPointer_[id] = at;
    }

    void key(const std::string& name, bool held) {
        if (!isKeyName(name)) return;
        recorder_.key(name, held);
        applyKey(rt_, name, held);
    }

    void handle(const front::InputEvent& e) {
        using K = front::InputEvent::Kind;
        switch (e.kind) {
            case K::PointerDown: {
                const Vector2 at = toCanvas(e.x, e.y);
                // Freed with Escape, a click on the level itself (no UI under it) takes the
                // mouse back; a click on a button, the pause button say, is that button's.
                if (freedByPlayer_ && !rt_.ui.hitTest(at)) freedByPlayer_ = false;
                pointer(PointerAction::Down, at, e.pointer);
                break;
            }
            case K::PointerMove:
                // Moves count only while pressed, as a finger's would.
                if (held(e.pointer)) pointer(PointerAction::Move, toCanvas(e.x, e.y), e.pointer);
                break;
            case K::PointerUp:
                if (held(e.pointer)) pointer(PointerAction::Up, toCanvas(e.x, e.y), e.pointer);
                break;
            case K::KeyDown:
                // Not the game's: neither recorded nor a control.
                if (e.key == "F3") {
                    DebugDraw::setEnabled(!DebugDraw::enabled());
                    break;
                }
                if (e.key == "Fullscreen") {
                    toggleFullscreen();
                    break;
                }
                // Escape frees the mouse, as desktop games do; it is the back key to the game
                // all the same, which in a level presses the pause button.
                if (e.key == "Escape" && window_.captured()) freedByPlayer_ = true;
                key(e.key, true);
                break;
            case K::KeyUp: key(e.key, false); break;
            case K::Look: {
                const Vector2 turn = Options::deviceLook(
                    Option::MouseLookSpeed, {e.dx * kMouseDegreesPerPixel, -e.dy * kMouseDegreesPerPixel});
                const float dx = turn.x, dy = turn.y;
                recorder_.turn(dx, dy);
                applyTurn(rt_, dx, dy);
                break;
            }
            case K::Resized: resized(); break;
            case K::FocusLost:
                // Keys let go while another window has the keyboard would stay held.
                releaseHeldKeys();
                toBackground();
                break;
            case K::Background: toBackground(); break;
            case K::FocusGained:
            case K::Foreground: toForeground(); break;
            case K::PadAdded: gamepad_.added(e.pointer); break;
            case K::PadRemoved:
                if (gamepad_.removed(e.pointer)) padInput().padLost(rt_);
                break;
            case K::Quit: closed_ = true; break;
        }
    }

    // The player has turned away: a level being played pauses, and what they have is saved.
    void toBackground() {
        recorder_.background();
        std::string error;
        if (!appToBackground(rt_, &error)) Debug::LogWarning("preferences not saved on leaving the game: " + error);
    }

    void toForeground() {
        recorder_.foreground();
        appToForeground(rt_);
    }

    // Ctrl-Z: the way out to the background first, then the stop the shell expects. The time
    // stopped is no frame time: the next frame's clock starts when the game goes on.
    void stopForShell() {
        releaseHeldKeys();
        toBackground();
        std::fflush(stdout);
        std::fflush(stderr);
        stop_.stopHere();
        toForeground();
        last_ = window_.seconds();
    }

    void releaseHeldKeys() {
        for (std::string_view name : heldKeyNames(rt_)) key(std::string(name), false);
    }

    void updateCapture() {
        const bool level = wantsCapture(rt_);
        if (!level) freedByPlayer_ = false;  // the next time play goes on, it has the mouse again
        const bool want = level && !freedByPlayer_;
        if (want == window_.captured()) return;
        if (want) {
            // Presses in progress end where they are, or the buttons under them would stay down.
            for (int i = 0; i < front::Window::kMaxPointers; ++i) {
                if (pointerHeld_[i]) pointer(PointerAction::Up, lastPointer_[i], i);
            }
        } else {
            // Fire and aim are mouse buttons while captured: let them go with the capture.
            for (std::string_view name : heldKeyNames(rt_)) {
                if (name == "MouseLeft" || name == "MouseRight") key(std::string(name), false);
            }
        }
        window_.setCaptured(want);
    }

    std::string screenshot(const std::string& file) {
        // The renderer draws into a framebuffer of its own, so the last frame is still there.
        renderer_.readPixels(pixels_);
        std::string error;
        if (!front::writePng(file, renderer_.width(), renderer_.height(), pixels_, &error)) return error;
        return {};
    }

    engine::Runtime& rt_;
    const WindowRunOptions& opt_;
    Automation automation_;
    JobControlStop stop_;
    front::Window window_;
    front::Renderer renderer_{[this] {
        front::RendererDef def;
        def.dialect = opt_.dialect;
        def.quality = opt_.quality.value_or(front::Quality::High);  // the option is put in before the first frame
        return def;
    }()};
    front::OpenAlAudio audio_;
    front::Gamepad gamepad_;
    FrameRateMeter meter_;
    std::string frameRateText_;
    Recorder recorder_;
    ScriptReader script_;
    std::vector<front::InputEvent> events_;
    std::vector<uint8_t> pixels_;
    double last_ = 0;
    bool closed_ = false;
    bool held(int id) const { return id >= 0 && id < front::Window::kMaxPointers && pointerHeld_[id]; }

    bool pointerHeld_[front::Window::kMaxPointers] = {};
    bool freedByPlayer_ = false;
    bool scripted_ = false;  // a recorded script request is running its frames
    Vector2 lastPointer_[front::Window::kMaxPointers];
};

}  // namespace

int runWindow(engine::Runtime& rt, const WindowRunOptions& options, const std::function<int()>& start) {
    WindowGame game(rt, options);
    return game.run(start);
}
