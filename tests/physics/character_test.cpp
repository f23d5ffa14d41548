// The walker's capsule: collide and slide against walls, steps and slopes, and falls.

#include <gmock/gmock.h>

#include "physics_fixture.h"

namespace physicstest {
namespace {

class CharacterTest : public PhysicsTest {
protected:
    // Radius 0.5, height 2, step 0.3, slope limit 45, feet on the ground at (x, 0, z).
    CharacterController* walker(Vector3 feet = {0, 0, 0}) {
        GameObject* go = make("Player");
        go->setLayer(11);
        go->transform().setPosition(feet + Vector3(0, 1.0f + 0.02f, 0));
        return go->AddComponent<CharacterController>();
    }
    float feet(const CharacterController* cc) const { return cc->transform().position().y - 1.0f; }

    // Walks at `velocity` (horizontal, m/s) for `seconds`, with the walker's own gravity.
    void walk(CharacterController* cc, Vector3 velocity, float seconds) {
        const float dt = 1.0f / 60.0f;
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            fall_ = cc->isGrounded() && fall_ <= 0 ? -1.0f : fall_ - 9.81f * dt;
            cc->Move(Vector3(velocity.x, fall_, velocity.z) * dt);
            step();
        }
    }
    // Launches upwards at `speed` and keeps falling until it lands (or 10 s pass).
    void jump(CharacterController* cc, float speed) {
        fall_ = speed;
        for (int i = 0; i < 600; ++i) {
            fall_ -= 9.81f / 60.0f;
            cc->Move(Vector3(0, fall_, 0) / 60.0f);
            step();
            if (cc->isGrounded()) break;
        }
        fall_ = -1;
    }

    float fall_ = -1;
};

TEST_F(CharacterTest, StopsAtAWallAndSlidesAlongIt) {
    ground();
    box("Wall", {0, 1.5f, 3}, {20, 3, 1}, 10);  // near face at z = 2.5
    CharacterController* cc = walker();
    walk(cc, {0, 0, 3}, 2);
    const Vector3 p = cc->transform().position();
    EXPECT_NEAR(p.z, 2.0f, 0.05f);  // touching (radius 0.5, small skin) and no further
    EXPECT_LT(p.z, 2.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(feet(cc), 0.0f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & kCollidedSides);
    EXPECT_TRUE(cc->collisionFlags() & kCollidedBelow);
    EXPECT_NEAR(cc->velocity().z, 0.0f, 0.05f);

    // Into the wall at 45 degrees: the sideways part goes on.
    walk(cc, {2, 0, 2}, 1);
    const Vector3 q = cc->transform().position();
    EXPECT_LT(q.z, 2.0f);
    EXPECT_NEAR(q.x, 2.0f, 0.1f);
    EXPECT_NEAR(cc->velocity().x, 2.0f, 0.1f);

    // Queries see the capsule as the player's body on its layer.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(q + Vector3(0, 0, -5), {0, 0, 1}, &hit, 10, LayerMask::bit(11)));
    EXPECT_EQ(hit.collider, cc);

    // Switched off, it neither moves nor is hit.
    cc->setEnabled(false);
    EXPECT_EQ(cc->Move({0, 0, -1}), 0u);
    EXPECT_EQ(cc->transform().position(), q);
    EXPECT_FALSE(Physics::Raycast(q + Vector3(0, 0, -5), {0, 0, 1}, &hit, 10, LayerMask::bit(11)));
}

// A move that ends at the wall, or within the skin of it, still stops at the skin: a sweep
// that ends exactly on the contact reports it or not as its rounding goes, and left flush the
// walker would stay flush, every later sweep hitting at its start.
TEST_F(CharacterTest, KeepsItsSkinFromAWallAMoveEndsOn) {
    ground();
    box("Wall", {0, 1.5f, 3}, {20, 3, 1}, 10);  // near face at z = 2.5, touched at z = 2
    for (const float end : {1.99f, 1.999f, 2.0f, 2.001f}) {
        CharacterController* cc = walker();
        step();
        cc->Move({0, 0, end});
        const float z = cc->transform().position().z;
        EXPECT_NEAR(z, 2.0f - cc->skinWidth, 2e-3f) << "move to " << end;
        EXPECT_TRUE(cc->collisionFlags() & kCollidedSides) << "move to " << end;
        // Pressing on into the wall keeps the gap too.
        cc->Move({0, 0, 0.05f});
        EXPECT_NEAR(cc->transform().position().z, 2.0f - cc->skinWidth, 2e-3f) << "then on, from " << end;
        GameObject::Destroy(cc->gameObject());
        step();
    }
}

TEST_F(CharacterTest, ClimbsStepsUpToItsStepHeightOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    for (const Case c : {Case{0.1f, true}, Case{0.28f, true}, Case{0.35f, false}, Case{0.8f, false}}) {
        ground();
        box("Step", {0, c.height / 2, 4}, {20, c.height, 4}, 10);  // from z = 2 to 6
        CharacterController* cc = walker();
        walk(cc, {0, 0, 3}, 1.5f);
        if (c.climbs) {
            EXPECT_NEAR(feet(cc), c.height, 0.05f) << c.height;
            EXPECT_GT(cc->transform().position().z, 3.5f) << c.height;
            EXPECT_TRUE(cc->isGrounded()) << c.height;
        } else {
            EXPECT_NEAR(feet(cc), 0.0f, 0.05f) << c.height;
            EXPECT_NEAR(cc->transform().position().z, 1.5f, 0.05f) << c.height;
        }
        GameObject::Destroy(GameObject::Find("Ground"));
        GameObject::Destroy(GameObject::Find("Step"));
        GameObject::Destroy(cc->gameObject());
        step();
    }
}

TEST_F(CharacterTest, WalksUpSlopesWithinItsLimitAndNotSteeperOnes) {
    for (float degrees : {30.0f, 60.0f}) {
        ground();
        // A 12 m ramp rising towards +Z whose top surface meets the ground at z = 2.
        const float a = degrees * Mathf::Deg2Rad;
        GameObject* ramp = box("Ramp", {0, 6 * std::sin(a) - 0.5f * std::cos(a), 2 + 0.5f * std::sin(a) + 6 * std::cos(a)},
                               {20, 1, 12}, 20);
        ramp->transform().setEulerAngles({-degrees, 0, 0});
        CharacterController* cc = walker();
        walk(cc, {0, 0, 3}, 2.5f);
        if (degrees < 45) {
            EXPECT_GT(feet(cc), 2.0f) << degrees;
            EXPECT_TRUE(cc->isGrounded()) << degrees;
        } else {
            EXPECT_LT(feet(cc), 0.35f) << degrees;
            EXPECT_LT(cc->transform().position().z, 2.5f) << degrees;
        }
        GameObject::Destroy(GameObject::Find("Ground"));
        GameObject::Destroy(ramp);
        GameObject::Destroy(cc->gameObject());
        step();
    }
}

TEST_F(CharacterTest, SlidesDownASlopeTooSteepToStandOn) {
    ground();
    const float a = 60 * Mathf::Deg2Rad;
    GameObject* ramp = box("Ramp", {0, 6 * std::sin(a) - 0.5f * std::cos(a), 2 + 0.5f * std::sin(a) + 6 * std::cos(a)},
                           {20, 1, 12}, 20);
    ramp->transform().setEulerAngles({-60, 0, 0});
    // Dropped onto the steep face 3 m up.
    CharacterController* cc = walker({0, 3.0f + 1.0f, 2 + 3.0f / std::tan(a)});
    walk(cc, {0, 0, 0}, 3);
    EXPECT_LT(feet(cc), 0.3f);
    EXPECT_LT(cc->transform().position().z, 2.5f);
}

TEST_F(CharacterTest, ReportsTheFallDistanceFromTheHighestPoint) {
    ground();
    CharacterController* cc = walker({0, 5, 0});
    EXPECT_FALSE(cc->isGrounded());
    cc->Move({0, -0.5f, 0});
    EXPECT_NEAR(cc->fallingDistance(), 0.5f, 1e-4f);
    jump(cc, 0);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(feet(cc), 0.0f, 0.05f);
    EXPECT_NEAR(cc->lastFallDistance(), 5.0f, 0.05f);
    EXPECT_EQ(cc->fallingDistance(), 0.0f);

    // A jump at 5 m/s peaks 5^2 / (2 g) = 1.27 m up; the fall is counted from there.
    jump(cc, 5);
    EXPECT_NEAR(cc->lastFallDistance(), 25 / (2 * 9.81f), 0.1f);

    // Jumping against a low ceiling: the head hits it and the fall is only what was left.
    box("Ceiling", {0, 2.6f, 0}, {4, 0.2f, 4}, 10);  // underside at 2.5, head room 0.5
    uint32_t flags = 0;
    for (int i = 0; i < 30; ++i) flags |= cc->Move(Vector3(0, 5, 0) / 60.0f);
    EXPECT_TRUE(flags & kCollidedAbove);
    EXPECT_LT(cc->transform().position().y + 1.0f, 2.5f);
    jump(cc, 0);
    EXPECT_NEAR(cc->lastFallDistance(), 0.5f, 0.06f);
}

TEST_F(CharacterTest, MovesFromWhereItsTransformWasJustPut) {
    ground();
    box("Wall", {0, 1.5f, 3}, {20, 3, 1}, 10);
    CharacterController* cc = walker();
    walk(cc, {0, 0, 0}, 0.2f);
    Physics::SyncTransforms();  // the world has seen it this frame
    cc->transform().setPosition({5, 1.02f, 6});  // placed beyond the wall, as a level start does
    cc->Move({0, -0.1f, -0.5f});
    EXPECT_NEAR(cc->transform().position().z, 5.5f, 1e-3f);  // from there, not from before the wall
    EXPECT_NEAR(cc->transform().position().x, 5.0f, 1e-3f);
}

TEST_F(CharacterTest, PushesNoBodyThroughAndIsPushedByNone) {
    // The capsule is kinematic for the other bodies: a crate dropped on it rests on it.
    ground();
    CharacterController* cc = walker();
    Rigidbody* crate = body("Crate", {0, 4, 0});
    run(2);
    EXPECT_NEAR(crate->transform().position().y, 2.0f + 0.02f + 0.5f, 0.05f);
    EXPECT_NEAR(feet(cc), 0.02f, 1e-4f);  // where it was put: nothing moved it
}

}  // namespace
}  // namespace physicstest
