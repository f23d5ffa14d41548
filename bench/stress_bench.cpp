// A thousand enemies on one level built in code: a 240 x 240 m ground with walls and crates
// on the navigation mesh, half the enemies guarding posts and half walking waypoint routes,
// faction 2 on the west half and faction 3 on the east so that the registry's target query
// and the sight casts run along the border. After the spawn checks have settled, whole
// runtime frames are timed, on the wall clock and in this thread's processor time (physics
// with the crowd, sequences, sight casts, queries), once with all the enemies enabled in one
// frame and once at a spawner's 64 a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

// Valgrind's macros are no-ops outside callgrind; without its header there is nothing to count.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION do { } while (0)
#define CALLGRIND_STOP_INSTRUMENTATION do { } while (0)
#endif

#include "actors/ai.h"
#include "bench_enemy.h"
#include "bench_player_stand_in.h"
#include "bench_runtime.h"
#include "camera/camera_kick.h"
#include "engine/physics/physics_world.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_player.h"
#include "platform/kit_waypoints.h"

namespace {

constexpr int kEnemies = 1000;
constexpr int kColumns = 40;        // enemies in a row of the grid
constexpr float kSpacing = 5.0f;    // metres between grid cells
constexpr int kPerRoute = 10;       // patrollers sharing one route

GameObject* box(engine::World& w, Transform* parent, const char* name, Vector3 centre, Vector3 size, int layer) {
    GameObject* go = w.createObject(name, parent);
    go->setLayer(layer);
    go->transform().setPosition(centre);
    go->transform().setLocalScale(size);
    go->AddComponent<BoxCollider>();
    go->AddComponent<NavigationStatic>();
    return go;
}

// perFrame 0: every enemy comes to life in the same frame, so their once-a-second decisions
// all fall in one frame; otherwise that many a frame, a spawner's rate. afterBoot: the game
// clock has first run the boot screen's 8 s, as it has before any level of the game; before
// 6 s an enemy's last hit (time 0) is fresh, so every enemy looks three times as far.
std::unique_ptr<engine::Runtime> makeStressLevel(int perFrame = 0, bool afterBoot = false) {
    auto rt = makeRuntime();
    std::string error;
    if (!rt->loadContent(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    if (afterBoot) rt->runFrames(8 * 60);
    engine::World& w = rt->world;
    GameObject* level = w.createObject("Level", nullptr);
    Transform* lt = &level->transform();
    box(w, lt, "Ground", {0, -0.5f, 0}, {240, 1, 240}, 20);
    // A broken wall along the faction border and a scatter of crates between the posts.
    for (int i = -5; i <= 5; ++i) box(w, lt, "Wall", {0, 1.5f, i * 20.0f}, {0.5f, 3, 12}, 10);
    for (int gx = -4; gx <= 4; ++gx) {
        for (int gz = -4; gz <= 4; ++gz) {
            if (gx == 0) continue;
            box(w, lt, "Crate", {gx * 22.5f + 2.5f, 0.5f, gz * 22.5f + 2.5f}, {1, 1, 1}, 19);
        }
    }
    w.createObject("NPC Manager", nullptr)->AddComponent<NPCRegistry>();

    addPlayerStandIn(w, {0, 1, -115});

    const AudioClip* footstep = rt->assets.clip("footstep");
    WaypointGroup* route = nullptr;
    int patrollers = 0;
    std::vector<GameObject*> enemies;
    for (int i = 0; i < kEnemies; ++i) {
        const int col = i % kColumns, row = i / kColumns;
        const float x = (static_cast<float>(col) - (kColumns - 1) * 0.5f) * kSpacing;
        const float z = (static_cast<float>(row) - 12.0f) * kSpacing;
        const bool patrols = (col + row) % 2 == 1;
        if (patrols && patrollers % kPerRoute == 0) {
            // A square of 4 points around the first patroller of the group.
            GameObject* r = w.createObject("Route", lt);
            r->SetActive(false);
            const Vector3 corner[4] = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
            for (int k = 0; k < 4; ++k) {
                GameObject* wp = w.createObject("WP" + std::to_string(k + 1), &r->transform());
                wp->transform().setPosition(Vector3(x, 0, z) + corner[k]);
            }
            route = r->AddComponent<WaypointGroup>();
            r->SetActive(true);
        }
        AI* ai = addBenchEnemy(w, lt, "Enemy " + std::to_string(i), {x, 0, z}, x < 0 ? 2 : 3, footstep);
        GameObject* go = ai->gameObject();
        go->GetComponent<Animation>()->clip = "idle";
        if (patrols) {
            ai->waypointGroup = route;
            ai->firstWaypoint = 1 + patrollers % 4;
            ++patrollers;
        }
        enemies.push_back(go);
    }
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        enemies[i]->SetActive(true);
        if (perFrame > 0 && (i + 1) % static_cast<std::size_t>(perFrame) == 0) rt->runFrame();
    }
    rt->runFrames(180);  // 1 s of spawn checks, then the first decisions
    return rt;
}

// This thread's processor time: on a shared core a frame the scheduler paused looks slow on
// the wall clock without having done more work.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// STRESS_COLLECT=FIRST[,COUNT]: callgrind (started with --instr-atstart=no) counts only the
// timed frames FIRST .. FIRST+COUNT-1, e.g. the decision frames alone and not the steering
// between them. STRESS_FRAMES=N: the N slowest timed frames by processor time on stderr, to
// find them.
struct FrameWindow {
    long first = -1, count = 1;
    FrameWindow() {
        if (const char* s = std::getenv("STRESS_COLLECT")) {
            char* end = nullptr;
            first = std::strtol(s, &end, 10);
            if (end && *end == ',') count = std::strtol(end + 1, nullptr, 10);
        }
    }
    bool contains(long frame) const { return first >= 0 && frame >= first && frame < first + count; }
};

void BM_StressThousandEnemies(benchmark::State& state) {
    auto rt = makeStressLevel(static_cast<int>(state.range(0)), state.range(1) != 0);
    double worst = 0, total = 0, worstCpu = 0, totalCpu = 0;
    long frames = 0;
    const FrameWindow collect;
    const char* slowest = std::getenv("STRESS_FRAMES");
    std::vector<std::pair<double, long>> frameCpu;
    const PathSearchCount searchesBefore = PathSearchCount::now(*rt);
    const uint64_t skipsBefore = engine::PhysicsWorld::current().capsuleRayRejects();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = threadCpuMs();
        const bool counted = collect.contains(frames);
        if (counted) CALLGRIND_START_INSTRUMENTATION;
        rt->runFrame();
        if (counted) CALLGRIND_STOP_INSTRUMENTATION;
        const double cpu = threadCpuMs() - cpu0;
        if (slowest) frameCpu.emplace_back(cpu, frames);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
        total += ms;
        worstCpu = std::max(worstCpu, cpu);
        totalCpu += cpu;
        ++frames;
    }
    if (slowest) {
        std::sort(frameCpu.rbegin(), frameCpu.rend());
        const std::size_t n = std::min<std::size_t>(frameCpu.size(), std::strtoul(slowest, nullptr, 10));
        for (std::size_t i = 0; i < n; ++i) std::fprintf(stderr, "frame %ld: %.3f ms\n", frameCpu[i].second, frameCpu[i].first);
    }
    if (const std::string stopped = levelStopped(); !stopped.empty()) {
        state.SkipWithError(stopped.c_str());
        return;
    }
    int counts[7] = {};
    for (Transform* root : rt->world.roots()) {
        for (AI* ai : root->gameObject()->GetComponentsInChildren<AI>()) ++counts[static_cast<int>(ai->state())];
    }
    state.counters["enemies"] = kEnemies;
    state.counters["searches_per_step"] = PathSearchCount::now(*rt).perStepSince(searchesBefore);
    state.counters["mean_ms"] = frames ? total / static_cast<double>(frames) : 0;
    state.counters["worst_ms"] = worst;
    state.counters["mean_cpu_ms"] = frames ? totalCpu / static_cast<double>(frames) : 0;
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["capsule_rays_skipped"] =
        static_cast<double>(engine::PhysicsWorld::current().capsuleRayRejects() - skipsBefore);
    state.counters["guarding"] = counts[static_cast<int>(AI::State::Guarding)];
    state.counters["patrolling"] = counts[static_cast<int>(AI::State::Patrolling)];
    state.counters["attacking"] = counts[static_cast<int>(AI::State::Attacking)];
    state.counters["stuck"] = counts[static_cast<int>(AI::State::Stuck)];
}
// Args: enemies enabled a frame (0: all in one frame; 64: as a spawner fills a level), and
// whether the clock has run the boot's 8 s first.
BENCHMARK(BM_StressThousandEnemies)
    ->ArgNames({"perFrame", "afterBoot"})
    ->Args({0, 0})
    ->Args({64, 0})
    ->Args({0, 1})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace
