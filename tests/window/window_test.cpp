// The game in a real window on a private Xvfb, driven by real X events from xdotool: clicks
// where the screens draw their buttons, keys in a level, screenshots checked for what must
// be on them, and a recorded game replayed headless to the same answers.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;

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
    EXPECT_TRUE(looksLikeSky(level, 420, 2, sky["sky"])) << "the row's sky at the top: " << sky;

    load("lv-1");
    auto rectOf = [&](const char* path) { return rt().world.findByPath(path)->GetComponent<RectTransform>()->screenRect(); };
    const Rect health = rectOf("Canvas/G22/healthbar");
    const json bar = ask(R"({"op":"object","path":"Canvas/G22/healthbar"})");
    const Color barColour(bar["color"][0], bar["color"][1], bar["color"][2], 1);
    EXPECT_TRUE(looksLike(level, static_cast<int>(health.x + 10), kHeight - static_cast<int>(health.y + health.height / 2), barColour))
        << "the health bar, full";

    // A touch button where the layout put it: its light ring.
    const Rect reload = rectOf("Canvas/G44/HUD/WeaponsPanel/Control3");
    EXPECT_TRUE(ringBelow(level, static_cast<int>(reload.x + reload.width / 2),
                          kHeight - static_cast<int>(reload.y + reload.height / 2), reload.width / 2));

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
    const float half = rt().world.findByPath("Canvas/G44/HUD/WeaponsPanel/Control3")->GetComponent<RectTransform>()->screenRect().width / 2;
    EXPECT_TRUE(ringBelow(level, nx, kHeight - ny, half)) << "drawn at its new place";
    EXPECT_FALSE(ringBelow(level, static_cast<int>(old.x), kHeight - static_cast<int>(old.y), half))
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
    // Escape, the back key, pauses the level and frees the mouse; a click where the pause
    // button was (hidden with its group now) pauses nothing more.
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

    const std::size_t compared = expectReplayGivesTheWindowsAnswers(record, {"--seed", "1", "--scene", "Levels"});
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
    const bool prefsMade = std::filesystem::exists(dir / "prefs.sqlite3");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_FALSE(prefsMade) << "a game that cannot open its window writes no preference file";
}

// The X server going away mid-game: the game says so, ends, and the preferences written
// before are in the store, which another game then opens.
TEST(DisplayLostTest, AGameWhoseXServerDiesSaysSoAndKeepsItsPreferences) {
    auto display = std::make_unique<XvfbDisplay>();
    std::string why;
    if (!display->start(640, 360, &why)) GTEST_SKIP() << "needs Xvfb: " << why;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("display-lost-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string prefs = (dir / "prefs.sqlite3").string();
    WindowedGame game;
    ASSERT_TRUE(game.start(display->name(), {"--prefs", prefs, "--screen", "640x360"}));
    ASSERT_NE(game.ask(R"({"op":"prefs","set":{"int":{"TotalScore":4321}}})"), "") << game.err();
    ASSERT_NE(game.ask(R"({"op":"step","frames":2})"), "") << game.err();
    display.reset();  // the server goes; the game's next look at its window finds out
    EXPECT_EQ(game.finish(), 1) << game.err();
    EXPECT_NE(game.err().find("the display was lost"), std::string::npos) << game.err();
    EXPECT_NE(game.err().find("the preferences are saved"), std::string::npos) << game.err();
    const GameRun after = runGame({"--headless", "--prefs", prefs, "--script", "-"}, {R"({"op":"prefs"})"});
    std::filesystem::remove_all(dir);
    ASSERT_EQ(after.exitCode, 0) << after.err;
    ASSERT_FALSE(after.lines.empty());
    EXPECT_EQ(nlohmann::json::parse(after.lines[0])["int"]["TotalScore"], 4321);
}

// SDL's D-Bus use must not make libdbus spawn `dbus-launch --autolaunch` when there is no
// session bus: a dbus-launch first on the PATH writes down any call.
TEST_F(WindowTest, TheWindowGameSpawnsNoDBusLauncher) {
    const std::string bin = file("bin"), calls = file("dbus-launch.calls");
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/dbus-launch") << "#!/bin/sh\necho \"$@\" >> " << calls << "\nexit 1\n";
    std::filesystem::permissions(bin + "/dbus-launch", std::filesystem::perms::owner_all);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedBus = bus ? bus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const char* path = std::getenv("PATH");
    startGame({"--prefs", file("dbus.sqlite3")}, {"PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"), "XDG_RUNTIME_DIR="});
    if (bus) setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
    wait(0.5);
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
    EXPECT_FALSE(std::filesystem::exists(calls)) << "dbus-launch was called";
}

}  // namespace
