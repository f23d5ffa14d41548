#pragma once
// One running game: the core (world, clock, sequences, log, random numbers, services) with the
// engine's subsystems that every game has (assets and scenes, UI events and input, the audio
// log). The platform functions that game code calls reach the current runtime. Tests make a
// fresh one per case; the game binary makes one for the whole run.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_log.h"
#include "engine/core/core.h"
#include "engine/scene/assets_db.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/input_state.h"
#include "engine/ui/ui_events.h"

namespace engine {

class Runtime;
// Reads one subsystem's part of the content folder; false with the file and key in `error`.
using ContentStep = std::function<bool(Runtime& rt, std::string* error)>;

class Runtime final : public Core {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();

    static Runtime& current() { return static_cast<Runtime&>(Core::current()); }
    static Runtime* currentOrNull() { return static_cast<Runtime*>(Core::currentOrNull()); }

    // Reads the build list, the assets and the app configuration from the content folder,
    // then every subsystem's content step in the order they were added.
    bool loadContent(std::string* error);
    void addContentStep(ContentStep step) { contentSteps_.push_back(std::move(step)); }

    // One frame, in the engine's fixed order (see DESIGN §4.2), with the subsystems' steps
    // at their phases.
    void runFrame() { runFrame(config().frameSeconds); }
    // The same, for a frame that lasted `unscaledSeconds` (the window's measured frame
    // time, or a recorded one on replay).
    void runFrame(double unscaledSeconds);
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) runFrame();
    }

    // The screen changed size (a window resized or turned): the canvas follows and the
    // anchors place the UI of every live object in it.
    void resizeScreen(int width, int height);

    // Also listed in services(), where the subsystem folders find them.
    InputState input;
    AssetsDb assets;
    SceneManager scenes;
    UiEvents ui;
    AudioLog audio;

private:
    std::vector<ContentStep> contentSteps_;
};

}  // namespace engine
