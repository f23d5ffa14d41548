// The options and keys in the real window: the mouse's look speed turns the view further, the
// wheel switches weapons, and a key pressed on the keys page becomes the action's.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;

// Drives a running game through two channels: JSON lines sent with ask() read and set its state,
// while xdotool sends mouse, wheel and focus input to its window. The level test calls
// startLevel() first, because turnFor() measures the player's rotation in that level. Both tests
// end by sending quit and expecting exit code 0.
class OptionsWindowTest : public WindowTest {
protected:
    void startLevel() {
        startGame({"--prefs", file("options-prefs.sqlite3"), "--scene", "Levels"});
        ASSERT_EQ(ask(R"({"op":"statics","set":{"LevelSelection.Gareen":1}})")["ok"], true);
        ASSERT_EQ(ask(R"({"op":"load","scene":"lv-1"})")["ok"], true);
        ASSERT_TRUE(waitForScene("lv-1", 4));
        display_->xdotool({"windowfocus", "--sync", window_});
        wait(1.0);
    }
    double yaw() { return ask(R"({"op":"player"})")["rotation"][0].get<double>(); }
    // The view's turn for the mouse moved right by `pixels`.
    double turnFor(int pixels) {
        const double before = yaw();
        display_->xdotool({"mousemove_relative", "--", std::to_string(pixels), "0"});
        wait(0.3);
        // The difference is brought into -180..180 so a turn across the wrap stays small: from 350
        // to 10 gives -340, then 20. A real turn of more than half a circle would be misread.
        double d = yaw() - before;
        while (d > 180) d -= 360;
        while (d < -180) d += 360;
        return d;
    }
};

TEST_F(OptionsWindowTest, TheMouseLookSpeedScalesTheTurnAndTheWheelSwitchesWeapons) {
    startLevel();
    const double plain = turnFor(40);
    ASSERT_GT(std::fabs(plain), 1.0) << "the captured mouse turns the view";
    ASSERT_EQ(ask(R"({"op":"options","set":{"options.mouseLookSpeed":2}})")["ok"], true);
    // The same 40 pixels again, so only the speed differs. The slack is a fifth of the plain turn:
    // a plain 10 degrees accepts 18 to 22.
    const double fast = turnFor(40);
    EXPECT_NEAR(fast, 2 * plain, 0.2 * std::fabs(plain));

    const json first = ask(R"({"op":"player"})")["weapon"];
    display_->xdotool({"click", "--window", window_, "5"});  // the wheel towards the player
    wait(1.0);
    const json next = ask(R"({"op":"player"})")["weapon"];
    EXPECT_NE(next, first);
    display_->xdotool({"click", "--window", window_, "4"});
    wait(1.0);
    EXPECT_EQ(ask(R"({"op":"player"})")["weapon"], first);
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

TEST_F(OptionsWindowTest, AKeyPressedOnTheKeysPageBecomesTheActionsKey) {
    startGame({"--prefs", file("keys-prefs.sqlite3"), "--scene", "Keys"});
    display_->xdotool({"windowfocus", "--sync", window_});
    wait(0.5);
    click("Keys", "Canvas/Reload");
    // The page has to be waiting for Reload before the key is sent, or the press would have no
    // action to bind to.
    EXPECT_EQ(ask(R"({"op":"bindings"})")["capturing"], "Reload");
    keys({"t"});
    wait(0.3);
    const json b = ask(R"({"op":"bindings"})");
    EXPECT_EQ(b["bindings"]["Reload"], "T") << b;
    EXPECT_EQ(b["capturing"], nullptr);
    EXPECT_EQ(ask(R"({"op":"object","path":"Canvas/Reload/Caption"})")["text"], "Reload: T");
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

}  // namespace
