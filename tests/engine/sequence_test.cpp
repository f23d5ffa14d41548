// Sequences: first step at once, the waits, freezing, stopping and awaiting each other.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/runtime/runtime.h"
#include "hook_probe.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reads the frame count when called, so a line noted after a wait carries the frame it resumed in:
// "done" in frame 12 becomes "done@12".
std::string atFrame(const std::string& line) { return line + "@" + std::to_string(Time::frameCount()); }

Sequence twoSteps() {
    note("a");
    co_await nextFrame();
    note("b");
}

// Parameters taken by value are copied into the coroutine's frame and stay valid across the wait;
// a reference to a caller's temporary would not.
Sequence noteAfter(float seconds) {
    co_await waitSeconds(seconds);
    note(atFrame("done"));
}

Sequence noteAfterUnscaled(float seconds) {
    co_await waitUnscaledSeconds(seconds);
    note(atFrame("unscaled"));
}

// Notes each step; between them it deactivates or destroys its own object, in its first
// step or a later one.
enum class SelfHarm { DeactivateFirst, DeactivateLater, DestroyFirst, DestroyLater };

Sequence harmSelf(Component* self, SelfHarm how) {
    const bool later = how == SelfHarm::DeactivateLater || how == SelfHarm::DestroyLater;
    const bool destroy = how == SelfHarm::DestroyFirst || how == SelfHarm::DestroyLater;
    // Without this wait the harm is done inside startSequence itself, before the caller has its
    // handle.
    if (later) co_await nextFrame();
    note("before");
    if (destroy) {
        GameObject::Destroy(self->gameObject());
    } else {
        self->gameObject()->SetActive(false);
    }
    // Ending the object does not cut off the step in progress; the sequence goes only as far as
    // its next wait.
    note("after");
    co_await nextFrame();
    // Must never be noted, as the owner is inactive or destroyed by then.
    note("resumed");
}

// Each pass waits one frame, so the end is noted that many frames after the beginning.
Sequence child(int frames) {
    note(atFrame("child.begin"));
    for (int i = 0; i < frames; ++i) co_await nextFrame();
    note(atFrame("child.end"));
}

Sequence parent(Component* owner, int childFrames) {
    note(atFrame("parent.begin"));
    // The child's first step runs within startSequence, before the parent begins to wait on the
    // handle.
    co_await owner->startSequence(child(childFrames));
    note(atFrame("parent.end"));
}

Sequence awaitHandle(SequenceHandle h) {
    co_await h;
    note(atFrame("parent.end"));
}

class SequenceTest : public CoreTest {
protected:
    // Made on first use and not looked up again, so the pointer must not be used after a test has
    // destroyed the object.
    HookProbe* owner() {
        if (!owner_) owner_ = probe("Owner");
        return owner_;
    }
    HookProbe* owner_ = nullptr;
};

TEST_F(SequenceTest, FirstStepRunsAtOnceUpToItsFirstWait) {
    SequenceHandle h = owner()->startSequence(twoSteps());
    EXPECT_THAT(takeLog(), ElementsAre("a"));
    EXPECT_TRUE(h.running());
    step();
    // The place of "b" shows where a nextFrame wait resumes: after every Update line and before
    // LateUpdate.
    EXPECT_THAT(takeLog(), ElementsAre("Owner.Start", "Owner.Update", "b", "Owner.LateUpdate", "Owner.OnGUI"));
    EXPECT_FALSE(h.running());
}

struct WaitCase {
    float seconds;
    int frames;  // after the frame that started it, at 1/60 s per frame
};

class WaitSecondsTest : public SequenceTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSecondsTest, ResumesOnTheFrameWhereTheTimeHasPassed) {
    const WaitCase c = GetParam();
    step(7);  // start at an odd time, not at zero
    int startFrame = 0;
    // Starting from Update ties the wait to a frame in progress, whose number is recorded beside
    // it.
    owner()->onUpdate = [&](HookProbe& self) {
        startFrame = Time::frameCount();
        self.startSequence(noteAfter(c.seconds));
        // Keeps the next Update from starting a second wait. It stays last, since clearing the
        // hook may destroy the lambda that is running, captures included.
        self.onUpdate = nullptr;
    };
    // The spare frames let a late or repeated "done" show up in the log.
    step(c.frames + 5);
    std::vector<std::string> done;
    for (const auto& line : takeLog()) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        if (line.rfind("done", 0) == 0) done.push_back(line);
    }
    EXPECT_THAT(done, ElementsAre("done@" + std::to_string(startFrame + c.frames)));
}

// A wait ends on the first frame at or past its time: 0.51 s is 30.6 frames, so it takes 31. Zero,
// negative and NaN waits take one frame. 0.1f is a hair above 6/60 and must still end on frame 6,
// and 600 frames for 10 s leave no room for rounding drift.
INSTANTIATE_TEST_SUITE_P(Seconds, WaitSecondsTest,
                         ::testing::Values(WaitCase{2, 120}, WaitCase{0, 1}, WaitCase{-1, 1},
                                           WaitCase{std::numeric_limits<float>::quiet_NaN(), 1}, WaitCase{1.0f / 60, 1},
                                           WaitCase{0.1f, 6}, WaitCase{0.5f, 30}, WaitCase{0.51f, 31},
                                           WaitCase{10, 600}));

TEST_F(SequenceTest, WaitsFreezeAtTimeScaleZero) {
    owner()->startSequence(noteAfter(1));
    const int start = Time::frameCount();
    step(30);
    Time::setTimeScale(0);
    step(600);
    Time::setTimeScale(1);
    // 30 frames counted before the freeze and 29 after it leave the wait one frame short of its
    // second.
    step(29);
    EXPECT_THAT(takeLog(), ::testing::Not(::testing::Contains(::testing::StartsWith("done"))));
    takeLog();
    step();
    // 30 frames, 600 frozen ones and 30 more make 660.
    EXPECT_THAT(takeLog(), ::testing::Contains("done@" + std::to_string(start + 660)));
}

// The lines of `log` that start with `prefix`.
std::vector<std::string> linesOf(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : log) {
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

// Unscaled waits count the frame time as it came, whatever the time scale and however it
// changes mid-wait; the scaled wait beside it follows the scale.
struct ScaleCase {
    float scale;
    int scaledFrames;  // when a scaled 1 s wait started with it ends; 0: not within 240 frames
};

class UnscaledWaitTest : public SequenceTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(UnscaledWaitTest, EndsAfterTheRealTimeWhateverTheScale) {
    const ScaleCase c = GetParam();
    step(7);  // start at an odd time, not at zero
    const int start = Time::frameCount();
    owner()->startSequence(noteAfterUnscaled(1));
    probe("Scaled")->startSequence(noteAfter(1));
    // Both waits spend their first 20 frames at scale 1, so the change of scale falls in the
    // middle of them.
    step(20);
    Time::setTimeScale(c.scale);
    step(220);
    // No frame is stepped between this and reading the log, so it cannot let a frozen wait finish.
    Time::setTimeScale(1);
    const std::vector<std::string> log = takeLog();
    EXPECT_THAT(linesOf(log, "unscaled"), ElementsAre("unscaled@" + std::to_string(start + 60)));
    if (c.scaledFrames) {
        EXPECT_THAT(linesOf(log, "done"), ElementsAre("done@" + std::to_string(start + c.scaledFrames)));
    } else {
        EXPECT_THAT(linesOf(log, "done"), IsEmpty()) << "frozen at time scale 0";
    }
}

// After 20 frames at scale 1, 40 frames' worth of scaled time is left. At 0.5 that takes 80
// frames, ending at 100; at 2 it takes 20, ending at 40; at 0 it never passes.
INSTANTIATE_TEST_SUITE_P(Scales, UnscaledWaitTest,
                         ::testing::Values(ScaleCase{0, 0}, ScaleCase{0.5f, 100}, ScaleCase{1, 60}, ScaleCase{2, 40}));

TEST_F(SequenceTest, UnscaledWaitOfNothingIsTheNextFrame) {
    Time::setTimeScale(0);
    const int start = Time::frameCount();
    // NaN counts as no wait at all, yet it still gives up the current frame and must not hang
    // while the scale is 0.
    owner()->startSequence(noteAfterUnscaled(std::numeric_limits<float>::quiet_NaN()));
    step(3);
    Time::setTimeScale(1);
    EXPECT_THAT(linesOf(takeLog(), "unscaled"), ElementsAre("unscaled@" + std::to_string(start + 1)));
}

struct StopCase {
    const char* what;
    void (*act)(GameObject* parent, HookProbe* owner);
};

class OwnerGoneTest : public SequenceTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(OwnerGoneTest, StopsTheSequenceForGood) {
    GameObject* parentObj = make("Parent");
    HookProbe* p = probe("P", parentObj);
    // One timed and one per-frame wait, so that both kinds are seen to stop. 0.5 s is 30 frames,
    // of which 25 are left when the owner goes.
    SequenceHandle wait = p->startSequence(noteAfter(0.5f));
    SequenceHandle frames = p->startSequence(noteEveryFrame("tick"));
    step(5);
    takeLog();
    // The action may destroy either object, so from here on they are reached only through Refs,
    // which test false once their object is gone.
    const Ref<GameObject> parentRef(parentObj), self(p->gameObject());
    GetParam().act(parentObj, p);
    // Asked before any further step: the sequences stop within the call that ended or disabled
    // their owner, not at the end of the frame.
    EXPECT_FALSE(wait.running());
    EXPECT_FALSE(frames.running());
    step(60);
    // Back on, nothing that was stopped comes back.
    if (parentRef) parentRef->SetActive(true);
    if (self) self->SetActive(true);
    step(60);
    for (const auto& line : takeLog()) {
        EXPECT_NE(line, "tick");
        EXPECT_EQ(line.rfind("done", 0), std::string::npos) << line;
    }
    // The scheduler must also have let go of the stopped sequences, not merely skip them.
    EXPECT_EQ(rt().scheduler.liveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnerGoneTest,
    ::testing::Values(StopCase{"DeactivateSelf", [](GameObject*, HookProbe* p) { p->gameObject()->SetActive(false); }},
                      StopCase{"DeactivateParent", [](GameObject* parent, HookProbe*) { parent->SetActive(false); }},
                      StopCase{"DestroyParent", [](GameObject* parent, HookProbe*) { GameObject::Destroy(parent); }},
                      StopCase{"DestroyComponent", [](GameObject*, HookProbe* p) { GameObject::Destroy(p); }},
                      StopCase{"StopAll", [](GameObject*, HookProbe* p) { p->stopAllSequences(); }}),
    [](const auto& info) { return std::string(info.param.what); });

class SelfHarmTest : public SequenceTest, public ::testing::WithParamInterface<SelfHarm> {};

TEST_P(SelfHarmTest, SequenceEndingItsOwnObjectStopsSafely) {
    HookProbe* p = owner();
    step();
    takeLog();
    SequenceHandle h = p->startSequence(harmSelf(p, GetParam()));
    // One frame to reach the harm in the later cases, and more in which a wrongly kept sequence
    // would note "resumed".
    step(3);
    std::vector<std::string> steps;
    for (const auto& line : takeLog()) {
        // Leaves out the lines of the owner's own hooks, which depend on how it was ended.
        if (line == "before" || line == "after" || line == "resumed") steps.push_back(line);
    }
    // The step in progress runs to its wait, then the sequence is gone.
    EXPECT_THAT(steps, ElementsAre("before", "after"));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(rt().scheduler.liveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfHarmTest,
                         ::testing::Values(SelfHarm::DeactivateFirst, SelfHarm::DeactivateLater, SelfHarm::DestroyFirst,
                                           SelfHarm::DestroyLater));

class AwaitChildTest : public SequenceTest, public ::testing::WithParamInterface<int> {};

TEST_P(AwaitChildTest, ParentResumesInTheFrameTheChildEnds) {
    const int frames = GetParam();
    step();
    takeLog();
    const int f = Time::frameCount();
    owner()->startSequence(parent(owner(), frames));
    step(frames + 2);
    std::vector<std::string> seq;
    for (const auto& line : takeLog()) {
        if (line.find('@') != std::string::npos) seq.push_back(line);
    }
    const std::string end = "@" + std::to_string(f + frames);
    // The parent loses no frame: with 5 child frames both ends fall in f + 5, and with 0 all four
    // lines fall in f.
    EXPECT_THAT(seq, ElementsAre("parent.begin@" + std::to_string(f), "child.begin@" + std::to_string(f),
                                 "child.end" + end, "parent.end" + end));
}

// 0: the child ends within its first step, before the parent awaits it.
INSTANTIATE_TEST_SUITE_P(ChildFrames, AwaitChildTest, ::testing::Values(0, 1, 5));

// With 0 frames the object is switched off in the child's first step, before the parent has begun
// to wait for it.
Sequence deactivateAfter(Component* self, int frames) {
    for (int i = 0; i < frames; ++i) co_await nextFrame();
    self->gameObject()->SetActive(false);
    note("child.after");
    co_await nextFrame();
    note("child.resumed");
}

Sequence awaitDeactivator(Component* self, int frames) {
    co_await self->startSequence(deactivateAfter(self, frames));
    note("parent.resumed");
}

class ChildEndsOwnerTest : public SequenceTest, public ::testing::WithParamInterface<int> {};

// The child deactivates the object that owns it and the parent awaiting it.
TEST_P(ChildEndsOwnerTest, BothStop) {
    owner()->startSequence(awaitDeactivator(owner(), GetParam()));
    step(4);
    std::vector<std::string> seq;
    for (const auto& line : takeLog()) {
        // Keeps the sequences' dotted lines and drops the hook lines that begin with the owner's
        // name.
        if (line.find('.') != std::string::npos && line.rfind("Owner.", 0) != 0) seq.push_back(line);
    }
    // The end of a child normally resumes its parent; here the parent has stopped with the same
    // owner and must stay silent.
    EXPECT_THAT(seq, ElementsAre("child.after"));
    EXPECT_EQ(rt().scheduler.liveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ChildFrames, ChildEndsOwnerTest, ::testing::Values(0, 1));

TEST_F(SequenceTest, AwaitingAStoppedSequenceGoesOn) {
    SequenceHandle c = owner()->startSequence(noteEveryFrame("tick"));
    owner()->startSequence(awaitHandle(c));
    step(2);
    takeLog();
    // Being stopped counts as an end for whoever awaits the sequence; otherwise the parent would
    // wait for ever. The check below leaves the exact frame open.
    owner()->stopSequence(c);
    step(2);
    EXPECT_THAT(takeLog(), ::testing::Contains(::testing::StartsWith("parent.end@")));
    EXPECT_EQ(rt().scheduler.liveCount(), 0u);
}

TEST_F(SequenceTest, InvokeCallsOnceAfterTheDelay) {
    step(3);
    int calls = 0;
    int calledAt = 0;
    const int start = Time::frameCount();
    owner()->invoke(
        [&] {
            ++calls;
            calledAt = Time::frameCount();
        },
        0.5f);
    // Adds 100 so that a call that was not cancelled stands out: the total would be 101 and not 1.
    SequenceHandle cancelled = owner()->invoke([&] { calls += 100; }, 0.25f);
    owner()->stopSequence(cancelled);
    step(100);
    EXPECT_EQ(calls, 1);
    // 0.5 s at 1/60 s per frame is 30 frames.
    EXPECT_EQ(calledAt, start + 30);
}

TEST_F(SequenceTest, StopAllStopsOnlyThatComponentsSequences) {
    HookProbe* a = owner();
    // A second probe on the same object, so stopping by object instead of by component would
    // silence this one too.
    auto* b = a->gameObject()->AddComponent<HookProbe>();
    a->startSequence(noteEveryFrame("a"));
    a->invoke([] { note("a.invoke"); }, 0.1f);
    b->startSequence(noteEveryFrame("b"));
    a->stopAllSequences();
    step(10);
    std::vector<std::string> ticks;
    for (const auto& line : takeLog()) {
        if (line == "a" || line == "b" || line == "a.invoke") ticks.push_back(line);
    }
    // One "b" for each of the 10 steps and none at the start. The invoke of 0.1 s would have come
    // due within them, on the sixth.
    EXPECT_EQ(ticks, std::vector<std::string>(10, "b"));
}

TEST_F(SequenceTest, InactiveObjectCannotStartOne) {
    owner()->gameObject()->SetActive(false);
    // Drops the hook lines of the deactivation, so the log below shows only whether the sequence
    // ran.
    takeLog();
    SequenceHandle h = owner()->startSequence(twoSteps());
    EXPECT_FALSE(h.running());
    // Not even the first step ran, or "a" would be here.
    EXPECT_THAT(takeLog(), IsEmpty());
}

}  // namespace
}  // namespace coretest
