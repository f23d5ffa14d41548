// Cost of one frame's animation evaluation: enemies on the soldier controller (half of them
// mid-transition) and legacy clips driving a float field, as a level has them.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "support/allocation_counter.h"
#include "bench_runtime.h"
#include "engine/animation/animation_system.h"
#include "engine/runtime/runtime.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/object.h"

// Setup, clip text included, comes before the timed loop, and a failure there reports its error
// and returns without timing anything. Each iteration then evaluates the whole crowd once with a
// fixed step of 1/60 s, while the shared allocation counter is read on either side of the loop.
static void BM_AnimationEvaluate(benchmark::State& state) {
    registerAllTypes();
    engine::RuntimeConfig config;
    config.contentDir = GAME_CONTENT_DIR;
    engine::Runtime rt(config);
    installSubsystems(rt);
    std::string error;
    // The || adds the clip only once the content has loaded, and both calls write to the same
    // string, so one branch reports either failure.
    if (!rt.loadContent(&error) ||
        !engine::animationSystem().library().addText("bench.json", R"({"clips": {"kick": {"length": 0.3, "wrap": "loop",
            "curves": [{"component": "AudioSource", "field": "pitch", "keys": [[0, 0], [0.1, 3], [0.3, 0]], "smooth": true},
                       {"component": "AudioSource", "field": "volume", "keys": [[0, 1], [0.3, 0]]}]}}})",
                                        &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* enemy = rt.world.createObject("Enemy " + std::to_string(i));
        rt.world.createObject("Model", &enemy->transform());
        auto* animator = enemy->AddComponent<Animator>();
        animator->controller = "Soldier";
        animator->SetBool("Walk", true);
        animator->SetBool("Idle", false);
        if (i % 2 == 0) animator->CrossFade("run", 100);  // a long blend of two states
        // The kick clip's curves drive this component's pitch and volume.
        enemy->AddComponent<AudioSource>();
        auto* kick = enemy->AddComponent<Animation>();
        kick->clips = {"kick"};
        kick->Play("kick");
    }
    // Runs before the counter is read, so allocations made only on the first evaluation stay out
    // of the figure.
    engine::animationSystem().evaluate(1.0f / 60);  // warm
    const long before = gAllocations.load();
    for (auto _ : state) engine::animationSystem().evaluate(1.0f / 60);
    // Per evaluation of all n enemies, not per enemy: 600 allocations over 200 iterations give 3.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimationEvaluate)->Arg(30)->Arg(300);
