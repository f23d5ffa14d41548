// The pool that objects and components come from: blocks of every size kept apart, and a
// scene loaded again reusing the memory of the one unloaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/object_pool.h"
#include "engine/runtime/runtime.h"
#include "hook_probe.h"

namespace coretest {
namespace {

namespace pool = engine::object_pool;

TEST(ObjectPool, BlocksOfEverySizeStayApartAndComeBack) {
    if (!pool::kPooled) GTEST_SKIP() << "sanitizer builds take every block from the heap";
    // Sizes across the classes, both sides of a class's edge, and beyond the pooled ones.
    const std::size_t sizes[] = {1, 15, 16, 17, 64, 304, 1000, 2047, 2048, 2049, 10000};
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (int round = 0; round < 300; ++round) {
        for (std::size_t size : sizes) {
            auto* p = static_cast<unsigned char*>(pool::allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
            std::memset(p, static_cast<int>(blocks.size() & 0xff), size);
            blocks.emplace_back(p, size);
        }
    }
    // No block overlaps another, and each kept what was written into it.
    std::vector<std::pair<unsigned char*, std::size_t>> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        ASSERT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [p, size] = blocks[i];
        ASSERT_EQ(p[0], static_cast<unsigned char>(i & 0xff));
        ASSERT_EQ(p[size - 1], static_cast<unsigned char>(i & 0xff));
    }
    // Freed blocks are handed out again before any new memory is taken.
    for (const auto& [p, size] : blocks) pool::release(p, size);
    const std::size_t reserved = pool::reservedBytes();
    for (auto& [p, size] : blocks) p = static_cast<unsigned char*>(pool::allocate(size));
    EXPECT_EQ(pool::reservedBytes(), reserved);
    for (const auto& [p, size] : blocks) pool::release(p, size);
}

class ObjectPoolWorldTest : public CoreTest {};

// A scene of objects with components, unloaded and built again: the second build takes
// no new memory from the heap, and what survives the load is untouched by the reuse.
TEST_F(ObjectPoolWorldTest, AReloadedSceneReusesTheUnloadedOnesMemory) {
    if (!pool::kPooled) GTEST_SKIP() << "sanitizer builds take every block from the heap";
    GameObject* keeper = make("Keeper");
    auto* keptProbe = keeper->AddComponent<HookProbe>();
    GameObject::DontDestroyOnLoad(keeper);
    auto build = [&] {
        rt().world.beginBatch();
        for (int i = 0; i < 2000; ++i) {
            GameObject* go = rt().world.createObject("Thing " + std::to_string(i));
            go->AddComponent<HookProbe>();
            rt().world.createObject("Child", &go->transform())->AddComponent<HookProbe>();
        }
        rt().world.endBatch();
        step();
    };
    build();
    rt().world.unloadScene();
    const std::size_t reserved = engine::object_pool::reservedBytes();
    build();
    EXPECT_EQ(engine::object_pool::reservedBytes(), reserved);
    EXPECT_EQ(GameObject::Find("Thing 1999")->transform().childCount(), 1);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(keeper->GetComponent<HookProbe>(), keptProbe);
    EXPECT_EQ(rt().world.objectCount(), 4001u);
}

}  // namespace
}  // namespace coretest
