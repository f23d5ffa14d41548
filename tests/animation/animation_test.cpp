// Legacy clips and the animator, stepped frame by frame at the fixed 1/60 s.

#include "platform/animation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/register_all.h"
#include "engine/animation/animation_system.h"
#include "engine/scene/scene_loader.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

namespace {

// Length of one frame in seconds, used to turn frame counts into expected clip times.
constexpr float kDt = 1.0f / 60;

// AudioSource's volume and pitch stand in for any component's float fields.
const char* kClips = R"({"clips": {
  "fade":  {"length": 0.5, "curves": [{"component": "AudioSource", "field": "volume", "keys": [[0, 1], [0.5, 0.2]]}]},
  "slide": {"length": 1, "wrap": "loop", "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]},
  "ten":   {"length": 1, "wrap": "loop", "curves": [{"property": "localPosition.x", "keys": [[0, 10], [1, 10]]}]},
  "twenty": {"length": 1, "wrap": "loop", "curves": [{"property": "localPosition.x", "keys": [[0, 20], [1, 20]]}]},
  "aim":   {"length": 2, "curves": [
     {"path": "Arm/Gun", "property": "localPosition.z", "keys": [[0, 0], [2, 4]]},
     {"path": "Arm/Gun", "property": "localEulerAngles.x", "keys": [[0, 0], [2, 30]]},
     {"path": "Arm/Missing", "property": "localPosition.y", "keys": [[0, 1]]}]}
 },
 "controllers": {"Walker": {
   "parameters": {"Walk": false, "Run": false},
   "default": "idle",
   "states": {"idle": {"clip": "ten"}, "walk": {"clip": "twenty", "speed": 2}, "run": {"clip": "slide"}, "dead": {}},
   "transitions": [
     {"from": "idle", "to": "walk", "conditions": {"Walk": true}, "duration": 0.25},
     {"from": "walk", "to": "idle", "conditions": {"Walk": false}},
     {"from": "any", "to": "run", "conditions": {"Run": true}}]}}})";

class AnimationTest : public EngineTest {
protected:
    // The base set-up runs first because the clips go into the engine's animation library and the
    // object into its world. Clips are added under the name "test.json", on top of what the
    // library already holds.
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        ASSERT_TRUE(engine::animationSystem().library().addText("test.json", kClips, &error)) << error;
        obj_ = make("Soldier");
    }
    // The clip names are filled in after the component is added. They are resolved to states when
    // the component next binds them, so a test can call Play or state straight afterwards.
    Animation* animation(std::vector<std::string> clips) {
        auto* a = obj_->AddComponent<Animation>();
        a->clips = std::move(clips);
        return a;
    }
    // Reads the local x, the one value that "slide", "ten" and "twenty" all write. The two
    // constant clips make a blend readable: 10 and 20 at equal weights give 15.
    float x() const { return obj_->transform().localPosition().x; }

    GameObject* obj_ = nullptr;
};

TEST_F(AnimationTest, OnceClipSetsAFloatFieldAndLeavesItWhereItEnded) {
    auto* source = obj_->AddComponent<AudioSource>();
    Animation* a = animation({"fade"});
    EXPECT_FLOAT_EQ(a->clipLength("fade"), 0.5f);
    // The length of an unknown name is 0, not an error.
    EXPECT_EQ(a->clipLength("nope"), 0);
    ASSERT_TRUE(a->Play("fade"));
    EXPECT_TRUE(a->isPlaying());
    step(15);  // 0.25 s: halfway from 1 to 0.2
    EXPECT_NEAR(source->volume, 0.6f, 1e-4f);
    step(15);  // the end: the last value, and the clip stops
    EXPECT_NEAR(source->volume, 0.2f, 1e-4f);
    EXPECT_FALSE(a->IsPlaying("fade"));
    EXPECT_FALSE(a->isPlaying());

    // Nothing resets it: a value written after the end stays too.
    source->volume = 0.9f;
    // Ten more frames would overwrite 0.9 if the finished clip were still being applied.
    step(10);
    EXPECT_FLOAT_EQ(source->volume, 0.9f);

    EXPECT_FALSE(a->Play("nope")) << "an unknown clip is refused";
}

TEST_F(AnimationTest, LoopWrapsAndTimeScaleZeroFreezes) {
    Animation* a = animation({"slide"});
    a->Play("slide");
    // 75 frames run past the 1 s loop, so the time wraps to 0.25 and x is a quarter of the way
    // from 0 to 10.
    step(75);  // 1.25 s
    EXPECT_NEAR(x(), 2.5f, 1e-3f);
    EXPECT_NEAR(a->state("slide")->time, 0.25f, 1e-4f);
    EXPECT_TRUE(a->IsPlaying("slide"));

    Time::setTimeScale(0);
    step(30);
    EXPECT_NEAR(x(), 2.5f, 1e-3f) << "frozen at time scale 0";
    // At half scale 30 frames add 0.25 s, which takes the clip from 0.25 to 0.5 and x to 5.
    Time::setTimeScale(0.5f);
    step(30);  // 0.25 s of game time
    EXPECT_NEAR(x(), 5, 1e-3f);

    // Speed multiplies the scaled time: 15 frames at scale 0.5 and speed -1 take 0.125 s off, so
    // the clip goes from 0.5 to 0.375 and x to 3.75.
    a->state("slide")->speed = -1;
    step(15);  // 0.125 s of game time back
    EXPECT_NEAR(x(), 3.75f, 1e-3f) << "a negative speed plays backwards";
}

// Checks the weights at the call, halfway and at the end of a fade, then interrupts one fade with
// another. The sum must stay at 1 throughout, or the blended position would drift away from the
// range of the two clips.
TEST_F(AnimationTest, CrossFadeWeightsSumToOneFromStartToEnd) {
    Animation* a = animation({"ten", "twenty"});
    a->Play("ten");
    step();
    a->CrossFade("twenty", 0.5f);
    struct Expect {
        int frames;
        float ten, twenty, x;
    } table[] = {
        {0, 1, 0, 10},        // at the call
        {15, 0.5f, 0.5f, 15}, // halfway
        {15, 0, 1, 20},       // done
    };
    // The first row steps 0 frames. Weights can be read right after the call, but x is skipped
    // there because the pose is only written when a frame runs.
    for (const Expect& e : table) {
        step(e.frames);
        const AnimationState* t = a->state("ten");
        const AnimationState* w = a->state("twenty");
        EXPECT_NEAR(t->weight, e.ten, 1e-4f) << "after " << e.frames;
        EXPECT_NEAR(w->weight, e.twenty, 1e-4f);
        EXPECT_NEAR(t->weight + w->weight, 1, 1e-5f);
        if (e.frames > 0) {
            EXPECT_NEAR(x(), e.x, 1e-3f);
        }
    }
    EXPECT_FALSE(a->IsPlaying("ten")) << "the faded-out clip stops";
    EXPECT_TRUE(a->IsPlaying("twenty"));

    // Cross-fading back from the middle of a fade keeps the sum as well.
    a->CrossFade("ten", 0.5f);
    step(15);
    // At this point the fade back is half done, with both weights near 0.5. The new 0.3 s fade
    // lasts 18 frames, so the 9 frames below stop in its middle as well.
    a->CrossFade("twenty", 0.3f);
    EXPECT_NEAR(a->state("ten")->weight + a->state("twenty")->weight, 1, 1e-5f);
    step(9);
    EXPECT_NEAR(a->state("ten")->weight + a->state("twenty")->weight, 1, 1e-4f);

    // Cross-fading to what already plays does not restart it; fade 0 is a plain play.
    const float time = a->state("twenty")->time;
    a->CrossFade("twenty");
    EXPECT_FLOAT_EQ(a->state("twenty")->time, time);
    // With no fade time the target has its full weight at once and the other clip on the layer
    // stops, without a frame being stepped.
    a->CrossFade("ten", 0);
    EXPECT_FLOAT_EQ(a->state("ten")->weight, 1);
    EXPECT_FALSE(a->IsPlaying("twenty"));
}

TEST_F(AnimationTest, HigherLayerOverridesALowerOneByItsWeight) {
    Animation* a = animation({"ten", "twenty"});
    // The layer is set before Play, since playing a clip stops the others on its own layer. Left
    // on layer 0, "twenty" would end "ten".
    a->state("twenty")->layer = 1;
    a->Play("ten");
    a->Play("twenty");  // another layer: "ten" keeps playing
    step();
    EXPECT_TRUE(a->IsPlaying("ten"));
    EXPECT_NEAR(x(), 20, 1e-4f);
    // The weight and its fade target are set together, so the weight is already where a fade would
    // take it and holds over the next step. The upper layer then gives half and the lower one the
    // rest: 20 * 0.5 + 10 * 0.5 = 15.
    a->state("twenty")->weight = 0.5f;
    a->state("twenty")->fadeTarget = 0.5f;
    step();
    EXPECT_NEAR(x(), 15, 1e-4f);
    // With the upper layer stopped, "ten" shows through again at full strength, having played on
    // underneath.
    a->Stop("twenty");
    step();
    EXPECT_NEAR(x(), 10, 1e-4f);
    // Without a name, Stop ends every clip on the component.
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
}

// Curve paths start from the object that holds the Animation, so "Arm/Gun" is its grandchild. The
// "Arm/Missing" curve finds no object and must not keep the other curves from playing.
TEST_F(AnimationTest, ChildAnimatedByPathAndAMissingOneIgnored) {
    GameObject* arm = make("Arm", obj_);
    GameObject* gun = make("Gun", arm);
    // Non-zero x and y show that a curve on z leaves the other axes as they were.
    gun->transform().setLocalPosition({1, 2, 0});
    obj_->transform().setPosition({100, 0, 0});
    Animation* a = animation({"aim"});
    a->Play("aim");
    // Halfway through the 2 s clip, z is half of 4 and the x angle half of 30.
    step(60);  // 1 s of 2
    EXPECT_NEAR(gun->transform().localPosition().z, 2, 1e-3f);
    EXPECT_FLOAT_EQ(gun->transform().localPosition().x, 1) << "only the animated axis changes";
    EXPECT_FLOAT_EQ(gun->transform().localPosition().y, 2);
    EXPECT_NEAR(gun->transform().localEulerAngles().x, 15, 1e-2f);
    EXPECT_FLOAT_EQ(obj_->transform().position().x, 100) << "the animated object itself is untouched";
}

TEST_F(AnimationTest, PlaysAutomaticallyFromTheSceneAndReportsUnknownClips) {
    engine::SceneDesc desc;
    std::string error;
    // A name that is no clip asset is refused at load, naming file, object and field.
    const struct {
        const char* fields;
        const char* error;
    } refused[] = {
        {R"({"clips": ["slide", "lost"], "clip": "slide"})", R"(field "clips": unknown animation clip "lost")"},
        {R"({"clips": ["slide"], "clip": "nope"})", R"(field "clip": unknown animation clip "nope")"},
    };
    for (const auto& c : refused) {
        // Each row is wrapped in the smallest scene that can hold it, one object with one
        // component, so the expected error can be compared in full and not just searched for.
        const std::string text = std::string(R"({"objects": [{"name": "Door", "components": [{"type": "Animation", "fields": )") +
                                 c.fields + "}]}]}";
        EXPECT_FALSE(engine::SceneLoader::parseText("a.json", text, rt().assets, desc, &error)) << c.fields;
        EXPECT_EQ(error, std::string(R"(a.json: object "Door": component "Animation": )") + c.error);
    }
    // Drops whatever the refused parses may have left in the description before the good scene is
    // read into it.
    desc = {};
    ASSERT_TRUE(engine::SceneLoader::parseText("a.json", R"({"objects": [{"name": "Door", "components": [
        {"type": "Animation", "fields": {"clips": ["slide"], "clip": "slide"}}]}]})",
                                               rt().assets, desc, &error))
        << error;
    engine::SceneLoader::instantiate(desc, rt().world);
    GameObject* door = rt().world.find("Door");
    auto* a = door->GetComponent<Animation>();
    // Nobody called Play: the `clip` field of the scene is enough to start the clip when the scene
    // is instantiated.
    EXPECT_TRUE(a->IsPlaying("slide"));
    step(30);
    EXPECT_NEAR(door->transform().localPosition().x, 5, 1e-3f);
    // Names that code gives are checked when the component next binds them.
    a->clips.push_back("lost");
    // Asking for the states triggers the binding. The unknown name gets a log line and no state,
    // so only "slide" is counted.
    EXPECT_EQ(a->states().size(), 1u);
    EXPECT_TRUE(rt().log.contains("Animation on \"Door\": unknown clip \"lost\""));

    // Switched off, it stops; switched on again, it plays from the start.
    door->SetActive(false);
    EXPECT_FALSE(a->isPlaying());
    door->SetActive(true);
    EXPECT_NEAR(a->state("slide")->time, 0, 1e-6f);
}

// Animation runs after every Update and before LateUpdate, in the same frame.
struct PoseProbe : Component {
    Animation* anim = nullptr;
    float seenInLate = -1;
    void Update() override {
        if (Time::frameCount() == 3) anim->Play("slide");
    }
    void LateUpdate() override { seenInLate = transform().localPosition().x; }
};

TEST_F(AnimationTest, EvaluatedAfterUpdateBeforeLateUpdate) {
    Animation* a = animation({"slide"});
    auto* probe = obj_->AddComponent<PoseProbe>();
    probe->anim = a;
    // Two frames pass before the probe calls Play, so x is still 0. The third frame is the one
    // that matters.
    step(2);
    EXPECT_FLOAT_EQ(probe->seenInLate, 0);
    step();
    // "slide" moves 10 units a second, so one frame is worth about 0.167. The clip therefore
    // advances in the very frame that started it. A pose written after LateUpdate would still read
    // 0 here.
    EXPECT_NEAR(probe->seenInLate, 10 * kDt, 1e-5f) << "played in Update, posed before LateUpdate";
}

// Runs the "Walker" controller on the same object. Its idle and walk states use the constant
// clips, so x tells directly which state is in force and how far a blend has gone.
class AnimatorTest : public AnimationTest {
protected:
    Animator* animator() {
        auto* a = obj_->AddComponent<Animator>();
        a->controller = "Walker";
        return a;
    }
};

TEST_F(AnimatorTest, BooleanTakesTheTransitionAndNotBefore) {
    Animator* a = animator();
    // The default state is in place before any frame has been stepped.
    EXPECT_EQ(a->currentStateName(), "idle");
    step(10);
    EXPECT_EQ(a->currentStateName(), "idle");
    EXPECT_NEAR(x(), 10, 1e-4f);
    EXPECT_NEAR(a->currentNormalizedTime(), 10 * kDt, 1e-5f);

    a->SetBool("Walk", true);
    // The new value can be read at once, but transitions are only looked at when the animator is
    // evaluated, which takes a step.
    EXPECT_TRUE(a->GetBool("Walk"));
    EXPECT_EQ(a->currentStateName(), "idle") << "nothing happens before the next evaluation";
    step();
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->nextStateName(), "walk");
    // The frame that starts the transition already counts as the first of the blend, so 1 + 6 = 7
    // of 15 frames are done and x is 10 + 10 * 7 / 15, about 14.67.
    step(6);  // 7 of the 15 frames of the 0.25 s blend
    EXPECT_NEAR(x(), 10 + 10 * 7.0f / 15, 1e-3f);
    step(8);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->currentStateName(), "walk");
    EXPECT_NEAR(x(), 20, 1e-4f);
    // walk runs at speed 2 on a 1 s clip: 15 frames of blend then 0 more.
    EXPECT_NEAR(a->currentNormalizedTime(), 0.5f, 1e-4f);

    // A zero-length transition lands in the same frame; any-state ones apply from anywhere.
    a->SetBool("Walk", false);
    step();
    EXPECT_EQ(a->currentStateName(), "idle");
    a->SetBool("Run", true);
    step();
    EXPECT_EQ(a->currentStateName(), "run");
    // Run stays true, so the any-state rule still matches on each frame. Taking it again would
    // restart the state over and over.
    step(5);
    EXPECT_EQ(a->currentStateName(), "run") << "no transition to the state already playing";

    a->SetBool("Fly", true);
    EXPECT_FALSE(a->GetBool("Fly")) << "an unknown parameter is ignored";
}

TEST_F(AnimatorTest, CrossFadeAndPlayByStateName) {
    Animator* a = animator();
    step();
    // The fade length is a fraction of the current state's length, not seconds. With a 1 s clip
    // that makes 30 frames, so 15 of them give equal parts of 10 and 20.
    a->CrossFade("walk", 0.5f);  // half of idle's 1 s
    EXPECT_EQ(a->nextStateName(), "walk");
    step(15);
    EXPECT_NEAR(x(), 15, 1e-3f);
    // The second call falls in the middle of the fade. If it restarted the fade, the 15 frames
    // below would not be enough to finish it.
    a->CrossFade("walk", 0.5f);  // already fading in: carries on
    step(15);
    EXPECT_EQ(a->currentStateName(), "walk");
    EXPECT_FALSE(a->IsInTransition());

    // The last argument is the start point as a fraction of the state: 0.5 of "slide" is x = 5.
    // The following step adds one frame of movement, 10 * kDt.
    a->Play("run", -1, 0.5f);
    EXPECT_EQ(a->currentStateName(), "run");
    EXPECT_NEAR(a->currentNormalizedTime(), 0.5f, 1e-6f);
    step();
    EXPECT_NEAR(x(), 5 + 10 * kDt, 1e-3f);

    a->Play("dead");
    // "dead" has no clip, so its time runs on an assumed length of 1 s and 30 frames bring it to
    // 0.5, while x keeps the last value "slide" wrote.
    step(30);
    EXPECT_EQ(a->currentStateName(), "dead");
    EXPECT_NEAR(a->currentNormalizedTime(), 0.5f, 1e-4f) << "an empty state lasts 1 s";
    EXPECT_NEAR(x(), 5 + 10 * kDt, 1e-3f) << "an empty state leaves the pose alone";

    a->Play("nowhere");
    // The state exists but layer 2 does not, so this call too leaves "dead" playing.
    a->Play("run", 2);
    EXPECT_EQ(a->currentStateName(), "dead") << "unknown states and layers are ignored";
}

// Each row breaks one rule of the clip or controller format. Messages are searched for, not
// compared whole, so a row needs to give only the part that names the culprit.
TEST(AnimationClips, BrokenDataIsRefusedNamingFileClipAndField) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"clips": {"kick": {"length": 1, "curves": [{"component": "AudioSource", "field": "loud", "keys": [[0, 1]]}]}}})",
         "x.json: clip \"kick\": curve 0: field \"AudioSource.loud\" does not exist"},
        {R"({"clips": {"kick": {"length": 1, "curves": [{"component": "AudioSource", "field": "loop", "keys": [[0, 1]]}]}}})",
         "x.json: clip \"kick\": curve 0: field \"AudioSource.loop\" is not a float"},
        {R"({"clips": {"kick": {"length": 1, "curves": [{"component": "Nope", "field": "x", "keys": [[0, 1]]}]}}})",
         "field \"Nope.x\": unknown component type"},
        {R"({"clips": {"kick": {"length": 1, "curves": [{"property": "localScale.x", "keys": [[0, 1]]}]}}})",
         "clip \"kick\": curve 0: field \"property\""},
        {R"({"clips": {"kick": {"length": 1, "curves": [{"property": "localPosition.x", "keys": [[0.5, 1], [0.5, 2]]}]}}})",
         "times must rise"},
        {R"({"clips": {"kick": {"length": 1, "curves": [{"property": "localPosition.x", "keys": [[2, 1]]}]}}})",
         "outside the clip"},
        {R"({"clips": {"kick": {"length": 1, "wrap": "bounce"}}})", "clip \"kick\": field \"wrap\""},
        {R"({"clips": {"kick": {"length": 0}}})", "clip \"kick\": field \"length\""},
        {R"({"clips": {"ten": {"length": 1}}})", "clip \"ten\" is defined twice"},
        {R"({"controllers": {"C": {"default": "a", "states": {"a": {"clip": "gone"}}}}})",
         "controller \"C\": state \"a\": field \"clip\": unknown clip \"gone\""},
        {R"({"controllers": {"C": {"default": "b", "states": {"a": {}}}}})", "controller \"C\": field \"default\""},
        {R"({"controllers": {"C": {"default": "a", "states": {"a": {}},
            "transitions": [{"from": "any", "to": "a", "conditions": {"Jump": true}}]}}})",
         "transition 0: condition on \"Jump\""},
        {"[1, 2]", "x.json: not a JSON object"},
    };
    registerAllTypes();  // the curves name registered component types
    for (const Case& c : cases) {
        // Every case gets its own library, already holding "ten". That gives the duplicate-name
        // row something to collide with and lets the end of the loop check that a refusal leaves
        // earlier clips alone.
        engine::AnimationLibrary lib;
        std::string error;
        ASSERT_TRUE(lib.addText("base.json", R"({"clips": {"ten": {"length": 1}}})", &error)) << error;
        EXPECT_FALSE(lib.addText("x.json", c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(lib.clip("kick"), nullptr) << "a refused file adds nothing";
        EXPECT_NE(lib.clip("ten"), nullptr) << "and keeps what was there";
    }
}

// A folder's files are checked together: a controller may use a clip of a later file, and
// one broken file keeps the whole folder out.
TEST(AnimationClips, FolderLoadsAsOneAndSmoothCurvesEaseBetweenKeys) {
    registerAllTypes();
    std::string made = (std::filesystem::temp_directory_path() / "commando-anim-XXXXXX").string();
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    // The controller is in a.json and its clip in b.json, so reading the files in name order meets
    // the reference before the clip is defined.
    std::ofstream(made + "/a.json") << R"({"controllers": {"C": {"default": "s", "states": {"s": {"clip": "bob"}}}}})";
    std::ofstream(made + "/b.json")
        << R"({"clips": {"bob": {"length": 2, "curves": [{"property": "localPosition.y", "smooth": true,
              "keys": [[0, 0], [1, 1], [2, 0]]}]}}})";
    engine::AnimationLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.loadDir(made, &error)) << error;
    ASSERT_NE(lib.controller("C"), nullptr);
    const AnimationClip* bob = lib.clip("bob");
    // The state points at the library's own clip object, not just at one of the same name.
    ASSERT_EQ(lib.controller("C")->states[0].clip, bob);
    const AnimationCurve& curve = bob->curves[0];
    EXPECT_FLOAT_EQ(curve.sample(1), 1);
    // The curve is flat at both keys, so between 0 and 1 it follows 3t^2 - 2t^3. At 0.25 that is
    // 0.1875 - 0.03125 = 0.15625, where a straight line would give 0.25. The keys are symmetrical,
    // so 1.75 gives the same value.
    EXPECT_FLOAT_EQ(curve.sample(0.25f), 0.15625f) << "eases out of a flat key, unlike a straight line";
    EXPECT_FLOAT_EQ(curve.sample(1.75f), 0.15625f);
    EXPECT_FLOAT_EQ(curve.sample(-1), 0) << "held before the first key";

    std::ofstream(made + "/c.json") << R"({"clips": {"bad": {"length": -1}}})";
    // A second, empty library is needed, as the first one already holds the controller. With
    // c.json broken, even the valid a.json and b.json must add nothing.
    engine::AnimationLibrary again;
    EXPECT_FALSE(again.loadDir(made, &error));
    EXPECT_NE(error.find("c.json: clip \"bad\""), std::string::npos) << error;
    EXPECT_EQ(again.controller("C"), nullptr);
    std::filesystem::remove_all(made);
}

TEST_F(AnimatorTest, ContentControllerLoadsWithTheGame) {
    const AnimatorController* soldier = engine::animationSystem().library().controller("Soldier");
    ASSERT_NE(soldier, nullptr);
    // Parameters and states are looked up by index, and a name that is found has an index of 0 or
    // more. "Soldier" is not among the test clips above, so it has to come from the content the
    // fixture's game has loaded.
    for (const char* p : {"Idle", "Walk", "Run"}) EXPECT_GE(soldier->parameter(p), 0) << p;
    for (const char* s : {"idle", "walk", "run"}) EXPECT_GE(soldier->state(s), 0) << s;
}

}  // namespace
