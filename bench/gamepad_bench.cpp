// Cost of the pad's work in a frame of the busiest level: playing (both sticks pushed, the
// aim slow-down's ray every frame) and on the pause panel (the focus ring's search of the
// pressable buttons, every frame while a pad is connected), with the heap allocations per
// update.
#include <benchmark/benchmark.h>

#include <string>

#include "support/allocation_counter.h"
#include "app/gamepad_input.h"
#include "bench_runtime.h"
#include "levels/level_selection.h"

namespace {

void BM_GamepadUpdate(benchmark::State& state) {
    const bool paused = state.range(0) == 1;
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
    rt->runFrames(2);
    if (paused) {
        Gamecontroller::Instance()->pausebtn();
        rt->runFrames(2);
    }
    GamepadInput input;
    GamepadInput::Hooks hooks;
    hooks.turn = [](float, float) {};  // the look itself is the player's frame, timed elsewhere
    input.setHooks(hooks);
    front::PadState pad;
    pad.connected = true;
    pad.axes[static_cast<int>(front::PadAxis::LeftY)] = -0.8f;
    pad.axes[static_cast<int>(front::PadAxis::RightX)] = 0.6f;
    input.update(*rt, pad, 1 / 60.0, !paused);
    input.update(*rt, pad, 1 / 60.0, !paused);
    const long before = gAllocations.load();
    for (auto _ : state) input.update(*rt, pad, 1 / 60.0, !paused);
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_update"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (paused && !input.ring()) state.SkipWithError("no focus ring on the pause panel");
}
BENCHMARK(BM_GamepadUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
