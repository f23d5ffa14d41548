// Cost of a gameplay frame of the busiest level with the player rig: standing, walking in a
// circle while turning (walker step on the capsule, the look, ironsights, head bob,
// footsteps and the camera step), and walking while shooting (a pull of the trigger every
// tenth frame: casts, damage, kick clip, recoil, reloads), with the heap allocations per frame, which
// should be none once running. The player cannot die, so the level plays on while timed.
#include <benchmark/benchmark.h>

#include <string>

#include "support/allocation_counter.h"
#include "bench_runtime.h"
#include "kit/control_input.h"
#include "levels/level_selection.h"
#include "platform/camera.h"
#include "platform/kit_controls.h"
#include "platform/kit_weapons.h"
#include "platform/object.h"

namespace {

void BM_PlayerFrame(benchmark::State& state) {
    const bool walking = state.range(0) >= 1;
    const bool shooting = state.range(0) >= 2;
    auto rt = makeRuntime();
    std::string error;
    if (!rt->loadContent(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LevelSelection::Gareen = 8;
    if (!rt->scenes.loadNow("lv-8", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    keepPlayerAlive();
    auto& controls = rt->service<kit::ControlInput>();
    if (walking) controls.set(kit::Control::MoveForward, true);
    // Found once: the level stays loaded, and the frames should not time the search.
    Camera* cam = Camera::main();
    PlayerWeapons* weapons = cam ? cam->gameObject()->GetComponentInChildren<PlayerWeapons>() : nullptr;
    int n = 0;
    long shots = 0;
    auto frame = [&] {
        if (walking) PlayerControls::queueLook(1, 0, 1);  // a full circle every 360 frames
        Weapon* w = shooting && weapons ? weapons->current() : nullptr;
        if (shooting) {
            // The trigger goes down every tenth frame and up in between: each press is a shot.
            controls.set(kit::Control::Fire, n % 10 == 0);
            // Never out of rounds, however long the benchmark runs.
            if (w) w->ammo = 1000;
        }
        const float lastShot = w ? w->lastShotTime : 0;
        ++n;
        rt->runFrame();
        if (w && w->lastShotTime != lastShot) ++shots;
    };
    for (int i = 0; i < 400; ++i) frame();  // every list and cache at its running size
    std::string stopped = levelStopped();
    if (!stopped.empty()) {
        state.SkipWithError(stopped.c_str());
        return;
    }
    shots = 0;
    const long before = gAllocations.load();
    for (auto _ : state) frame();
    const long allocations = gAllocations.load() - before;
    stopped = levelStopped();
    if (!stopped.empty()) {
        state.SkipWithError(stopped.c_str());
        return;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // Shots per frame: at most 0.1 (one a press), fewer while reloading.
    state.counters["shots"] = static_cast<double>(shots);
    state.counters["shots_per_frame"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
    LevelSelection::Gareen = 0;
}
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Gathering one frame's controls on a level with its HUD layout of touch zones: the
// movement axes, the look and every button role, nothing pressed.
void BM_PlayerControlsGather(benchmark::State& state) {
    auto rt = makeRuntime();
    std::string error;
    LevelSelection::Gareen = 7;
    if (!rt->loadContent(&error) || !rt->scenes.loadNow("lv-7", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    rt->runFrame();
    GameObject* player = GameObject::FindWithTag("Player");
    PlayerControls* controls = player ? player->GetComponentInChildren<PlayerControls>() : nullptr;
    if (!controls) {
        state.SkipWithError("no PlayerControls on the player");
        return;
    }
    for (auto _ : state) {
        rt->clock.beginFrame(1.0 / 60.0);  // a new frame, so the snapshot is gathered again
        benchmark::DoNotOptimize(controls->state());
    }
    LevelSelection::Gareen = 0;
}
BENCHMARK(BM_PlayerControlsGather);

}  // namespace
