// The player's automation ops in a real level: `player`, `look`, and `key` with the control
// names; and the controls a HUD touch zone or a window key gives the same body.

#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "kit/control_input.h"
#include "levels/level_selection.h"
#include "platform/kit_controls.h"
#include "platform/kit_player.h"
#include "play/gamecontroller.h"
#include "support/engine_fixture.h"

namespace {

using nlohmann::json;

// Requests go through handleLine() as JSON text and the answers are parsed back, so these tests
// cover the wire format along with the player's behaviour.
class PlayerAutomationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        automation_.emplace(rt());
        // Must be set before the level loads, as it decides where the player starts. The ten
        // frames after loading let the body settle before a test reads it.
        LevelSelection::Gareen = 2;  // starts at (18.8, 0, 86.6) facing -Z
        load("lv-2");
        step(10);
    }
    void TearDown() override {
        // Both values are static and outlive the fixture, so they are put back for whatever test
        // runs next.
        LevelSelection::Gareen = 0;
        Gamecontroller::lvlfailled = false;
        EngineTest::TearDown();
    }
    // For requests that must succeed. A refusal is recorded with the request and its answer, and
    // the test goes on.
    json ask(const json& request) {
        json a = json::parse(automation_->handleLine(request.dump()));
        EXPECT_TRUE(a["ok"].get<bool>()) << request << " -> " << a;
        return a;
    }
    // The counterpart for requests that must fail. It returns the reason, or an empty string when
    // the answer carries none.
    std::string error(const json& request) {
        const json a = json::parse(automation_->handleLine(request.dump()));
        EXPECT_FALSE(a["ok"].get<bool>()) << a;
        return a.value("error", "");
    }
    json player() { return ask({{"op", "player"}}); }
    PlayerWalker* walker() { return rt().world.findByPath("Player Rig/Player")->GetComponent<PlayerWalker>(); }

private:
    std::optional<Automation> automation_;
};

TEST_F(PlayerAutomationTest, PlayerAnswersTheBodyAsTheLevelPutIt) {
    const json p = player();
    // The comparison of JSON numbers is exact, so the answer has to hold 18.8 itself. A float 18.8
    // widened to a double would differ.
    EXPECT_EQ(p["position"], json::array({18.8, 0.9, 86.6})) << "the capsule stands on the start point";
    EXPECT_EQ(p["rotation"], json::array({180, 0}));
    EXPECT_EQ(p["hitPoints"], 100);
    EXPECT_EQ(p["grounded"], true);
    for (const char* flag : {"crouched", "prone", "zoomed", "sprinting"}) EXPECT_EQ(p[flag], false) << flag;
    EXPECT_EQ(p["lean"], 0);
    // The weapons' fields are there from the start, empty until the weapons fill them.
    for (const char* field : {"weapon", "ammo", "magazine"}) EXPECT_TRUE(p.contains(field)) << field;
}

// One body goes through the whole sequence, so each step starts from the state the last one left,
// and reordering the steps changes the expected values.
TEST_F(PlayerAutomationTest, ControlKeysAndLookDriveTheBody) {
    ask({{"op", "axis"}, {"name", "Vertical"}, {"value", 1}, {"frames", 60}});
    json p = player();
    EXPECT_NEAR(p["position"][2].get<double>(), 86.6 - 4, 0.2) << "forward is -Z at a heading of 180";
    EXPECT_NEAR(p["position"][0].get<double>(), 18.8, 1e-3);

    ask({{"op", "key"}, {"key", "Jump"}});
    ask({{"op", "step"}, {"frames", 6}});
    p = player();
    EXPECT_EQ(p["grounded"], false);
    EXPECT_TRUE(walker()->jumping);
    // Six frames after the press the body is in the air, and sixty more bring it down again before
    // the posture keys are tried.
    ask({{"op", "step"}, {"frames", 60}});
    EXPECT_EQ(player()["grounded"], true);

    ask({{"op", "key"}, {"key", "Crouch"}});
    ask({{"op", "step"}, {"frames", 3}});
    EXPECT_EQ(player()["crouched"], true);
    ask({{"op", "key"}, {"key", "Prone"}});
    ask({{"op", "step"}, {"frames", 3}});
    p = player();
    EXPECT_EQ(p["prone"], true);
    EXPECT_EQ(p["crouched"], false);

    // The heading goes from 180 to 270. The pitch goes from 0 to -20, which is reported as 340.
    ask({{"op", "look"}, {"dx", 90}, {"dy", 20}, {"frames", 12}});
    EXPECT_EQ(player()["rotation"], json::array({270, 340}));

    ask({{"op", "key"}, {"key", "Prone"}});
    ask({{"op", "key"}, {"key", "LeanLeft"}, {"frames", 30}});
    EXPECT_EQ(player()["lean"], -1);
    ask({{"op", "key"}, {"key", "Aim"}, {"frames", 30}});
    EXPECT_EQ(player()["zoomed"], true);
    // Aim counts while it is held, so a single frame after the release ends the zoom. Crouch and
    // Prone above outlast their key press.
    ask({{"op", "step"}});
    EXPECT_EQ(player()["zoomed"], false);
    ask({{"op", "key"}, {"key", "Sprint"}, {"frames", 5}});
    EXPECT_EQ(player()["sprinting"], false) << "not without moving forward";
}

TEST_F(PlayerAutomationTest, TheHudJumpZoneAndTheWindowKeysPressTheSameControls) {
    // A finger on the Jump zone of the HUD.
    ask({{"op", "down"}, {"path", "Canvas/G44/HUD/WeaponsPanel/Control1"}});
    ask({{"op", "up"}, {"path", "Canvas/G44/HUD/WeaponsPanel/Control1"}});
    ask({{"op", "step"}, {"frames", 4}});
    EXPECT_TRUE(walker()->jumping);
    // Gives the jump time to land, so the crouch key below reaches a body on the ground.
    ask({{"op", "step"}, {"frames", 60}});

    // The window's table: C crouches, 3 selects the third weapon.
    ASSERT_TRUE(kit::setControl("C", true));
    step();
    ASSERT_TRUE(kit::setControl("C", false));
    step(2);
    EXPECT_TRUE(walker()->crouched);
    PlayerControls* controls = walker()->GetComponent<PlayerControls>();
    // The key stays down for both steps. The selection reads 3 in the first frame and 0 in the
    // second, so it follows the press and not the hold.
    kit::setControl("3", true);
    step();
    EXPECT_EQ(controls->state().selectWeapon, 3);
    step();
    EXPECT_EQ(controls->state().selectWeapon, 0) << "once per press";
    kit::setControl("3", false);
    EXPECT_FALSE(kit::setControl("F13", true));
    kit::Control c;
    // The control comes back through the second argument, and the return value tells whether the
    // key is known.
    EXPECT_TRUE(kit::controlForKey("MouseRight", c));
    EXPECT_EQ(c, kit::Control::Aim);
}

// Whole messages are compared, so a change of wording in the automation has to be made here too.
// Frames of 0 is tried with a valid dx, so the refusal can only concern the frame count.
TEST_F(PlayerAutomationTest, BadRequestsAreRefusedWithAReason) {
    EXPECT_EQ(error({{"op", "key"}, {"key", "Dance"}}), "key: unknown key \"Dance\"");
    EXPECT_EQ(error({{"op", "look"}, {"dx", "far"}}), "look: \"dx\" must be a number within the range of a float");
    EXPECT_EQ(error({{"op", "look"}, {"dx", 1}, {"frames", 0}}), "look: \"frames\" must be an integer from 1 to 10000");
    EXPECT_EQ(error({{"op", "player"}, {"path", "Player"}}), "player: unknown argument \"path\"");
    // Switching off the parent is enough: the body counts as a player only while it is active in
    // the hierarchy. This comes last because the rig stays off.
    rt().world.findByPath("Player Rig")->SetActive(false);
    EXPECT_EQ(error({{"op", "player"}}), "player: no active player in this scene");
}

}  // namespace
