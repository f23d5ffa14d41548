#include "app/device_pause.h"

#include "app/subsystems.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/runtime.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "play/gamecontroller.h"

namespace {

bool shown(const Ref<GameObject>& panel) {
    const GameObject* go = panel.get();
    return go && go->activeInHierarchy();
}

// The level being played, where one is.
Gamecontroller* level() {
    Gamecontroller* gc = Gamecontroller::Instance();
    return gc && gc->isActiveAndEnabled() ? gc : nullptr;
}

bool behindResult(const Gamecontroller& gc) { return shown(gc.cleared) || shown(gc.failed); }

// Play goes on: no panel over it and not frozen (the settings pair freezes without a panel).
bool playing(const Gamecontroller& gc) { return !shown(gc.paused) && !behindResult(gc) && Time::timeScale() > 0; }

void backKey() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    Gamecontroller* gc = level();
    if (!gc) return;
    if (playing(*gc)) {
        gc->pausebtn();
    } else if (shown(gc->paused) && !behindResult(*gc)) {
        gc->resume();
    }
}

}  // namespace

void installDevicePause(engine::Runtime& rt) {
    rt.phases().add(engine::Phase::Input, order::kDevicePause, "device pause: the back key", backKey);
}

bool appToBackground(engine::Runtime& rt, std::string* error) {
    if (Gamecontroller* gc = level(); gc && playing(*gc)) gc->pausebtn();
    rt.audio.setSilenced(true);
    const bool committed = engine::prefs().commit(error);
    // What committed is safe in the journal already; emptying it into the file leaves a kill
    // nothing to replay. A reader in the way only delays that to the next time.
    std::string why;
    if (!engine::prefs().checkpoint(&why)) Debug::LogWarning("preferences: the journal is kept beside the file: " + why);
    return committed;
}

bool padLost(engine::Runtime&) {
    Gamecontroller* gc = level();
    if (!gc || !playing(*gc)) return false;
    gc->pausebtn();
    return true;
}

void appToForeground(engine::Runtime& rt) { rt.audio.setSilenced(false); }
