/*
 * Brings a game up, loads its content and drives its frames. Construction makes the object the
 * current runtime, and destruction hands that role back to the one before it. Loading fills the
 * shared members that the frame steps then work on. A frame runs the world's callbacks, the
 * sequences and the subsystem phases in one fixed order, and leaves destruction, scene changes and
 * the saving of preferences to its end.
 */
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
}

Runtime::~Runtime() {
    // Objects first (their OnDestroy may still reach the runtime), then the sequences.
    world.destroyAll();
    scheduler.stopAll();
    services_.clear();
    // Last, so that code run by the steps above still finds this runtime; overlapping runtimes
    // must end in reverse order of creation.
    gCurrent = previous_;
}

void Runtime::noCurrentRuntime() {
    std::fprintf(stderr, "fatal: engine call without a running game\n");
    std::abort();
}

bool Runtime::loadContent(std::string* error) {
    const std::string& dir = config_.contentDir;
    if (!scenes.loadBuildList(dir, error) || !assets.load(dir + "/assets.json", error) ||
        !app.load(dir + "/config/app.json", error)) {
        return false;
    }
    // Subsystem steps come after the core content, so they can look up assets; the first failure
    // ends the loading.
    for (const ContentStep& step : contentSteps_) {
        if (!step(*this, error)) return false;
    }
    return true;
}

void Runtime::runFrame(double unscaledSeconds) {
    clock.beginFrame(unscaledSeconds);
    input.beginFrame();
    phases_.run(Phase::FrameStart);

    // 1. Start of everything that has not started.
    world.runStarts();

    // 2. Physics steps that have come due.
    while (clock.fixedStepDue()) {
        clock.takeFixedStep();
        clock.setInFixedStep(true);
        world.runFixedUpdates();
        phases_.run(Phase::PhysicsStep);
        // Cleared before the waiters resume, so sequences do not run with the fixed-step flag set.
        clock.setInFixedStep(false);
        scheduler.resumePhysicsWaiters();
    }

    // 3. UI events of this frame.
    ui.deliver();
    phases_.run(Phase::Input);

    // 4-6. Updates, sequences, late updates.
    world.runUpdates();
    phases_.run(Phase::AfterUpdate);
    scheduler.resumeFrameWaiters();
    world.runLateUpdates();
    phases_.run(Phase::LateUpdateEnd);

    // 7. Immediate-mode UI, then drawing.
    world.runGUI();
    phases_.run(Phase::Draw);

    // 8. End of frame.
    world.flushDestroyed();
    if (scenes.hasPending()) {
        const std::string name = scenes.pendingName();
        std::string error;
        if (!scenes.performPending(&error)) Debug::LogError("scene \"" + name + "\" was not loaded: " + error);
    }
    phases_.run(Phase::EndFrame);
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
