// The pad in a level, headless: the right stick's turn rate and its slow-down while the
// crosshair is on an enemy (and not through a wall), the sensitivity, and the rumble on hits.

#include <gtest/gtest.h>

#include <vector>

#include "app/aim_slowdown.h"
#include "app/frame_rate_display.h"
#include "app/gamepad_input.h"
#include "app/options_apply.h"
#include "levels/level_selection.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/physics.h"
#include "support/engine_fixture.h"

namespace {

using front::PadAxis;

// Feeds hand-made pad states to GamepadInput without a window and catches the turns and rumbles it
// sends to its hooks. The first fixture builds a bare scene, a camera and box colliders, where the
// crosshair's ray can be aimed exactly; the second loads a real level, because rumble needs a
// player who can be hurt. Both rely on order: boxes are placed and the world stepped before the
// ray is asked, and damage is dealt before the update that should answer it. The last test follows
// stored options through applyOptions to the pad and the frame-rate display.
class AimSlowdownTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eye = make("Eye");
        eye->setTag("MainCamera");
        eye->AddComponent<Camera>();
        eye->transform().setPosition({0, 1.5f, 0});
        enemy = box("Enemy", {0, 1.5f, 12}, LayerMask::kEnemies);
        step();
    }
    // Enemy and wall get the same shape and collider and no behaviour of their own, so the layer
    // is what tells them apart for the ray.
    GameObject* box(const char* name, Vector3 at, int layer) {
        GameObject* go = make(name);
        go->setLayer(layer);
        go->transform().setPosition(at);
        go->transform().setLocalScale({1, 2, 1});
        go->AddComponent<BoxCollider>();
        return go;
    }
    void lookAt(Vector3 p) { eye->transform().LookAt(p); }

    GameObject* eye = nullptr;
    GameObject* enemy = nullptr;
};

TEST_F(AimSlowdownTest, OnlyAnEnemyFirstOnTheCentreRayWithinReachSlowsTheLook) {
    lookAt({0, 1.5f, 12});
    EXPECT_TRUE(crosshairOnEnemy());
    EXPECT_FLOAT_EQ(aimLookScale(), kAimSlowdown);
    lookAt({3, 1.5f, 12});
    EXPECT_FALSE(crosshairOnEnemy()) << "beside it";
    EXPECT_FLOAT_EQ(aimLookScale(), 1.0f);

    // The camera still looks straight at the enemy, so distance alone can turn the answer to
    // false. The margin of 5 keeps the near face of the box out of reach as well.
    enemy->transform().setPosition({0, 1.5f, kAimSlowdownRange + 5});
    step();
    lookAt({0, 1.5f, kAimSlowdownRange + 5});
    EXPECT_FALSE(crosshairOnEnemy()) << "beyond the reach";

    enemy->transform().setPosition({0, 1.5f, 12});
    // The enemy is back at 12, where it counted before, and the wall stands halfway at 6 on the
    // same line, so the ray meets the wall first.
    box("Wall", {0, 1.5f, 6}, LayerMask::kBuildings);
    step();
    lookAt({0, 1.5f, 12});
    EXPECT_FALSE(crosshairOnEnemy()) << "behind a wall";
}

TEST_F(AimSlowdownTest, TheRightStickTurnsAtItsRateScaledBySensitivityAndSlowedOnAnEnemy) {
    std::vector<Vector2> turns;
    GamepadInput input;
    GamepadInput::Hooks hooks;
    hooks.turn = [&](float dx, float dy) { turns.push_back({dx, dy}); };
    input.setHooks(hooks);
    front::PadState pad;
    pad.connected = true;
    pad.axes[static_cast<int>(PadAxis::RightX)] = 1;
    pad.axes[static_cast<int>(PadAxis::RightY)] = -1;  // up the stick: pitch up
    // Runs one frame of 0.1 s and returns its last turn. A frame that sends no turn gives a zero
    // vector, which is what the dead zone check at the end reads.
    auto turnOnce = [&] {
        turns.clear();
        input.update(rt(), pad, 0.1, true);
        return turns.empty() ? Vector2{} : turns.back();
    };
    turnOnce();  // the first frame in play only takes the pad's state

    // Aimed well beside the enemy, so the plain rate is measured without the slow-down.
    lookAt({5, 1.5f, 12});
    // The stick at (1, -1) is 1.41 long and is cut to length 1, leaving 0.707 on each axis. In 0.1
    // s that turns 200 * 0.1 * 0.707 = 14.1 sideways and 130 * 0.1 * 0.707 = 9.2 in pitch,
    // positive although the raw y is negative.
    const float diagonal = 0.70710677f;  // full along the diagonal: each axis its share
    Vector2 t = turnOnce();
    EXPECT_NEAR(t.x, 200 * 0.1f * diagonal, 0.01f);
    EXPECT_NEAR(t.y, 130 * 0.1f * diagonal, 0.01f);
    input.setLookSensitivity(2);
    EXPECT_NEAR(turnOnce().x, 2 * 200 * 0.1f * diagonal, 0.01f);
    lookAt({0, 1.5f, 12});
    EXPECT_NEAR(turnOnce().x, kAimSlowdown * 2 * 200 * 0.1f * diagonal, 0.01f) << "slowed on the enemy";
    input.setLookSensitivity(0);
    EXPECT_FLOAT_EQ(input.lookSensitivity(), 0.1f) << "a sensitivity of nothing would leave the pad unable to look";

    // The length decides: (0.1, 0.05) is about 0.11 long, below the dead zone of 0.15.
    pad.axes[static_cast<int>(PadAxis::RightX)] = 0.1f;  // inside the dead zone
    pad.axes[static_cast<int>(PadAxis::RightY)] = 0.05f;
    EXPECT_EQ(turnOnce().x, 0);
}

class PadHitsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LevelSelection::Gareen = 1;
        load("lv-1");
        step(2);
    }
    void TearDown() override {
        LevelSelection::Gareen = 0;
        EngineTest::TearDown();
    }
    // Climbs from the main camera to the root of its hierarchy and searches down from there for
    // the player's health. Null when there is no main camera or no health under that root, hence
    // the assert before its first use.
    PlayerHealth* health() {
        const Camera* cam = Camera::main();
        return cam ? cam->gameObject()->transform().root()->gameObject()->GetComponentInChildren<PlayerHealth>() : nullptr;
    }
};

TEST_F(PadHitsTest, BeingHitRumblesThePadWhileVibrationIsOn) {
    int rumbles = 0;
    GamepadInput input;
    GamepadInput::Hooks hooks;
    hooks.rumble = [&](float strength, double seconds) {
        EXPECT_GT(strength, 0);
        EXPECT_GT(seconds, 0);
        ++rumbles;
    };
    input.setHooks(hooks);
    front::PadState pad;
    pad.connected = true;
    ASSERT_NE(health(), nullptr);
    EXPECT_TRUE(input.vibration()) << "on by default";
    for (int i = 0; i < 3; ++i) input.update(rt(), pad, 1 / 60.0, true);
    EXPECT_EQ(rumbles, 0) << "no hit, no rumble";
    health()->ApplyDamage(5);
    input.update(rt(), pad, 1 / 60.0, true);
    EXPECT_EQ(rumbles, 1);
    input.update(rt(), pad, 1 / 60.0, true);
    EXPECT_EQ(rumbles, 1) << "once a hit";

    // The hook stays in place and the same damage is dealt, so the setting is what keeps the count
    // at 1.
    input.setVibration(false);
    health()->ApplyDamage(5);
    input.update(rt(), pad, 1 / 60.0, true);
    EXPECT_EQ(rumbles, 1) << "vibration off";
}

}  // namespace

namespace {

// The stored options reach the window's pad and frame-rate display each frame, where they exist.
TEST_F(EngineTest, TheOptionsStepPutsThePadsSpeedAndVibrationAndTheFrameRateOptionInPlace) {
    // The engine of this test has no window to bring these two, so they are put among the
    // services, where applyOptions looks for them.
    GamepadInput& pad = *rt().services().emplace<GamepadInput>();
    FrameRateDisplay& fps = *rt().services().emplace<FrameRateDisplay>();
    Options::set(Option::GamepadLookSpeed, 2.5f);
    Options::set(Option::Vibration, 0);
    Options::set(Option::ShowFps, 1);
    applyOptions(rt());
    EXPECT_FLOAT_EQ(pad.lookSensitivity(), 2.5f);
    EXPECT_FALSE(pad.vibration());
    EXPECT_TRUE(fps.shown());
}

}  // namespace
