// Every screen and a level in real windows of four shapes: 16:9, 19.5:9, 4:3 and upright.
// Nothing drawn leaves the window, no control lands under a shown banner, and no two controls
// overlap; in a level of each mode every touch icon stands out from the scene behind it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/touch.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/run_game.h"
#include "support/xvfb.h"
#include "window_fixture.h"
#include "window_fixture.h"

namespace {

using nlohmann::json;

// Runs games in windows on one shared virtual display and measures them from outside. Each scene
// exists twice: the test process loads its own copy to find which UI objects there are and which
// are controls, and the game, asked by path, tells which are active and where they lie. shown()
// joins the two into a Shown, which the tests hold against the window's size, the banners and the
// other controls. A path must therefore name the same object in both copies.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    // The comparisons are strict, so boxes that only share an edge do not overlap: x 0 with width
    // 10 and x 10 are apart.
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// A value that is no rect is recorded as a failure and gives an empty box at the origin, so the
// caller carries on and reports its other findings.
Box boxOf(const json& rect) {
    if (!rect.is_array() || rect.size() != 4) {
        ADD_FAILURE() << "not a rect: " << rect;
        return {};
    }
    return {rect[0].get<int>(), rect[1].get<int>(), rect[2].get<int>(), rect[3].get<int>()};
}

struct Shape {
    int width, height;
};
const Shape kShapes[] = {{1280, 720}, {2340, 1080}, {2048, 1536}, {720, 1280}};

// What one scene shows: each drawn UI object's window rect, which of them take a finger.
struct Shown {
    // Keyed by scene path. A control without an image or text is entered here too, so each path in
    // `controls` has a box and at() finds it.
    std::map<std::string, Box> drawn;
    std::set<std::string> controls;
    std::vector<Box> banners;
};

class ScreenShapesWindowTest : public EngineTest {
protected:
    static void SetUpTestSuite() {
        display_ = std::make_unique<XvfbDisplay>();
        // The display has to hold the largest width and height in kShapes, 2340 and 1536. A failed
        // start leaves display_ null and the reason in why_, which SetUp() turns into a skip.
        if (!display_->start(2400, 1600, &why_)) display_.reset();
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        if (windowtest::kWindowSkip) GTEST_SKIP() << windowtest::kWindowSkip;
        if (!display_) GTEST_SKIP() << "window tests need Xvfb: " << why_;
        EngineTest::SetUp();
        const char* keep = std::getenv("SCREEN_SHAPES_SHOTS");
        shots_ = keep && *keep ? keep : tempDir();
        std::filesystem::create_directories(shots_);
    }

    void start(Shape s) {
        game_ = std::make_unique<WindowedGame>();
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
        // Each size has its own preferences file, so one shape's game does not start from what
        // another saved. A failed ASSERT leaves only this helper, which is why the tests wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(game_->start(display_->name(), {"--seed", "1", "--screen", size, "--prefs",
                                                    tempDir() + "/prefs-" + size + ".db"}));
        ASSERT_EQ(ask(R"({"op":"scene"})")["ok"], true) << game_->err();
    }
    json ask(const std::string& line) {
        const std::string a = game_->ask(line);
        // An empty answer would make json::parse throw. It becomes an object with ok false and the
        // game's error output instead, so the callers' checks fail with a reason.
        return a.empty() ? json{{"ok", false}, {"error", "no answer: " + game_->err()}} : json::parse(a);
    }
    // Without this overload a string literal would be ambiguous, as it converts equally well to
    // std::string and to json.
    json ask(const char* line) { return ask(std::string(line)); }
    json ask(const json& j) { return ask(j.dump()); }
    void wait(double s) { ask(json{{"op", "wait"}, {"seconds", s}}); }

    // The scene's UI objects, walked in this test's own copy of it; their rects from the game.
    Shown shown(const std::string& scene) {
        Shown out;
        load(scene);
        // A std::function, because the lambda has to call itself by name. Siblings with the same
        // name share a path and so end up as one entry.
        std::function<void(Transform&, const std::string&)> walk = [&](Transform& t, const std::string& path) {
            GameObject* go = t.gameObject();
            const bool drawn = go->GetComponent<Image>() || go->GetComponent<Text>();
            // An undrawn touch area (the look area) may run under a banner: the finger sees it.
            const TouchZone* zone = go->GetComponent<TouchZone>();
            const bool control = go->GetComponent<Button>() || go->GetComponent<Slider>() || (zone && zone->drawn()) ||
                                 go->GetComponent<EventTrigger>();
            if (go->GetComponent<RectTransform>() && (drawn || control)) {
                const json a = ask(json{{"op", "object"}, {"path", path}});
                // Whether an object is active comes from the game, not from this copy, which has
                // not lived through the same play.
                if (a["ok"] == true && a["activeInHierarchy"] == true && a.contains("rect")) {
                    out.drawn[path] = boxOf(a["rect"]);
                    if (control) out.controls.insert(path);
                }
            }
            for (int i = 0; i < t.childCount(); ++i) {
                Transform& c = *t.GetChild(i);
                walk(c, path + "/" + c.gameObject()->name());
            }
        };
        for (Transform* root : rt().world.roots()) walk(*root, root->gameObject()->name());
        const json ads = ask(R"({"op":"ads"})");
        for (const json& b : ads["mobileAds"]["banners"]) {
            if (b.contains("rect") && b["rect"].is_array()) out.banners.push_back(boxOf(b["rect"]));
        }
        return out;
    }

    // The inner loop starts after `a`, so each pair is tested once and no control against itself:
    // A, B and C give AB, AC and BC.
    static std::set<std::pair<std::string, std::string>> overlappingControls(const Shown& s) {
        std::set<std::pair<std::string, std::string>> out;
        for (auto a = s.controls.begin(); a != s.controls.end(); ++a) {
            for (auto b = std::next(a); b != s.controls.end(); ++b) {
                if (s.drawn.at(*a).overlaps(s.drawn.at(*b))) out.emplace(*a, *b);
            }
        }
        return out;
    }

    inline static std::unique_ptr<XvfbDisplay> display_;
    inline static std::string why_;
    std::unique_ptr<WindowedGame> game_;
    std::string shots_;
};

TEST_F(ScreenShapesWindowTest, EveryScreenFitsEachShapeWithItsControlsApartAndClearOfTheBanners) {
    // Scenes reached as a player would (consent first, so the banners come), then loaded.
    const std::vector<std::string> scenes = {"Startmenu", "GunSelection", "GunPreview", "GunCarousel",
                                             "Levels",    "lvlselection", "Controls",    "Options",
                                             "Keys",      "lv-1"};
    for (const Shape& shape : kShapes) {
        const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(start(shape));
        // An ASSERT in here returns from the lambda only, so a scene whose screenshot fails does
        // not keep the later scenes from being checked.
        const auto check = [&](const std::string& scene) {
            SCOPED_TRACE(scene);
            const std::string file = shots_ + "/" + size + "-" + scene + ".png";
            const json shot = ask(json{{"op", "screenshot"}, {"file", file}});
            ASSERT_EQ(shot["ok"], true) << shot;
            Picture p;
            ASSERT_TRUE(readPng(file, p));
            EXPECT_EQ(p.width, shape.width);  // drawn at the window's own pixels
            EXPECT_EQ(p.height, shape.height);

            const Shown s = shown(scene);
            EXPECT_GT(s.drawn.size(), 3u);
            for (const auto& [path, b] : s.drawn) {
                // One pixel of slack on each side for rounding: in a 1280-pixel window a left edge
                // of -1 and a right edge of 1281 still pass.
                EXPECT_TRUE(b.x >= -1 && b.y >= -1 && b.x + b.w <= shape.width + 1 && b.y + b.h <= shape.height + 1)
                    << path << " at " << b.x << "," << b.y << " " << b.w << "x" << b.h << " leaves the window";
            }
            for (const std::string& c : s.controls) {
                for (const Box& banner : s.banners) {
                    EXPECT_FALSE(s.drawn.at(c).overlaps(banner)) << c << " lies under a shown banner";
                }
            }
            for (const auto& [a, b] : overlappingControls(s)) ADD_FAILURE() << a << " and " << b << " overlap";
        };
        ask(R"({"op":"step","frames":5})");
        // Boot is checked before the tap below, since accepting the permission leads on to
        // Startmenu.
        check("Boot");
        ASSERT_EQ(ask(R"({"op":"tap","path":"Canvas/permissionpannel/acceptpermission"})")["ok"], true);
        // Polls four times a second for up to 15 seconds and stops as soon as the scene has
        // changed.
        for (int i = 0; i < 60 && ask(R"({"op":"scene"})")["scene"] != "Startmenu"; ++i) wait(0.25);
        for (const std::string& scene : scenes) {
            ask(json{{"op", "load"}, {"scene", scene}});
            wait(scene.rfind("lv-", 0) == 0 ? 2.0 : 1.0);  // past the banners' load
            check(scene);
        }
        // The touch buttons in a level of each mode: every icon stands out from the ground
        // and sky behind it at this shape too.
        for (const char* mode : {"LevelSelection.Gareen", "LevelSelection.snow", "LevelSelection.desert"}) {
            SCOPED_TRACE(mode);
            // All three modes are written each time: the same game runs through the loop, so the
            // previous mode's 1 would otherwise stay set beside the new one.
            json set = {{"LevelSelection.Gareen", 0}, {"LevelSelection.snow", 0}, {"LevelSelection.desert", 0}};
            set[mode] = 1;
            ASSERT_EQ(ask(json{{"op", "statics"}, {"set", set}})["ok"], true);
            ASSERT_EQ(ask(R"({"op":"load","scene":"lv-1"})")["scene"], "lv-1");
            // Up to 40 rounds of 15 frames at 0.02 s, 12 seconds of game time, until no ad overlay
            // covers the icons.
            for (int i = 0; i < 40 && !ask(R"({"op":"ads"})")["overlay"].is_null(); ++i) {
                ask(R"({"op":"step","frames":15,"dt":0.02})");
            }
            ask(R"({"op":"step","frames":15,"dt":0.02})");
            const std::string file = shots_ + "/" + size + "-" + mode + ".png";
            ASSERT_EQ(ask(json{{"op", "screenshot"}, {"file", file}})["ok"], true);
            Picture p;
            ASSERT_TRUE(readPng(file, p));
            const Shown s = shown("lv-1");
            int icons = 0;
            for (const std::string& c : s.controls) {
                // Looks in the test's own world, which shown("lv-1") has just loaded, so the order
                // of the two matters.
                const GameObject* go = rt().world.findByPath(c);
                const TouchZone* zone = go ? go->GetComponent<TouchZone>() : nullptr;
                if (!zone || !zone->drawn()) continue;  // the weapon slots are buttons, not icons
                const Box& b = s.drawn.at(c);
                // The largest circle about the box's centre that fits in it: a box at 10,20 of
                // 120x100 gives centre 70,70 and radius 50.
                const windowtest::Disc d{c, b.x + b.w / 2.0f, b.y + b.h / 2.0f, std::min(b.w, b.h) / 2.0f};
                EXPECT_GT(windowtest::standsOut(p, d), 0.2) << c << " against the scene around it";
                ++icons;
            }
            // Without a minimum the loop would pass even if it had found no icon to measure.
            EXPECT_GE(icons, 10);
        }
        ask(R"({"op":"quit"})");
        EXPECT_EQ(game_->finish(), 0);
    }
}

// The window turned from landscape to upright and back mid-level: the corner controls follow
// their corners and return to their places.
TEST_F(ScreenShapesWindowTest, TurningTheWindowKeepsTheCornerControlsInTheirCorners) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 720}));
    ask(R"({"op":"load","scene":"lv-1"})");
    wait(1);
    // An object the game does not find has no rect, which boxOf() reports as a failure.
    const auto rectOf = [&](const char* path) { return boxOf(ask(json{{"op", "object"}, {"path", path}})["rect"]); };
    const Box pause = rectOf("Canvas/G11/pausebtn"), stick = rectOf("Canvas/G44/HUD/WeaponsPanel/MoveStick");
    const json turned = ask(R"({"op":"resize","width":720,"height":1280})");
    ASSERT_EQ(turned["ok"], true) << turned;
    wait(0.5);
    const Box upPause = rectOf("Canvas/G11/pausebtn"), upStick = rectOf("Canvas/G44/HUD/WeaponsPanel/MoveStick");
    // The canvas is 1280 wide on a 720-pixel window: 0.5625 window pixels a unit.
    EXPECT_NEAR(720 - (upPause.x + upPause.w), (1280 - (pause.x + pause.w)) * 0.5625, 2);
    // The pause button is measured from the top and right edges, the stick from the left and
    // bottom ones. A gap of 40 pixels before the turn should be 22.5 after it, within 2 for
    // rounding.
    EXPECT_NEAR(upPause.y, pause.y * 0.5625, 2);
    EXPECT_NEAR(upStick.x, stick.x * 0.5625, 2);
    // y grows downwards, so the gap below is the window's height less the box's lower edge, with
    // 720 as the height before the turn and 1280 after.
    EXPECT_NEAR(1280 - (upStick.y + upStick.h), (720 - (stick.y + stick.h)) * 0.5625, 2);
    Picture p;
    ASSERT_EQ(ask(json{{"op", "screenshot"}, {"file", shots_ + "/turned.png"}})["ok"], true);
    ASSERT_TRUE(readPng(shots_ + "/turned.png", p));
    EXPECT_EQ(p.width, 720);
    EXPECT_EQ(p.height, 1280);
    ask(R"({"op":"resize","width":1280,"height":720})");
    wait(0.5);
    const Box back = rectOf("Canvas/G11/pausebtn");
    // Exact this time, with no slack: the window has its first size again, so any difference would
    // be drift left over from the two resizes.
    EXPECT_EQ(back.x, pause.x);
    EXPECT_EQ(back.y, pause.y);
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0);
}

}  // namespace
