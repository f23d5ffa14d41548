// The options and keys pages through the real binary: set on the page or in the store, seen
// in the engine, and still there when the game starts again on the same preference file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/scenario_fixture.h"

namespace {

using nlohmann::json;

// Plays scripts of automation lines to the real game and checks the answers, mostly by their
// position in the script. Each call of play starts the game anew on the same preference file, so
// two calls in one test amount to a restart, and what the first stored is what the second begins
// with. The tests follow a value from the page or the store to the engine's applied value, the
// page's text and the log, and do the same for key bindings, the weapon wheel and the music
// switch.
class OptionsTest : public ScenarioTest {
protected:
    // Runs the lines and returns their answers, each of which must be ok.
    std::vector<json> play(const std::vector<std::string>& script) {
        // Answer i belongs to script line i. The checks here are EXPECTs because a function that
        // returns a value cannot use ASSERT, so a run that broke off still returns a short list;
        // tests that index far into it assert its size first.
        GameRun r = run(script);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.lines.size(), script.size()) << r.err;
        std::vector<json> a = answers(r);
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]["ok"], true) << script[i] << " -> " << r.lines[i];
        return a;
    }
    static std::string tap(const std::string& path) { return json{{"op", "tap"}, {"path", path}}.dump(); }
    static std::string object(const std::string& path) { return json{{"op", "object"}, {"path", path}}.dump(); }
    // One half of a key stroke: a script needs the line with down true and then the one with down
    // false, or the key stays held.
    static std::string press(const std::string& key, bool down) {
        return json{{"op", down ? "press" : "release"}, {"key", key}}.dump();
    }
};

const std::string kOptions = R"({"op":"options"})";
const std::string kBindings = R"({"op":"bindings"})";
const std::string kStep = R"({"op":"step","frames":2})";
const std::string kLog = R"({"op":"log"})";

TEST_F(OptionsTest, EachOptionSetOnThePageIsAppliedAndRestoredAfterARestart) {
    struct Case {
        std::string row;      // the row under Canvas/ and its key after "options."
        // Decides how the row is worked: a number is sent to its slider and presses is ignored,
        // while null means its switch is tapped presses times.
        json slider;          // a value for its slider, or null: its button is pressed
        int presses;          // for a button
        double stored;        // what the store then holds
        std::string applied;  // the engine's own value of it, in the options answer, if any
        std::string shown;    // the row's value text
    };
    // The button rows depend on the defaults they start from. Vibration begins on, so one press
    // stores 0; the quality goes from high past low to medium in two presses and stores 1. The
    // slider value 80.4 shows the rounding: 80 is stored and shown.
    const std::vector<Case> cases = {
        {"masterVolume", 0.25, 0, 0.25, "masterVolume", "25%"},
        {"musicVolume", 0.4, 0, 0.4, "musicVolume", "40%"},
        {"effectsVolume", 0.7, 0, 0.7, "effectsVolume", "70%"},
        {"touchLookSpeed", 2.0, 0, 2.0, "", "x2.00"},
        {"mouseLookSpeed", 0.5, 0, 0.5, "", "x0.50"},
        {"gamepadLookSpeed", 1.5, 0, 1.5, "", "x1.50"},
        {"fieldOfView", 80.4, 0, 80, "", "80"},  // whole degrees
        {"invertLook", nullptr, 1, 1, "", "On"},
        {"graphicsQuality", nullptr, 2, 1, "", "Medium"},  // high, low, medium
        {"showFps", nullptr, 1, 1, "", "On"},
        {"vibration", nullptr, 1, 0, "", "Off"},
    };
    std::vector<std::string> script = {R"({"op":"load","scene":"Options"})", kStep};
    for (const Case& c : cases) {
        const std::string row = "Canvas/" + c.row;
        if (c.slider.is_null()) {
            for (int i = 0; i < c.presses; ++i) script.push_back(tap(row + "/Switch"));
        } else {
            script.push_back(json{{"op", "slider"}, {"path", row + "/Slider"}, {"value", c.slider}}.dump());
        }
    }
    script.push_back(kStep);
    script.push_back(kOptions);
    script.push_back(R"({"op":"quit"})");
    std::vector<json> a = play(script);
    ASSERT_FALSE(a.empty());
    // The last answer is the one to quit, so the options are in the one before it.
    const json& set = a[a.size() - 2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Compared with a small tolerance, since values such as 0.4 and 0.7 have no exact binary
        // form.
        EXPECT_NEAR(set["options"]["options." + c.row].get<double>(), c.stored, 1e-6);
        if (!c.applied.empty()) {
            EXPECT_NEAR(set["applied"][c.applied].get<double>(), c.stored, 1e-6);
        }
    }

    // The next start reads them back: the page shows them and the engine has them.
    std::vector<std::string> again = {R"({"op":"load","scene":"Options"})", kStep, kOptions};
    // A switch shows its value in its own caption, a slider row in a separate Value text. Three
    // lines come before these requests, so the text of case i is answer 3 + i.
    for (const Case& c : cases) {
        again.push_back(object("Canvas/" + c.row + (c.slider.is_null() ? "/Switch/Caption" : "/Value")));
    }
    a = play(again);
    ASSERT_EQ(a.size(), 3 + cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.row);
        EXPECT_NEAR(a[2]["options"]["options." + c.row].get<double>(), c.stored, 1e-6);
        if (!c.applied.empty()) {
            EXPECT_NEAR(a[2]["applied"][c.applied].get<double>(), c.stored, 1e-6);
        }
        EXPECT_EQ(a[3 + i]["text"], c.shown);
    }
}

TEST_F(OptionsTest, TheLookSpeedsInvertAndFieldOfViewActInALevel) {
    // The same drag on the look area with the stored options of each case.
    struct Case {
        double touchSpeed, invert, fov;
    };
    // Sets all three options before the level loads, so the second call keeps nothing of the first
    // one's values. Answers 4 and 6 hold the player before and after the drag, 7 the camera at
    // rest, and 9 the camera after the Aim key was held for 90 frames.
    auto level = [&](const Case& c) {
        json set = {{"options.touchLookSpeed", c.touchSpeed}, {"options.invertLook", c.invert}, {"options.fieldOfView", c.fov}};
        return play({json{{"op", "options"}, {"set", set}}.dump(),
                     R"({"op":"statics","set":{"LevelSelection.Gareen":1}})", R"({"op":"load","scene":"lv-1"})",
                     R"({"op":"step","frames":30})", R"({"op":"player"})",
                     R"({"op":"drag","path":"LookArea","dx":60,"dy":40,"steps":4})", R"({"op":"player"})", kOptions,
                     R"({"op":"key","key":"Aim","frames":90})", kOptions});
    };
    // The turn between the two player answers, brought into -180..180 so that crossing the zero
    // mark does not spoil it: from 350 to 10 the plain difference is -340, which becomes 20.
    auto turned = [](const std::vector<json>& a, int axis) {
        double d = a[6]["rotation"][axis].get<double>() - a[4]["rotation"][axis].get<double>();
        while (d > 180) d -= 360;
        while (d < -180) d += 360;
        return d;
    };
    const auto plain = level({1, 0, 60});
    // Differs from the plain run in all three options at once. The wider view must not leak into
    // the look speed, or the yaw would not come out at twice the plain one.
    const auto fast = level({2, 1, 90});
    ASSERT_EQ(plain.size(), 10u);
    ASSERT_EQ(fast.size(), 10u);
    // A drag that turned nothing would meet the yaw check below as well, since 0 is twice 0.
    ASSERT_GT(std::abs(turned(plain, 0)), 1.0);
    EXPECT_NEAR(turned(fast, 0), 2 * turned(plain, 0), 0.05) << "twice the yaw";
    EXPECT_NEAR(turned(fast, 1), -2 * turned(plain, 1), 0.05) << "the pitch inverted, twice as far";
    EXPECT_NEAR(plain[7]["applied"]["cameraFieldOfView"].get<double>(), 60, 1e-4);
    EXPECT_NEAR(fast[7]["applied"]["cameraFieldOfView"].get<double>(), 90, 1e-4);
    // The sights magnify as before: 40 of 60 degrees, 60 of 90.
    EXPECT_NEAR(plain[9]["applied"]["cameraFieldOfView"].get<double>(), 40, 1e-3);
    EXPECT_NEAR(fast[9]["applied"]["cameraFieldOfView"].get<double>(), 60, 1e-3);
}

TEST_F(OptionsTest, BadStoredValuesClampOrFallBackWithOneLogLineEach) {
    // The bad values are written straight to the store while the game runs, past the limits of the
    // page. Options and bindings are then read more than once, with 30 frames in between, so that
    // a complaint repeated on each read or frame would show in the later logs.
    const auto a = play({
        R"({"op":"prefs","set":{"float":{"options.masterVolume":7,"options.fieldOfView":-3},"int":{"options.invertLook":1,"keys.Jump":999,"keys.Crouch":-7}}})",
        kStep, kLog, kOptions, R"({"op":"step","frames":30})", kOptions, kBindings, kLog, kBindings, kLog});
    ASSERT_EQ(a.size(), 10u);
    const json& o = a[3]["options"];
    EXPECT_EQ(o["options.masterVolume"], 1.0);
    EXPECT_EQ(o["options.fieldOfView"], 60.0);
    EXPECT_EQ(o["options.invertLook"], 0.0) << "an integer is not a stored option: the default";
    EXPECT_EQ(a[3]["applied"]["masterVolume"], 1.0);
    auto count = [](const json& lines, const std::string& what) {
        int n = 0;
        for (const auto& l : lines) n += l["text"].get<std::string>().find(what) != std::string::npos;
        return n;
    };
    std::vector<json> lines;
    // The three log answers are joined before counting. A count of 1 therefore means that the line
    // came once in the whole run and that a later log answer does not give it again.
    for (int i : {2, 7, 9}) {
        for (const auto& l : a[i]["lines"]) lines.push_back(l);
    }
    const json all = lines;
    // Two rules meet here. A number outside the range goes to its nearer end, 7 to 1 and -3 to 60,
    // while a value of the wrong type or a number that names no key is dropped for the default.
    EXPECT_EQ(count(all, "\"options.masterVolume\": the stored value 7 is outside 0..1; using 1"), 1) << all;
    EXPECT_EQ(count(all, "\"options.fieldOfView\": the stored value -3 is outside 60..100; using 60"), 1) << all;
    EXPECT_EQ(count(all, "\"options.invertLook\": the stored value is not a number; using the default 0"), 1) << all;
    EXPECT_EQ(count(all, "\"keys.Jump\": the stored value names no key; using the default Space"), 1) << all;
    EXPECT_EQ(count(all, "\"keys.Crouch\": the stored value names no key; using the default C"), 1) << all;
    EXPECT_EQ(a[6]["bindings"]["Jump"], "Space");
    EXPECT_EQ(a[6]["bindings"]["Crouch"], "C");
    // Nothing was overwritten: the player's file still holds what it held.
    const auto kept = play({R"({"op":"prefs"})"});
    EXPECT_EQ(kept[0]["float"]["options.masterVolume"], 7.0);
    EXPECT_EQ(kept[0]["int"]["keys.Jump"], 999);
}

TEST_F(OptionsTest, AKeyTakenFromAnotherActionLeavesItUnboundAndMarkedUntilTheReset) {
    // Steps follow the taps and key strokes so the page has taken them before it is asked. Answers
    // 4 and 5 show the row waiting for a key, 9 to 13 the state after Space went to Crouch, and 18
    // the state after Escape.
    const std::vector<std::string> rebind = {
        R"({"op":"load","scene":"Keys"})", kStep,
        tap("Canvas/Crouch"), kStep, object("Canvas/Crouch/Caption"), object("Canvas/status"),
        press("Space", true), press("Space", false), kStep,
        kBindings, object("Canvas/Jump/Caption"), object("Canvas/Jump"), object("Canvas/Crouch"),
        object("Canvas/status"),
        // Escape lets a waiting row go without binding anything.
        tap("Canvas/Fire"), press("Escape", true), press("Escape", false), kStep, kBindings};
    auto a = play(rebind);
    ASSERT_EQ(a.size(), rebind.size());
    EXPECT_EQ(a[4]["text"], "Crouch: press a key");
    EXPECT_EQ(a[5]["text"], "Press a key for Crouch (Escape cancels)");
    EXPECT_EQ(a[9]["bindings"]["Crouch"], "Space");
    // A key serves one action at a time, and the loser is not given the winner's old key: Jump
    // ends with null, not with C.
    EXPECT_EQ(a[9]["bindings"]["Jump"], nullptr);
    EXPECT_EQ(a[9]["lastDisplaced"], "Jump");
    EXPECT_EQ(a[10]["text"], "Jump: no key");
    EXPECT_NE(a[11]["color"], a[12]["color"]) << "the unbound and the new binding are marked apart";
    EXPECT_NE(a[12]["color"], json::array({0.86, 0.55, 0.16, 1.0}));
    EXPECT_EQ(a[13]["text"], "Space taken from Jump; Jump has no key");
    EXPECT_EQ(a[18]["bindings"]["Fire"], "MouseLeft");
    // Null means no row is waiting any more, so the next key pressed would not be taken as a
    // binding.
    EXPECT_EQ(a[18]["capturing"], nullptr);

    // After a restart Space crouches in a level and nothing jumps.
    a = play({kBindings, R"({"op":"statics","set":{"LevelSelection.Gareen":1}})", R"({"op":"load","scene":"lv-1"})",
              R"({"op":"step","frames":30})", press("Space", true), kStep, press("Space", false), kStep,
              R"({"op":"player"})"});
    EXPECT_EQ(a[0]["bindings"]["Crouch"], "Space");
    EXPECT_EQ(a[0]["bindings"]["Jump"], nullptr);
    // Read two frames after Space was released, so the crouch has to outlast the key.
    EXPECT_EQ(a[8]["crouched"], true);

    // The reset gives every action its own key again, and that holds after a restart too.
    a = play({R"({"op":"load","scene":"Keys"})", kStep, tap("Canvas/resetKeys"), kStep, object("Canvas/Jump/Caption")});
    EXPECT_EQ(a[4]["text"], "Jump: Space");
    a = play({kBindings});
    EXPECT_EQ(a[0]["bindings"]["Jump"], "Space");
    EXPECT_EQ(a[0]["bindings"]["Crouch"], "C");
    // These three were not rebound in this test; they show that the reset leaves untouched actions
    // on their own keys.
    EXPECT_EQ(a[0]["bindings"]["Grenade"], "G");
    EXPECT_EQ(a[0]["bindings"]["Melee"], "V");
    EXPECT_EQ(a[0]["bindings"]["NextWeapon"], "WheelDown");
}

TEST_F(OptionsTest, TheWheelSwitchesWeaponsBothWays) {
    // A notch of the wheel is sent as a press and a release, like a key. The 40 frames after each
    // give the weapon change time to finish before the player is read.
    const auto a = play({R"({"op":"statics","set":{"LevelSelection.Gareen":1}})", R"({"op":"load","scene":"lv-1"})",
                         R"({"op":"step","frames":30})", R"({"op":"player"})", press("WheelDown", true),
                         press("WheelDown", false), R"({"op":"step","frames":40})", R"({"op":"player"})",
                         press("WheelUp", true), press("WheelUp", false), R"({"op":"step","frames":40})",
                         R"({"op":"player"})"});
    ASSERT_EQ(a.size(), 12u);
    const json first = a[3]["weapon"];
    EXPECT_NE(a[7]["weapon"], first);
    // A notch up undoes a notch down, so the weapon is the one held at the start.
    EXPECT_EQ(a[11]["weapon"], first);
}

TEST_F(OptionsTest, TheMusicSwitchStillMutesBesideTheVolumes) {
    const auto a = play({R"({"op":"options","set":{"options.masterVolume":0.5,"options.musicVolume":0.3}})", kStep,
                         R"({"op":"load","scene":"Startmenu"})", kStep, tap("Canvas/Menu/buttons/setting"),
                         tap("Canvas/settingPanel/ToggleMusic"), kStep, kOptions,
                         tap("Canvas/settingPanel/ToggleMusic"), kStep, kOptions});
    ASSERT_EQ(a.size(), 11u);
    // The switch works on the listener's volume alone. Master and music keep the 0.5 and 0.3 set
    // at the start, so switching the music back on needs no stored copy of them and the listener
    // returns to 1.
    EXPECT_EQ(a[7]["applied"]["listenerVolume"], 0.0);
    EXPECT_EQ(a[7]["applied"]["masterVolume"], 0.5);
    EXPECT_NEAR(a[7]["applied"]["musicVolume"].get<double>(), 0.3, 1e-6);
    EXPECT_EQ(a[10]["applied"]["listenerVolume"], 1.0);
    EXPECT_EQ(a[10]["applied"]["masterVolume"], 0.5);
}

}  // namespace
