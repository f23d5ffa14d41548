// Costs that grow with the world: reading world poses down a hierarchy, the per-frame Start
// pass while many components wait on inactive objects, loading plus unloading a big scene,
// and one whole headless frame of the busiest level with bodies falling and agents walking.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_runtime.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"
#include "platform/component.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace {

struct Starter : Component {
    long starts = 0;
    void Start() override { ++starts; }
};

struct Prop : Component {};

// A chain of `depth` objects below a root; the deepest one.
Transform* chain(engine::World& world, Transform* top, int depth) {
    Transform* t = top;
    for (int i = 0; i < depth; ++i) {
        t = &world.createObject("link", t)->transform();
        t->setLocalPosition({1, 0.5f, 0});
        t->setLocalEulerAngles({0, 10, 5});
        t->setLocalScale({1.01f, 1, 0.99f});
    }
    return t;
}

// World position of an object 8 levels below its root, when nothing moved.
void BM_DeepPositionRead(benchmark::State& state) {
    auto rt = makeRuntime();
    Transform* root = &rt->world.createObject("root")->transform();
    Transform* leaf = chain(rt->world, root, 8);
    for (auto _ : state) benchmark::DoNotOptimize(leaf->position());
}
BENCHMARK(BM_DeepPositionRead);

// Same for the whole pose a renderer reads: position, rotation and scale.
void BM_DeepPoseRead(benchmark::State& state) {
    auto rt = makeRuntime();
    Transform* root = &rt->world.createObject("root")->transform();
    Transform* leaf = chain(rt->world, root, 8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(leaf->position());
        benchmark::DoNotOptimize(leaf->rotation());
        benchmark::DoNotOptimize(leaf->lossyScale());
    }
}
BENCHMARK(BM_DeepPoseRead);

// A parent that moves every frame with 1,000 descendants (100 chains of 10), each read once
// per frame.
void BM_MovingParentReadAll(benchmark::State& state) {
    auto rt = makeRuntime();
    Transform* root = &rt->world.createObject("vehicle")->transform();
    std::vector<Transform*> all;
    for (int c = 0; c < 100; ++c) {
        Transform* t = root;
        for (int d = 0; d < 10; ++d) {
            t = &rt->world.createObject("part", t)->transform();
            t->setLocalPosition({0.1f * static_cast<float>(c), 0.2f, 0.3f});
            t->setLocalEulerAngles({0, 3, 0});
            all.push_back(t);
        }
    }
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        root->setPosition({x, 0, 0});
        root->setEulerAngles({0, x, 0});
        for (Transform* t : all) benchmark::DoNotOptimize(t->position());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(all.size()));
}
BENCHMARK(BM_MovingParentReadAll);

// The Start pass of one frame while `range(0)` components wait on inactive objects (and as
// many again are disabled on active ones), nothing being able to start.
void BM_StartPassWithWaiting(benchmark::State& state) {
    auto rt = makeRuntime();
    const int n = static_cast<int>(state.range(0));
    GameObject* hidden = rt->world.createObject("hidden");
    hidden->SetActive(false);
    for (int i = 0; i < n; ++i) {
        rt->world.createObject("waiting", &hidden->transform())->AddComponent<Starter>();
        rt->world.createObject("disabled")->AddComponent<Starter>()->setEnabled(false);
    }
    rt->world.runStarts();
    for (auto _ : state) rt->world.runStarts();
    state.counters["waiting"] = 2.0 * n;
}
BENCHMARK(BM_StartPassWithWaiting)->Arg(0)->Arg(10000);

// A scene of `range(0)` objects built as the loader builds one (a third of them roots, the
// rest children, all "Untagged"), started as its first frame starts it, then unloaded. Names
// are repeated (five of them) or, with unique=1, each object's own. The sizes between 30,000
// and 100,000 show where a scene stops fitting the last-level cache: about 500 bytes an
// object (600 with unique names), so some 50,000 objects fill 32 MB.
void BM_LoadAndUnload(benchmark::State& state) {
    auto rt = makeRuntime();
    const int n = static_cast<int>(state.range(0));
    const bool unique = state.range(1) != 0;
    std::vector<std::string> names;
    if (unique) {
        for (int i = 0; i < n; ++i) names.push_back("Object " + std::to_string(i));
    } else {
        names = {"Cube", "Crate", "Wall", "Tree", "Rock"};
    }
    for (auto _ : state) {
        rt->world.beginBatch();
        Transform* parent = nullptr;
        for (int i = 0; i < n; ++i) {
            GameObject* go = rt->world.createObject(names[static_cast<std::size_t>(i) % names.size()],
                                                    i % 3 == 0 ? nullptr : parent);
            go->AddComponent<Prop>();
            if (i % 3 == 0) parent = &go->transform();
        }
        rt->world.endBatch();
        rt->world.runStarts();
        rt->world.unloadScene();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadAndUnload)
    ->ArgsProduct({{10000, 30000, 40000, 50000, 70000, 100000}, {0, 1}})
    ->ArgNames({"objects", "unique"})
    ->Unit(benchmark::kMillisecond);

// A gameplay level loaded over the one before it, as a replay loads it: the file read and
// checked, the old scene unloaded and the new one built (its first frame is not timed).
void BM_LevelLoad(benchmark::State& state) {
    auto rt = makeRuntime();
    std::string error;
    if (!rt->loadContent(&error) || !rt->scenes.loadNow("lv-7", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!rt->scenes.loadNow("lv-7", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["objects"] = static_cast<double>(rt->world.objectCount());
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

// Keeps a crate falling: once it has lain still for a few steps it is lifted and let go.
struct Redrop : Component {
    Rigidbody* body = nullptr;
    Vector3 top;
    int still = 0;
    long drops = 0;
    void FixedUpdate() override {
        if (body->velocity().sqrMagnitude() > 0.01f) {
            still = 0;
        } else if (++still > 5) {
            transform().setPosition(top);
            body->setVelocity({0, -1, 0});
            still = 0;
            ++drops;
        }
    }
};

// Walks its agent round the enemy posts for ever.
struct Patrol : Component {
    NavMeshAgent* agent = nullptr;
    std::vector<Vector3> posts;
    std::size_t next = 0;
    void Update() override {
        if (agent->pathPending() || agent->remainingDistance() > 1.0f) return;
        agent->SetDestination(posts[next++ % posts.size()]);
    }
};

// One frame of lv-8 as the game runs it headless, with `range(0)` crates falling onto its
// ground (each lifted again once it rests) and `range(1)` agents patrolling its enemy posts.
// The player cannot die, so the enemies fight on and the level never stops.
void BM_Lv8Frame(benchmark::State& state) {
    auto rt = makeRuntime();
    std::string error;
    if (!rt->loadContent(&error) || !rt->scenes.loadNow("lv-8", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    GameObject* env = GameObject::Find("GreenScene");
    std::vector<Vector3> posts;
    for (int i = 1; i <= 4; ++i) posts.push_back(GameObject::Find("GreenScene/Guard " + std::to_string(i))->transform().position());
    const int crates = static_cast<int>(state.range(0));
    std::vector<Redrop*> drops;
    std::vector<NavMeshAgent*> walkers;
    for (int i = 0; i < crates; ++i) {
        GameObject* go = rt->world.createObject("Falling Crate", &env->transform());
        go->setLayer(19);
        // A stack in the air beside the first post, over the open ground round it.
        const Vector3 top = posts[0] + Vector3(static_cast<float>(i % 6) * 1.5f - 3.75f, 3.0f + static_cast<float>(i / 6) * 1.2f,
                                               2.0f + static_cast<float>(i % 4));
        go->transform().setPosition(top);
        go->transform().setEulerAngles({0, static_cast<float>(i) * 17.0f, static_cast<float>(i % 3) * 10.0f});
        auto* drop = go->AddComponent<Redrop>();
        drop->body = go->AddComponent<Rigidbody>();
        drop->top = top;
        drops.push_back(drop);
        go->AddComponent<BoxCollider>();
    }
    const int agents = static_cast<int>(state.range(1));
    for (int i = 0; i < agents; ++i) {
        GameObject* go = rt->world.createObject("Walker", &env->transform());
        go->transform().setPosition(posts[static_cast<std::size_t>(i) % posts.size()] + Vector3(static_cast<float>(i / 4) * 1.5f, 0, 2));
        auto* patrol = go->AddComponent<Patrol>();
        patrol->agent = go->AddComponent<NavMeshAgent>();
        patrol->agent->speed = 4;
        patrol->posts = posts;
        patrol->next = static_cast<std::size_t>(i + 1);
        walkers.push_back(patrol->agent);
    }
    keepPlayerAlive();
    rt->runFrames(120);  // the mesh is built, the crates have landed, the walkers are under way
    std::string stopped = levelStopped();
    if (!stopped.empty()) {
        state.SkipWithError(stopped.c_str());
        return;
    }
    long dropsBefore = 0;
    for (Redrop* d : drops) dropsBefore += d->drops;
    double speed = 0;
    for (auto _ : state) {
        rt->runFrames(1);
        for (NavMeshAgent* a : walkers) speed += a->velocity().magnitude();
    }
    stopped = levelStopped();
    if (!stopped.empty()) {
        state.SkipWithError(stopped.c_str());
        return;
    }
    // Proof that the world moved while measured: crates dropped again, walkers' mean speed.
    long dropsAfter = 0;
    for (Redrop* d : drops) dropsAfter += d->drops;
    state.counters["redrops"] = static_cast<double>(dropsAfter - dropsBefore);
    state.counters["walk m/s"] = walkers.empty() ? 0.0 : speed / static_cast<double>(state.iterations() * static_cast<long>(walkers.size()));
    state.counters["bodies"] = static_cast<double>(engine::PhysicsWorld::current().bodyCount());
    state.counters["agents"] = static_cast<double>(rt->service<engine::Navigation>().agentCount());
    state.counters["colliders"] = static_cast<double>(engine::PhysicsWorld::current().colliderCount());
}
BENCHMARK(BM_Lv8Frame)->Args({0, 0})->Args({24, 8})->Args({60, 16})->Unit(benchmark::kMicrosecond);

}  // namespace
