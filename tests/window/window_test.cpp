// The game in a real window on a private Xvfb, driven by real X events from xdotool: clicks
// where the screens draw their buttons, keys in a level, screenshots checked for what must
// be on them, and a recorded game replayed headless to the same answers.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/run_game.h"
#include "support/xvfb.h"

namespace {

using nlohmann::json;

constexpr int kWidth = 1280, kHeight = 720;

class WindowTest : public EngineTest {
protected:
    static void SetUpTestSuite() {
        display_ = std::make_unique<XvfbDisplay>();
        if (!display_->start(kWidth, kHeight, &why_)) display_.reset();
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        if (!display_) GTEST_SKIP() << "window tests need Xvfb: " << why_;
        EngineTest::SetUp();
    }

    std::string file(const std::string& name) const { return tempDir() + "/" + name; }

    // Starts the game in its window and finds the window.
    void startGame(const std::vector<std::string>& args) {
        game_ = std::make_unique<WindowedGame>();
        std::vector<std::string> all = {"--seed", "1", "--screen", std::to_string(kWidth) + "x" + std::to_string(kHeight)};
        all.insert(all.end(), args.begin(), args.end());
        ASSERT_TRUE(game_->start(display_->name(), all));
        // The window exists once the game answers: the script starts after it opened.
        const json first = ask(R"({"op":"scene"})");
        if (first["ok"] != true) {
            game_->finish(1);
            FAIL() << "the game did not answer: " << first << " " << game_->err();
        }
        for (int i = 0; i < 50 && window_.empty(); ++i) {
            window_ = display_->xdotool({"search", "--name", "^Commando$"});
            if (const auto nl = window_.find('\n'); nl != std::string::npos) window_.resize(nl);
            if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_FALSE(window_.empty()) << "no window named Commando on " << display_->name();
    }

    json ask(const std::string& line) {
        const std::string answer = game_->ask(line);
        if (answer.empty()) return json{{"ok", false}, {"error", "no answer: " + game_->err()}};
        history_.emplace_back(json::parse(line), json::parse(answer));
        return history_.back().second;
    }
    void wait(double seconds) { ask(json{{"op", "wait"}, {"seconds", seconds}}.dump()); }
    std::string scene() { return ask(R"({"op":"scene"})").value("scene", ""); }
    bool waitForScene(const std::string& name, double seconds) {
        for (double t = 0; t < seconds; t += 0.25) {
            if (scene() == name) return true;
            wait(0.25);
        }
        return scene() == name;
    }

    bool waitForNoAd(double seconds) {
        for (double t = 0; t < seconds; t += 0.25) {
            if (ask(R"({"op":"ads"})")["overlay"].is_null()) return true;
            wait(0.25);
        }
        return false;
    }

    // Where a finger would touch the UI object of that scene: its RectTransform's centre on
    // the canvas, in window pixels (the window's origin is its top-left corner).
    std::pair<int, int> pixelOf(const std::string& sceneName, const std::string& path) {
        load(sceneName);
        GameObject* go = rt().world.findByPath(path);
        EXPECT_NE(go, nullptr) << path;
        const RectTransform* rect = go ? go->GetComponent<RectTransform>() : nullptr;
        EXPECT_NE(rect, nullptr) << path;
        const Vector2 c = rect ? rect->center() : Vector2();
        return {static_cast<int>(c.x), kHeight - static_cast<int>(c.y)};
    }
    // A real click: the X pointer moves there and the left button goes down and up.
    void click(const std::string& sceneName, const std::string& path) {
        const auto [x, y] = pixelOf(sceneName, path);
        display_->xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y), "click", "1"});
        wait(0.2);
    }
    void keys(const std::vector<std::string>& args) {
        std::vector<std::string> a = {"key", "--window", window_};
        a.insert(a.end(), args.begin(), args.end());
        display_->xdotool(a);
    }

    Picture screenshot(const std::string& name) {
        const std::string path = file(name);
        const json a = ask(json{{"op", "screenshot"}, {"file", path}}.dump());
        EXPECT_EQ(a["ok"], true) << a;
        Picture p;
        EXPECT_TRUE(readPng(path, p)) << path;
        return p;
    }

    // The sky material's colour as the scene op names it.
    static Color skyColour(const std::string& material) {
        std::ifstream in(std::string(GAME_CONTENT_DIR) + "/assets.json");
        const json assets = json::parse(in);
        const json& c = assets["materials"][material]["color"];
        return Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1);
    }

    static std::unique_ptr<XvfbDisplay> display_;
    static std::string why_;
    std::unique_ptr<WindowedGame> game_;
    std::string window_;
    std::vector<std::pair<json, json>> history_;  // every request to the window and its answer
};

std::unique_ptr<XvfbDisplay> WindowTest::display_;
std::string WindowTest::why_;

// Each channel within `tolerance` of the colour.
::testing::AssertionResult looksLike(const Picture& p, int x, int y, Color c, int tolerance = 8) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return ::testing::AssertionFailure() << "off the picture";
    const uint8_t* px = p.at(x, y);
    const float want[3] = {c.r * 255, c.g * 255, c.b * 255};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(px[i] - want[i]) > tolerance) {
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(px[0]) << " " << int(px[1])
                                                 << " " << int(px[2]) << ", not " << want[0] << " " << want[1] << " " << want[2];
        }
    }
    return ::testing::AssertionSuccess();
}

// How many distinct colours a picture has: a blank or cleared frame has one or two.
int colourCount(const Picture& p) {
    std::vector<uint32_t> seen;
    for (int y = 0; y < p.height; y += 4) {
        for (int x = 0; x < p.width; x += 4) {
            const uint8_t* px = p.at(x, y);
            const uint32_t c = (px[0] << 16) | (px[1] << 8) | px[2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            if (seen.size() > 64) return static_cast<int>(seen.size());
        }
    }
    return static_cast<int>(seen.size());
}

// Pixels of a canvas rectangle close to a colour (a text's glyphs in its own colour).
int pixelsLike(const Picture& p, Rect canvasRect, Color c) {
    int n = 0;
    const Rect& r = canvasRect;
    for (int y = static_cast<int>(kHeight - (r.y + r.height)); y < kHeight - r.y; ++y) {
        for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x) {
            if (looksLike(p, x, y, c, 40)) ++n;
        }
    }
    return n;
}

TEST_F(WindowTest, ConsentMenuShopAndLevelsByRealClicksIntoGreenOne) {
    startGame({"--prefs", file("game-prefs.sqlite3")});
    const Picture boot = screenshot("boot.png");
    EXPECT_GT(colourCount(boot), 3) << "the consent panel is drawn";

    click("Boot", "Canvas/permissionpannel/acceptpermission");
    EXPECT_EQ(ask(R"({"op":"prefs"})")["int"].value("permission", 0), 1) << "the click landed on accept";
    EXPECT_EQ(ask(R"({"op":"object","path":"Canvas/permissionpannel"})")["activeSelf"], false);

    ASSERT_TRUE(waitForScene("Startmenu", 12)) << "the loading screen leads to the menu";
    wait(0.3);
    click("Startmenu", "Canvas/Menu/buttons/play");
    ASSERT_TRUE(waitForScene("GunSelection", 2));
    click("GunSelection", "Canvas/playbtn");
    ASSERT_TRUE(waitForScene("Levels", 2));
    click("Levels", "Canvas/modeChoice/greenLevelSelection");
    click("Levels", "Canvas/greenPanel/Green1");
    ASSERT_TRUE(waitForScene("lv-1", 4));
    // The interstitial shown on the way in closes itself when its time is up.
    ASSERT_TRUE(waitForNoAd(8)) << ask(R"({"op":"ads"})");
    wait(0.3);

    const Picture level = screenshot("lv-1.png");
    if (std::getenv("WINDOW_TEST_KEEP")) std::filesystem::copy_file(file("lv-1.png"), "/tmp/wt-lv-1.png", std::filesystem::copy_options::overwrite_existing);
    EXPECT_GT(colourCount(level), 8);
    const json sky = ask(R"({"op":"scene"})");
    EXPECT_TRUE(looksLike(level, 420, 2, skyColour(sky["sky"]))) << "the row's sky at the top: " << sky;

    load("lv-1");
    auto rectOf = [&](const char* path) { return rt().world.findByPath(path)->GetComponent<RectTransform>()->screenRect(); };
    const Rect health = rectOf("Canvas/G22/healthbar");
    const json bar = ask(R"({"op":"object","path":"Canvas/G22/healthbar"})");
    const Color barColour(bar["color"][0], bar["color"][1], bar["color"][2], 1);
    EXPECT_TRUE(looksLike(level, static_cast<int>(health.x + 10), kHeight - static_cast<int>(health.y + health.height / 2), barColour))
        << "the health bar, full";

    // A touch button where the layout put it: white, below its label.
    const Rect reload = rectOf("Canvas/G44/HUD/WeaponsPanel/Control3");
    EXPECT_TRUE(looksLike(level, static_cast<int>(reload.x + reload.width / 2),
                          kHeight - static_cast<int>(reload.y + reload.height / 2) + 25,
                          Color::white(), 20));

    const json counter = ask(R"({"op":"object","path":"Canvas/G33/remaining_enemy"})");
    const Color textColour(counter["color"][0], counter["color"][1], counter["color"][2], 1);
    EXPECT_GT(pixelsLike(level, rectOf("Canvas/G33/remaining_enemy"), textColour), 10) << "the enemy count is written";
    EXPECT_EQ(ask(R"({"op":"quit"})")["ok"], true);
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

// The canvas keeps its size and is stretched over a resized window: a click lands on the
// button drawn under it, and the screenshot has the window's new size.
TEST_F(WindowTest, AResizedWindowStretchesTheCanvasAndClicksStillLand) {
    startGame({"--prefs", file("game-prefs.sqlite3")});
    display_->xdotool({"windowsize", window_, "640", "360"});
    wait(0.3);
    const Picture small = screenshot("small.png");
    EXPECT_EQ(small.width, 640);
    EXPECT_EQ(small.height, 360);
    const auto [x, y] = pixelOf("Boot", "Canvas/permissionpannel/acceptpermission");
    display_->xdotool({"mousemove", "--window", window_, std::to_string(x / 2), std::to_string(y / 2), "click", "1"});
    wait(0.2);
    EXPECT_EQ(ask(R"({"op":"prefs"})")["int"].value("permission", 0), 1);
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

// The layout editor's move, stored before the game starts, shows in the level: the button
// is drawn at its new place and no longer at its old one.
TEST_F(WindowTest, AMovedTouchButtonIsDrawnAtItsNewPlace) {
    const std::string prefs = file("game-prefs.sqlite3");
    const GameRun edit = runGame({"--headless", "--prefs", prefs, "--script", "-"},
                                 {R"({"op":"load","scene":"Controls"})", R"({"op":"wait","seconds":1.2})",
                                  R"({"op":"drag","path":"Button3","dx":100,"dy":60,"steps":5})", R"({"op":"quit"})"});
    ASSERT_EQ(edit.exitCode, 0) << edit.err;

    startGame({"--prefs", prefs});
    ask(R"({"op":"statics","set":{"LevelSelection.Gareen":1}})");
    ASSERT_EQ(ask(R"({"op":"load","scene":"lv-1"})")["scene"], "lv-1");
    wait(0.5);
    const json moved = ask(R"({"op":"object","path":"Canvas/G44/HUD/WeaponsPanel/Control3"})");
    const Picture level = screenshot("moved.png");
    load("lv-1");
    const Vector2 old = rt().world.findByPath("Canvas/G44/HUD/WeaponsPanel/Control3")->GetComponent<RectTransform>()->center();
    const int nx = static_cast<int>(moved["position"][0].get<float>()), ny = static_cast<int>(moved["position"][1].get<float>());
    // The editor's drag, in its own canvas units, lands the button well away from its place.
    ASSERT_GT(std::abs(nx - old.x) + std::abs(ny - old.y), 60) << moved;
    EXPECT_TRUE(looksLike(level, nx, kHeight - ny + 25, Color::white(), 20)) << "drawn at its new place";
    EXPECT_FALSE(looksLike(level, static_cast<int>(old.x), kHeight - static_cast<int>(old.y) + 25, Color::white(), 20))
        << "gone from its old place";
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

// A short game played with real clicks and keys, recorded, then replayed headless: twice to
// the same bytes, and to the answers the window gave to the same questions at the same frames.
TEST_F(WindowTest, ARecordedGameReplaysHeadlessToTheWindowsAnswers) {
    const std::string record = file("game.jsonl");
    startGame({"--prefs", file("window.sqlite3"), "--scene", "Levels", "--record", record});
    std::vector<std::string> questions;
    std::vector<json> windowAnswers;
    auto question = [&](const std::string& line) {
        questions.push_back(line);
        windowAnswers.push_back(ask(line));
    };
    click("Levels", "Canvas/modeChoice/greenLevelSelection");
    click("Levels", "Canvas/greenPanel/Green1");
    ASSERT_TRUE(waitForScene("lv-1", 4));
    wait(0.3);
    question(R"({"op":"scene"})");
    question(R"({"op":"player"})");
    keys({"--delay", "300", "w"});  // down, and up 0.3 s later
    display_->xdotool({"keydown", "--window", window_, "d"});
    wait(0.3);
    display_->xdotool({"keyup", "--window", window_, "d"});
    display_->xdotool({"mousemove_relative", "--", "40", "0"});
    wait(0.2);
    question(R"({"op":"player"})");
    // The script's own requests go in too, with their frames.
    EXPECT_EQ(ask(R"({"op":"look","dx":12,"frames":3})")["ok"], true);
    EXPECT_EQ(ask(R"({"op":"key","key":"Jump","frames":2})")["ok"], true);
    question(R"({"op":"player"})");
    question(R"({"op":"find","tag":"Enemy"})");
    // Escape frees the mouse; the pause button is then a click away.
    keys({"Escape"});
    wait(0.2);
    click("lv-1", "Canvas/G11/pausebtn");
    question(R"({"op":"object","path":"Canvas/paused"})");
    question(R"({"op":"statics"})");
    question(R"({"op":"prefs"})");
    ask(R"({"op":"quit"})");
    ASSERT_EQ(game_->finish(), 0) << game_->err();

    EXPECT_EQ(windowAnswers[1]["ok"], true) << windowAnswers[1];
    EXPECT_NE(windowAnswers[2]["position"], windowAnswers[1]["position"]) << "the keys moved the player";
    EXPECT_NE(windowAnswers[3]["rotation"], windowAnswers[2]["rotation"]) << "the scripted look turned it";
    EXPECT_EQ(windowAnswers[5]["activeSelf"], true) << "Escape paused the level";

    // Headless, twice, from fresh preferences.
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GT(lines.size(), 20u);
    lines.push_back(R"({"op":"quit"})");
    std::vector<GameRun> replays;
    for (int i = 0; i < 2; ++i) {
        replays.push_back(runGame({"--headless", "--seed", "1", "--scene", "Levels", "--prefs",
                                   file("replay" + std::to_string(i) + ".sqlite3"), "--script", "-"},
                                  lines));
        ASSERT_EQ(replays.back().exitCode, 0) << replays.back().err;
    }
    EXPECT_EQ(replays[0].lines, replays[1].lines);
    ASSERT_EQ(replays[0].lines.size(), lines.size());
    EXPECT_EQ(json::parse(replays[0].lines[0]), (json{{"ok", true}})) << "the replay starts as the recording did";
    // Every question the window answered is in the recording, at the frame it was answered.
    const std::set<std::string> inputs = {"recorded", "step", "pointer", "press", "release", "turn", "quit"};
    std::size_t compared = 0, h = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const json request = json::parse(lines[i]);
        if (inputs.count(request["op"].get<std::string>())) continue;
        while (h < history_.size() && history_[h].first != request) ++h;
        ASSERT_LT(h, history_.size()) << "not asked of the window: " << request;
        EXPECT_EQ(json::parse(replays[0].lines[i]), history_[h].second) << request;
        ++compared;
        ++h;
    }
    EXPECT_GE(compared, questions.size());
    EXPECT_EQ(windowAnswers[0]["scene"], "lv-1") << "the replay, like the game, reached the level";
}

// Without a display the window cannot open: one clear message, exit code 2.
TEST(WindowlessTest, WindowModeWithoutADisplayEndsWithExitCodeTwo) {
    const char* old = std::getenv("DISPLAY");
    const std::string saved = old ? old : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("windowless-" + std::to_string(getpid()));
    const GameRun r = runGame({"--prefs", (dir / "prefs.sqlite3").string()}, {});
    if (old) setenv("DISPLAY", saved.c_str(), 1);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

}  // namespace
