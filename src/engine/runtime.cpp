#include "engine/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "engine/prefs_store.h"
#include "platform/log.h"

namespace engine {

Runtime::Runtime(RuntimeConfig config) : scheduler(clock), config_(std::move(config)) {
    previous_ = gCurrent;
    gCurrent = this;
    log.setEcho(config_.echoLog);
    random.reseed(config_.seed);
    onFrameStart = [this] { ads.frameStart(); };
}

Runtime::~Runtime() {
    // Objects first (their OnDestroy may still reach the runtime), then the sequences.
    world.destroyAll();
    scheduler.stopAll();
    gCurrent = previous_;
}

void Runtime::noCurrentRuntime() {
    std::fprintf(stderr, "fatal: engine call without a running game\n");
    std::abort();
}

bool Runtime::loadContent(std::string* error) {
    const std::string& dir = config_.contentDir;
    return scenes.loadBuildList(dir, error) && assets.load(dir + "/assets.json", error) &&
           app.load(dir + "/config/app.json", error) && ads.load(dir + "/config/ads.json", config_.seed, error) &&
           animation.library().loadDir(dir + "/animations", error);
}

void Runtime::runFrame() {
    clock.beginFrame(config_.frameSeconds);
    input.beginFrame();
    if (onFrameStart) onFrameStart();

    // 1. Start of everything that has not started.
    world.runStarts();

    // 2. Physics steps that have come due.
    while (clock.fixedStepDue()) {
        clock.takeFixedStep();
        clock.setInFixedStep(true);
        world.runFixedUpdates();
        if (onPhysicsStep) onPhysicsStep();
        clock.setInFixedStep(false);
        scheduler.resumePhysicsWaiters();
    }

    // 3. UI events of this frame.
    ui.deliver();
    if (onInputEvents) onInputEvents();

    // 4-6. Updates, animation, sequences, late updates.
    world.runUpdates();
    animation.evaluate(static_cast<float>(clock.deltaTime()));
    scheduler.resumeFrameWaiters();
    world.runLateUpdates();

    // 7. Immediate-mode UI, then drawing.
    world.runGUI();
    if (onDraw) onDraw();

    // 8. End of frame.
    world.flushDestroyed();
    if (scenes.hasPending()) {
        const std::string name = scenes.pendingName();
        std::string error;
        if (!scenes.performPending(&error)) Debug::LogError("scene \"" + name + "\" was not loaded: " + error);
    }
    if (onEndFrame) onEndFrame();
    app.reapChildren();
    if (prefs().dirty()) {
        if (auto news = prefs().commitFrame()) {
            if (news->failed) {
                Debug::LogError(news->text);
            } else {
                Debug::Log(news->text);
            }
        }
    }
}

}  // namespace engine
