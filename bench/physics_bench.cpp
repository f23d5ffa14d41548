// Costs of the physics world: all-hits ray casts through a level of 2,000 static colliders,
// sight-test sphere casts, and one fixed step with a few hundred dynamic bodies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace {

// A 200 x 200 m level: ground plus 2,000 boxes of 1-4 m on the layers enemies look through.
void buildLevel() {
    GameObject* ground = GameObject::Create("Ground");
    ground->setLayer(20);
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    const int layers[] = {0, 10, 19, 2};
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 1999; ++i) {
        GameObject* go = GameObject::Create("Box");
        go->setLayer(layers[i % 4]);
        go->transform().setPosition({next() * 190 - 95, next() * 2, next() * 190 - 95});
        go->transform().setEulerAngles({0, next() * 360, 0});
        go->AddComponent<BoxCollider>()->size = {1 + next() * 3, 1 + next() * 3, 1 + next() * 3};
    }
}

// The same level baked into one static triangle mesh (12 triangles per box), as level
// geometry would come: Bullet walks its quantized BVH instead of 2,000 broadphase entries.
void buildMeshLevel(engine::Runtime& rt) {
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    static const int kFaces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                      {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    for (int i = 0; i < 1999; ++i) {
        const Vector3 pos{next() * 190 - 95, next() * 2, next() * 190 - 95};
        const Quaternion rot = Quaternion::Euler(0, next() * 360, 0);
        const Vector3 half = Vector3(1 + next() * 3, 1 + next() * 3, 1 + next() * 3) * 0.5f;
        const int32_t base = static_cast<int32_t>(vertices.size());
        for (int c = 0; c < 8; ++c) {
            const Vector3 corner{c & 4 ? half.x : -half.x, c & 2 ? half.y : -half.y, c & 1 ? half.z : -half.z};
            vertices.push_back(pos + rot * corner);
        }
        for (const auto& f : kFaces) triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
    }
    rt.assets.addMesh("benchLevel", std::move(vertices), std::move(triangles));
    GameObject* level = GameObject::Create("Level");
    level->setLayer(10);
    level->AddComponent<MeshCollider>()->mesh = "benchLevel";
}

constexpr uint32_t kSightMask = LayerMask::bit(10) | LayerMask::bit(11) | LayerMask::bit(13) | LayerMask::bit(19) |
                                LayerMask::bit(20);

// Level-long rays at eye height between random points, as enemies cast them.
void BM_RaycastAll_2000Colliders(benchmark::State& state) {
    auto rt = makeRuntime();
    buildLevel();
    rt->runFrames(static_cast<int>(state.range(1)));
    std::vector<RaycastHit> hits;
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const float length = static_cast<float>(state.range(0));
    long total = 0;
    for (auto _ : state) {
        const Vector3 from{next() * 180 - 90, 1.6f, next() * 180 - 90};
        const Vector3 dir = Vector3(next() - 0.5f, 0, next() - 0.5f).normalized();
        Physics::RaycastAll(from, dir, length, kSightMask, QueryTriggers::Collide, hits);
        total += static_cast<long>(hits.size());
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits/ray"] = benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastAll_2000Colliders)->Args({30, 2})->Args({30, 300})->Args({100, 2});

void BM_RaycastAll_MeshLevel(benchmark::State& state) {
    auto rt = makeRuntime();
    buildMeshLevel(*rt);
    rt->runFrames(2);
    std::vector<RaycastHit> hits;
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const float length = static_cast<float>(state.range(0));
    for (auto _ : state) {
        const Vector3 from{next() * 180 - 90, 1.6f, next() * 180 - 90};
        const Vector3 dir = Vector3(next() - 0.5f, 0, next() - 0.5f).normalized();
        Physics::RaycastAll(from, dir, length, kSightMask, QueryTriggers::Collide, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_RaycastAll_MeshLevel)->Arg(30)->Arg(100);

void BM_SphereCastAll_2000Colliders(benchmark::State& state) {
    auto rt = makeRuntime();
    buildLevel();
    rt->runFrames(2);
    std::vector<RaycastHit> hits;
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (auto _ : state) {
        const Vector3 from{next() * 180 - 90, 1.6f, next() * 180 - 90};
        const Vector3 dir = Vector3(next() - 0.5f, 0, next() - 0.5f).normalized();
        Physics::SphereCastAll(from, 0.2f, dir, 30, kSightMask, QueryTriggers::Collide, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_SphereCastAll_2000Colliders);

// The walker's capsule crossing the level: one Move per fixed step, walking and falling.
void BM_CharacterMove_2000Colliders(benchmark::State& state) {
    auto rt = makeRuntime();
    buildLevel();
    GameObject* player = GameObject::Create("Player");
    player->setLayer(11);
    player->transform().setPosition({0, 1.1f, 0});
    auto* cc = player->AddComponent<CharacterController>();
    rt->runFrames(2);
    int i = 0;
    for (auto _ : state) {
        // Turn every second of walking so it keeps meeting walls, boxes and open ground.
        const float a = static_cast<float>(i++ / 50) * 2.4f;
        cc->Move(Vector3(std::cos(a) * 0.1f, cc->isGrounded() ? -0.02f : -0.2f, std::sin(a) * 0.1f));
    }
}
BENCHMARK(BM_CharacterMove_2000Colliders);

// One fixed step (sync, Bullet step, write-back) with N boxes falling onto and resting on
// the ground, measured once they have settled into piles.
void BM_FixedStep_DynamicBodies(benchmark::State& state) {
    auto rt = makeRuntime();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
    const int n = static_cast<int>(state.range(0));
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("Crate");
        go->transform().setPosition({(i % 20) * 2.0f - 20, 0.5f + (i / 200) * 1.1f + (i % 3) * 0.01f, ((i / 20) % 10) * 2.0f - 10});
        bodies.push_back(go->AddComponent<Rigidbody>());
        go->AddComponent<BoxCollider>();
    }
    engine::PhysicsWorld& world = engine::PhysicsWorld::current();
    for (int i = 0; i < 25; ++i) world.step(0.02f);
    for (auto _ : state) {
        // Keep them awake: resting bodies would fall asleep and cost nothing.
        state.PauseTiming();
        for (Rigidbody* rb : bodies) rb->setVelocity(rb->velocity());
        state.ResumeTiming();
        world.step(0.02f);
    }
    state.counters["bodies"] = n;
}
BENCHMARK(BM_FixedStep_DynamicBodies)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// The price of a level's static colliders in every step: each is checked for a move.
void BM_FixedStep_2000StaticColliders(benchmark::State& state) {
    auto rt = makeRuntime();
    buildLevel();
    engine::PhysicsWorld& world = engine::PhysicsWorld::current();
    world.step(0.02f);
    for (auto _ : state) world.step(0.02f);
}
BENCHMARK(BM_FixedStep_2000StaticColliders)->Unit(benchmark::kMicrosecond);

}  // namespace
