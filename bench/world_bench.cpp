// Costs that grow with the world: reading world poses down a hierarchy, the per-frame Start
// pass while many components wait on inactive objects, and loading plus unloading a big
// scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_runtime.h"
#include "engine/runtime.h"
#include "platform/component.h"
#include "platform/object.h"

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
// rest children, names repeated, all "Untagged"), started as its first frame starts it, then
// unloaded.
void BM_LoadAndUnload(benchmark::State& state) {
    auto rt = makeRuntime();
    const int n = static_cast<int>(state.range(0));
    const std::string names[] = {"Cube", "Crate", "Wall", "Tree", "Rock"};
    for (auto _ : state) {
        rt->world.beginBatch();
        Transform* parent = nullptr;
        for (int i = 0; i < n; ++i) {
            GameObject* go = rt->world.createObject(names[i % 5], i % 3 == 0 ? nullptr : parent);
            go->AddComponent<Prop>();
            if (i % 3 == 0) parent = &go->transform();
        }
        rt->world.endBatch();
        rt->world.runStarts();
        rt->world.unloadScene();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadAndUnload)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
