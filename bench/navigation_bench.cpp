// Navigation costs on the real levels: the mesh build of a level environment, a whole
// level load with its mesh, a path query across a level and a crowd step of 1,000 agents.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/register_all.h"
#include "app/subsystems.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "engine/runtime/runtime.h"
#include "platform/navigation.h"
#include "platform/object.h"

namespace {

std::unique_ptr<engine::Runtime> levelRuntime(const char* scene) {
    registerAllTypes();
    engine::RuntimeConfig config;
    config.contentDir = GAME_CONTENT_DIR;
    auto rt = std::make_unique<engine::Runtime>(config);
    installSubsystems(*rt);
    std::string error;
    if (!rt->loadContent(&error) || !rt->scenes.loadNow(scene, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return rt;
}

// The largest environment of all levels: the one with the most geometry.
engine::NavGeometry largestEnvironment() {
    auto rt = levelRuntime("lv-8");
    engine::NavGeometry best;
    for (const char* root : {"GreenScene", "snowScene", "DesertScene"}) {
        GameObject* go = rt->world.findByPath(root);
        go->SetActive(true);
        engine::NavGeometry g = rt->service<engine::Navigation>().geometryOf(go);
        if (g.boxes.size() + g.meshes.size() > best.boxes.size() + best.meshes.size()) best = g;
    }
    return best;
}

void BM_NavMeshBuildLevelEnvironment(benchmark::State& state) {
    const engine::NavGeometry g = largestEnvironment();
    engine::NavBuildSettings settings;
    settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    settings.detailSampleDistance = static_cast<float>(state.range(1));
    int polys = 0;
    for (auto _ : state) {
        engine::NavBuildResult r = engine::buildNavMesh(g, settings);
        polys = r.mesh ? r.mesh->polyCount() : -1;
        benchmark::DoNotOptimize(r.mesh);
    }
    state.counters["polys"] = polys;
    state.counters["boxes"] = static_cast<double>(g.boxes.size());
}
BENCHMARK(BM_NavMeshBuildLevelEnvironment)
    ->Args({30, 6})->Args({50, 6})
    ->ArgNames({"cellCm", "detail"})->Unit(benchmark::kMillisecond);

// What a player waits for: the scene load and the mesh of its active environment, the
// first time the level is played in the run (uncached) and on a replay (cached).
void BM_LevelLoadWithMesh(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    static int variant = 0;  // across the library's repeated calls too
    int polys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = levelRuntime("Boot");
        // A fresh cell size per round defeats the mesh cache when asked to.
        engine::NavBuildSettings settings;
        if (!cached) settings.cellSize += 1e-4f * static_cast<float>(++variant);
        std::string error;
        state.ResumeTiming();
        rt->scenes.loadNow("lv-8", &error);
        rt->service<engine::Navigation>().setBuildSettings(settings);
        if (rt->service<engine::Navigation>().bakeScene(&error) != engine::NavStatus::Ok) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        polys = rt->service<engine::Navigation>().meshOf(rt->world.findByPath("GreenScene"))->polyCount();
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["polys"] = polys;
}
BENCHMARK(BM_LevelLoadWithMesh)->Arg(0)->Arg(1)->ArgNames({"cached"})->Unit(benchmark::kMillisecond);

void BM_PathAcrossALevel(benchmark::State& state) {
    const engine::NavBuildResult r = engine::buildNavMesh(largestEnvironment());
    // Corner to corner of Green 8's ground, 5 m inside its fence, around whatever stands between.
    auto rt = levelRuntime("lv-8");
    const Transform& ground = rt->world.findByPath("GreenScene/Ground")->transform();
    const Vector3 c = ground.position(), half = ground.localScale() * 0.5f - Vector3(5, 0, 5);
    const Vector3 from{c.x - half.x, 0, c.z - half.z}, to{c.x + half.x, 0, c.z + half.z};
    for (auto _ : state) {
        engine::NavPath p = r.mesh->findPath(from, to);
        benchmark::DoNotOptimize(p.corners.data());
    }
}
BENCHMARK(BM_PathAcrossALevel)->Unit(benchmark::kMicrosecond);

void BM_CrowdStep1000Agents(benchmark::State& state) {
    auto rt = levelRuntime("lv-1");
    GameObject* green = rt->world.findByPath("GreenScene");
    engine::Navigation& nav = rt->service<engine::Navigation>();
    nav.bakeScene();
    // A 40 x 25 block of agents over the ground, each sent to the far side of the level.
    const Vector3 c = rt->world.findByPath("GreenScene/Ground")->transform().position();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = rt->world.createObject("Agent " + std::to_string(i), &green->transform());
        const float x = 3.5f * static_cast<float>(i % 40), z = 2.5f * static_cast<float>(i / 40);
        go->transform().setPosition({c.x - 68 + x, 0, c.z - 68 + z});
        NavMeshAgent* a = go->AddComponent<NavMeshAgent>();
        a->acceleration = 60;
        a->SetDestination({c.x + 68 - x, 0, c.z + 68 - z});
        agents.push_back(a);
    }
    for (int i = 0; i < 50; ++i) nav.step(0.02f);  // paths planned, everyone on the move
    int onMesh = 0;
    for (NavMeshAgent* a : agents) onMesh += a->isOnNavMesh() ? 1 : 0;
    for (auto _ : state) nav.step(0.02f);
    state.counters["onMesh"] = onMesh;  // those that start inside something stand
}
BENCHMARK(BM_CrowdStep1000Agents)->Unit(benchmark::kMillisecond);

}  // namespace
