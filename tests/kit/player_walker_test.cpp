// The player's body: walking against walls and up steps, falling, jumping, stances under a
// ceiling, the lean against a wall, the look, the ironsights and the head bob.

#include <gmock/gmock.h>

#include <cmath>

#include "platform/audio.h"
#include "player_rig.h"

namespace {

using kit::Control;

// Drives the player's body through held controls, stick axes and queued looks, lets frames pass,
// and compares where the body, lean object and camera end up. Each test lays the ground slab first
// and then builds a rig on it. Expected distances are mostly speed times seconds, with run turning
// seconds into frames at 60 a second. A held control stays down until it is let go, so a test that
// measures two movements has to release the first one in between.
class PlayerWalkerTest : public PlayerRigTest {};

TEST_F(PlayerWalkerTest, StandingStillOnTheGroundNeverMoves) {
    ground();
    rig({3, 0, -2}, 90);
    run(1);
    // Compared exactly, with no tolerance, so the slightest drift or settling during the 60 frames
    // fails.
    EXPECT_EQ(feet(), Vector3(3, 0, -2));
    EXPECT_TRUE(walker->grounded);
    EXPECT_FALSE(walker->jumping);
    EXPECT_EQ(walker->fallingDistance, 0);
    EXPECT_NEAR(walker->yaw(), 90, 1e-4);
}

TEST_F(PlayerWalkerTest, WalksAlongItsHeadingAndStopsAtAWall) {
    ground();
    box("Wall", {0, 1.5f, 5}, {20, 3, 1});  // near face at z = 4.5
    rig();
    hold(Control::MoveForward);
    run(0.5f);
    // Half a second at 4 m/s is about 2 m, well short of the wall, so this measures free walking.
    EXPECT_NEAR(feet().z, 0.5f * walker->walkSpeed, 0.15f) << "walking speed";
    EXPECT_NEAR(walker->inputY, 1, 1e-6);
    run(2);
    EXPECT_NEAR(feet().z, 4.5f - 0.4f, 0.05f);
    // The capsule's radius of 0.4 in front of the face at 4.5 gives 4.1. The check above would let
    // the body sink 0.05 into the wall; this one does not.
    EXPECT_LT(feet().z, 4.1f);
    EXPECT_NEAR(feet().x, 0, 1e-3);
    EXPECT_TRUE(walker->grounded);
    hold(Control::MoveForward, false);
}

TEST_F(PlayerWalkerTest, ForwardFollowsTheHeadingAndTheStickAxes) {
    ground();
    rig({0, 0, -10}, 90);  // a quarter turn right: forward is +X
    rt().input.setAxis("Vertical", 1);
    run(0.5f);
    rt().input.setAxis("Vertical", 0);
    EXPECT_NEAR(feet().x, 2, 0.15f);
    // No drift across the heading: a quarter turn must leave nothing of the forward walk on Z.
    EXPECT_NEAR(feet().z, -10, 1e-3);
    rt().input.setAxis("Horizontal", -1);  // strafing left of +X is +Z
    run(0.5f);
    EXPECT_NEAR(walker->inputX, -1, 1e-6);
    rt().input.setAxis("Horizontal", 0);
    // Half a second of strafing adds 2 m to the starting z of -10.
    EXPECT_NEAR(feet().z, -8, 0.15f);
}

TEST_F(PlayerWalkerTest, ClimbsAStepButNotAKneeHighWall) {
    ground();
    struct Case {
        float height;
        bool climbs;
    };
    // The tallest step that can be climbed lies somewhere between 0.28 and 0.6; the cases stay
    // clear of the exact limit.
    const Case cases[] = {{0.2f, true}, {0.28f, true}, {0.6f, false}, {1.0f, false}};
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 4; ++i) {
        const float x = 6.0f * static_cast<float>(i);
        box("Block" + std::to_string(i), {x, cases[i].height / 2, 8}, {4, cases[i].height, 10});  // from z = 3
        // The rigs stand 6 m apart before blocks 4 m wide, so they do not touch each other's
        // block. The fixture's members point at the last rig only, hence the list.
        bodies.push_back(rig({x, 0, 0}));
    }
    // The control service is shared, so one hold walks all four bodies.
    hold(Control::MoveForward);
    run(1.5f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].height);
        // feet() would read only the last rig. Half the standing height of 1.8 is taken off by
        // hand, which holds because nobody here leaves the standing stance.
        const Vector3 p = bodies[i]->transform().position() - Vector3(0, 0.9f, 0);  // the feet
        if (cases[i].climbs) {
            EXPECT_NEAR(p.y, cases[i].height, 0.05f);
            EXPECT_GT(p.z, 3.5f);
        } else {
            EXPECT_NEAR(p.y, 0, 0.05f);
            EXPECT_NEAR(p.z, 3 - 0.4f, 0.05f);
        }
    }
}

TEST_F(PlayerWalkerTest, WalkingOffALedgeFallsCountingTheDropAndLands) {
    ground();
    box("Platform", {0, 1.5f, 0}, {4, 3, 4});  // top at y = 3, edge at z = 2
    rig({0, 3, 0});
    run(0.2f);
    ASSERT_TRUE(walker->grounded);
    hold(Control::MoveForward);
    float most = 0;
    bool airborne = false;
    for (int i = 0; i < 120; ++i) {
        step();
        if (!walker->grounded) airborne = true;
        // The peak is kept because the field is back at 0 once the body has landed.
        most = std::max(most, walker->fallingDistance);
        // The body starts out grounded on the platform, so being grounded ends the loop only after
        // it has been in the air.
        if (airborne && walker->grounded) break;
    }
    hold(Control::MoveForward, false);
    EXPECT_TRUE(airborne);
    // The landing counts the whole drop from the top of the fall (the rounded foot rolls off
    // the edge first), more than the last airborne frame saw.
    const float drop = capsule()->lastFallDistance();
    EXPECT_GT(drop, 2.5f);
    EXPECT_LE(drop, 3.05f);
    EXPECT_GE(drop, most);
    EXPECT_TRUE(walker->grounded);
    EXPECT_EQ(walker->fallingDistance, 0);
    EXPECT_FALSE(walker->jumping) << "a fall is no jump";
    EXPECT_NEAR(feet().y, 0, 0.05f);
}

TEST_F(PlayerWalkerTest, AJumpPressHeldDownJumpsOnce) {
    ground();
    rig();
    run(0.2f);
    hold(Control::Jump);
    int takeOffs = 0;
    bool wasJumping = false;
    float top = 0;
    // Three seconds outlast the jump by far, so a control that repeated while held would show a
    // second take-off.
    for (int i = 0; i < 180; ++i) {
        step();
        // Counts the change from not jumping to jumping, not the frames spent in the air.
        if (walker->jumping && !wasJumping) ++takeOffs;
        if (wasJumping && !walker->jumping) {
            EXPECT_TRUE(walker->grounded) << "jumping ends on landing, not at the top";
        }
        wasJumping = walker->jumping;
        top = std::max(top, feet().y);
    }
    hold(Control::Jump, false);
    EXPECT_EQ(takeOffs, 1);
    // v^2 / 2g with the walker's take-off speed and gravity.
    EXPECT_NEAR(top, walker->jumpSpeed * walker->jumpSpeed / (2 * walker->gravity), 0.1f);
    EXPECT_TRUE(walker->grounded);
    EXPECT_FALSE(walker->jumping);

    press(Control::Jump);
    run(0.1f);
    EXPECT_TRUE(walker->jumping) << "a second press jumps again";
}

TEST_F(PlayerWalkerTest, StancesChangeHeightAndSpeedAndNeedRoomToStandUp) {
    ground();
    rig();
    run(0.2f);
    struct Stance {
        Control toggle;
        bool crouched, prone;
        float height, speed;
    };
    // The order matters: each row starts from the stance the row before left behind, so the body
    // goes from standing to crouched, to prone, and back up.
    const Stance stances[] = {
        {Control::Crouch, true, false, 1.2f, 2},
        {Control::Prone, false, true, 0.8f, 1},
        {Control::Prone, false, false, 1.8f, 4},  // prone again stands up
    };
    for (const Stance& s : stances) {
        SCOPED_TRACE(s.height);
        press(s.toggle);
        run(0.1f);
        EXPECT_EQ(walker->crouched, s.crouched);
        EXPECT_EQ(walker->prone, s.prone);
        // What the enemies' registry reads for its sneak ranges.
        const auto* posture = body->GetComponent<PlayerPosture>();
        ASSERT_NE(posture, nullptr);
        EXPECT_EQ(posture->isCrouched(), s.crouched);
        EXPECT_EQ(posture->isProne(), s.prone);
        EXPECT_FLOAT_EQ(capsule()->height, s.height);
        // Feet stay on the ground; the pivot (and the eye above it) drops with the stance.
        const float feetY = pivot().y + capsule()->center.y - std::max(capsule()->height / 2, capsule()->radius);
        EXPECT_NEAR(feetY, 0, 0.03f);
        // The pivot is half a standing height below the capsule's top: crouched 1.2 - 0.9 = 0.3,
        // prone 0.8 - 0.9 = -0.1. Lying down, the pivot is below the ground while the feet are
        // still on it.
        EXPECT_NEAR(pivot().y, s.height - walker->standHeight * 0.5f, 0.03f);
        const float z = feet().z;
        hold(Control::MoveForward);
        run(1);
        hold(Control::MoveForward, false);
        EXPECT_NEAR(feet().z - z, s.speed, 0.15f);
    }
}

TEST_F(PlayerWalkerTest, UnderALowCeilingItStaysDownUntilThereIsRoom) {
    ground();
    box("Ceiling", {0, 1.6f + 0.5f, 4}, {6, 1, 4});  // underside at 1.6, from z = 2 to 6
    rig();
    run(0.2f);
    press(Control::Crouch);
    hold(Control::MoveForward);
    run(2);  // crouched at 2 m/s: under the ceiling by now
    hold(Control::MoveForward, false);
    // These bounds keep the body well inside the ceiling's span of 2 to 6, so the refusals below
    // come from the missing headroom and not from an edge.
    ASSERT_GT(feet().z, 3);
    ASSERT_LT(feet().z, 5);

    press(Control::Crouch);
    run(0.1f);
    EXPECT_TRUE(walker->crouched) << "no room to stand";
    EXPECT_FLOAT_EQ(capsule()->height, 1.2f);
    press(Control::Jump);
    run(0.3f);
    EXPECT_TRUE(walker->crouched) << "a jump only stands it up, and there is no room";
    EXPECT_TRUE(walker->grounded);

    press(Control::Prone);
    run(0.1f);
    ASSERT_TRUE(walker->prone);
    // The underside at 1.6 leaves no room for 1.8 but enough for 1.2, so leaving prone ends in a
    // crouch instead of being refused.
    press(Control::Prone);  // standing needs 1.8, a crouch fits
    run(0.1f);
    EXPECT_TRUE(walker->crouched);
    EXPECT_FALSE(walker->prone);

    hold(Control::MoveForward);
    run(2);
    hold(Control::MoveForward, false);
    // The ceiling ends at z = 6; with a radius of 0.4 the whole capsule is clear of it from 6.4
    // on.
    ASSERT_GT(feet().z, 6.5f);
    press(Control::Crouch);
    run(0.1f);
    EXPECT_FALSE(walker->crouched) << "out in the open it stands";
    EXPECT_FLOAT_EQ(capsule()->height, 1.8f);
}

TEST_F(PlayerWalkerTest, LeanMovesTheLeanObjectAndAWallCutsItShort) {
    ground();
    box("Wall", {0.8f, 1.5f, 0}, {0.4f, 3, 6});  // face at x = 0.6, right of the body
    rig();
    run(0.2f);
    hold(Control::LeanLeft);
    run(1);
    // leanAmt is a signed share of the full lean, negative to the left; leanPos is the same lean
    // in metres.
    EXPECT_FLOAT_EQ(walker->leanAmt, -1);
    EXPECT_FLOAT_EQ(walker->leanPos, -walker->leanDistance);
    EXPECT_NEAR(lean->transform().localPosition().x, -walker->leanDistance, 1e-5);
    EXPECT_NEAR(lean->transform().position().x, -walker->leanDistance, 1e-4);
    hold(Control::LeanLeft, false);
    run(1);
    EXPECT_EQ(walker->leanAmt, 0);

    hold(Control::LeanRight);
    run(1);
    // The lean sphere (0.25) stops short of the wall face, 0.6 to the right.
    const float room = (0.6f - 0.25f) / walker->leanDistance;
    EXPECT_GT(walker->leanAmt, room - 0.05f);
    EXPECT_LE(walker->leanAmt, room + 0.01f);
    EXPECT_LT(lean->transform().position().x + 0.25f, 0.6f + 0.01f);
    hold(Control::LeanRight, false);

    // Walking up to the wall sideways (the body stops at x = 0.2) takes back some of the lean.
    hold(Control::LeanRight);
    // No frame passes between letting go of the lean and holding it again, so the body is still
    // leaning when the strafe begins.
    rt().input.setAxis("Horizontal", 1);
    run(1);
    rt().input.setAxis("Horizontal", 0);
    hold(Control::LeanRight, false);
    EXPECT_NEAR(feet().x, 0.2f, 0.03f);
    // With the body stopped at 0.2, the sphere has 0.6 - 0.2 - 0.25 = 0.15 m left, down from 0.35
    // m when the body stood at x = 0.
    EXPECT_LT(walker->leanAmt, (0.6f - 0.2f - 0.25f) / walker->leanDistance + 0.05f);
}

TEST_F(PlayerWalkerTest, ALookOverFramesTurnsExactlyAndPitchStopsAtItsLimit) {
    ground();
    rig({0, 0, 0}, 30);
    step();
    // The angles are totals spread over the seven frames, not amounts per frame: 30 + 45 gives the
    // 75 checked below.
    controls->queueLook(45, 10, 7);
    step(7);
    EXPECT_NEAR(walker->yaw(), 75, 1e-4);
    EXPECT_NEAR(walker->pitch(), 10, 1e-4);
    EXPECT_NEAR(body->transform().eulerAngles().y, 75, 1e-3);
    EXPECT_NEAR(cameraRig->transform().eulerAngles().y, 75, 1e-3);
    EXPECT_NEAR(cameraRig->transform().eulerAngles().x, 350, 1e-3) << "up is a turn about -X";
    EXPECT_NEAR(body->transform().eulerAngles().x, 0, 1e-3) << "the body only turns about Y";
    step(5);
    EXPECT_NEAR(walker->yaw(), 75, 1e-4) << "nothing left over";

    // Many small turns add up without drift.
    controls->queueLook(-0.1f, 0, 1);
    step();
    for (int i = 0; i < 999; ++i) {
        controls->queueLook(-0.1f, 0, 1);
        step();
    }
    // A thousand turns of -0.1 make -100 degrees, and 75 - 100 = -25. The tolerance is far below a
    // single turn, so one lost or doubled look would fail.
    EXPECT_NEAR(walker->yaw(), -25, 1e-3);
    controls->queueLook(0, 500, 20);
    step(20);
    EXPECT_FLOAT_EQ(walker->pitch(), walker->pitchLimit);
    controls->queueLook(0, -1000, 2);
    step(2);
    EXPECT_FLOAT_EQ(walker->pitch(), -walker->pitchLimit);
}

TEST_F(PlayerWalkerTest, AimingZoomsTheViewButNotOnTheRun) {
    ground();
    rig();
    run(0.2f);
    hold(Control::Aim);
    run(0.5f);
    EXPECT_TRUE(health->zoomed);
    EXPECT_FLOAT_EQ(cam->fieldOfView, sights->zoomFieldOfView);
    // Aim stays held while the sprint starts, so it is the run that ends the zoom and not a
    // release.
    hold(Control::Sprint);
    hold(Control::MoveForward);
    run(0.5f);
    EXPECT_TRUE(walker->sprintActive);
    EXPECT_FALSE(health->zoomed);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
    hold(Control::Sprint, false);
    hold(Control::MoveForward, false);
    hold(Control::Aim, false);
    run(0.5f);
    EXPECT_FALSE(health->zoomed);
    EXPECT_FALSE(walker->sprintActive);
}

TEST_F(PlayerWalkerTest, SprintIsFasterAndOnlyForwardOnFoot) {
    ground();
    rig();
    run(0.2f);
    hold(Control::Sprint);
    hold(Control::MoveForward);
    run(1);
    EXPECT_NEAR(feet().z, walker->sprintSpeed, 0.3f);
    hold(Control::MoveForward, false);
    // Sprint is still held here; only the direction changes, so that alone has to end the sprint.
    hold(Control::MoveBack);
    run(0.2f);
    EXPECT_FALSE(walker->sprintActive) << "no sprinting backwards";
    hold(Control::MoveBack, false);
    hold(Control::Sprint, false);
}

TEST_F(PlayerWalkerTest, HeadBobSwaysTheCameraOnlyWhileWalking) {
    ground();
    rig();
    run(0.5f);
    EXPECT_EQ(bob->bobAngles, Vector3::zero());
    EXPECT_EQ(kick->bobAngles, Vector3::zero());
    hold(Control::MoveForward);
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        most = std::max(most, std::fabs(kick->bobAngles.x));
        // The camera step has to carry this frame's angles, not those of the frame before, so the
        // two are compared exactly on every frame.
        EXPECT_EQ(kick->bobAngles, bob->bobAngles);
    }
    EXPECT_GT(most, 0.5f * bob->bobAmount.x);
    hold(Control::MoveForward, false);
    run(0.2f);
    EXPECT_EQ(kick->bobAngles, Vector3::zero());
}

TEST_F(PlayerWalkerTest, TheCameraFollowsTheBodyAtTheEye) {
    ground();
    rig({5, 0, 5}, 0);
    run(1.2f);
    EXPECT_NEAR(camera->transform().position().x, 5, 1e-3);
    // The pivot is 0.9 above the ground and the camera's origin 0.7 above the pivot.
    EXPECT_NEAR(camera->transform().position().y, 1.6f, 1e-3);
    EXPECT_NEAR(cameraRig->transform().position().z, 5, 1e-3);
    press(Control::Crouch);
    run(1);
    // Crouched, the pivot drops to 1.2 - 0.9 = 0.3, and 0.3 + 0.7 puts the eye at 1.0.
    EXPECT_NEAR(camera->transform().position().y, 1.0f, 0.01f) << "the eye drops with the crouch";
}

}  // namespace

namespace {

TEST_F(PlayerWalkerTest, FootstepsFollowTheDistanceWalkedAndALanding) {
    ground();
    box("Platform", {0, 1, 10}, {4, 2, 4});  // top at 2, from z = 8
    rig({0, 2, 9});
    body->AddComponent<AudioSource>();
    walker->footstep = rt().assets.clip("footstep");
    // One metre to a stride makes the number of strides comparable to the metres walked.
    walker->strideLength = 1;
    run(0.5f);
    const int landing = walker->footsteps();
    EXPECT_EQ(landing, 0) << "standing on the spot from the start";
    // Off the platform's far edge: strides on top, one on landing, strides below.
    hold(Control::MoveForward);
    // The far edge at z = 12 is 3 m ahead, so a second at 4 m/s carries the body over it.
    run(1);
    hold(Control::MoveForward, false);
    run(0.5f);
    const float walked = feet().z - 9;
    // About 4 m walked should give 4 strides and 1 landing. One either way is allowed, since a
    // stride may be just short of complete at the end.
    EXPECT_NEAR(walker->footsteps(), static_cast<int>(walked) + 1, 1) << walked << " m and a landing";
    const int still = walker->footsteps();
    run(1);
    EXPECT_EQ(walker->footsteps(), still);
}

}  // namespace

namespace {

TEST_F(PlayerWalkerTest, ADeadPlayerNeitherWalksNorTurns) {
    ground();
    rig();
    run(0.2f);
    hold(Control::MoveForward);
    run(0.2f);
    // Forward is still held when the player dies, and the look and the jump come afterwards, so
    // each of the three has to be ignored because of the death.
    health->ApplyDamage(1000);
    controls->queueLook(30, 0, 1);
    press(Control::Jump);
    const float z = feet().z;
    run(0.5f);
    hold(Control::MoveForward, false);
    EXPECT_NEAR(feet().z, z, 0.1f) << "one step already under way at most";
    // The rig started at yaw 0, so none of the 30 queued degrees may have been applied.
    EXPECT_EQ(walker->yaw(), 0);
    EXPECT_FALSE(walker->jumping);
}

TEST_F(PlayerWalkerTest, ADetachedBodyLeavesItsRigAtStartAndTheCameraStillFollowsIt) {
    ground();
    rig({1, 0, 1});
    // Set before the first frame runs, since the body leaves its rig at the start.
    health->detachedRoot = true;
    run(1.2f);
    EXPECT_EQ(body->transform().parent(), nullptr);
    // With no parent left, the position is a world position: the feet at 0 plus half the standing
    // height of 1.8.
    EXPECT_EQ(body->transform().position(), Vector3(1, 0.9f, 1));
    EXPECT_FLOAT_EQ(kick->lerpSpeedAmt, kick->camSmoothSpeed);
    // The camera finds the body through the object it was given, not through the hierarchy, so the
    // eye is still at 0.9 + 0.7 after the body has left the rig.
    EXPECT_NEAR(camera->transform().position().y, 1.6f, 1e-3);
}

}  // namespace
