#pragma once
// The heart of one running game: its objects, handles, clock, sequences, log, random numbers
// and app services, and the per-game registry of every other subsystem's state. The engine's
// subsystem folders (scene, physics, navigation, ...) reach the game they belong to through
// here and find their own state in `services()`, so the core names none of them. The whole
// runtime (engine/runtime/) builds on it.

#include <cstdint>
#include <string>

#include "engine/core/app_services.h"
#include "engine/core/canvas.h"
#include "engine/core/clock.h"
#include "engine/core/handle_table.h"
#include "engine/core/log_sink.h"
#include "engine/core/phases.h"
#include "engine/core/rng.h"
#include "engine/core/scheduler.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "platform/math.h"

namespace engine {

struct RuntimeConfig {
    std::string contentDir;     // holds scenes/, build.json, assets.json, config/
    uint32_t seed = 0;
    double frameSeconds = 1.0 / 60.0;
    int screenWidth = 1280;     // the screen (or window) in pixels
    int screenHeight = 720;
    int referenceWidth = 1280;  // the screen the scenes are laid out for
    int referenceHeight = 720;
    bool echoLog = false;       // also print log lines to stderr
};

class Core {
public:
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Inline: every engine call from game code and every sequence wait goes through here.
    static Core& current() {
        if (!gCurrent) noCurrentGame();
        return *gCurrent;
    }
    static Core* currentOrNull() { return gCurrent; }
    // Unique for the whole process: a later game may reuse an earlier one's address.
    uint64_t serial() const { return serial_; }

    const RuntimeConfig& config() const { return config_; }
    // The UI canvas of the screen, in the units the scenes and the pointer use.
    const Canvas& canvas() const { return canvas_; }
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    HandleTable handles;  // first: everything below registers handles in it
    LogSink log;
    AppServices app;
    Clock clock;
    Rng random;
    Scheduler scheduler;
    World world;

    // The subsystems' steps in the frame and their state per game.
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

protected:
    // A window resized or turned: the canvas follows. Returns how much it grew, for the
    // runtime's anchors to place the UI in.
    Vector2 resizeScreen(int width, int height);
    // Only the runtime makes one: the current game is always a whole runtime.
    explicit Core(RuntimeConfig config);
    ~Core();
    // Objects first (their OnDestroy may still reach any subsystem), then the sequences,
    // then the subsystems' state. Safe to call twice.
    void shutDown();

private:
    [[noreturn]] static void noCurrentGame();
    static inline Core* gCurrent = nullptr;
    static inline uint64_t gLastSerial = 0;
    const uint64_t serial_ = ++gLastSerial;

    RuntimeConfig config_;
    Canvas canvas_;
    Phases phases_;
    Services services_;
    Core* previous_ = nullptr;
    bool quitRequested_ = false;
};

// The current game's service of type T: null outside a running game, or when it has none.
template <class T>
T* currentService() {
    Core* core = Core::currentOrNull();
    return core ? core->services().find<T>() : nullptr;
}

}  // namespace engine
