// Costs of the NPC side of the kit: the closest-target query over a registry of enemies,
// one NPC weapon shot (a burst of one: the sequence, the cast, the damage), and making an
// enemy from a template through the spawner's copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/allocation_counter.h"
#include "bench_runtime.h"
#include "engine/runtime/runtime.h"
#include "platform/kit.h"
#include "platform/kit_npc.h"
#include "platform/kit_npc_weapon.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace {

class BenchNpc : public NPC {
public:
    void StartSpawn() override {}
    static void reflect(TypeBuilder<BenchNpc>& t) {
        t.field("factionNum", &BenchNpc::factionNum).field("eyeHeight", &BenchNpc::eyeHeight);
    }
};

float next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
}

GameObject* makePlayer(Vector3 at) {
    GameObject* p = GameObject::Create("Player");
    p->setTag("Player");
    p->setLayer(11);
    p->transform().setPosition(at);
    p->AddComponent<CharacterController>();
    p->AddComponent<PlayerHealth>()->hitPoints = 1e9f;
    return p;
}

// Enemies spread over a 120 x 120 m yard in factions 1-3, all registered; the query asks for
// each in turn, as their idle steps would.
void BM_ClosestTarget(benchmark::State& state) {
    auto rt = makeRuntime();
    auto* registry = GameObject::Create("NPC Manager")->AddComponent<NPCRegistry>();
    makePlayer({0, 0, 0});
    std::vector<BenchNpc*> npcs;
    uint32_t seed = 99;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("Enemy");
        go->transform().setPosition({next(seed) * 120 - 60, 0, next(seed) * 120 - 60});
        auto* n = go->AddComponent<BenchNpc>();
        n->factionNum = 1 + i % 3;
        registry->Register(n);
        npcs.push_back(n);
    }
    rt->runFrames(1);
    std::size_t i = 0;
    const long before = gAllocations;
    for (auto _ : state) {
        BenchNpc* n = npcs[i++ % npcs.size()];
        benchmark::DoNotOptimize(registry->FindClosestTarget(n->gameObject(), 30, n->factionNum));
    }
    state.counters["allocs/query"] =
        benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClosestTarget)->Arg(16)->Arg(64)->Arg(256);

// One shot across a yard of 500 walls and crates towards the player.
void BM_NpcShot(benchmark::State& state) {
    auto rt = makeRuntime();
    uint32_t seed = 7;
    for (int i = 0; i < 500; ++i) {
        GameObject* go = GameObject::Create("Box");
        go->setLayer(i % 2 ? 10 : 19);
        go->transform().setPosition({next(seed) * 100 - 50, 0, next(seed) * 100 - 50});
        go->AddComponent<BoxCollider>()->size = {1 + next(seed) * 2, 2, 1 + next(seed) * 2};
    }
    makePlayer({0, 0, 0});
    GameObject* shooter = GameObject::Create("Shooter");
    shooter->setLayer(13);
    shooter->transform().setPosition({-30, 0, 0});
    shooter->AddComponent<CapsuleCollider>();
    shooter->AddComponent<BenchNpc>();
    auto* gun = shooter->AddComponent<NPCAttack>();
    gun->burstShots = 1;
    gun->fireRate = 0;
    gun->magazineSize = 1 << 30;
    gun->Awake();
    rt->runFrames(2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(gun->Fire());
    }
}
BENCHMARK(BM_NpcShot);

// The spawner's copy of an inactive enemy template (capsule, agent, damage, weapon, brain,
// a dead-body child), brought to life and removed again.
void BM_InstantiateEnemy(benchmark::State& state) {
    auto rt = makeRuntime();
    TypeRegistry::instance().add<BenchNpc>("BenchNpc", &BenchNpc::reflect);
    GameObject* templ = GameObject::Create("Soldier");
    templ->SetActive(false);
    templ->setLayer(13);
    templ->AddComponent<CapsuleCollider>();
    templ->AddComponent<NavMeshAgent>();
    auto* damage = templ->AddComponent<DamageReceiver>();
    templ->AddComponent<NPCAttack>();
    templ->AddComponent<BenchNpc>();
    GameObject* body = GameObject::Create("Body");
    body->transform().SetParent(&templ->transform());
    body->SetActive(false);
    damage->deadReplacement = body;
    for (auto _ : state) {
        GameObject* copy = GameObject::Instantiate(templ);
        copy->SetActive(true);
        GameObject::Destroy(copy);
        rt->runFrames(1);
    }
}
BENCHMARK(BM_InstantiateEnemy)->Unit(benchmark::kMicrosecond);

}  // namespace
