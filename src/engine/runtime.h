#pragma once
// One running game: the world, its clock, sequences, log, random numbers, input and scenes.
// The platform functions that game code calls reach the current runtime. Tests make a fresh
// one per case; the game binary makes one for the whole run.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app_services.h"
#include "engine/assets_db.h"
#include "engine/audio_log.h"
#include "engine/clock.h"
#include "engine/handle_table.h"
#include "engine/input_state.h"
#include "engine/log_sink.h"
#include "engine/phases.h"
#include "engine/rng.h"
#include "engine/scene_manager.h"
#include "engine/scheduler.h"
#include "engine/services.h"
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

class Runtime;
// Reads one subsystem's part of the content folder; false with the file and key in `error`.
using ContentStep = std::function<bool(Runtime& rt, std::string* error)>;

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

    // Reads the build list, the assets and the app configuration from the content folder,
    // then every subsystem's content step in the order they were added.
    bool loadContent(std::string* error);
    void addContentStep(ContentStep step) { contentSteps_.push_back(std::move(step)); }

    // One frame, in the engine's fixed order (see DESIGN §4.2), with the subsystems' steps
    // at their phases.
    void runFrame() { runFrame(config_.frameSeconds); }
    // The same, for a frame that lasted `unscaledSeconds` (the window's measured frame
    // time, or a recorded one on replay).
    void runFrame(double unscaledSeconds);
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

    // Subsystems outside the core: their steps in the frame and their state per game.
    Phases& phases() { return phases_; }
    Services& services() { return services_; }
    template <class T>
    T& service() {
        return services_.get<T>();
    }
    template <class T>
    const T& service() const {
        return services_.get<T>();
    }

private:
    [[noreturn]] static void noCurrentRuntime();
    static inline Runtime* gCurrent = nullptr;
    static inline uint64_t gLastSerial = 0;
    const uint64_t serial_ = ++gLastSerial;

    RuntimeConfig config_;
    Phases phases_;
    Services services_;
    std::vector<ContentStep> contentSteps_;
    Runtime* previous_ = nullptr;
    bool quitRequested_ = false;
};

}  // namespace engine
