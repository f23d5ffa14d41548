#pragma once
// One running game: the world, its clock, sequences, log, random numbers, input and scenes.
// The platform functions that game code calls reach the current runtime. Tests make a fresh
// one per case; the game binary makes one for the whole run.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adsdk/ad_networks.h"
#include "engine/animation_system.h"
#include "engine/app_services.h"
#include "engine/assets_db.h"
#include "engine/audio_log.h"
#include "engine/clock.h"
#include "engine/handle_table.h"
#include "engine/input_state.h"
#include "engine/log_sink.h"
#include "engine/rng.h"
#include "engine/scene_manager.h"
#include "engine/scheduler.h"
#include "engine/ui_events.h"
#include "engine/world.h"

namespace engine {

struct RuntimeConfig {
    std::string contentDir;     // holds scenes/, build.json, assets.json, config/
    uint32_t seed = 0;
    double frameSeconds = 1.0 / 60.0;
    int screenWidth = 1280;
    int screenHeight = 720;
    bool echoLog = false;       // also print log lines to stderr
};

// A frame step that a subsystem outside the core hooks in (UI events, physics, drawing).
using FrameHook = std::function<void()>;

class Runtime {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Inline: every engine call from game code and every sequence wait goes through here.
    static Runtime& current() {
        if (!gCurrent) noCurrentRuntime();
        return *gCurrent;
    }
    static Runtime* currentOrNull() { return gCurrent; }
    // Unique for the whole process: a later runtime may reuse an earlier one's address.
    uint64_t serial() const { return serial_; }

    // Reads the build list, the assets and the app configuration from the content folder.
    bool loadContent(std::string* error);

    // One frame, in the engine's fixed order (see DESIGN §4.2).
    void runFrame();
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) runFrame();
    }

    const RuntimeConfig& config() const { return config_; }
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    HandleTable handles;  // first: everything below registers handles in it
    LogSink log;
    AppServices app;
    Clock clock;
    Rng random;
    InputState input;
    AssetsDb assets;
    Scheduler scheduler;
    World world;
    SceneManager scenes;
    UiEvents ui;
    AudioLog audio;
    // Until the runtime has subsystem phases: animation is evaluated by the core, after Update.
    AnimationSystem animation;
    adsdk::AdNetworks ads{clock};  // the two simulated ad networks of this game

    // Hooks of subsystems that live outside the core, each run at its place in the frame.
    // Before Start: events that reach the game at the start of a frame. It delivers the ad
    // networks' events; a subsystem that needs this spot too must call the previous hook.
    FrameHook onFrameStart;
    FrameHook onPhysicsStep;   // after FixedUpdate, before physics-step sequences resume
    FrameHook onInputEvents;   // step 3
    FrameHook onDraw;          // after OnGUI
    FrameHook onEndFrame;      // after destruction and scene load, before the prefs commit

private:
    [[noreturn]] static void noCurrentRuntime();
    static inline Runtime* gCurrent = nullptr;
    static inline uint64_t gLastSerial = 0;
    const uint64_t serial_ = ++gLastSerial;

    RuntimeConfig config_;
    Runtime* previous_ = nullptr;
    bool quitRequested_ = false;
};

}  // namespace engine
