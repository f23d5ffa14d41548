// Every level's start: the body lands on its feet where the level table puts it, facing the
// row's heading, with the camera at the eye and the look's yaw taken from the body.

#include <gtest/gtest.h>

#include <string>

#include "flow/mode.h"
#include "flow/scene_names.h"
#include "levels/level_selection.h"
#include "platform/camera.h"
#include "platform/kit_player.h"
#include "play/gamecontroller.h"
#include "play/level_table.h"
#include "support/engine_fixture.h"

namespace {

// Loads every level of the three modes in turn and compares the settled body, its walker and the
// main camera with the matching level table row. The choice of level travels through static
// counters set before the load. Those counters and the static origin flags outlive a test, so
// TearDown clears them.
class PlayerLevelsTest : public EngineTest {
protected:
    void TearDown() override {
        LevelSelection::Gareen = LevelSelection::snow = LevelSelection::desert = 0;
        Gamecontroller::fromGreen = Gamecontroller::fromSnow = Gamecontroller::fromDesert = false;
        EngineTest::TearDown();
    }
};

TEST_F(PlayerLevelsTest, EveryStartStandsOnTheGroundFacingTheRowsHeading) {
    for (Mode mode : {Mode::Green, Mode::Snow, Mode::Desert}) {
        for (int level = 1; level <= kLevelsPerMode; ++level) {
            SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + " level " + std::to_string(level));
            // Just the mode under test has a nonzero counter; the other two are zeroed so that the
            // previous mode's last level does not linger.
            LevelSelection::Gareen = mode == Mode::Green ? level : 0;
            LevelSelection::snow = mode == Mode::Snow ? level : 0;
            LevelSelection::desert = mode == Mode::Desert ? level : 0;
            load(scenes::levelScene(level));
            // A second and a half at 60 frames a second, for the body to land and the camera to
            // settle.
            step(90);
            const LevelRow row = *levelRow(mode, level);
            GameObject* body = rt().world.findByPath("Player Rig/Player");
            ASSERT_NE(body, nullptr);
            auto* walker = body->GetComponent<PlayerWalker>();
            EXPECT_TRUE(walker->grounded);
            const Vector3 p = body->transform().position();
            EXPECT_EQ(p.x, row.start.x);
            EXPECT_EQ(p.z, row.start.z);
            EXPECT_NEAR(p.y, row.start.y + 0.9f, 0.03f) << "feet on the start, pivot half a capsule up";
            // DeltaAngle compares headings around the circle, so 359.9995 and 0 count as equal.
            EXPECT_NEAR(Mathf::DeltaAngle(walker->yaw(), row.yaw), 0, 1e-3);
            const Transform& eye = Camera::main()->transform();
            EXPECT_NEAR(Vector3::Distance(eye.position(), p + Vector3(0, 0.7f, 0)), 0, 1e-3) << "eye 1.6 m above the feet";
            EXPECT_NEAR(Mathf::DeltaAngle(eye.eulerAngles().y, row.yaw), 0, 0.1f);
        }
    }
}

}  // namespace
