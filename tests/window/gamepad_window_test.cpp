// The game pad in the real window, through SDL's virtual joystick: plugged in on the level
// selection, its focus ring walks the buttons and A presses them into a level; there the
// sticks move and turn the player and the trigger fires; unplugging it pauses the level, and
// plugged in again it walks the pause panel.
// And the window itself: fullscreen toggled by its keys, the frame-rate display, the frame cap.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "front/overlay_marks.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;

// Ring-coloured pixels in a band just outside a window-pixel rect [x, y, w, h].
int ringPixels(const Picture& p, const json& rect) {
    const int x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    const Color ring(front::kFocusRingRgb[0] / 255.0f, front::kFocusRingRgb[1] / 255.0f, front::kFocusRingRgb[2] / 255.0f, 1);
    int n = 0;
    for (int yy = y - 10; yy <= y + h + 10; ++yy) {
        for (int xx = x - 10; xx <= x + w + 10; ++xx) {
            const bool inside = xx > x + 2 && xx < x + w - 2 && yy > y + 2 && yy < y + h - 2;
            if (!inside && looksLike(p, xx, yy, ring, 30)) ++n;
        }
    }
    return n;
}

class GamepadWindowTest : public WindowTest {
protected:
    json pad() { return ask(R"({"op":"pad"})"); }
    std::string focus() {
        const json s = pad();
        return s["focus"].is_string() ? s["focus"].get<std::string>() : "";
    }
    void tap(const std::string& button) {
        ASSERT_EQ(ask(json{{"op", "pad"}, {"action", "button"}, {"button", button}, {"down", true}}.dump())["ok"], true);
        wait(0.1);
        ASSERT_EQ(ask(json{{"op", "pad"}, {"action", "button"}, {"button", button}, {"down", false}}.dump())["ok"], true);
        wait(0.1);
    }
    void axis(const std::string& name, double value) {
        ASSERT_EQ(ask(json{{"op", "pad"}, {"action", "axis"}, {"axis", name}, {"value", value}}.dump())["ok"], true);
    }
    json rectOf(const std::string& path) { return ask(json{{"op", "object"}, {"path", path}}.dump())["rect"]; }
    json player() { return ask(R"({"op":"player"})"); }
    json windowState() { return ask(R"({"op":"window"})"); }
};

TEST_F(GamepadWindowTest, ThePadWalksTheMenusIntoALevelPlaysItAndUnpluggingPausesIt) {
    startGame({"--prefs", file("pad-prefs.sqlite3"), "--scene", "Levels"});
    ASSERT_EQ(ask(R"({"op":"statics","set":{"LevelSelection.Gareen":1}})")["ok"], true);
    EXPECT_EQ(pad()["connected"], false);
    EXPECT_EQ(windowState()["focusRings"], 0) << "no pad, no ring";

    ASSERT_EQ(ask(R"({"op":"pad","action":"connect"})")["ok"], true) << history_.back().second;
    wait(0.3);
    ASSERT_EQ(pad()["connected"], true);
    const std::string first = focus();
    ASSERT_FALSE(first.empty()) << "the ring goes on a button as the pad arrives";
    EXPECT_EQ(windowState()["focusRings"], 1);

    // Right, to the green mode: the ring is drawn round it and no longer round the first.
    tap("DpadRight");
    ASSERT_EQ(focus(), "Canvas/modeChoice/greenLevelSelection");
    const Picture moved = screenshot("ring.png");
    EXPECT_GT(ringPixels(moved, rectOf("Canvas/modeChoice/greenLevelSelection")), 200);
    EXPECT_LT(ringPixels(moved, rectOf(first)), 20) << first;

    tap("A");
    wait(0.3);
    EXPECT_EQ(ask(R"({"op":"object","path":"Canvas/greenPanel"})")["activeInHierarchy"], true) << "A pressed the mode";
    // The left stick steps the ring as the d-pad does.
    axis("LeftY", 1);
    wait(0.15);
    axis("LeftY", 0);
    wait(0.1);
    ASSERT_EQ(focus(), "Canvas/greenPanel/Green1");
    tap("A");
    ASSERT_TRUE(waitForScene("lv-1", 8)) << scene();
    ASSERT_TRUE(waitForNoAd(8));
    display_->xdotool({"windowfocus", "--sync", window_});
    wait(1.0);
    EXPECT_TRUE(pad()["focus"].is_null()) << "no ring while the level is played";

    // The left stick walks forward, the right one turns, the right trigger fires.
    const json before = player();
    axis("LeftY", -1);
    axis("RightX", 0.8);
    wait(0.8);
    axis("LeftY", 0);
    axis("RightX", 0);
    wait(0.3);
    const json after = player();
    const Vector3 a = vec3(before["position"]), b = vec3(after["position"]);
    EXPECT_GT(std::hypot(b.x - a.x, b.z - a.z), 1.0) << before << after;
    const float turned = std::fmod(after["rotation"][0].get<float>() - before["rotation"][0].get<float>() + 720.0f, 360.0f);
    EXPECT_GT(turned, 20.0f) << "turned right by the right stick: " << before << after;
    EXPECT_LT(turned, 180.0f);

    ASSERT_FALSE(after["magazine"].is_null()) << after;
    const int loaded = after["magazine"];
    axis("RightTrigger", 1);
    wait(0.5);
    axis("RightTrigger", 0);
    wait(0.2);
    EXPECT_LT(player()["magazine"].get<int>(), loaded) << "the trigger fired";

    // Being hit shakes the pad.
    const int rumbles = pad()["rumbles"];
    ASSERT_EQ(ask(R"({"op":"hurt","amount":5})")["ok"], true);
    wait(0.2);
    EXPECT_GT(pad()["rumbles"].get<int>(), rumbles);

    EXPECT_EQ(ask(R"({"op":"object","path":"Canvas/paused"})")["activeSelf"], false);
    ASSERT_EQ(ask(R"({"op":"pad","action":"disconnect"})")["ok"], true);
    wait(0.3);
    EXPECT_EQ(pad()["connected"], false);
    EXPECT_EQ(ask(R"({"op":"object","path":"Canvas/paused"})")["activeSelf"], true) << "unplugging is the pause button";
    EXPECT_EQ(ask(R"({"op":"statics"})")["timeScale"], 0.0);

    // Plugged in again, the ring is on the pause panel's buttons, and B is the back key: resume.
    ASSERT_EQ(ask(R"({"op":"pad","action":"connect"})")["ok"], true);
    wait(0.3);
    EXPECT_EQ(focus().rfind("Canvas/paused/", 0), 0u) << focus();
    tap("B");
    wait(0.2);
    EXPECT_EQ(ask(R"({"op":"object","path":"Canvas/paused"})")["activeSelf"], false);
    EXPECT_EQ(ask(R"({"op":"statics"})")["timeScale"], 1.0);
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

TEST_F(GamepadWindowTest, BadPadRequestsAreRefusedNamingWhatWasWrong) {
    startGame({"--prefs", file("pad-bad.sqlite3"), "--scene", "Levels"});
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {R"({"op":"pad","action":"button","button":"A","down":true})", "no virtual pad is attached"},
        {R"({"op":"pad","action":"shake"})", "\"action\" must be"},
        {R"({"op":"pad","action":"button","button":"Z","down":true})", "unknown button \"Z\""},
        {R"({"op":"pad","action":"axis","axis":"LeftTrigger","value":-0.5})", "of LeftTrigger must be from 0 to 1"},
        {R"({"op":"pad","action":"disconnect"})", "no virtual pad is attached"},
    };
    for (const auto& c : cases) {
        const json a = ask(c.line);
        EXPECT_EQ(a["ok"], false) << c.line;
        EXPECT_NE(a.value("error", "").find(c.error), std::string::npos) << c.line << " " << a;
    }
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

TEST_F(GamepadWindowTest, F11AndAltEnterToggleDesktopFullscreenAndBack) {
    startGame({"--prefs", file("full-prefs.sqlite3")});
    // Smaller than the display, so fullscreen shows in the size as well as in the flags.
    ask(R"({"op":"resize","width":960,"height":540})");
    wait(0.3);
    ASSERT_EQ(windowState()["size"], json::array({960, 540}));
    ASSERT_EQ(windowState()["fullscreen"], false);
    display_->xdotool({"windowfocus", "--sync", window_});

    for (const char* key : {"F11", "alt+Return"}) {
        keys({key});
        wait(0.5);
        json s = windowState();
        EXPECT_EQ(s["fullscreen"], true) << key << " " << s;
        EXPECT_EQ(s["size"], json::array({kWidth, kHeight})) << key << " fills the display";
        keys({key});
        wait(0.5);
        s = windowState();
        EXPECT_EQ(s["fullscreen"], false) << key << " " << s;
        EXPECT_EQ(s["size"], json::array({960, 540})) << key << " gives the window its size back";
    }
    EXPECT_EQ(scene(), "Boot") << "Alt+Enter is not the game's Return";
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

// The settings' options reach the window's own services from the next frame: vibration off
// keeps the pad still when the player is hit, and "Show FPS" shows the display.
TEST_F(GamepadWindowTest, TheVibrationAndFrameRateOptionsReachThePadAndTheDisplay) {
    startGame({"--prefs", file("options-prefs.sqlite3"), "--scene", "lv-1"});
    ASSERT_EQ(ask(R"({"op":"pad","action":"connect"})")["ok"], true) << history_.back().second;
    const auto set = [&](const char* key, int value) {
        EXPECT_EQ(ask(json{{"op", "options"}, {"set", {{key, value}}}}.dump())["ok"], true);
        wait(0.2);
    };
    // The display's figures come from the meter's first half second of frames: once the game
    // has run that long, the option shows them from the next frame.
    wait(0.6);
    EXPECT_EQ(windowState()["frameRateShown"], false);
    set("options.showFps", 1);
    EXPECT_EQ(windowState()["frameRateShown"], true) << "the option shows it";

    set("options.vibration", 0);
    int rumbles = pad()["rumbles"];
    ASSERT_EQ(ask(R"({"op":"hurt","amount":5})")["ok"], true);
    wait(0.2);
    EXPECT_EQ(pad()["rumbles"].get<int>(), rumbles) << "vibration off";
    set("options.vibration", 1);
    rumbles = pad()["rumbles"];
    ASSERT_EQ(ask(R"({"op":"hurt","amount":5})")["ok"], true);
    wait(0.2);
    EXPECT_GT(pad()["rumbles"].get<int>(), rumbles) << "vibration on";

    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

TEST_F(GamepadWindowTest, TheFrameRateDisplayIsDrawnWhenOnAndTheCapHoldsTheLoop) {
    startGame({"--prefs", file("fps-prefs.sqlite3"), "--show-fps", "--fullscreen", "--fps-cap", "30", "--scene", "Startmenu"});
    wait(1.0);
    json s = windowState();
    EXPECT_EQ(s["fullscreen"], true) << "--fullscreen";
    EXPECT_EQ(s["fpsCap"], 30);
    EXPECT_EQ(s["frameRateShown"], true);
    // The box's text is the display's green; with the display off the same spot has none.
    const Rect box = front::frameRateBox(kHeight);
    const Color green(front::kFrameRateRgb[0] / 255.0f, front::kFrameRateRgb[1] / 255.0f, front::kFrameRateRgb[2] / 255.0f, 1);
    EXPECT_GT(pixelsLike(screenshot("fps-on.png"), box, green), 30);
    // Capped at 30 a second, a second holds no more than about 30 frames; a busy machine may
    // give fewer, which says nothing of the cap.
    const int f0 = ask(R"({"op":"step"})")["frame"];
    wait(1.0);
    const int frames = ask(R"({"op":"step"})")["frame"].get<int>() - f0;
    EXPECT_GT(frames, 5) << "the loop runs";
    EXPECT_LT(frames, 40) << "the cap holds it";

    s = ask(R"({"op":"window","showFps":false})");
    wait(0.2);
    EXPECT_EQ(windowState()["frameRateShown"], false);
    EXPECT_EQ(pixelsLike(screenshot("fps-off.png"), box, green), 0);

    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

}  // namespace
