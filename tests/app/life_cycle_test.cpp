// The app's way to the background and back, through the automation protocol as a replayed
// recording gets it: a level being played pauses, the sound device falls silent while the
// audio log keeps its books, and the store's file holds every value with nothing left in
// its journal, read by a connection of its own while the game still runs. Coming back
// gives the sound back and leaves the level waiting on its pause panel.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "engine/audio/audio_output.h"
#include "engine/prefs/prefs_store.h"
#include "levels/level_selection.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "play/gamecontroller.h"
#include "support/engine_fixture.h"
#include "support/store_file.h"

namespace {

using nlohmann::json;

// A sound device that only says whether it is silenced.
struct FakeOutput : engine::AudioOutput {
    bool silenced = false;
    int plays = 0;
    void play(AudioSource&, const AudioClip&, bool, float) override { ++plays; }
    void stop(AudioSource&) override {}
    void setSilenced(bool s) override { silenced = s; }
};

class LifeCycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        automation_.emplace(rt());
        rt().audio.setOutput(&output_);
        LevelSelection::Gareen = 1;
    }
    void TearDown() override {
        rt().audio.setOutput(nullptr);
        LevelSelection::Gareen = 0;
        EngineTest::TearDown();
    }
    json ask(const json& request) { return json::parse(automation_->handleLine(request.dump())); }
    bool shown(const std::string& path) {
        GameObject* go = rt().world.findByPath(path);
        return go && go->activeInHierarchy();
    }
    std::string storePath() const { return tempDir() + "/prefs.sqlite3"; }

    FakeOutput output_;

private:
    std::optional<Automation> automation_;
};

enum class Where { Playing, Paused, Menu };
struct Case {
    const char* name;
    Where where;
};

class LifeCycleCaseTest : public LifeCycleTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LifeCycleCaseTest, BackgroundSilencesAndSavesAndForegroundWaitsOnThePause) {
    const Case& c = GetParam();
    const bool inLevel = c.where != Where::Menu;
    load(inLevel ? "lv-1" : "Startmenu");
    step(2);
    if (c.where == Where::Paused) Gamecontroller::Instance()->pausebtn();
    // Changed since the last frame's commit: only the way out can have saved them.
    engine::prefs().setInt("TotalScore", 7777);
    engine::prefs().setFloat("Button0X", 123.5f);

    ASSERT_EQ(ask({{"op", "background"}}), (json{{"ok", true}, {"saved", true}}));
    EXPECT_TRUE(output_.silenced);
    EXPECT_EQ(ask({{"op", "audio"}}), (json{{"ok", true}, {"silenced", true}}));
    if (inLevel) {
        EXPECT_TRUE(shown("Canvas/paused"));
        EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    }
    const StoreFile file = readStoreFile(storePath());
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.integrity, "ok");
    EXPECT_EQ(file.ints.at("TotalScore"), 7777);
    EXPECT_DOUBLE_EQ(file.floats.at("Button0X"), 123.5);
    EXPECT_EQ(file.walBytes, 0) << "the journal is emptied into the file";

    // Frames in the background: still silent, still paused.
    step(30);
    EXPECT_TRUE(output_.silenced);

    ASSERT_EQ(ask({{"op", "foreground"}})["ok"], true);
    EXPECT_FALSE(output_.silenced);
    EXPECT_FALSE(rt().audio.silenced());
    step(30);
    if (inLevel) {
        EXPECT_TRUE(shown("Canvas/paused")) << "no resume but the player's";
        EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(States, LifeCycleCaseTest,
                         ::testing::Values(Case{"InALevelBeingPlayed", Where::Playing},
                                           Case{"OnThePausePanel", Where::Paused}, Case{"OnTheMenu", Where::Menu}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifeCycleTest, SilenceHidesNothingFromTheAudioLog) {
    load("Startmenu");
    step(2);
    ask({{"op", "background"}});
    const std::size_t before = rt().audio.plays().size();
    const int heardBefore = output_.plays;
    // A button pressed in the background (a replayed tap) plays its click as ever.
    GameObject* click = rt().world.findByPath("Click");
    ASSERT_NE(click, nullptr);
    AudioSource* source = click->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    source->Play();
    ASSERT_EQ(rt().audio.plays().size(), before + 1);
    EXPECT_FLOAT_EQ(rt().audio.plays().back().gain, source->gainAtListener(source->volume)) << "recorded at its gain";
    EXPECT_EQ(output_.plays, heardBefore + 1) << "the device still follows it, silenced";

    // A device attached meanwhile starts silent.
    FakeOutput late;
    rt().audio.setOutput(&late);
    EXPECT_TRUE(late.silenced);
    ask({{"op", "foreground"}});
    EXPECT_FALSE(late.silenced);
    rt().audio.setOutput(&output_);
}

TEST_F(LifeCycleTest, AReaderInTheWayKeepsTheJournalButNotTheSave) {
    load("Startmenu");
    step();
    engine::prefs().setInt("TotalScore", 1500);
    step();
    // Another program in the middle of reading the file: the journal cannot be emptied now.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storePath().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::prefs().setInt("TotalScore", 3000);
    EXPECT_EQ(ask({{"op", "background"}}), (json{{"ok", true}, {"saved", true}})) << "committed all the same";
    EXPECT_NE(ask({{"op", "log"}}).dump().find("the journal is kept beside the file"), std::string::npos);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    EXPECT_EQ(readStoreFile(storePath()).ints.at("TotalScore"), 3000);
    ask({{"op", "foreground"}});
    ask({{"op", "background"}});
    EXPECT_EQ(readStoreFile(storePath()).walBytes, 0) << "the next way out empties it";
}

}  // namespace
