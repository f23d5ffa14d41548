// The order of one frame and the lifecycle hooks around activation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/prefs/prefs_store.h"
#include "engine/runtime/runtime.h"
#include "hook_probe.h"
#include "platform/prefs.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using FrameOrderTest = CoreTest;

// Hooks run phase by phase across all probes, not probe by probe. Sequences waiting on physics
// resume after the FixedUpdates, and those waiting for the next frame between Update and
// LateUpdate.
TEST_F(FrameOrderTest, HooksAndSequencesRunInTheFrameOrder) {
    HookProbe* p = probe("P");
    // Both sequences begin in Start during frame 1, so the one that waits a frame first shows up
    // in frame 2.
    p->onStart = [](HookProbe& self) {
        self.startSequence(noteEveryFrame("P.seq.nextFrame"));
        self.startSequence(noteEveryPhysicsStep("P.seq.physics"));
    };
    // Frame 1 at 1/60 s has no physics step yet (0.0167 < 0.02).
    step();
    EXPECT_THAT(takeLog(), ElementsAre("P.Start", "P.Update", "P.LateUpdate", "P.OnGUI"));

    // Q's first frame has a physics step: its Start comes before it.
    probe("Q");
    step();
    EXPECT_THAT(takeLog(), ElementsAre("Q.Start", "P.FixedUpdate", "Q.FixedUpdate", "P.seq.physics", "P.Update",
                                       "Q.Update", "P.seq.nextFrame", "P.LateUpdate", "Q.LateUpdate", "P.OnGUI",
                                       "Q.OnGUI"));
    // Frames 3-6 have one step each; frame 7 has none (6 frames = 5 steps of 0.02 s).
    step(4);
    // Throws away the entries of frames 3 to 6, leaving frame 7 alone in the log.
    takeLog();
    step();
    EXPECT_THAT(takeLog(), ElementsAre("P.Update", "Q.Update", "P.seq.nextFrame", "P.LateUpdate", "Q.LateUpdate",
                                       "P.OnGUI", "Q.OnGUI"));
}

// With several steps in one frame, the waiter must resume between them and not once after the
// last.
TEST_F(FrameOrderTest, PhysicsWaitersResumeAfterEachStep) {
    Time::setFixedDeltaTime(0.008f);  // two or three steps per frame
    HookProbe* p = probe("P");
    // This frame uses up steps 1 and 2 (0.0167 / 0.008 is just over 2) as well as P's Start, so
    // neither is in the log checked below.
    step();
    p->startSequence(noteEveryPhysicsStep("P.seq.physics"));
    takeLog();
    step();  // 2 * 1/60 = 0.0333 s: steps 3 and 4
    EXPECT_THAT(takeLog(), ElementsAre("P.FixedUpdate", "P.seq.physics", "P.FixedUpdate", "P.seq.physics", "P.Update",
                                       "P.LateUpdate", "P.OnGUI"));
}

struct StepCase {
    float fixedDelta;
    float timeScale;
    int frames;
    // Whole steps that fit into the scaled time: 60 frames at scale 0.5 are 0.5 s, and 0.5 / 0.02
    // = 25.
    int expectedSteps;
};

class FixedStepCountTest : public CoreTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepCountTest, StepsFollowScaledTime) {
    const StepCase c = GetParam();
    Time::setFixedDeltaTime(c.fixedDelta);
    Time::setTimeScale(c.timeScale);
    HookProbe* p = probe("P");
    int steps = 0;
    // A value no step can have, kept when the hook never runs, as at time scale 0.
    float fixedDt = -1;
    p->onFixedUpdate = [&](HookProbe&) {
        ++steps;
        // Inside a physics step deltaTime is the fixed step, not the frame's 1/60 s, and the time
        // scale does not shrink it: at scale 0.5 it still reads 0.02.
        fixedDt = Time::deltaTime();
    };
    step(c.frames);
    EXPECT_EQ(steps, c.expectedSteps);
    if (steps > 0) {
        EXPECT_FLOAT_EQ(fixedDt, c.fixedDelta);
    }
}

// The totals come out at exact multiples of the step, such as 6 frames = 0.1 s = 5 steps, so a
// small rounding loss would show up as a missing step.
INSTANTIATE_TEST_SUITE_P(Frames, FixedStepCountTest,
                         ::testing::Values(StepCase{0.02f, 1, 6, 5}, StepCase{0.02f, 1, 60, 50},
                                           StepCase{0.02f, 1, 6000, 5000},  // no drift over a long run
                                           StepCase{0.02f, 0.5f, 60, 25}, StepCase{0.02f, 0, 60, 0},
                                           StepCase{0.005f, 1, 60, 200}, StepCase{0.01f, 1, 60, 100}));

// After n frames the total is 5n / 6 rounded down: 0, 1, 2, 3, 4, 5, 5, and so on. The empty frame
// therefore comes back every sixth time, at frames 1 and 7.
TEST_F(FrameOrderTest, PhysicsStepsPerFrameAtDefaultRates) {
    HookProbe* p = probe("P");
    int steps = 0;
    p->onFixedUpdate = [&](HookProbe&) { ++steps; };
    std::vector<int> perFrame;
    for (int i = 0; i < 12; ++i) {
        steps = 0;
        step();
        perFrame.push_back(steps);
    }
    EXPECT_THAT(perFrame, ElementsAre(0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1));
}

TEST_F(FrameOrderTest, AwakeOnceOnEnableAtEveryActivation) {
    HookProbe* p = probe("P");
    GameObject* go = p->gameObject();
    // Switched off and on before its first frame, P gets no second Awake, and its Start still
    // waits for the step.
    go->SetActive(false);
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.OnDisable"));
    go->SetActive(true);
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.OnEnable"));
    step();
    go->SetActive(false);
    go->SetActive(true);
    step();
    // Start does not come again after the second reactivation. The second frame also has a physics
    // step, but the lists from takeFrameLog leave FixedUpdate out.
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.Start", "P.Update", "P.LateUpdate", "P.OnGUI", "P.OnDisable", "P.OnEnable",
                                       "P.Update", "P.LateUpdate", "P.OnGUI"));
    // Setting the state it already has calls nothing.
    go->SetActive(true);
    EXPECT_THAT(takeFrameLog(), IsEmpty());
}

struct InactiveCase {
    const char* what;
    bool parentInactive;  // else the object itself
};

class InactiveAtCreationTest : public CoreTest, public ::testing::WithParamInterface<InactiveCase> {};

// Whether the object or its parent is switched off, the component must behave the same, since what
// counts is being active in the hierarchy.
TEST_P(InactiveAtCreationTest, AwakeWaitsForTheFirstActivation) {
    const InactiveCase c = GetParam();
    GameObject* parent = make("Parent");
    GameObject* go = make("P", parent);
    GameObject* switched = c.parentInactive ? parent : go;
    // This has to come before AddComponent: on an active object Awake would run straight away.
    switched->SetActive(false);
    go->AddComponent<HookProbe>();
    step(3);
    EXPECT_THAT(takeFrameLog(), IsEmpty());

    switched->SetActive(true);
    // Activation itself calls Awake and OnEnable, before any frame runs; Start waits for the next
    // step.
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.Awake", "P.OnEnable"));
    step();
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.Start", "P.Update", "P.LateUpdate", "P.OnGUI"));
    switched->SetActive(false);
    switched->SetActive(true);
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.OnDisable", "P.OnEnable"));
}

INSTANTIATE_TEST_SUITE_P(Cases, InactiveAtCreationTest,
                         ::testing::Values(InactiveCase{"self", false}, InactiveCase{"parent", true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(FrameOrderTest, ActivatingSelfUnderAnInactiveParentCallsNothing) {
    GameObject* parent = make("Parent");
    HookProbe* p = probe("P", parent);
    parent->SetActive(false);
    // P is already inactive through its parent, so its own switch adds nothing to the single
    // OnDisable expected below.
    p->gameObject()->SetActive(false);
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.OnDisable"));
    p->gameObject()->SetActive(true);
    EXPECT_FALSE(p->gameObject()->activeInHierarchy());
    EXPECT_THAT(takeFrameLog(), IsEmpty());
    // Only now are both switches on, which is what OnEnable waits for.
    parent->SetActive(true);
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.OnEnable"));
}

TEST_F(FrameOrderTest, ComponentsBornMidFrameStartNextFrame) {
    HookProbe* spawner = probe("Spawner");
    GameObject* sleeper = make("Sleeper");
    // The probe is added to a sleeping object, so its Awake is still due when the spawner wakes it
    // mid-frame.
    sleeper->SetActive(false);
    sleeper->AddComponent<HookProbe>();
    step();
    takeLog();
    spawner->onUpdate = [sleeper](HookProbe& self) {
        GameObject::Create("Born")->AddComponent<HookProbe>();
        sleeper->SetActive(true);
        // Clearing the hook makes this happen once; otherwise the next frame would create another
        // Born.
        self.onUpdate = nullptr;
    };
    step();
    // Awake and OnEnable run at once, inside the spawner's Update, but the newcomers get no Start,
    // Update or LateUpdate in this frame.
    EXPECT_THAT(takeFrameLog(), ElementsAre("Spawner.Update", "Born.Awake", "Born.OnEnable", "Sleeper.Awake",
                                       "Sleeper.OnEnable", "Spawner.LateUpdate", "Spawner.OnGUI"));
    step();
    // Lists run in the order the components were added: Sleeper's before Born's.
    EXPECT_THAT(takeFrameLog(), ElementsAre("Sleeper.Start", "Born.Start", "Spawner.Update", "Sleeper.Update",
                                       "Born.Update", "Spawner.LateUpdate", "Sleeper.LateUpdate", "Born.LateUpdate",
                                       "Spawner.OnGUI", "Sleeper.OnGUI", "Born.OnGUI"));
}

// Awake needs only an active object, while OnEnable, Start and the frame hooks need the component
// enabled as well.
TEST_F(FrameOrderTest, DisabledComponentAwakesButWaitsToStart) {
    GameObject* go = make("P");
    go->SetActive(false);
    auto* p = go->AddComponent<HookProbe>();
    p->setEnabled(false);
    go->SetActive(true);
    step(2);
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.Awake"));
    p->setEnabled(true);
    step();
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.OnEnable", "P.Start", "P.Update", "P.LateUpdate", "P.OnGUI"));
    p->setEnabled(false);
    step();
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.OnDisable"));
}

// Step 8: a frame's writes reach the file at its end, after the scene load, all at once.
TEST_F(FrameOrderTest, PreferencesCommitAtTheEndOfTheFrameThatChangedThem) {
    // Opens a second store on the same file, so it sees what has been committed and not what the
    // game holds in memory; -1 means the key is absent.
    auto onDisk = [](const char* key) {
        engine::PrefsStore reader;
        EXPECT_TRUE(reader.open(engine::prefs().path()).ok);
        return reader.getInt(key, -1);
    };
    HookProbe* p = probe("P");
    step();
    p->onUpdate = [](HookProbe& self) {
        PlayerPrefs::SetInt("a", 1);
        PlayerPrefs::SetInt("b", 2);
        self.onUpdate = nullptr;
    };
    std::vector<int> duringFrame;
    // Samples the file in the Draw phase of the frame that makes the writes. From here on the name
    // probe means this step's id and hides the fixture's helper.
    const engine::StepId probe = probeAt(engine::Phase::Draw, [&] { duringFrame = {onDisk("a"), onDisk("b")}; });
    step();
    // Taken out so that the later step does not sample again.
    rt().phases().remove(probe);
    EXPECT_EQ(duringFrame, (std::vector<int>{-1, -1}));
    EXPECT_EQ(onDisk("a"), 1);
    EXPECT_EQ(onDisk("b"), 2);
    // The commit also clears the dirty mark, leaving nothing to write until the next change.
    EXPECT_FALSE(engine::prefs().dirty());

    // A write made between frames goes with the next frame.
    PlayerPrefs::SetInt("a", 3);
    EXPECT_EQ(onDisk("a"), 1);
    step();
    EXPECT_EQ(onDisk("a"), 3);
}

}  // namespace
}  // namespace coretest
