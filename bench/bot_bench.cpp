// Frames per second of a headless autoplay-bot run of the busiest level (the one whose
// environment holds the most enemies; the first such in build order): the level is loaded
// outside the timing, then the bot plays until the result panel stops it or 7200 frames.
#include <benchmark/benchmark.h>

#include <string>

#include "app/autoplay_bot.h"
#include "bench_runtime.h"
#include "engine/physics/physics_world.h"
#include "levels/level_selection.h"
#include "platform/object.h"
#include "platform/time.h"
#include "play/gamecontroller.h"

namespace {

constexpr int kMaxFrames = 7200;  // two minutes of play at 60 frames a second

int busiestLevel(engine::Runtime& rt) {
    int best = 1;
    std::size_t most = 0;
    for (int level = 1; level <= 8; ++level) {
        LevelSelection::Gareen = level;
        std::string error;
        if (!rt.scenes.loadNow("lv-" + std::to_string(level), &error)) continue;
        const std::size_t enemies = GameObject::FindGameObjectsWithTag("Enemy").size();
        if (enemies > most) {
            most = enemies;
            best = level;
        }
    }
    return best;
}

void BM_BotRunBusiestLevel(benchmark::State& state) {
    auto rt = makeRuntime();
    std::string error;
    if (!rt->loadContent(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int level = busiestLevel(*rt);
    auto& bot = rt->service<AutoplayBot>();
    long frames = 0, cleared = 0, runs = 0;
    double gameSeconds = 0, searchesPerStep = 0, capsuleSkips = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LevelSelection::Gareen = level;
        Gamecontroller::lvlfailled = false;
        if (!rt->scenes.loadNow("lv-" + std::to_string(level), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        rt->runFrame();  // the mesh is built at the end of the first frame, off the clock
        bot.setOn(true);
        state.ResumeTiming();
        const PathSearchCount searchesBefore = PathSearchCount::now(*rt);
        const float start = Time::time();
        const uint64_t skipsBefore = engine::PhysicsWorld::current().capsuleRayRejects();
        int n = 0;
        while (bot.on() && n < kMaxFrames) {
            rt->runFrame();
            ++n;
        }
        searchesPerStep += PathSearchCount::now(*rt).perStepSince(searchesBefore);
        frames += n;
        capsuleSkips += static_cast<double>(engine::PhysicsWorld::current().capsuleRayRejects() - skipsBefore);
        gameSeconds += static_cast<double>(Time::time() - start);
        ++runs;
        if (bot.stopped() == BotStop::Cleared) ++cleared;
        bot.setOn(false);
    }
    state.counters["level"] = level;
    state.counters["frames_per_run"] = runs ? static_cast<double>(frames) / static_cast<double>(runs) : 0;
    state.counters["cleared_share"] = runs ? static_cast<double>(cleared) / static_cast<double>(runs) : 0;
    state.counters["searches_per_step"] = runs ? searchesPerStep / static_cast<double>(runs) : 0;
    state.counters["capsule_rays_skipped_per_run"] = runs ? capsuleSkips / static_cast<double>(runs) : 0;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    // Game seconds played per wall second: how many times faster than real time the bot runs.
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    LevelSelection::Gareen = 0;
    Gamecontroller::lvlfailled = false;
}
BENCHMARK(BM_BotRunBusiestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
