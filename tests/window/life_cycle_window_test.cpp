// The life cycle of the game in its real window: sent to the background (Ctrl-Z's SIGTSTP,
// the focus moved to another window, the automation's `background`) in a level being
// played, on its pause panel and on the menu, then killed with SIGKILL as a phone kills an
// app in the background. The store's file must hold every value changed just before, pass
// the integrity check and have nothing left in its journal. Continued after the stop, the
// game is heard again and waits on the pause panel.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <nlohmann/json.hpp>

#include "support/store_file.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;

enum class Event { Stop, FocusAway, Op };
enum class Where { Playing, Paused, Menu };
struct Case {
    const char* name;
    Event event;
    Where where;
};

class LifeCycleWindowTest : public WindowTest {
protected:
    std::string store() const { return file("life-prefs.sqlite3"); }

    void startIn(Where where) {
        startGame({"--prefs", store(), "--scene", "Levels"});
        if (where == Where::Menu) {
            ASSERT_EQ(ask(R"({"op":"load","scene":"Startmenu"})")["ok"], true);
            ASSERT_TRUE(waitForScene("Startmenu", 4));
        } else {
            ASSERT_EQ(ask(R"({"op":"statics","set":{"LevelSelection.Gareen":1}})")["ok"], true);
            ASSERT_EQ(ask(R"({"op":"load","scene":"lv-1"})")["ok"], true);
            ASSERT_TRUE(waitForScene("lv-1", 4));
        }
        display_->xdotool({"windowfocus", "--sync", window_});
        wait(0.3);
        if (where == Where::Paused) {
            ASSERT_EQ(ask(R"({"op":"key","key":"Escape"})")["ok"], true);
            ASSERT_TRUE(paused());
        }
        ASSERT_EQ(audio(), (json{{"ok", true}, {"silenced", false}, {"outputGain", 1.0}}));
    }
    bool paused() { return ask(R"({"op":"object","path":"Canvas/paused"})")["activeSelf"] == true; }
    double timeScale() { return ask(R"({"op":"statics"})")["timeScale"].get<double>(); }
    json audio() { return ask(R"({"op":"audio"})"); }
    void focusAway() {
        const std::string root = display_->xdotool({"search", "--maxdepth", "0", "--name", ""});
        display_->xdotool({"windowfocus", root.substr(0, root.find('\n'))});
        wait(0.3);
    }
    // Coins, a level cleared and a touch button moved, the moment before leaving.
    void changePreferences() {
        const json set = {{"op", "prefs"},
                          {"set", {{"int", {{"TotalScore", 98765}, {"g1", 1}}}, {"float", {{"Button0X", 321.25}}}}}};
        ASSERT_EQ(ask(set.dump())["ok"], true);
    }
    void expectStoreIntact() {
        const StoreFile f = readStoreFile(store());
        ASSERT_TRUE(f.opened) << store();
        EXPECT_EQ(f.integrity, "ok");
        EXPECT_EQ(f.ints.count("TotalScore") ? f.ints.at("TotalScore") : -1, 98765);
        EXPECT_EQ(f.ints.count("g1") ? f.ints.at("g1") : -1, 1);
        EXPECT_EQ(f.floats.count("Button0X") ? f.floats.at("Button0X") : -1, 321.25);
        EXPECT_EQ(f.walBytes, 0) << "everything in the file itself, nothing left to replay";
    }
};

class LifeCycleWindowCaseTest : public LifeCycleWindowTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LifeCycleWindowCaseTest, KilledInTheBackgroundLosesNothing) {
    const Case& c = GetParam();
    startIn(c.where);
    changePreferences();
    switch (c.event) {
        case Event::Stop:
            ASSERT_TRUE(game_->signal(SIGTSTP));
            ASSERT_TRUE(game_->waitStopped(10)) << "stopped itself, as Ctrl-Z does: " << game_->err();
            break;
        case Event::FocusAway: focusAway(); break;
        case Event::Op: ASSERT_EQ(ask(R"({"op":"background"})"), (json{{"ok", true}, {"saved", true}})); break;
    }
    if (c.event != Event::Stop) {
        EXPECT_EQ(audio(), (json{{"ok", true}, {"silenced", true}, {"outputGain", 0.0}}));
        if (c.where != Where::Menu) {
            EXPECT_TRUE(paused());
            EXPECT_EQ(timeScale(), 0.0);
        }
    }
    ASSERT_TRUE(game_->killNow());
    expectStoreIntact();
}

INSTANTIATE_TEST_SUITE_P(
    EventsAndStates, LifeCycleWindowCaseTest,
    ::testing::Values(Case{"StopWhilePlaying", Event::Stop, Where::Playing},
                      Case{"StopOnThePausePanel", Event::Stop, Where::Paused},
                      Case{"StopOnTheMenu", Event::Stop, Where::Menu},
                      Case{"FocusAwayWhilePlaying", Event::FocusAway, Where::Playing},
                      Case{"FocusAwayOnThePausePanel", Event::FocusAway, Where::Paused},
                      Case{"FocusAwayOnTheMenu", Event::FocusAway, Where::Menu},
                      Case{"BackgroundOpWhilePlaying", Event::Op, Where::Playing},
                      Case{"BackgroundOpOnThePausePanel", Event::Op, Where::Paused},
                      Case{"BackgroundOpOnTheMenu", Event::Op, Where::Menu}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifeCycleWindowTest, ContinuedAfterCtrlZItIsHeardAgainAndWaitsOnThePause) {
    startIn(Where::Playing);
    ASSERT_TRUE(game_->signal(SIGTSTP));
    ASSERT_TRUE(game_->waitStopped(10)) << game_->err();
    ASSERT_TRUE(game_->signal(SIGCONT));
    EXPECT_EQ(audio(), (json{{"ok", true}, {"silenced", false}, {"outputGain", 1.0}}));
    EXPECT_TRUE(paused());
    wait(2.6);  // past the pause's ad pause: nothing resumes by itself
    EXPECT_TRUE(paused());
    EXPECT_EQ(timeScale(), 0.0);
    ask(R"({"op":"key","key":"Escape"})");
    EXPECT_FALSE(paused()) << "the player's resume";
    EXPECT_EQ(timeScale(), 1.0);

    // A second Ctrl-Z works as the first: the handler is back after the stop.
    ASSERT_TRUE(game_->signal(SIGTSTP));
    ASSERT_TRUE(game_->waitStopped(10)) << game_->err();
    ASSERT_TRUE(game_->signal(SIGCONT));
    EXPECT_TRUE(paused());
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

TEST_F(LifeCycleWindowTest, TheFocusBackGivesTheSoundBack) {
    startIn(Where::Playing);
    focusAway();
    EXPECT_EQ(audio()["outputGain"], 0.0);
    display_->xdotool({"windowfocus", "--sync", window_});
    wait(0.3);
    EXPECT_EQ(audio(), (json{{"ok", true}, {"silenced", false}, {"outputGain", 1.0}}));
    EXPECT_TRUE(paused()) << "waits on the pause panel";
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

}  // namespace
