// The game played with fingers alone in its window: touches go into SDL's own event queue as
// a touch screen's do (Xvfb has none) and travel the window's path to the game. From the
// consent to a level, where three fingers hold the stick, drag on the look area and hold fire
// in the same frames, and a finger pauses and resumes. No mouse event, no key. Recorded, the
// game replays headless to the window's answers.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;

class TouchWindowTest : public WindowTest {
protected:
    // The centre of a UI object in window pixels, as the running game places it.
    std::pair<float, float> centreOf(const std::string& path) {
        const json o = ask(json{{"op", "object"}, {"path", path}}.dump());
        EXPECT_TRUE(o.contains("rect")) << path << ": " << o;
        if (!o.contains("rect")) return {0, 0};
        const json& r = o["rect"];
        return {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
    }
    json finger(const char* action, int id, float x, float y) {
        const json a = ask(json{{"op", "finger"}, {"action", action}, {"fingerId", id}, {"x", x}, {"y", y}}.dump());
        EXPECT_EQ(a["ok"], true) << a;
        return a;
    }
    void step(int frames = 1) { ask(json{{"op", "step"}, {"frames", frames}}.dump()); }
    // A finger down on the object, held a few frames, and lifted where it went down.
    void tap(const std::string& path, int id) {
        const auto [x, y] = centreOf(path);
        finger("down", id, x, y);
        step(3);
        finger("up", id, x, y);
        wait(0.2);
    }
    bool active(const std::string& path) { return ask(json{{"op", "object"}, {"path", path}}.dump())["activeSelf"] == true; }
    double timeScale() { return ask(R"({"op":"statics"})")["timeScale"].get<double>(); }
};

TEST_F(TouchWindowTest, EveryScreenAndALevelPlayWithFingersAlone) {
    const std::string record = file("touch.jsonl");
    startGame({"--prefs", file("touch-prefs.sqlite3"), "--record", record});
    tap("Canvas/permissionpannel/acceptpermission", 101);
    EXPECT_EQ(ask(R"({"op":"prefs"})")["int"].value("permission", 0), 1) << "the finger's tap accepted the consent";
    ASSERT_TRUE(waitForScene("Startmenu", 12)) << "the loading screen leads to the menu";
    wait(0.3);
    tap("Canvas/Menu/buttons/play", 102);
    ASSERT_TRUE(waitForScene("GunSelection", 2));
    tap("Canvas/playbtn", 103);
    ASSERT_TRUE(waitForScene("Levels", 2));
    tap("Canvas/modeChoice/greenLevelSelection", 104);
    tap("Canvas/greenPanel/Green1", 105);
    ASSERT_TRUE(waitForScene("lv-1", 4));
    ASSERT_TRUE(waitForNoAd(8)) << ask(R"({"op":"ads"})");
    wait(0.3);

    // Where the thumbs go: the stick's centre, pushed up to its rim (forward), a free spot
    // of the look area, the fire button.
    const auto [sx, sy] = centreOf("Canvas/G44/HUD/WeaponsPanel/MoveStick");
    const json stick = ask(R"({"op":"object","path":"Canvas/G44/HUD/WeaponsPanel/MoveStick"})");
    const float reach = stick["rect"][3].get<float>() * 0.45f;
    const json lookArea = ask(R"({"op":"object","path":"Canvas/G44/HUD/WeaponsPanel/LookArea"})");
    const json& la = lookArea["rect"];
    const float lx = la[0].get<float>() + la[2].get<float>() * 0.3f, ly = la[1].get<float>() + la[3].get<float>() * 0.3f;
    const auto [fx, fy] = centreOf("Canvas/G44/HUD/WeaponsPanel/Control0");

    const json before = ask(R"({"op":"player"})");
    ASSERT_GT(before["magazine"].get<int>(), 0) << "a loaded gun to fire: " << before;
    // All three in one frame: the touch screen's fingers come with ids of their own.
    finger("down", 7, sx, sy);
    finger("move", 7, sx, sy - reach);
    finger("down", 8, lx, ly);
    finger("down", 9, fx, fy);
    step();
    std::vector<json> held;
    for (int i = 1; i <= 30; ++i) {
        finger("move", 8, lx + 4.0f * static_cast<float>(i), ly);  // right, a little each frame
        step();
        held.push_back(ask(R"({"op":"player"})"));
    }
    const json& during = held[held.size() / 2];
    const json& after = held.back();
    auto distance = [](const json& a, const json& b) {
        const Vector3 d = vec3(a["position"]) - vec3(b["position"]);
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    auto yawTurn = [](const json& a, const json& b) {
        return std::remainder(b["rotation"][0].get<double>() - a["rotation"][0].get<double>(), 360.0);
    };
    // Each of the three goes on while the other two do: halfway through and at the end.
    EXPECT_GT(distance(before, during), 0.3) << "the stick walks the player: " << before << " " << during;
    EXPECT_GT(distance(during, after), 0.3) << "and still does with the look and fire fingers down";
    EXPECT_GT(yawTurn(before, during), 3.0) << "dragging right on the look area turns the view right";
    EXPECT_GT(yawTurn(during, after), 3.0);
    EXPECT_LT(during["magazine"].get<int>(), before["magazine"].get<int>()) << "the fire button shoots";

    // The look and fire fingers lift; with the thumb still on the stick, another finger (a
    // pointer other than the first) taps pause, and then resume.
    finger("up", 8, lx + 120, ly);
    finger("up", 9, fx, fy);
    step();
    const json lifted = ask(R"({"op":"player"})");
    step(5);
    EXPECT_EQ(ask(R"({"op":"player"})")["rotation"], lifted["rotation"]) << "a lifted finger turns nothing";
    tap("Canvas/G11/pausebtn", 10);
    EXPECT_TRUE(active("Canvas/paused")) << "the finger's tap is the pause button's click";
    EXPECT_EQ(timeScale(), 0.0);
    tap("Canvas/paused/resume", 11);
    EXPECT_FALSE(active("Canvas/paused"));
    EXPECT_EQ(timeScale(), 1.0);
    finger("up", 7, sx, sy - reach);
    step();

    // Every input came as a finger: nothing the test sent was a mouse event or a key.
    for (const auto& [request, answer] : history_) {
        const std::string op = request["op"];
        EXPECT_TRUE(op == "finger" || op == "step" || op == "wait" || op == "scene" || op == "object" || op == "player" ||
                    op == "prefs" || op == "statics" || op == "ads")
            << request;
    }
    EXPECT_EQ(ask(R"({"op":"quit"})")["ok"], true);
    ASSERT_EQ(game_->finish(), 0) << game_->err();

    // The fingers went down in the recording as the pointers they became, the third finger
    // as the third pointer; a headless replay plays the same game.
    std::ifstream in(record);
    int thirdPointer = 0;
    for (std::string line; std::getline(in, line);) {
        const json l = json::parse(line);
        if (l["op"] == "pointer" && l.value("finger", 0) == 2) ++thirdPointer;
        EXPECT_NE(l["op"], "finger") << "a finger is recorded as its pointer";
    }
    EXPECT_GT(thirdPointer, 0);
    EXPECT_GT(expectReplayGivesTheWindowsAnswers(record, {"--seed", "1"}), 40u);
}

}  // namespace
