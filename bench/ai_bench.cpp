// Enemy behaviour cost: whole frames of a yard with N enemies around the player, half of
// them close enough to see and shoot it (sight casts every physics step), the others
// patrolling or guarding (a decision a second), with their agents, clips and footsteps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "actors/ai.h"
#include "bench_enemy.h"
#include "bench_player_stand_in.h"
#include "bench_runtime.h"
#include "camera/camera_kick.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_player.h"

namespace {

struct Yard {
    std::unique_ptr<engine::Runtime> rt;
};

Yard makeYard(int enemies) {
    Yard y{makeRuntime()};
    engine::Runtime& rt = *y.rt;
    std::string error;
    if (!rt.loadContent(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    engine::World& w = rt.world;
    GameObject* level = w.createObject("Level", nullptr);
    GameObject* ground = w.createObject("Ground", &level->transform());
    ground->setLayer(20);
    ground->transform().setPosition({0, -0.5f, 0});
    ground->transform().setLocalScale({120, 1, 120});
    ground->AddComponent<BoxCollider>();
    ground->AddComponent<NavigationStatic>();
    w.createObject("NPC Manager", nullptr)->AddComponent<NPCRegistry>();

    addPlayerStandIn(w, {0, 0, 0});

    for (int i = 0; i < enemies; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies);
        const float radius = i % 2 == 0 ? 10.0f : 40.0f;  // half in shooting range
        const Vector3 feet{radius * std::sin(angle), 0, radius * std::cos(angle)};
        addBenchEnemy(w, &level->transform(), "Enemy " + std::to_string(i), feet, 2, rt.assets.clip("footstep"))
            ->gameObject()
            ->SetActive(true);
    }
    rt.runFrames(120);  // past the spawn checks
    return y;
}

void BM_AiFrame(benchmark::State& state) {
    Yard y = makeYard(static_cast<int>(state.range(0)));
    const PathSearchCount searchesBefore = PathSearchCount::now(*y.rt);
    for (auto _ : state) y.rt->runFrame();
    if (const std::string stopped = levelStopped(); !stopped.empty()) {
        state.SkipWithError(stopped.c_str());
        return;
    }
    int attacking = 0;
    for (Transform* root : y.rt->world.roots()) {
        for (AI* ai : root->gameObject()->GetComponentsInChildren<AI>()) attacking += ai->state() == AI::State::Attacking;
    }
    state.counters["searches_per_step"] = PathSearchCount::now(*y.rt).perStepSince(searchesBefore);
    state.counters["enemies"] = static_cast<double>(state.range(0));
    state.counters["attacking"] = attacking;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AiFrame)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
