// Cost of a gameplay frame with the player rig: standing, and walking in a circle while
// turning (walker step on the capsule, the look, ironsights, head bob, footsteps and the
// camera step), with the heap allocations per frame, which should be none once running.
#include <benchmark/benchmark.h>

#include <string>

#include "allocation_counter.h"
#include "bench_runtime.h"
#include "kit/control_input.h"
#include "levels/level_selection.h"
#include "platform/kit_controls.h"

namespace {

void BM_PlayerFrame(benchmark::State& state) {
    const bool walking = state.range(0) != 0;
    auto rt = makeRuntime();
    std::string error;
    if (!rt->loadContent(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LevelSelection::Gareen = 2;
    if (!rt->scenes.loadNow("lv-2", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& controls = rt->service<kit::ControlInput>();
    if (walking) controls.set(kit::Control::MoveForward, true);
    auto frame = [&] {
        if (walking) PlayerControls::queueLook(1, 0, 1);  // a full circle every 360 frames
        rt->runFrame();
    };
    for (int i = 0; i < 400; ++i) frame();  // every list and cache at its running size
    const long before = gAllocations.load();
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    LevelSelection::Gareen = 0;
}
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
