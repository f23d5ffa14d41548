// The automation ops that reach the kit, `hurt` and `kill`, in a real level scene.

#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "levels/level_selection.h"
#include "platform/kit.h"
#include "play/gamecontroller.h"
#include "support/engine_fixture.h"

namespace {

using nlohmann::json;

// Sends JSON requests to an Automation built on the test's runtime and checks the JSON answers and
// the scene behind them. Requests pass through ask as text in both directions, and error also
// demands a refusal and returns its message. SetUp chooses the level, loads the scene and runs a
// frame before the first request. The level choice and the failed flag are class-wide, so TearDown
// puts them back for the next test.
class KitAutomationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        automation_.emplace(rt());
        // Set before the load, so the scene's objects can already read the choice when they start.
        LevelSelection::Gareen = 3;
        load("lv-3");
        step();
    }
    void TearDown() override {
        LevelSelection::Gareen = 0;
        Gamecontroller::lvlfailled = false;
        EngineTest::TearDown();
    }
    json ask(const json& request) { return json::parse(automation_->handleLine(request.dump())); }
    std::string error(const json& request) {
        const json a = ask(request);
        EXPECT_FALSE(a["ok"].get<bool>()) << a;
        return a.value("error", "");
    }

private:
    std::optional<Automation> automation_;
};

TEST_F(KitAutomationTest, HurtDamagesThePlayerThroughTheKit) {
    // The player starts with 100 hit points: 100 - 30 = 70. The whole answer is compared, so an
    // extra field would fail too.
    json a = ask({{"op", "hurt"}, {"amount", 30}});
    EXPECT_EQ(a, (json{{"ok", true}, {"hitPoints", 70}, {"dead", false}}));
    ask({{"op", "step"}});
    EXPECT_EQ(ask({{"op", "object"}, {"path", "Canvas/G22/healthbar"}})["fill"], 0.7);
    EXPECT_EQ(ask({{"op", "statics"}})["PlayerHealth.reamingHalth"], 70);

    // 500 is far more than the 70 left; the reported value stops at 0 instead of going to -430.
    a = ask({{"op", "hurt"}, {"amount", 500}});
    EXPECT_EQ(a["hitPoints"], 0);
    EXPECT_EQ(a["dead"], true);
    ask({{"op", "wait"}, {"seconds", 0.6}});
    EXPECT_EQ(ask({{"op", "object"}, {"path", "Canvas/failed"}})["activeSelf"], true);
}

TEST_F(KitAutomationTest, KillByPathOrTagLeavesBodiesAndClearsTheLevel) {
    json a = ask({{"op", "kill"}, {"path", "GreenScene/Guard 2"}});
    EXPECT_EQ(a["killed"], json::array({"GreenScene/Guard 2"}));
    EXPECT_EQ(a["bodies"], json::array({"GreenScene/Guard 2 (dead)"}));
    ask({{"op", "step"}});
    // Six enemies less the one just killed; the five others are listed by the tag kill below.
    EXPECT_EQ(ask({{"op", "object"}, {"path", "Canvas/G33/remaining_enemy"}})["text"], "5  / 6");

    a = ask({{"op", "kill"}, {"tag", "Enemy"}});
    EXPECT_EQ(a["killed"], json::array({"GreenScene/Guard 1", "GreenScene/Guard 3", "GreenScene/Patrol 1", "GreenScene/Patrol 2",
                                          "GreenScene/Reinforcements Soldier 1"}))
        << "the spawner's soldier among them";
    EXPECT_EQ(ask({{"op", "find"}, {"tag", "Enemy"}})["paths"], json::array());
    // Only the active environment's enemies: the others stay for their own modes.
    EXPECT_NE(rt().world.findByPath("snowScene/Guard 1"), nullptr);

    ask({{"op", "wait"}, {"seconds", 2.1}});
    EXPECT_EQ(ask({{"op", "object"}, {"path", "Canvas/cleared"}})["activeSelf"], true);
    // The whole integer map is compared, so a stray preference key fails as well.
    EXPECT_EQ(ask({{"op", "prefs"}})["int"], (json{{"TotalScore", 1500}, {"g3", 1}}));
    EXPECT_EQ(ask({{"op", "kill"}, {"tag", "Enemy"}})["killed"], json::array()) << "nothing left";
}

TEST_F(KitAutomationTest, BadRequestsAreRefusedWithAReason) {
    EXPECT_EQ(error({{"op", "hurt"}}), "hurt: missing \"amount\"");
    EXPECT_EQ(error({{"op", "hurt"}, {"amount", -5}}), "hurt: \"amount\" must not be negative");
    EXPECT_EQ(error({{"op", "kill"}}), "kill: give either \"path\" or \"tag\"");
    EXPECT_EQ(error({{"op", "kill"}, {"path", "Player"}, {"tag", "Enemy"}}), "kill: give either \"path\" or \"tag\"");
    // The request gives the short name and the message the full path: the object was found before
    // its component was looked for.
    EXPECT_EQ(error({{"op", "kill"}, {"path", "Player"}}), "kill: \"Player Rig/Player\" has no damage component");
    EXPECT_EQ(error({{"op", "kill"}, {"path", "GreenScene/Nobody"}}), "kill: no object at \"GreenScene/Nobody\"");

    // Comes last because the player stays inactive for the rest of the test.
    rt().world.findByPath("Player Rig/Player")->SetActive(false);
    EXPECT_EQ(error({{"op", "hurt"}, {"amount", 5}}), "hurt: no active player health in this scene");
}

}  // namespace
