// The camera step on the main camera: following the body, the fading turns (kick rates,
// lean, strafe roll), the pause, and the landing dip handed to the ironsights.

#include <gtest/gtest.h>

#include <cmath>

#include "kit/player_rig.h"
#include "platform/animation.h"
#include "platform/time.h"

namespace {

using kit::Control;

float signedAngle(float a) { return a > 180 ? a - 360 : a; }
// Roll of the camera's local rotation in (-180, 180].
float roll(const GameObject* camera) { return signedAngle(camera->transform().localEulerAngles().z); }

class CameraKickTest : public PlayerRigTest {
protected:
    // Without a capsule: the test sets the walker's fields and nothing overwrites them.
    void SetUp() override {
        PlayerRigTest::SetUp();
        rig({2, 0, 3}, 0, false);
    }
    void TearDown() override {
        Time::setTimeScale(1);
        PlayerRigTest::TearDown();
    }
    // The deepest dip handed to the ironsights over `frames` frames.
    float deepestDip(int frames) {
        float deepest = 0;
        for (int i = 0; i < frames; ++i) {
            step();
            deepest = std::min(deepest, sights->jumpAmt);
        }
        return deepest;
    }
    // In the air, then grounded again: what a jump looks like to the camera.
    void jumpAndLand(float airborneSeconds) {
        walker->jumping = true;
        run(airborneSeconds);
        walker->jumping = false;
    }
};

TEST_F(CameraKickTest, FollowsTheBodyWithItsLeanAtTheEye) {
    run(1.5f);
    EXPECT_NEAR(kick->lerpSpeedAmt, kick->camSmoothSpeed, 1e-6) << "the body sits in its own rig";
    const Vector3 eye(2, kick->dampOriginY, 3);  // no capsule: the pivot stays where it was put
    EXPECT_NEAR(Vector3::Distance(camera->transform().position(), eye), 0, 1e-4);
    EXPECT_NEAR(Vector3::Distance(cameraRig->transform().position(), eye), 0, 1e-4);

    // A lean of 0.5 m to the right of a body turned to +X moves the eye along -Z.
    body->transform().setEulerAngles({0, 90, 0});
    walker->leanPos = 0.5f;
    run(1);
    EXPECT_NEAR(Vector3::Distance(kick->targetPos, Vector3(2, 0, 2.5f)), 0, 1e-4);
    EXPECT_NEAR(Vector3::Distance(camera->transform().position(), Vector3(2, kick->dampOriginY, 2.5f)), 0, 1e-3);

    // Taken out of its rig the body is followed faster.
    body->transform().SetParent(nullptr, true);
    run(0.2f);
    EXPECT_NEAR(kick->lerpSpeedAmt, 0.025f, 1e-6);
    health->detachedRoot = true;  // detached on purpose: its own hierarchy again
    run(0.2f);
    EXPECT_NEAR(kick->lerpSpeedAmt, kick->camSmoothSpeed, 1e-6);
}

TEST_F(CameraKickTest, TimeScaleZeroFreezesTheCameraAndTheDip) {
    run(1.2f);
    jumpAndLand(0.5f);
    step(5);  // into the dip
    ASSERT_LT(kick->landValue, 0);
    walker->leanAmt = 1;
    kick->CameraPitchAmt = 3;
    body->transform().setPosition({8, 0, 8});
    const Vector3 pos = camera->transform().position();
    const Quaternion rot = camera->transform().localRotation();
    const float dip = kick->landValue, jumpAmt = sights->jumpAmt;
    Time::setTimeScale(0);
    step(30);
    EXPECT_EQ(camera->transform().position(), pos);
    EXPECT_EQ(camera->transform().localRotation(), rot);
    EXPECT_EQ(kick->landValue, dip);
    EXPECT_EQ(sights->jumpAmt, jumpAmt);
    EXPECT_EQ(kick->CameraPitchAmt, 3) << "not even the kick rates are touched";
    Time::setTimeScale(1);
    step();
    EXPECT_NE(camera->transform().position(), pos);
}

TEST_F(CameraKickTest, KickRatesLastOnlyWhileAClipPlays) {
    auto* anim = camera->AddComponent<Animation>();
    anim->clips = {"idle"};
    anim->clip = "idle";
    anim->playAutomatically = false;
    run(1.2f);
    ASSERT_TRUE(anim->Play("idle"));
    kick->CameraYawAmt = 2;
    kick->CameraPitchAmt = -1;
    kick->CameraRollAmt = 0.5f;
    step();
    EXPECT_EQ(kick->CameraYawAmt, 2) << "a clip plays: its rates stand";
    // Held steady, a rate settles the angle at 75 r / returnSpeed degrees.
    kick->CameraPitchAmt = 0;
    kick->CameraRollAmt = 0;
    run(5);
    step();
    EXPECT_NEAR(camera->transform().localEulerAngles().y, 75 * 2 / kick->returnSpeed, 0.2f);
    kick->CameraPitchAmt = -1;
    kick->CameraRollAmt = 0.5f;
    anim->Stop();
    step();
    EXPECT_EQ(kick->CameraYawAmt, 0);
    EXPECT_EQ(kick->CameraPitchAmt, 0);
    EXPECT_EQ(kick->CameraRollAmt, 0);
}

TEST_F(CameraKickTest, EachTurnTermHasItsGainAndSign) {
    auto* anim = camera->AddComponent<Animation>();
    anim->clips = {"idle"};
    anim->clip = "idle";
    anim->playAutomatically = false;
    bob->setEnabled(false);  // the test writes the bob angles itself
    run(1.2f);
    ASSERT_TRUE(anim->Play("idle"));
    const float gain = 75.0f / 60;  // per unit of kick rate: dt x 75
    struct Case {
        const char* what;
        Vector3 bob;
        Vector3 kickRates;  // pitch, yaw, roll
        Vector3 turn;       // pitch, yaw, roll in one frame from level
    };
    const Case cases[] = {
        {"bob x nods down", {1, 0, 0}, {}, {-1, 0, 0}},
        {"bob y turns right", {0, 1, 0}, {}, {0, 1, 0}},
        {"bob z rolls back", {0, 0, 1}, {}, {0, 0, -1}},
        {"pitch rate", {}, {2, 0, 0}, {2 * gain, 0, 0}},
        {"yaw rate", {}, {0, 2, 0}, {0, 2 * gain, 0}},
        {"roll rate", {}, {0, 0, 2}, {0, 0, 2 * gain}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->transform().setLocalRotation(Quaternion::identity());
        kick->bobAngles = c.bob;
        kick->CameraPitchAmt = c.kickRates.x;
        kick->CameraYawAmt = c.kickRates.y;
        kick->CameraRollAmt = c.kickRates.z;
        step();
        const Vector3 e = camera->transform().localEulerAngles();
        EXPECT_NEAR(signedAngle(e.x), c.turn.x, 1e-3);
        EXPECT_NEAR(signedAngle(e.y), c.turn.y, 1e-3);
        EXPECT_NEAR(signedAngle(e.z), c.turn.z, 1e-3);
    }
}

TEST_F(CameraKickTest, TheLevelsFirstSecondReturnsFastAndTheSmoothingTimeRampsAtTheFrameTime) {
    const float dt = 1.0f / 60;
    float lastFast = -1, firstSlow = -1;
    for (int frame = 1; frame <= 90 && firstSlow < 0; ++frame) {
        step();
        EXPECT_NEAR(kick->lerpSpeedAmt, std::min(frame * dt, kick->camSmoothSpeed), 1e-5) << "frame " << frame;
        (kick->returnSpeed == 32 ? lastFast : firstSlow) = Time::timeSinceLevelLoad();
    }
    EXPECT_EQ(kick->returnSpeed, 4);
    EXPECT_LT(lastFast, 1.0f);
    EXPECT_GE(firstSlow, 1.0f);
    EXPECT_LT(firstSlow - lastFast, dt + 1e-4f);

    // Out of its rig, down towards 0.025 at the same pace.
    body->transform().SetParent(nullptr, true);
    for (const float want : {0.075f - dt, 0.075f - 2 * dt, 0.025f, 0.025f}) {
        step();
        EXPECT_NEAR(kick->lerpSpeedAmt, want, 1e-5);
    }
}

TEST_F(CameraKickTest, ASteadyLeanSettlesAtThreeTimesItsAmountOfRoll) {
    // In the level's first second the return is eight times faster; the roll is the same.
    walker->leanAmt = 0.5f;
    run(0.9f);
    EXPECT_EQ(kick->returnSpeed, 32);
    EXPECT_NEAR(roll(camera), -1.5f, 0.01f);
    walker->leanAmt = -1;
    run(6);
    EXPECT_EQ(kick->returnSpeed, 4);
    EXPECT_NEAR(roll(camera), 3.0f, 0.01f);
    walker->leanAmt = 0;
    run(6);
    EXPECT_NEAR(roll(camera), 0, 0.01f) << "and back to level";
}

TEST_F(CameraKickTest, StrafingRollsByItsFactorFasterOnTheRun) {
    run(1.2f);
    walker->inputX = 1;
    run(4);
    EXPECT_NEAR(kick->strafeRollAmt, sights->walkStrafeRoll, 1e-6);
    EXPECT_NEAR(roll(camera), -sights->walkStrafeRoll, 0.02f);
    walker->sprintActive = true;
    run(4);
    EXPECT_NEAR(roll(camera), -sights->sprintStrafeRoll, 0.02f);
}

TEST_F(CameraKickTest, LandingDipsDownThenBackAndHalfAsDeepWhileZoomed) {
    run(1.2f);
    jumpAndLand(0.5f);
    const float plain = deepestDip(40);
    // Half of landTime falling at 20 per second: about -3.5, over 96.
    EXPECT_NEAR(plain, -3.5f / 96, 0.004f);
    EXPECT_EQ(kick->landValue, 0) << "over after landTime";
    EXPECT_EQ(sights->jumpAmt, 0);

    hold(Control::Aim);
    run(0.2f);
    ASSERT_TRUE(health->zoomed);
    jumpAndLand(0.5f);
    const float zoomed = deepestDip(40);
    hold(Control::Aim, false);
    EXPECT_NEAR(zoomed, plain / 2, 1e-4);

    // A fall of 1.25 m or more counts as airborne too.
    walker->fallingDistance = 2;
    run(0.5f);
    walker->fallingDistance = 0;
    EXPECT_LT(deepestDip(40), -0.03f);
}

TEST_F(CameraKickTest, JumpingAgainWithinTheDipLetsItRunToItsEnd) {
    run(1.2f);
    jumpAndLand(0.5f);
    step();  // the landing frame still measures from the last landing
    ASSERT_TRUE(kick->landState);
    const float landed = kick->landStartTime;
    step(6);  // 0.1 s into the dip
    walker->jumping = true;
    float value = kick->landValue;
    bool rose = false;
    int frames = 0;
    while (Time::time() - landed < kick->landTime - 1e-4f) {
        step();
        ++frames;
        EXPECT_TRUE(kick->landState) << "held until landTime has passed";
        rose = rose || kick->landValue > value;
        value = kick->landValue;
    }
    EXPECT_TRUE(rose) << "the dip came back up while airborne";
    step();
    EXPECT_FALSE(kick->landState) << "airborne after landTime";
    EXPECT_EQ(kick->landValue, 0);
    EXPECT_EQ(kick->landStartTime, landed);
    EXPECT_GT(frames, 5);
}

}  // namespace
