// Waiting, and an idle frame, allocate nothing. This file replaces the global allocator of
// the test binary with the counting one (support/allocation_counter.h; the only source of
// test_engine that includes it), so a test can count every operator new made while frames run.

#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "hook_probe.h"
#include "platform/kit.h"
#include "support/allocation_counter.h"

namespace coretest {
namespace {

// No hooks of its own: only the sequences run.
class Waiter : public Component {};

int gRounds = 0;

Sequence briefChild() { co_await nextFrame(); }

Sequence waitingLoop(Component* self) {
    for (;;) {
        co_await nextFrame();
        co_await waitSeconds(0.05f);
        co_await waitSeconds(0);
        co_await waitUnscaledSeconds(0.05f);
        co_await nextPhysicsStep();
        co_await self->startSequence(briefChild());
        ++gRounds;
    }
}

using SequenceAllocTest = CoreTest;

TEST_F(SequenceAllocTest, WaitingAllocatesNothing) {
    GameObject* go = make("Waiters");
    for (int i = 0; i < 20; ++i) {
        auto* w = go->AddComponent<Waiter>();
        w->startSequence(waitingLoop(w));
    }
    go->AddComponent<Waiter>()->invoke([] {}, 1000);
    step(120);  // warm-up: waiter arrays and the frame pool reach their peak
    ASSERT_GT(gAllocations.load(), 0) << "the counting allocator is not in use";
    const int roundsBefore = gRounds;
    const long before = gAllocations;
    step(600);
    EXPECT_EQ(gAllocations - before, 0);
    EXPECT_GT(gRounds - roundsBefore, 20 * 40);
}

// An idle frame allocates nothing, in any scene of the build once it has settled.
TEST_F(SequenceAllocTest, IdleFramesOfEveryBuildSceneAllocateNothing) {
    for (const std::string& scene : rt().scenes.buildScenes()) {
        load(scene);
        // The later levels' enemies find and shoot a player who stands at the start: it
        // must not die in the window, as a death (fade, result panel) is no idle frame.
        if (GameObject* player = GameObject::FindWithTag("Player")) {
            if (auto* health = player->GetComponent<PlayerHealth>()) health->hitPoints = 1e9f;
        }
        // Past the timed starts (loading screens, spawns, first ads) and the first shots of
        // the hunters that run to a player standing at the start.
        step(1200);
        const long before = gAllocations;
        step(60);
        EXPECT_EQ(gAllocations - before, 0) << scene;
    }
}

// Steps in every phase of the frame cost no allocation either.
TEST_F(SequenceAllocTest, PhaseStepsAllocateNothing) {
    long runs = 0;
    for (int i = 0; i < 7; ++i) probeAt(static_cast<engine::Phase>(i), [&runs] { ++runs; });
    step(2);
    const long before = gAllocations;
    step(60);
    EXPECT_EQ(gAllocations - before, 0);
    EXPECT_GT(runs, 6 * 60);
}

}  // namespace
}  // namespace coretest
