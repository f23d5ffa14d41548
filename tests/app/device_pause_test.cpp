// The device's own pauses through the automation protocol, as a headless run or a replayed
// recording gets them: the back key (`key` Escape) and the window losing the focus
// (`background`), in a level being played, on its pause panel, behind a result, frozen, and
// outside a level.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "engine/prefs/prefs_store.h"
#include "levels/level_selection.h"
#include "platform/time.h"
#include "play/gamecontroller.h"
#include "support/engine_fixture.h"

namespace {

using nlohmann::json;

// Sends the back key and the focus loss to a running engine as automation request lines, then
// reads the outcome from the scene's panels, the time scale and the audio log. SetUp has to start
// the engine before the Automation object, which is built on its runtime, and the level choice is
// set before a test loads its scene. One table-driven test brings a level into a given state and
// makes a single press there; the tests after it cover a held key, the commit of the preferences
// and the back key on the menu.
class DevicePauseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        automation_.emplace(rt());
        LevelSelection::Gareen = 1;
    }
    void TearDown() override {
        // The level choice and the failed flag are statics, so they outlive the engine and would
        // reach the next test run in the same process.
        LevelSelection::Gareen = 0;
        Gamecontroller::lvlfailled = false;
        EngineTest::TearDown();
    }
    json ask(const json& request) { return json::parse(automation_->handleLine(request.dump())); }
    json backKey() { return ask({{"op", "key"}, {"key", "Escape"}}); }
    json background() { return ask({{"op", "background"}}); }
    void playLevel() {
        load("lv-1");
        step(2);
    }
    // True when the object exists and it and its parents are active. A path that finds nothing
    // counts as not shown.
    bool shown(const std::string& path) {
        GameObject* go = rt().world.findByPath(path);
        return go && go->activeInHierarchy();
    }
    int clicks() {
        int n = 0;
        for (const auto& p : rt().audio.plays()) n += p.clip == "click";
        return n;
    }
    Gamecontroller* gc() { return Gamecontroller::Instance(); }

private:
    std::optional<Automation> automation_;
};

// What the back key and the focus loss do in each state of a level.
enum class State { Playing, Paused, Failed, Frozen };
struct Case {
    const char* name;
    State state;
    bool background;     // the focus lost, not the back key
    bool pausedAfter;    // the pause panel is up afterwards
    float timeScale;     // afterwards
    int clicks;          // of the press, if any
};

class DevicePauseCaseTest : public DevicePauseTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DevicePauseCaseTest, PressesPauseOnlyInALevelBeingPlayed) {
    const Case& c = GetParam();
    playLevel();
    switch (c.state) {
        case State::Playing: break;
        case State::Paused: gc()->pausebtn(); break;
        // Set the flag and give the controller one frame to raise the failed panel. The assert
        // stops the case here if no panel came, since the press would then be tried on a level
        // still being played.
        case State::Failed:
            Gamecontroller::lvlfailled = true;
            step();
            ASSERT_TRUE(shown("Canvas/failed"));
            break;
        case State::Frozen: gc()->Settings(); break;
    }
    // Counted after the state is set up, because the log keeps earlier clicks too, such as one
    // from the pausebtn() call above.
    const int before = clicks();
    const float scaleBefore = Time::timeScale();
    const json answer = c.background ? background() : backKey();
    ASSERT_EQ(answer["ok"], true) << answer;
    EXPECT_EQ(shown("Canvas/paused"), c.pausedAfter);
    // The timeScale column is not used for a failed level: whatever scale the result left has to
    // survive the press.
    EXPECT_FLOAT_EQ(Time::timeScale(), c.state == State::Failed ? scaleBefore : c.timeScale);
    EXPECT_EQ(clicks() - before, c.clicks);
    if (c.state == State::Failed) {
        EXPECT_TRUE(shown("Canvas/failed"));
        EXPECT_FALSE(shown("Canvas/G11")) << "the pause button stays hidden behind the result";
    }
}

// Back key and focus loss part ways on the pause panel: the key takes it down, sets the scale to 1
// and clicks once, while the focus loss leaves the panel up, the scale at 0 and the click count as
// it was.
INSTANTIATE_TEST_SUITE_P(
    States, DevicePauseCaseTest,
    ::testing::Values(Case{"BackKeyPauses", State::Playing, false, true, 0, 1},
                      // The back key closes the panel on top, as on a phone: a second one resumes.
                      Case{"BackKeyOnThePausePanelResumes", State::Paused, false, false, 1, 1},
                      Case{"BackKeyBehindAResultDoesNothing", State::Failed, false, false, 0, 0},
                      Case{"BackKeyWhileFrozenDoesNothing", State::Frozen, false, false, 0, 0},
                      Case{"FocusLossPauses", State::Playing, true, true, 0, 1},
                      Case{"FocusLossOnThePausePanelStaysPaused", State::Paused, true, true, 0, 0},
                      Case{"FocusLossBehindAResultDoesNothing", State::Failed, true, false, 0, 0},
                      Case{"FocusLossWhileFrozenDoesNothing", State::Frozen, true, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevicePauseTest, BackKeyHeldPausesOnceAndAResumeByItStands) {
    playLevel();
    // If each of the 30 frames counted as a press, the pause would toggle an even number of times,
    // ending with the panel down and 30 clicks.
    const json held = ask({{"op", "key"}, {"key", "Escape"}, {"frames", 30}});
    ASSERT_EQ(held["ok"], true) << held;
    EXPECT_TRUE(shown("Canvas/paused"));
    EXPECT_EQ(clicks(), 1) << "a held key is one press";
    backKey();
    EXPECT_FALSE(shown("Canvas/paused"));
    EXPECT_FALSE(shown("Canvas/adLoading"));
    // The wait covers the lead and the trail of an ad pause plus a tenth of a second, so one
    // started by the resume would have run its course before the checks.
    ask({{"op", "wait"}, {"seconds", Gamecontroller::kAdLeadSeconds + Gamecontroller::kAdTrailSeconds + 0.1}});
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the resume stands past the end of the ad pause";
    EXPECT_EQ(adNetworks().interstitialShows(), 0);
}

TEST_F(DevicePauseTest, FocusLossCommitsThePreferencesInAndOutOfALevel) {
    // Raised before each write, to 4322 and then 4323, so neither scene writes a value the store
    // already holds.
    int coins = 4321;
    for (const char* scene : {"lv-1", "Startmenu"}) {
        SCOPED_TRACE(scene);
        load(scene);
        step();
        engine::prefs().setInt("TotalScore", ++coins);
        ASSERT_TRUE(engine::prefs().dirty());
        EXPECT_EQ(background(), (json{{"ok", true}, {"saved", true}}));
        EXPECT_FALSE(engine::prefs().dirty()) << "committed at once, not at the end of a frame";
    }
    EXPECT_EQ(clicks(), 1) << "only the level pauses";
}

TEST_F(DevicePauseTest, OutsideALevelTheBackKeyKeepsItsMeaning) {
    playLevel();
    load("Startmenu");
    step();
    backKey();
    EXPECT_TRUE(shown("Canvas/exitPanel")) << "the menu's exit question";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

}  // namespace
