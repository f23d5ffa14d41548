// The automation protocol in-process, on a small build of its own: answer shapes, the
// refusal of every bad argument, `wait` in unscaled time and `load` only when it loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "app/autoplay_bot.h"
#include "app/recorder.h"
#include "engine/prefs/prefs_store.h"
#include "kit/control_input.h"
#include "platform/time.h"
#include "shop/gun_selection.h"
#include "support/engine_fixture.h"

namespace {

using nlohmann::json;
using namespace std::string_literals;

// Each test gets a two-scene build of its own in a temporary directory, with Alpha loaded, and
// talks to Automation only through text lines, as an outside client would. The scene text below
// holds the numbers that the tables in the tests expect, so a changed position, size or name there
// must be followed through those tables.
class AutomationTest : public EngineTest {
protected:
    // The order matters: the base class comes first because the rest uses tempDir() and rt(), the
    // files must be on disk before the build list is read, and the automation is built last, when
    // Alpha is already the current scene.
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = tempDir() + "/content";
        std::filesystem::create_directories(dir_ + "/scenes");
        write("build.json", R"({"scenes": ["Alpha", "Beta"]})");
        // Most objects are here for one kind of answer: Ball has a Rigidbody for the velocity,
        // Dancer both animation components, Bar an Image and Knob a Slider. Corner, Middle, Grown
        // and Turned differ in pivot, position, scale and rotation, so that each puts another part
        // of the rect calculation to the test. Thing has no component at all and shows the plain
        // answer.
        write("scenes/Alpha.json", R"({"sky": "skybox15", "objects": [
            {"name": "Thing", "position": [1, 2, 3]},
            {"name": "Ball", "position": [0, 10, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]},
            {"name": "Dancer", "components": [{"type": "Animation"}, {"type": "Animator"}]},
            {"name": "Canvas", "children": [
              {"name": "Label", "components": [{"type": "RectTransform", "fields": {"size": [10, 10]}},
                                               {"type": "Text", "fields": {"text": "hi"}}]},
              {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"fillAmount": 0.25}}]},
              {"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Slider", "fields": {"value": 0.5}}]},
              {"name": "Corner", "components": [{"type": "RectTransform", "fields": {"size": [200, 100], "pivot": [0, 0]}}]},
              {"name": "Middle", "position": [640, 360, 0], "components": [{"type": "RectTransform", "fields": {"size": [100, 50]}}]},
              {"name": "Grown", "position": [100, 100, 0], "scale": [2, 3, 1],
               "components": [{"type": "RectTransform", "fields": {"size": [40, 20]}}]},
              {"name": "Turned", "position": [300, 200, 0], "rotation": [0, 0, 45],
               "components": [{"type": "RectTransform", "fields": {"size": [100, 100]}}]}]}]})");
        write("scenes/Beta.json", R"({"objects": [{"name": "Other"}]})");
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // an automation_ that was not filled.
        ASSERT_TRUE(rt().scenes.loadBuildList(dir_, &error)) << error;
        load("Alpha");
        automation_.emplace(rt());
    }
    // The stream is a temporary, closed at the end of the statement, so the whole text is in the
    // file before the next call reads it. Writing a file again replaces it, which the load test
    // uses to break a scene.
    void write(const std::string& file, const std::string& text) { std::ofstream(dir_ + "/" + file) << text; }
    // An answer that is not valid JSON makes parse throw, which fails the test without a check of
    // its own.
    json ask(const std::string& line) { return json::parse(automation_->handleLine(line)); }
    bool finished() const { return automation_->finished(); }
    // Automation takes a function and not a size. The lambda holds copies of w and h because it is
    // called after this method has returned. The size stays in force for the rest of the test, so
    // a table that starts headless needs its headless rows first.
    void setWindowSize(int w, int h) { automation_->setWindowSize([w, h] { return std::pair<int, int>(w, h); }); }

    std::string dir_;

private:
    // Optional, because it needs the runtime with its scene loaded, which is not there yet when
    // the fixture object is constructed. SetUp fills it.
    std::optional<Automation> automation_;
};

// Gives the names alone, as a set, so two answers can be compared for exactly the same fields
// whatever their order and values.
std::set<std::string> keysOf(const json& answer) {
    std::set<std::string> keys;
    for (const auto& [k, v] : answer.items()) keys.insert(k);
    return keys;
}

// Compares whole key sets, so a field too many fails just as a missing one does. A client can then
// tell from the presence of a key what an object has.
TEST_F(AutomationTest, ObjectAnswersCarryExactlyTheirFields) {
    const std::set<std::string> pose = {"ok", "activeSelf", "activeInHierarchy", "position", "rotation", "scale"};
    struct Case {
        const char* path;
        std::set<std::string> extra;
    };
    // Paths come in both forms: "Canvas/Label" from the root, and "Knob" or "Corner" by bare name
    // although they too are children of Canvas. Extra fields are added to the pose that all the
    // answers share.
    const Case cases[] = {{"Thing", {}},
                          {"Canvas/Label", {"text", "color", "rect"}},
                          {"Canvas/Bar", {"fill", "color", "rect"}},
                          {"Knob", {"value", "rect"}},
                          {"Corner", {"rect"}},
                          {"Ball", {"velocity"}},
                          {"Dancer", {"animation", "animator"}}};
    for (const Case& c : cases) {
        const json a = ask(json{{"op", "object"}, {"path", c.path}}.dump());
        std::set<std::string> want = pose;
        want.insert(c.extra.begin(), c.extra.end());
        EXPECT_EQ(keysOf(a), want) << c.path << " -> " << a;
    }
    EXPECT_EQ(ask(R"({"op":"object","path":"Thing"})")["position"], json::array({1, 2, 3}));
    // 0.25 has an exact binary form, so plain equality holds even if the value passes through a
    // float on its way.
    EXPECT_EQ(ask(R"({"op":"object","path":"Canvas/Bar"})")["fill"], 0.25);
    EXPECT_EQ(ask(R"({"op":"scene"})"), (json{{"ok", true}, {"scene", "Alpha"}, {"index", 0}, {"sky", "skybox15"}}));

    ask(R"({"op":"step","frames":30})");
    const json ball = ask(R"({"op":"object","path":"Ball"})");
    // Thirty frames of 1/60 s at earth gravity would give about -4.9, so the bound of -3 proves
    // the fall without depending on the exact integration or damping.
    EXPECT_LT(ball["velocity"][1].get<double>(), -3.0) << "half a second of falling: " << ball;
    EXPECT_EQ(ask(R"({"op":"object","path":"Dancer"})")["animation"],
              (json{{"isPlaying", false}, {"playing", json::array()}}));
}

// Rects read as a screenshot does: window pixels from the top-left, y down, each edge rounded
// to the nearest pixel. The canvas is 1280 × 720; a window of another size stretches it.
TEST_F(AutomationTest, UiRectsAreTheirBoundsInWindowPixels) {
    struct Case {
        const char* path;
        int windowW, windowH;  // 0: headless, the window is the canvas
        // Left, top, width, height. The size is the distance between edges already rounded, not a
        // rounded size, so neighbouring rects that share an edge still meet.
        json rect;
    };
    // Canvas y runs up and window y down, so a top edge is 720 minus the upper canvas edge. Corner
    // reaches up to 100, giving 620. Grown is 40 × 2 = 80 wide and 20 × 3 = 60 high about (100,
    // 100): x from 60, and y from 720 - 130 = 590.
    const Case cases[] = {
        {"Corner", 0, 0, {0, 620, 200, 100}},   // bottom-left pivot at the canvas origin
        {"Middle", 0, 0, {590, 335, 100, 50}},  // centred
        {"Grown", 0, 0, {60, 590, 80, 60}},     // scaled 2 × 3 about its centre
        // 45°: bounds 141.42 wide from 229.29; rounded edges 229..371 and 449..591
        {"Turned", 0, 0, {229, 449, 142, 142}},
        {"Middle", 2560, 720, {1180, 335, 200, 50}},  // stretched twice as wide
        {"Corner", 640, 360, {0, 310, 100, 50}},
        {"Middle", 640, 360, {295, 168, 50, 25}},  // 167.5..192.5: halves round up
    };
    for (const Case& c : cases) {
        // Zero leaves the window alone and does not bring the headless state back, so the rows
        // with 0 have to stay ahead of the first row with a size.
        if (c.windowW > 0) setWindowSize(c.windowW, c.windowH);
        const json a = ask(json{{"op", "object"}, {"path", c.path}}.dump());
        EXPECT_EQ(a["rect"], c.rect) << c.path << " in " << c.windowW << "x" << c.windowH << " -> " << a;
    }
}

// The resize op sets the screen, and the canvas follows from it: 2340 × 1080 keeps the height of
// 720 units and gets 2340 × 720 / 1080 = 1560 units of width. Corner then measures 200 × 1.5 = 300
// by 150 pixels, with its top at 1080 - 150 = 930.
TEST_F(AutomationTest, ResizeMovesTheCanvasAndRefusesSizesThatNoScreenHas) {
    const json a = ask(R"({"op":"resize","width":2340,"height":1080})");
    EXPECT_EQ(a, (json{{"ok", true}, {"screen", {2340, 1080}}, {"canvas", {1560, 720}}}));
    // Headless the window is the screen: 1.5 pixels a canvas unit, bottom-left still.
    EXPECT_EQ(ask(R"({"op":"object","path":"Corner"})")["rect"], (json{0, 930, 300, 150}));
    // One request each for a zero side, a side that is too large, a missing side and a fraction.
    for (const char* bad : {R"({"op":"resize","width":0,"height":720})", R"({"op":"resize","width":1280,"height":16385})",
                            R"({"op":"resize","width":1280})", R"({"op":"resize","width":12.5,"height":720})"}) {
        EXPECT_EQ(ask(bad)["ok"], false) << bad;
    }
    // Still the width of the accepted resize: the refused requests, two of which name a width of
    // 1280, have not been applied in part.
    EXPECT_EQ(rt().config().screenWidth, 2340);
}

TEST_F(AutomationTest, ShownBannersCarryTheirRectInWindowPixels) {
    using S = MobileAds::AdSize;
    using P = MobileAds::AdPosition;
    struct Case {
        S size;
        P position;
        json rect;  // in the canvas-sized window; doubled in a 2560 × 1440 one
    };
    // The positions follow from a 1280 × 720 canvas: a right-hand banner starts at 1280 - 320 =
    // 960 or 1280 - 300 = 980, a bottom one at 720 - 50 = 670 or 720 - 250 = 470.
    const Case cases[] = {{S::Banner, P::TopLeft, {0, 0, 320, 50}},
                          {S::Banner, P::TopRight, {960, 0, 320, 50}},
                          {S::Banner, P::BottomLeft, {0, 670, 320, 50}},
                          {S::Banner, P::BottomRight, {960, 670, 320, 50}},
                          {S::MediumRectangle, P::TopLeft, {0, 0, 300, 250}},
                          {S::MediumRectangle, P::TopRight, {980, 0, 300, 250}},
                          {S::MediumRectangle, P::BottomLeft, {0, 470, 300, 250}},
                          {S::MediumRectangle, P::BottomRight, {980, 470, 300, 250}}};
    const std::string unit = "ca-app-pub-3940256099942544/6300978111";
    // The answer is read by index below, so the banners have to be created in the order of the
    // table, and the hidden one after them all.
    for (const Case& c : cases) adNetworks().loadBanner(adNetworks().createBanner(unit, c.size, c.position));
    const uint64_t hidden = adNetworks().createBanner(unit, S::Banner, P::TopLeft);
    adNetworks().loadBanner(hidden);
    // Hidden after its load was asked for, so that the missing rect comes from the hiding and not
    // from a banner that was never loaded.
    adNetworks().setBannerShown(hidden, false);
    // Two seconds of frames between asking for the loads and checking that the banners are on
    // screen.
    ask(R"({"op":"step","frames":120})");

    // Scale 1 has to come first: it relies on no window size having been set, and the size set for
    // scale 2 stays.
    for (const int scale : {1, 2}) {
        if (scale == 2) setWindowSize(2560, 1440);
        const json banners = ask(R"({"op":"ads"})")["mobileAds"]["banners"];
        // Fatal, because the loop indexes a const array, where an index past the end is undefined
        // behaviour in the JSON library.
        ASSERT_EQ(banners.size(), std::size(cases) + 1) << banners;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            ASSERT_TRUE(banners[i]["onScreen"].get<bool>()) << banners[i];
            // A copy, since the numbers are scaled in place and the table is needed unscaled in
            // the next round.
            json want = cases[i].rect;
            for (auto& v : want) v = v.get<int>() * scale;
            EXPECT_EQ(banners[i]["rect"], want) << i << " at scale " << scale << ": " << banners[i];
        }
        EXPECT_TRUE(banners.back()["rect"].is_null()) << "a hidden banner is not on screen: " << banners.back();
    }
}

TEST_F(AutomationTest, BadArgumentsAreRefusedAndChangeNothing) {
    struct Case {
        const char* request;
        // The start of the expected message, not all of it. A row can stop before the allowed
        // range and still match.
        const char* error;
    };
    // Rows with several fields in one "set" put a valid one beside a bad one. Applying fields as
    // they are read would leave the valid one behind, which the checks after the loop would
    // notice. Numbers such as 3000000000 and 1e300 are valid JSON but do not fit the 32-bit
    // integer or float they are meant for.
    const Case cases[] = {
        // A misspelt argument must not fall back to the default.
        {R"({"op":"step","frame":5})", "step: unknown argument \"frame\""},
        {R"({"op":"scene","path":"Thing"})", "scene: unknown argument \"path\""},
        {R"({"op":"step","frames":-1})", "step: \"frames\" must be an integer from 0"},
        // Read as a signed number, 2^64 - 1 would wrap round to -1 (or to 0 frames).
        {R"({"op":"step","frames":18446744073709551615})", "step: \"frames\" must be an integer"},
        {R"({"op":"step","frames":2.5})", "step: \"frames\" must be an integer"},
        {R"({"op":"wait"})", "wait: missing \"seconds\""},
        {R"({"op":"wait","seconds":-0.5})", "wait: \"seconds\" must not be negative"},
        {R"({"op":"wait","seconds":"1"})", "wait: \"seconds\" must be a number"},
        {R"({"op":"wait","seconds":1e300})", "wait: too long"},
        {R"({"op":"key","key":"F1"})", "key: unknown key \"F1\""},
        {R"({"op":"key","key":"Escape","frames":0})", "key: \"frames\" must be an integer from 1"},
        {R"({"op":"axis","name":"Sideways","value":0})", "axis: unknown axis \"Sideways\""},
        {R"({"op":"axis","name":"Horizontal","value":1.5})", "axis: \"value\" must be from -1 to 1"},
        {R"({"op":"tap","path":"Thing"})", "tap: \"Thing\" is not a UI object"},
        {R"({"op":"drag","path":"Canvas/Label","dx":1e300,"dy":0})", "drag: \"dx\" must be a number within"},
        {R"({"op":"slider","path":"Canvas/Label","value":1})", "slider: \"Canvas/Label\" has no slider"},
        {R"({"op":"object"})", "object: missing \"path\""},
        {R"({"op":"object","path":""})", "object: \"path\" must be a non-empty string"},
        {R"({"op":"object","path":"Canvas/Nope"})", "object: no object at \"Canvas/Nope\""},
        {R"({"op":"find","tag":5})", "find: \"tag\" must be a non-empty string"},
        {R"({"op":"load","scene":"Nowhere"})", "load: unknown scene \"Nowhere\""},
        {R"({"op":"hurt","amount":1e300})", "hurt: \"amount\" must be a number within"},
        {R"({"op":"statics","set":[]})", "statics: \"set\" must be an object"},
        {R"({"op":"statics","set":{"Nope.x":1}})", "statics: unknown field \"Nope.x\""},
        {R"({"op":"statics","set":{"GunSelection.Counter":18446744073709551615}})",
         "statics: \"GunSelection.Counter\" must be an integer"},
        {R"({"op":"statics","set":{"GunSelection.Counter":1.5}})", "statics: \"GunSelection.Counter\" must be an integer"},
        {R"({"op":"statics","set":{"buttonset.move":1}})", "statics: \"buttonset.move\" must be a boolean"},
        {R"({"op":"statics","set":{"timeScale":-1}})", "statics: \"timeScale\" must be a number of at least 0"},
        {R"({"op":"statics","set":{"timeScale":1e300}})", "statics: \"timeScale\" must be a number of at least 0"},
        // Everything is checked before anything is written.
        {R"({"op":"statics","set":{"GunSelection.Counter":4,"Nope.x":1}})", "statics: unknown field \"Nope.x\""},
        {R"({"op":"prefs","set":{"int":{"TotalScore":18446744073709551615}}})", "prefs: int \"TotalScore\" has a bad value"},
        {R"({"op":"prefs","set":{"int":{"TotalScore":3000000000}}})", "prefs: int \"TotalScore\" has a bad value"},
        {R"({"op":"prefs","set":{"float":{"s1":1e300}}})", "prefs: float \"s1\" has a bad value"},
        {R"({"op":"prefs","set":{"int":{"TotalScore":5},"bool":{}}})", "prefs: unknown kind \"bool\""},
        {R"({"op":"prefs","set":{"int":{"":5}}})", "prefs: int \"\" has a bad value"},
        {R"({"op":"screenshot","file":"x.png"})", "screenshot: not available"},
        {R"({"op":"bot","on":"yes"})", "bot: \"on\" must be true or false"},
        {R"({"op":"bot","off":true})", "bot: unknown argument \"off\""},
        {R"({"op":"fly"})", "unknown op \"fly\""},
        {R"({"op":"step","frames":1e400})", "malformed line: a number is out of range"},
        {R"({"op":"object","path":"Canvas/"})", "object: \"Canvas/\" has an empty name in it"},
        {R"({"op":"object","path":"Canvas//Label"})", "object: \"Canvas//Label\" has an empty name in it"},
        {R"({"op":"tap","path":"/Canvas"})", "tap: \"/Canvas\" has an empty name in it"},
        // The recorder's ops.
        {R"({"op":"step","dt":0})", "step: \"dt\" must be a number of seconds from 0.0001 to 1"},
        {R"({"op":"step","dt":"0.1"})", "step: \"dt\" must be a number of seconds"},
        {R"({"op":"pointer","action":"tap","x":1,"y":1})", "pointer: \"action\" must be"},
        {R"({"op":"pointer","action":"down","x":1})", "pointer: missing \"y\""},
        {R"({"op":"pointer","action":"down","x":1,"y":1,"finger":10})", "pointer: \"finger\" must be an integer from 0 to 9"},
        {R"({"op":"finger","action":"tap","fingerId":1,"x":1,"y":1})", "finger: \"action\" must be"},
        {R"({"op":"finger","action":"down","x":1,"y":1})", "finger: missing \"fingerId\""},
        {R"({"op":"finger","action":"down","fingerId":-1,"x":1,"y":1})", "finger: \"fingerId\" must be an integer from 0 to 2147483647"},
        {R"({"op":"finger","action":"down","fingerId":1,"x":1281,"y":1})", "finger: \"x\" must be within the window, 0 to 1280"},
        {R"({"op":"finger","action":"down","fingerId":1,"x":1,"y":-0.5})", "finger: \"y\" must be within the window, 0 to 720"},
        {R"({"op":"finger","action":"down","fingerId":1,"x":1,"y":1,"finger":2})", "finger: unknown argument \"finger\""},
        {R"({"op":"press","key":"F1"})", "press: unknown key \"F1\""},
        {R"({"op":"release","key":"Jump"})", "release: unknown key \"Jump\""},
        {R"({"op":"turn","dx":1e300,"dy":0})", "turn: \"dx\" must be a number within"},
        {R"({"op":"recorded","seed":7,"screen":[1280,720],"scene":"Alpha"})", "recorded with --seed 7, this run has --seed 0"},
        {R"({"op":"recorded","seed":0,"screen":[800,600],"scene":"Alpha"})",
         "recorded with --screen 800x600, this run has --screen 1280x720"},
        {R"({"op":"recorded","seed":0,"screen":[800],"scene":"Alpha"})", "recorded: \"screen\" must be [width, height]"},
        {R"({"op":"recorded","seed":0,"screen":[1280,720],"scene":"Alpha","dt":0.02})",
         "recorded with --dt 0.02, this run has --dt 0.016666666666666666"},
        {R"({"op":"recorded","seed":0,"screen":[1280,720],"scene":"Beta"})",
         "recorded in the scene \"Beta\", this run is in \"Alpha\""},
        {R"({"op":"recorded","seed":0,"screen":[1280,720],"scene":"Alpha","bot":true})",
         "recorded with --bot, this run has none"},
        {R"({"op":"recorded","seed":0,"screen":[1280,720],"scene":"Alpha","bot":1})",
         "recorded: \"bot\" must be true or false"},
    };
    // The state before the first request. It is compared once after the whole table, so a request
    // that changed something shows up there, though not which one it was.
    const int32_t counter = GunSelection::Counter;
    const int frame = Time::frameCount();
    for (const Case& c : cases) {
        const json a = ask(c.request);
        EXPECT_EQ(keysOf(a), (std::set<std::string>{"ok", "error"})) << c.request << " -> " << a;
        // The defaults work against the test: an answer without "ok" counts as true and fails, and
        // one without "error" gives an empty text that matches no row.
        EXPECT_EQ(a.value("ok", true), false) << c.request;
        // rfind with position 0 can only match at the very start, so this is a starts-with check
        // that does not search the rest of the message.
        EXPECT_EQ(a.value("error", "").rfind(c.error, 0), 0u) << c.request << " -> " << a;
    }
    EXPECT_EQ(GunSelection::Counter, counter);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Rows such as TotalScore 5 beside the unknown kind "bool" would leave an entry here if the
    // good half had been stored.
    EXPECT_TRUE(engine::prefs().ints().empty());
    EXPECT_TRUE(engine::prefs().floats().empty());
    EXPECT_EQ(Time::frameCount(), frame) << "a refused request runs no frame";
}

// A line is taken whole or refused whole: the JSON library would stop at a NUL and read
// the line as whatever came before it, and copying or printing a deep id would recurse.
TEST_F(AutomationTest, MalformedLinesAreRefusedWholeAndTheRunGoesOn) {
    // Builds a request whose id is that many arrays inside one another. The request object is a
    // level itself, so 63 arrays make 64 levels and pass, while 64 arrays make 65 and are refused.
    auto nestedId = [](int depth) {
        return R"({"op":"scene","id":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    // The lines are std::string and the first two literals carry the s suffix, because a plain C
    // string would end at the NUL and the test would send a shorter, valid line.
    const struct {
        std::string line;
        const char* error;
    } cases[] = {
        {"{\"op\":\"quit\"}\0{\"op\":\"step\"}"s, "malformed line: holds a NUL byte"},
        {"{\"op\":\"quit\"\0}"s, "malformed line: holds a NUL byte"},
        {nestedId(200000), "malformed line: nested deeper than 64 levels"},
        {nestedId(64), "malformed line: nested deeper than 64 levels"},
        {R"({"op":"scene","id":1e400})", "malformed line: a number is out of range"},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters go into the failure message, since one of these lines is
        // over 400000 characters long.
        EXPECT_EQ(ask(c.line), (json{{"ok", false}, {"error", c.error}})) << c.line.substr(0, 40);
    }
    EXPECT_FALSE(finished()) << "a quit before a NUL byte is not a quit";
    const json deepest = ask(nestedId(63));
    EXPECT_EQ(deepest["ok"], true);
    // 63 opening and 63 closing brackets with nothing between them: 126 characters.
    EXPECT_EQ(deepest["id"].dump().size(), 2u * 63) << "an id within the limit is copied back whole";
}

// Counts the frames run for a given time. The time scale must not change the number: half a second
// is 30 frames at scale 0, where scaled time stands still and a wait on it would never end, and
// also at scale 2.
TEST_F(AutomationTest, WaitRunsFramesUntilThatMuchUnscaledTimeHasPassed) {
    struct Case {
        double seconds;
        float timeScale;
        int frames;  // at the default 1/60 s
    };
    // A part of a frame costs a whole one: 0.51 s is 30.6 frames, so 31 run. Times that are whole
    // frames must not gain one through rounding errors in the sum: 0.1 s is 6 frames and 2.1 s is
    // 126. Zero seconds runs none.
    const Case cases[] = {{0.1, 1, 6}, {1, 1, 60}, {0, 1, 0}, {1.0 / 60, 1, 1}, {0.51, 1, 31},
                          {2.1, 1, 126}, {0.5, 0, 30}, {0.5, 2, 30}};
    for (const Case& c : cases) {
        Time::setTimeScale(c.timeScale);
        const int before = Time::frameCount();
        const json a = ask(json{{"op", "wait"}, {"seconds", c.seconds}}.dump());
        EXPECT_EQ(Time::frameCount() - before, c.frames) << c.seconds << " s at time scale " << c.timeScale;
        // The answer gives the frame count reached since the start, not the number of frames this
        // wait took.
        EXPECT_EQ(a, (json{{"ok", true}, {"frame", Time::frameCount()}}));
    }
}

// What a recording replays: input held or queued without a frame, then steps of the
// recorded length that deliver it.
TEST_F(AutomationTest, RecordedInputWaitsForTheStepsThatCarryIt) {
    // Later checks count from here: the input ops add nothing, the first step adds one frame and
    // the second two, which ends at frame + 3.
    const int frame = Time::frameCount();
    kit::ControlInput& controls = rt().service<kit::ControlInput>();
    EXPECT_EQ(ask(R"({"op":"press","key":"W"})"), (json{{"ok", true}}));
    // Keys take effect at once, with no step between, unlike the pointer actions further down,
    // which wait in a queue.
    EXPECT_TRUE(controls.held(kit::Control::MoveForward));
    ask(R"({"op":"press","key":"Space"})");
    EXPECT_TRUE(controls.held(kit::Control::Jump));
    EXPECT_TRUE(rt().input.key(KeyCode::Space)) << "the engine's key of the same name too";
    ask(R"({"op":"release","key":"Space"})");
    ask(R"({"op":"release","key":"W"})");
    EXPECT_FALSE(controls.held(kit::Control::MoveForward));
    EXPECT_FALSE(controls.held(kit::Control::Jump));
    ask(R"({"op":"press","key":"Escape"})");
    EXPECT_TRUE(rt().input.key(KeyCode::Escape));
    ask(R"({"op":"release","key":"Escape"})");
    EXPECT_FALSE(rt().input.key(KeyCode::Escape));

    // A pointer down at the label's centre: queued, and pressed by the next step.
    EXPECT_EQ(ask(R"({"op":"pointer","action":"down","x":0,"y":0})"), (json{{"ok", true}}));
    EXPECT_FALSE(rt().ui.pressed());
    EXPECT_EQ(Time::frameCount(), frame) << "input ops run no frame";
    EXPECT_EQ(ask(R"({"op":"step","dt":0.025})"), (json{{"ok", true}, {"frame", frame + 1}}));
    EXPECT_TRUE(rt().ui.pressed());
    // Exact equality is meant. A frame time that went through a float or was rounded when read
    // would make a replay drift from its recording.
    EXPECT_EQ(rt().clock.unscaledDeltaTime(), 0.025) << "the recorded frame time, to the last bit";
    // A second finger has a gesture of its own.
    ask(R"({"op":"pointer","action":"down","x":0,"y":0,"finger":3})");
    // Without "finger" the op means the first pointer, so this ends the gesture begun before the
    // first step and leaves finger 3 down.
    ask(R"({"op":"pointer","action":"up","x":0,"y":0})");
    ask(R"({"op":"step","frames":2,"dt":0.0333})");
    EXPECT_FALSE(rt().ui.pressed());
    EXPECT_TRUE(rt().ui.pressed(3));
    EXPECT_EQ(Time::frameCount(), frame + 3);
    EXPECT_EQ(rt().clock.unscaledDeltaTime(), 0.0333);
    // "dt" and "bot" may be left out of the header: without "dt" no frame time is compared, and
    // without "bot" a run that has none is accepted.
    EXPECT_EQ(ask(R"({"op":"recorded","seed":0,"screen":[1280,720],"scene":"Alpha"})"), (json{{"ok", true}}));
}

// Fingers by the touch screen's ids: each keeps one pointer slot from down to up, at window
// pixels turned to canvas ones; the eleventh finger down is nobody's, and a lifted finger's
// slot goes to the next one down.
TEST_F(AutomationTest, FingersTakePointerSlotsByTheirIdsAtWindowPixels) {
    // Notes down each delivered action with its canvas position and pointer slot, in order of
    // arrival. The second vector is not looked at.
    struct Seen final : engine::PointerListener {
        std::vector<std::tuple<engine::PointerPhase, Vector2, int>> actions;
        void onPointer(engine::PointerPhase phase, Vector2 at, Vector2, int pointer) override {
            actions.emplace_back(phase, at, pointer);
        }
    } seen;
    rt().ui.addListener(&seen);
    // With the y flip, window (10, 20) becomes canvas (20, 720 - 40) = (20, 680).
    setWindowSize(640, 360);  // half the canvas: one window pixel is two canvas ones
    using P = engine::PointerPhase;
    auto finger = [&](const char* action, int64_t id, float x, float y) {
        const json a = ask(json{{"op", "finger"}, {"action", action}, {"fingerId", id}, {"x", x}, {"y", y}}.dump());
        EXPECT_EQ(a, (json{{"ok", true}})) << a;
    };
    const int frame = Time::frameCount();
    finger("down", 7001, 10, 20);
    finger("move", 4242, 30, 30);  // not down: nothing
    // Gets slot 1, which also shows that the stray move of finger 4242 took no slot.
    finger("down", 99, 320, 180);
    EXPECT_TRUE(seen.actions.empty()) << "delivered by the next step";
    EXPECT_EQ(Time::frameCount(), frame) << "a finger runs no frame";
    ask(R"({"op":"step"})");
    ASSERT_EQ(seen.actions.size(), 2u);
    EXPECT_EQ(seen.actions[0], std::make_tuple(P::Down, Vector2(20, 680), 0)) << "y down from the top-left corner";
    EXPECT_EQ(seen.actions[1], std::make_tuple(P::Down, Vector2(640, 360), 1));
    EXPECT_TRUE(rt().ui.pressed(0));
    EXPECT_TRUE(rt().ui.pressed(1));

    // Eight more fill the slots; the eleventh is ignored, down, moving and up.
    for (int64_t id = 1; id <= 8; ++id) finger("down", id, 1, 1);
    // Fingers 7001 and 99 hold slots 0 and 1, and ids 1 to 8 have just taken 2 to 9, so none is
    // left for this one. It is still answered with ok, as the helper checks.
    finger("down", 9, 2, 2);
    finger("move", 9, 3, 3);
    finger("up", 9, 3, 3);
    // Cleared right before the step: queued actions arrive only during it, so the list then holds
    // that step's actions alone.
    seen.actions.clear();
    ask(R"({"op":"step"})");
    ASSERT_EQ(seen.actions.size(), 8u);
    // The last element is the slot, not the finger's id: id 8 sits in slot 9.
    EXPECT_EQ(std::get<2>(seen.actions.back()), 9);

    // The first finger lifts and moves no more; its slot goes to the next finger down.
    finger("move", 7001, 11, 20);
    finger("up", 7001, 12, 20);
    finger("move", 7001, 13, 20);
    // Slot 0 is free again as soon as the up is queued, before any step has delivered it. The
    // order in the queue keeps this correct, since listeners see the old finger's up before the
    // new one's down.
    finger("down", 55, 100, 100);
    seen.actions.clear();
    ask(R"({"op":"step"})");
    ASSERT_EQ(seen.actions.size(), 3u);
    // Three actions from four requests: the move of 7001 after its up is dropped, as that id no
    // longer holds a slot. Window x 11 and 12 give canvas x 22 and 24.
    EXPECT_EQ(seen.actions[0], std::make_tuple(P::Move, Vector2(22, 680), 0));
    EXPECT_EQ(seen.actions[1], std::make_tuple(P::Up, Vector2(24, 680), 0));
    EXPECT_EQ(seen.actions[2], std::make_tuple(P::Down, Vector2(200, 520), 0));
    EXPECT_TRUE(rt().ui.pressed(1)) << "the second finger is still down";
    // The listener is a local of this test, so the UI must not keep its address once the test is
    // over.
    rt().ui.removeListener(&seen);
}

// The bot plays the first level: a recording made with --bot replays only with it, and one
// made without only without it, or the run would go to another end without a word.
TEST_F(AutomationTest, ARecordingReplaysOnlyWithTheBotFlagItWasMadeWith) {
    // Lets the real Recorder write the header line, so that writer and reader are tested against
    // each other. Seed, size, scene and frame time are those of this run, which leaves the bot
    // flag as the one thing that can be refused.
    auto firstLine = [&](bool bot) {
        const std::string path = tempDir() + "/game.jsonl";
        Recorder recorder;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // string.
        EXPECT_TRUE(recorder.open(path, 0, 1280, 720, "Alpha", rt().config().frameSeconds, bot));
        // Closed before the file is read back, so that the line is not still in a buffer.
        recorder.close();
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        return line;
    };
    EXPECT_EQ(ask(firstLine(false)), (json{{"ok", true}}));
    EXPECT_EQ(ask(firstLine(true))["error"], "recorded with --bot, this run has none");
    AutoplayBot* bot = rt().services().find<AutoplayBot>();
    ASSERT_NE(bot, nullptr);
    // From here on the run counts as one with the bot, and the same two headers get the opposite
    // answers.
    bot->turnOnAtFirstLevel();  // as --bot does
    EXPECT_EQ(ask(firstLine(true)), (json{{"ok", true}}));
    EXPECT_EQ(ask(firstLine(false))["error"], "recorded without --bot, this run has --bot");
}

// Goes through a change of scene, a reload and a failed reload. The answer describes the scene
// that is current after the load, which is why its name and sky can be checked directly.
TEST_F(AutomationTest, LoadAnswersOnlyWhenTheSceneWasLoaded) {
    EXPECT_EQ(ask(R"({"op":"load","scene":"Beta"})")["scene"], "Beta");
    EXPECT_EQ(ask(R"({"op":"load","scene":"Beta"})")["scene"], "Beta") << "a reload of the current scene is a load";
    EXPECT_EQ(ask(R"({"op":"load","scene":"Alpha"})")["sky"], "skybox15");

    // The current scene's file breaks: reloading it is refused, not answered as done.
    write("scenes/Alpha.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    // The file now asks for a component type that does not exist. Alpha is already the current
    // scene, so comparing the scene's name after the load would not reveal the failure.
    const json a = ask(R"({"op":"load","scene":"Alpha"})");
    EXPECT_EQ(a["ok"], false) << a;
    EXPECT_NE(a.value("error", "").find("was not loaded"), std::string::npos) << a;
    // Thing is only in the first version of Alpha; the broken file has X in its place. Finding it
    // shows that the old objects were not torn down before the new file proved loadable.
    EXPECT_NE(GameObject::Find("Thing"), nullptr) << "the scene stays as it was";
}

}  // namespace
