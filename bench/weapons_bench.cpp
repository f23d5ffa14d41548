// Costs of the player's weapons: one shotgun volley (eight pellets cast into a yard of
// enemies behind some walls, damage dealt) and an idle frame of the weapons component.
#include <benchmark/benchmark.h>

#include <memory>

#include "support/allocation_counter.h"
#include "bench_runtime.h"
#include "engine/runtime/runtime.h"
#include "platform/kit.h"
#include "platform/kit_weapons.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace {

// The camera at the origin looking +Z; the kit's eight weapons, the shotgun in hand; a row
// of enemies 10-40 m ahead, every other one behind a wall.
PlayerWeapons* makeYard(engine::Runtime& rt, int enemies) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform().setPosition({0, 1.6f, 0});
    GameObject* holder = GameObject::Create("Weapons");
    holder->transform().SetParent(&cam->transform(), false);
    // Components wait while their object is inactive, so the eight weapons, firstWeapon and
    // controlSource are all in place before SetActive(true) below lets PlayerWeapons start.
    holder->SetActive(false);
    for (int i = 0; i < 8; ++i) {
        GameObject* go = GameObject::Create("Weapon");
        go->transform().SetParent(&holder->transform(), false);
        Weapon* w = go->AddComponent<Weapon>();
        w->haveWeapon = true;
        if (i == 3) {
            // This index has to match firstWeapon below, or the weapon in hand would be one
            // without the pellet settings.
            w->projectileCount = 8;
            w->spread = 6;
            w->fireRate = 0;
        }
    }
    auto* pw = holder->AddComponent<PlayerWeapons>();
    pw->firstWeapon = 3;
    pw->controlSource = [] { return ControlState{}; };
    holder->SetActive(true);
    for (int i = 0; i < enemies; ++i) {
        // Enemy 9 stands at x = 9 % 7 - 3 = -1 and z = 10 + 9 = 19 and, being odd, gets a wall at
        // z = 18. The pattern repeats only after 210 enemies, so among 100 no two share a spot.
        const float x = static_cast<float>(i % 7) - 3, z = 10 + static_cast<float>(i % 30);
        GameObject* e = GameObject::Create("Enemy");
        e->setLayer(13);
        e->transform().setPosition({x, 1, z});
        e->AddComponent<CapsuleCollider>();
        e->AddComponent<DamageReceiver>()->hitPoints = 1e9f;
        if (i % 2) {
            GameObject* wall = GameObject::Create("Wall");
            wall->setLayer(10);
            wall->transform().setPosition({x, 1, z - 1});
            wall->AddComponent<BoxCollider>()->size = {1, 2, 0.2f};
        }
    }
    rt.runFrames(2);
    return pw;
}

void BM_ShotgunVolley(benchmark::State& state) {
    auto rt = makeRuntime();
    PlayerWeapons* pw = makeYard(*rt, static_cast<int>(state.range(0)));
    Weapon* shotgun = pw->current();
    long allocations = 0;
    for (auto _ : state) {
        // No frame runs between volleys, so the magazine and the last-shot time are put back by
        // hand; otherwise a pass would inherit what the volley before it left.
        shotgun->bulletsLeft = 6;
        shotgun->lastShotTime = Weapon::kNever;
        const long before = gAllocations.load();
        benchmark::DoNotOptimize(pw->PullTrigger());
        allocations += gAllocations.load() - before;
    }
    // Without this check, pellets that met nothing would still yield a plausible but meaningless
    // time.
    if (pw->shotMarks().empty()) state.SkipWithError("the volley hit nothing");
    state.counters["allocs/volley"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShotgunVolley)->Arg(10)->Arg(100);

void BM_IdleWeaponsFrame(benchmark::State& state) {
    auto rt = makeRuntime();
    makeYard(*rt, 10);
    long allocations = 0;
    for (auto _ : state) {
        // The difference is taken around the whole runtime frame, so the ten enemies' share is in
        // it too. 200 allocations over 100 iterations are reported as 2.
        const long before = gAllocations.load();
        rt->runFrames(1);
        allocations += gAllocations.load() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleWeaponsFrame);

}  // namespace
