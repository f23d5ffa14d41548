// The frame phases that subsystems outside the core take part in, and the wiring that fills
// them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adsdk/ad_networks.h"
#include "app/subsystems.h"
#include "engine/core/phases.h"
#include "engine/core/services.h"
#include "engine/runtime/runtime.h"
#include "hook_probe.h"
#include "touch/touch_system.h"

namespace coretest {
namespace {

using engine::Phase;
using engine::Phases;
using engine::StepId;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PhasesTest = CoreTest;

// The phases in the order a frame reaches them. The order matters little here, because each probe
// step is tied to its own phase; a phase left out would go unchecked by the two tests that loop
// over this array.
constexpr Phase kAllPhases[] = {Phase::FrameStart, Phase::PhysicsStep, Phase::Input,   Phase::AfterUpdate,
                                Phase::LateUpdateEnd, Phase::Draw,     Phase::EndFrame};

// Sets a step that logs in each phase beside two probes, then compares the whole log of the second
// frame, so a phase that moved, ran twice or was skipped changes the list.
TEST_F(PhasesTest, EachPhaseRunsAtItsPlaceInTheFrame) {
    for (Phase phase : kAllPhases) {
        probeAt(phase, [phase] { note(std::string("phase.") + engine::phaseName(phase)); });
    }
    HookProbe* p = probe("P");
    p->onStart = [](HookProbe& self) {
        // Both sequences begin in the first frame, so in the frame that is compared they are
        // already waiting and each resumes once.
        self.startSequence(noteEveryFrame("P.seq.nextFrame"));
        self.startSequence(noteEveryPhysicsStep("P.seq.physics"));
    };
    step();  // no physics step in the first frame
    takeLog();
    // Destroyed in Update (inactive at once): its OnDestroy comes at the end of the frame,
    // before that phase.
    HookProbe* doomed = probe("D");
    doomed->onUpdate = [](HookProbe& self) { GameObject::Destroy(self.gameObject()); };
    step();
    // D was made between the frames, so its Start opens this one, ahead of the physics step. After
    // D.OnDisable it gets no LateUpdate or OnGUI, while P still gets both.
    EXPECT_THAT(takeLog(),
                ElementsAre("phase.frame start", "D.Start", "P.FixedUpdate", "D.FixedUpdate", "phase.physics step",
                            "P.seq.physics", "phase.input", "P.Update", "D.Update", "D.OnDisable",
                            "phase.after update", "P.seq.nextFrame", "P.LateUpdate", "phase.late update end",
                            "P.OnGUI", "phase.draw", "D.OnDestroy", "phase.end of frame"));
}

// Equal orders keep the order of adding: -5 comes first, then physics before b at 100, then
// navigation before the later step at 200.
TEST(PhaseOrder, StepsRunByOrderThenByAdding) {
    struct Add {
        int order;
        const char* name;
    };
    const Add adds[] = {{200, "navigation"}, {100, "physics"}, {200, "second at 200"}, {-5, "first"}, {100, "b"}};
    Phases phases;
    std::vector<std::string> ran;
    for (const Add& a : adds) {
        const std::string name = a.name;
        EXPECT_TRUE(phases.add(Phase::PhysicsStep, a.order, name, [&ran, name] { ran.push_back(name); }));
    }
    const std::vector<std::string> expected{"first", "physics", "b", "navigation", "second at 200"};
    EXPECT_EQ(phases.names(Phase::PhysicsStep), expected);
    phases.run(Phase::PhysicsStep);
    EXPECT_EQ(ran, expected);
    phases.run(Phase::Draw);  // other phases are untouched
    EXPECT_EQ(ran.size(), expected.size());
}

// A removal counts at once, even for a step further down the running pass, while an added step
// waits for the next run. Here "later" is dropped before its turn, and "added", though its order 0
// puts it first, is not run until the second pass.
TEST(PhaseOrder, ChangesWhileAPhaseRunsWaitForItsNextRun) {
    Phases phases;
    std::vector<std::string> ran;
    // Declared ahead of the steps because the lambdas capture them by reference and read them
    // while the phase runs. A default StepId tests false.
    StepId self, later, added;
    self = phases.add(Phase::Draw, 1, "once", [&] {
        ran.push_back("once");
        EXPECT_TRUE(phases.remove(self));  // removing the running step is safe
    });
    phases.add(Phase::Draw, 2, "changer", [&] {
        ran.push_back("changer");
        // True on the first run alone, since add() then fills the id; without the check each run
        // would try to remove "later" again.
        if (!added) {
            EXPECT_TRUE(phases.remove(later));
            added = phases.add(Phase::Draw, 0, "added", [&] { ran.push_back("added"); });
        }
    });
    later = phases.add(Phase::Draw, 3, "later", [&] { ran.push_back("later"); });
    phases.run(Phase::Draw);
    EXPECT_THAT(ran, ElementsAre("once", "changer"));
    EXPECT_THAT(phases.names(Phase::Draw), ElementsAre("added", "changer"));
    ran.clear();
    phases.run(Phase::Draw);
    EXPECT_THAT(ran, ElementsAre("added", "changer"));

    // Status answers for what names nothing.
    EXPECT_FALSE(phases.remove(later));
    EXPECT_FALSE(phases.remove(StepId{}));
    // A step without a function is turned down, and the returned id tests false.
    EXPECT_FALSE(phases.add(Phase::Draw, 0, "empty", nullptr));
}

TEST_F(PhasesTest, WiringAddsEachSubsystemOnce) {
    EXPECT_THAT(rt().phases().names(Phase::FrameStart), ElementsAre("options", "ad networks"));
    adsdk::AdNetworks* ads = rt().services().find<adsdk::AdNetworks>();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(touch::TouchSystem::find(), rt().services().find<touch::TouchSystem>());
    EXPECT_NE(touch::TouchSystem::find(), nullptr);

    installSubsystems(rt());  // a second call changes nothing
    EXPECT_THAT(rt().phases().names(Phase::FrameStart), ElementsAre("options", "ad networks"));
    EXPECT_EQ(rt().services().find<adsdk::AdNetworks>(), ads);

    // A bare runtime has none of them, and the core runs its frames all the same.
    engine::Runtime bare;
    for (Phase phase : kAllPhases) EXPECT_THAT(bare.phases().names(phase), IsEmpty());
    // While the bare runtime exists, the static lookup finds nothing, although the fixture's
    // runtime still holds its touch system.
    EXPECT_EQ(touch::TouchSystem::find(), nullptr);
    bare.runFrames(3);
}

TEST(ServicesTest, OnePerTypeGoneInReverseOrder) {
    std::vector<std::string> gone;
    // Each service logs its own destruction, so the log shows both when and in which order they
    // go.
    struct First {
        std::vector<std::string>* log;
        ~First() { log->push_back("first"); }
    };
    struct Second {
        std::vector<std::string>* log;
        ~Second() { log->push_back("second"); }
    };
    engine::Services services;
    EXPECT_EQ(services.find<First>(), nullptr);
    First* first = services.emplace<First>(&gone);
    ASSERT_NE(first, nullptr);
    // The refused call builds no second First: one built and dropped would have left a line in the
    // log, which is checked to be empty below.
    EXPECT_EQ(services.emplace<First>(&gone), nullptr) << "one per type";
    ASSERT_NE(services.emplace<Second>(&gone), nullptr);
    EXPECT_EQ(&services.get<First>(), first);
    EXPECT_THAT(gone, IsEmpty());
    services.clear();
    EXPECT_THAT(gone, ElementsAre("second", "first"));
    EXPECT_EQ(services.find<First>(), nullptr);
}

}  // namespace
}  // namespace coretest
