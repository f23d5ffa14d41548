#pragma once
// The runtime every benchmark measures: the shipped content, wired as the game wires it,
// and the checks that keep a timed level playing.

#include <memory>
#include <string>

#include "app/register_all.h"
#include "app/subsystems.h"
#include "engine/navigation/navigation.h"
#include "engine/runtime/runtime.h"
#include "platform/kit.h"
#include "platform/object.h"
#include "platform/time.h"
#include "play/gamecontroller.h"

inline std::unique_ptr<engine::Runtime> makeRuntime() {
    registerAllTypes();
    engine::RuntimeConfig config;
    config.contentDir = GAME_CONTENT_DIR;
    auto rt = std::make_unique<engine::Runtime>(config);
    installSubsystems(*rt);
    return rt;
}

// The level's player can no longer die: a dead player fails the level, the result panel
// stops the clock, and the frames after it would time a frozen level.
inline void keepPlayerAlive() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Player")) {
        for (PlayerHealth* h : go->GetComponentsInChildren<PlayerHealth>()) {
            h->maxHitPoints = 1e9f;
            h->hitPoints = 1e9f;
        }
    }
}

// Why the level no longer plays (the clock stopped, the player died, a result panel is up),
// or "" while it does. A benchmark stops with this as its error rather than time it.
inline std::string levelStopped() {
    if (Time::timeScale() <= 0) return "the level froze: time scale 0";
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Player")) {
        for (PlayerHealth* h : go->GetComponentsInChildren<PlayerHealth>()) {
            if (h->dead()) return "the level stopped: the player died";
        }
    }
    if (Gamecontroller* gc = Gamecontroller::Instance()) {
        if (gc->failed && gc->failed->activeSelf()) return "the level stopped: it failed";
        if (gc->cleared && gc->cleared->activeSelf()) return "the level stopped: it was cleared";
        if (gc->paused && gc->paused->activeSelf()) return "the level stopped: it is paused";
    }
    return {};
}

// The crowd's path searches per crowd step over a timed stretch: from the mark to now.
struct PathSearchCount {
    uint64_t steps = 0, searches = 0;
    static PathSearchCount now(engine::Runtime& rt) {
        const engine::Navigation* nav = rt.services().find<engine::Navigation>();
        return nav ? PathSearchCount{nav->steps(), nav->pathSearches()} : PathSearchCount{};
    }
    double perStepSince(const PathSearchCount& mark) const {
        return steps > mark.steps ? static_cast<double>(searches - mark.searches) / static_cast<double>(steps - mark.steps) : 0;
    }
};
