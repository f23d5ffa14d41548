// The phone's pauses in the real window: Escape from xdotool pauses a level and a second one
// resumes it; the focus moved to another window pauses it too and freezes it, once however
// often it goes.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;

class PauseWindowTest : public WindowTest {
protected:
    void startLevel() {
        startGame({"--prefs", file("pause-prefs.sqlite3"), "--scene", "Levels"});
        ASSERT_EQ(ask(R"({"op":"statics","set":{"LevelSelection.Gareen":1}})")["ok"], true);
        ASSERT_EQ(ask(R"({"op":"load","scene":"lv-1"})")["ok"], true);
        ASSERT_TRUE(waitForScene("lv-1", 4));
        // The game has the keyboard, as a player's window would.
        display_->xdotool({"windowfocus", "--sync", window_});
        wait(0.3);
    }
    bool paused() { return ask(R"({"op":"object","path":"Canvas/paused"})")["activeSelf"] == true; }
    double timeScale() { return ask(R"({"op":"statics"})")["timeScale"].get<double>(); }
    // Another window takes the keyboard: the root window, as no window manager runs here.
    void focusAway() {
        const std::string root = display_->xdotool({"search", "--maxdepth", "0", "--name", ""});
        display_->xdotool({"windowfocus", root.substr(0, root.find('\n'))});
        wait(0.3);
    }
};

TEST_F(PauseWindowTest, EscapePausesTheLevelAndASecondOneResumesIt) {
    startLevel();
    ASSERT_FALSE(paused());
    keys({"Escape"});
    wait(0.3);
    EXPECT_TRUE(paused()) << "the back key is the pause button";
    EXPECT_EQ(timeScale(), 0.0) << "frozen at the press";
    keys({"Escape"});
    wait(0.3);
    EXPECT_FALSE(paused());
    EXPECT_EQ(timeScale(), 1.0);
    // Past the end of the pause's ad pause the game still runs.
    wait(2.5);
    EXPECT_EQ(timeScale(), 1.0);
    EXPECT_FALSE(paused());
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

TEST_F(PauseWindowTest, FocusLostPausesTheLevelOnceAndSavesWithoutComplaint) {
    startLevel();
    ASSERT_FALSE(paused());
    focusAway();
    EXPECT_TRUE(paused()) << "the focus went elsewhere";
    EXPECT_EQ(timeScale(), 0.0);
    wait(2.6);  // the pause's ad pause runs its course on the real clock
    EXPECT_TRUE(paused());
    EXPECT_EQ(timeScale(), 0.0);

    // Back in the window and away again: still one pause.
    display_->xdotool({"windowfocus", "--sync", window_});
    wait(0.2);
    focusAway();
    EXPECT_TRUE(paused());
    const json log = ask(R"({"op":"log"})");
    EXPECT_EQ(log.dump().find("preferences not saved"), std::string::npos) << log;
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

}  // namespace
