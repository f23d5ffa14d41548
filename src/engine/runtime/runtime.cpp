#include "engine/runtime/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "engine/prefs/prefs_store.h"
#include "engine/ui/canvas_anchors.h"
#include "platform/log.h"

namespace engine {

Runtime::Runtime(RuntimeConfig config) : Core(std::move(config)) {
    services().attach(input);
    services().attach(assets);
    services().attach(scenes);
    services().attach(ui);
    services().attach(audio);
}

Runtime::~Runtime() { shutDown(); }

bool Runtime::loadContent(std::string* error) {
    const std::string& dir = config().contentDir;
    if (!scenes.loadBuildList(dir, error) || !assets.load(dir + "/assets.json", error) ||
        !app.load(dir + "/config/app.json", error)) {
        return false;
    }
    // The audio log's copy of each clip's name is made now, not at the clip's first play in
    // the middle of a game.
    for (const auto& [name, clip] : assets.clips()) audio.intern(name);
    for (const ContentStep& step : contentSteps_) {
        if (!step(*this, error)) return false;
    }
    return true;
}

void Runtime::runFrame(double unscaledSeconds) {
    clock.beginFrame(unscaledSeconds);
    input.beginFrame();
    phases().run(Phase::FrameStart);

    // 1. Start of everything that has not started.
    world.runStarts();

    // 2. Physics steps that have come due.
    while (clock.fixedStepDue()) {
        clock.takeFixedStep();
        clock.setInFixedStep(true);
        world.runFixedUpdates();
        phases().run(Phase::PhysicsStep);
        clock.setInFixedStep(false);
        scheduler.resumePhysicsWaiters();
    }

    // 3. UI events of this frame.
    ui.deliver();
    phases().run(Phase::Input);

    // 4-6. Updates, sequences, late updates.
    world.runUpdates();
    phases().run(Phase::AfterUpdate);
    scheduler.resumeFrameWaiters();
    world.runLateUpdates();
    phases().run(Phase::LateUpdateEnd);

    // 7. Immediate-mode UI, then drawing.
    world.runGUI();
    phases().run(Phase::Draw);

    // 8. End of frame.
    world.flushDestroyed();
    if (scenes.hasPending()) {
        const std::string name = scenes.pendingName();
        std::string error;
        if (!scenes.performPending(&error)) Debug::LogError("scene \"" + name + "\" was not loaded: " + error);
    }
    phases().run(Phase::EndFrame);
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

void Runtime::resizeScreen(int width, int height) {
    const Vector2 growth = Core::resizeScreen(width, height);
    anchorWorld(world, growth);
}

}  // namespace engine
