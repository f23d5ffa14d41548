// Costs of the engine's hot paths: Update dispatch, resuming sequences, tag search and a
// whole headless frame of a level.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "support/allocation_counter.h"
#include "bench_runtime.h"
#include "engine/runtime/runtime.h"
#include "levels/level_selection.h"
#include "platform/component.h"
#include "platform/object.h"

namespace {

// Each benchmark builds its own runtime, fills its world and times one operation on it. The two
// components here do almost nothing when called, so the dispatch and resume figures reflect the
// engine rather than game code. Starts have to run before the timed loops, because a waiting
// sequence is only launched from Start. The resume benchmark also reads the shared allocation
// counter around its loop, and the level frame needs content and a scene loaded first.
struct Counter : Component {
    long ticks = 0;
    void Update() override { ++ticks; }
};

struct Waiter : Component {
    long resumes = 0;
    Sequence loop() {
        // Never finishes, so each resume ends with the sequence waiting again and the next
        // iteration has all n to resume.
        while (true) {
            co_await nextFrame();
            ++resumes;
        }
    }
    void Start() override { startSequence(loop()); }
};

void BM_UpdateDispatch(benchmark::State& state) {
    auto rt = makeRuntime();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) rt->world.createObject("c")->AddComponent<Counter>();
    rt->world.runStarts();
    for (auto _ : state) rt->world.runUpdates();
    state.SetItemsProcessed(state.iterations() * n);
    // The rate is components per second and the invert flag turns it into seconds per component:
    // 10,000 components in 50 microseconds show as 5n.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

void BM_ResumeWaitingSequence(benchmark::State& state) {
    auto rt = makeRuntime();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) rt->world.createObject("w")->AddComponent<Waiter>();
    rt->world.runStarts();
    // Untimed rounds, so allocations made only in the first few resumes are not counted.
    for (int warm = 0; warm < 3; ++warm) {
        rt->clock.beginFrame(1.0 / 60.0);
        rt->scheduler.resumeFrameWaiters();
    }
    const long before = gAllocations.load();
    for (auto _ : state) {
        rt->clock.beginFrame(1.0 / 60.0);
        rt->scheduler.resumeFrameWaiters();
    }
    // Read before the counters below are filled in, since adding those entries can allocate too.
    const long allocations = gAllocations.load() - before;
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_resume"] = static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_ResumeWaitingSequence)->Arg(10000);

// 30 tagged objects, alone (arg 0) or among 9,970 untagged ones (arg 1).
void BM_FindByTag(benchmark::State& state) {
    auto rt = makeRuntime();
    const bool crowded = state.range(0) == 1;
    for (int i = 0; i < 10000; ++i) {
        // Tags i = 0, 333, up to 9657, which is 29 * 333. The second test drops 9990, where i /
        // 333 is 30, leaving exactly 30.
        const bool tagged = i % 333 == 0 && i / 333 < 30;
        if (!crowded && !tagged) continue;
        GameObject* go = rt->world.createObject(tagged ? "enemy" : "prop");
        if (tagged) go->setTag("Enemy");
    }
    // Kept outside the loop so its storage can be reused between queries.
    std::vector<GameObject*> found;
    for (auto _ : state) {
        rt->world.findWithTag("Enemy", found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(found.size());
    state.SetLabel(crowded ? "10000 objects" : "30 objects");
}
BENCHMARK(BM_FindByTag)->Arg(0)->Arg(1);

void BM_HeadlessFrameLevelOne(benchmark::State& state) {
    auto rt = makeRuntime();
    std::string error;
    if (!rt->loadContent(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LevelSelection::Gareen = 1;
    if (!rt->scenes.loadNow("lv-1", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Has to follow the scene load, as it finds the player by tag among the objects that exist
    // now.
    keepPlayerAlive();
    rt->runFrames(10);
    for (auto _ : state) rt->runFrame();
    // Checked once after timing, so the check costs nothing in the result, and a run that stopped
    // on the way reports an error.
    if (const std::string stopped = levelStopped(); !stopped.empty()) {
        state.SkipWithError(stopped.c_str());
        return;
    }
    state.counters["objects"] = static_cast<double>(rt->world.objectCount());
}
BENCHMARK(BM_HeadlessFrameLevelOne);

}  // namespace
