// Rigid bodies in the fixed step: falling and resting, velocities, kinematic and frozen
// bodies, the collision matrix, and bit-identical replays.

#include <cstring>

#include "physics_fixture.h"
#include "platform/time.h"

namespace physicstest {
namespace {

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, ADynamicBodyFallsOntoTheGroundAndRests) {
    ground();
    Rigidbody* rb = body("Crate", {0, 3, 0});
    step(2);  // the first fixed step comes due in the second frame
    EXPECT_LT(rb->transform().position().y, 3.0f);  // written back after the step
    EXPECT_LT(rb->velocity().y, 0.0f);
    run(3);
    expectNear(rb->transform().position(), {0, 0.5f, 0}, 0.02f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
    // Its collider moved with it: a ray finds the box on the ground.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.gameObject->name(), "Crate");
    EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);
}

TEST_F(BodyTest, VelocityReadsBackWhatWasWrittenAndMovesTheBody) {
    Rigidbody* rb = body("Puck", {0, 0, 0});
    rb->useGravity = false;
    rb->setVelocity({2, 0, 0});
    EXPECT_EQ(rb->velocity(), Vector3(2, 0, 0));
    run(1);  // 50 fixed steps of 0.02 s
    expectNear(rb->transform().position(), {2, 0, 0}, 1e-3f);
    expectNear(rb->velocity(), {2, 0, 0}, 1e-4f);

    // Written before the body is in the world, it is kept for it.
    GameObject* go = make("Late");
    auto* late = go->AddComponent<Rigidbody>();
    late->setEnabled(false);
    late->setVelocity({0, 0, 3});
    late->useGravity = false;
    go->AddComponent<BoxCollider>();
    late->setEnabled(true);
    expectNear(late->velocity(), {0, 0, 3});
    run(1);
    expectNear(go->transform().position(), {0, 0, 3}, 1e-3f);

    // Drag slows it.
    rb->drag = 0.5f;
    run(1);
    EXPECT_LT(rb->velocity().x, 1.2f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    ground();
    GameObject* pusher = box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
    auto* kin = pusher->AddComponent<Rigidbody>();
    kin->isKinematic = true;
    Rigidbody* crate = body("Crate", {0, 0.5f, 0});
    run(0.5f);
    for (int i = 0; i < 120; ++i) {  // 2 s at 1.5 m/s
        pusher->transform().setPosition(pusher->transform().position() + Vector3(1.5f / 60, 0, 0));
        step();
    }
    // The kinematic body is exactly where its transform put it; gravity never moved it.
    expectNear(pusher->transform().position(), {0, 0.5f, 0}, 1e-3f);
    EXPECT_GT(crate->transform().position().x, 0.9f);  // pushed ahead of it
}

TEST_F(BodyTest, FrozenRotationKeepsTheBodyUpright) {
    ground();
    for (bool frozen : {false, true}) {
        Rigidbody* rb = body(frozen ? "Frozen" : "Free", {frozen ? 5.0f : -5.0f, 2, 0});
        rb->freezeRotation = frozen;
        rb->setAngularVelocity({0, 0, 5});
        // Land on one edge so the impact would tip it.
        rb->transform().setEulerAngles({0, 0, frozen ? 0.0f : 30.0f});
    }
    run(2);
    GameObject* frozen = GameObject::Find("Frozen");
    GameObject* free = GameObject::Find("Free");
    EXPECT_EQ(frozen->transform().rotation(), Quaternion::identity());
    EXPECT_NEAR(frozen->GetComponent<Rigidbody>()->angularVelocity().magnitude(), 0.0f, 1e-6f);
    EXPECT_GT(Quaternion::Angle(free->transform().rotation(), Quaternion::Euler(0, 0, 30)), 1.0f);
}

TEST_F(BodyTest, CollisionMatrixLetsIgnoredLayersPassThrough) {
    ground(20);
    Rigidbody* ghost = body("Ghost", {-2, 2, 0}, 13);
    Rigidbody* solid = body("Solid", {2, 2, 0}, 11);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(13, 20));
    Physics::IgnoreLayerCollision(20, 13);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(13, 20));
    run(1);
    EXPECT_LT(ghost->transform().position().y, -1.0f);  // fell through
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);
    // Queries have their own mask: the ghost is still hit.
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({-2, 10, 0}, {0, -1, 0}, &hit, 100, LayerMask::bit(13)));
    // Back on: a new body of that layer rests again.
    Physics::IgnoreLayerCollision(20, 13, false);
    Rigidbody* again = body("Again", {6, 2, 0}, 13);
    run(1);
    EXPECT_NEAR(again->transform().position().y, 0.5f, 0.02f);
}

struct TriggerLog : Component {
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider* other) override { seen.push_back("enter " + other->gameObject()->name()); }
    void OnTriggerExit(Collider* other) override { seen.push_back("exit " + other->gameObject()->name()); }
};

// A crate falls through a trigger zone: one enter and one exit, on both sides, and the same
// in the list read after the step. What a trigger never tells of: a static box inside it,
// a body of a layer it ignores. A body destroyed inside it ends its pair with no one to call.
TEST_F(BodyTest, TriggersTellWhatCameAndWentAfterTheStep) {
    ground();
    GameObject* zone = box("Zone", {0, 2.5f, 0}, {4, 1, 4}, 2);
    auto* zoneCollider = zone->GetComponent<BoxCollider>();
    zoneCollider->isTrigger = true;
    auto* zoneLog = zone->AddComponent<TriggerLog>();
    box("Post", {1.5f, 2.5f, 0}, {0.5f, 3, 0.5f}, 10);
    Physics::IgnoreLayerCollision(2, 13);
    body("Ghost", {-1, 5, 0}, 13);
    Rigidbody* crate = body("Crate", {0, 5, 0});
    auto* crateLog = crate->gameObject()->AddComponent<TriggerLog>();

    std::vector<std::pair<int, TriggerEvent>> events;  // by frame
    for (int frame = 0; frame < 120; ++frame) {
        step();
        for (const TriggerEvent& e : Physics::triggerEvents()) events.emplace_back(frame, e);
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].second.entered);
    EXPECT_EQ(events[0].second.trigger.get(), zoneCollider);
    EXPECT_EQ(events[0].second.other.get(), crate->gameObject()->GetComponent<BoxCollider>());
    EXPECT_FALSE(events[1].second.entered);
    EXPECT_LT(events[0].first, events[1].first);
    EXPECT_EQ(zoneLog->seen, (std::vector<std::string>{"enter Crate", "exit Crate"}));
    EXPECT_EQ(crateLog->seen, (std::vector<std::string>{"enter Zone", "exit Zone"}));
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);  // it fell on through

    GameObject* lift = box("Lift", {0, 2.5f, 0}, {1, 0.5f, 1});
    lift->AddComponent<Rigidbody>()->isKinematic = true;
    run(0.1f);
    EXPECT_EQ(zoneLog->seen.back(), "enter Lift");
    GameObject::Destroy(lift);
    std::vector<TriggerEvent> after;
    for (int frame = 0; frame < 3; ++frame) {
        step();
        after.insert(after.end(), Physics::triggerEvents().begin(), Physics::triggerEvents().end());
    }
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(after[0].entered);
    EXPECT_EQ(after[0].trigger.get(), zoneCollider);
    EXPECT_EQ(after[0].other.get(), nullptr);
    EXPECT_EQ(zoneLog->seen.back(), "enter Lift");
}

TEST_F(BodyTest, TriggersDoNotStopBodies) {
    ground();
    GameObject* zone = box("Zone", {0, 1.5f, 0}, {4, 1, 4}, 2);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Rigidbody* rb = body("Crate", {0, 4, 0});
    run(2);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

TEST_F(BodyTest, SleepingBodiesWakeWhenWhatHoldsThemMovesOrGoes) {
    GameObject* shelf = box("Shelf", {0, 1, 0}, {4, 0.2f, 4});
    GameObject* lift = box("Lift", {6, 1, 0}, {4, 0.2f, 4});
    auto* kin = lift->AddComponent<Rigidbody>();
    kin->isKinematic = true;
    Rigidbody* onShelf = body("OnShelf", {0, 1.7f, 0});
    Rigidbody* onLift = body("OnLift", {6, 1.7f, 0});
    run(4);  // long enough to fall asleep
    const float rest = onShelf->transform().position().y;
    EXPECT_NEAR(rest, 1.6f, 0.02f);
    GameObject::Destroy(shelf);
    lift->transform().setPosition({6, 0, 0});  // drops away from under it
    run(1);
    EXPECT_LT(onShelf->transform().position().y, rest - 2);
    EXPECT_LT(onLift->transform().position().y, rest - 0.8f);
}

TEST_F(BodyTest, DisablingTheBodyLeavesItsColliderStatic) {
    Rigidbody* rb = body("Crate", {0, 3, 0});
    run(0.2f);
    const Vector3 at = rb->transform().position();
    rb->setEnabled(false);
    run(0.5f);
    EXPECT_EQ(rb->transform().position(), at);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->attachedRigidbody(), nullptr);
    EXPECT_NEAR(hit.point.y, at.y + 0.5f, 1e-3f);
    rb->setEnabled(true);
    EXPECT_EQ(hit.collider->attachedRigidbody(), rb);
    run(0.2f);
    EXPECT_LT(rb->transform().position().y, at.y);
}

// The same scene, built and stepped in two fresh games, ends in bit-identical poses.
class DeterminismTest : public PhysicsTest {
protected:
    std::vector<float> simulate() {
        ground();
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 30; ++i) {
            // Five leaning columns of six: they topple against each other, not all the same way.
            Rigidbody* rb = body("B" + std::to_string(i), {(i % 5) * 1.5f - 3 + (i / 5) * 0.15f, 1 + (i / 5) * 1.2f,
                                                           (i % 3) * 0.1f});
            rb->transform().setEulerAngles({0, i * 13.0f, i * 2.0f});
            bodies.push_back(rb);
        }
        run(4);
        std::vector<float> poses;
        for (Rigidbody* rb : bodies) {
            const Vector3 p = rb->transform().position();
            const Quaternion q = rb->transform().rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        for (Rigidbody* rb : bodies) GameObject::Destroy(rb->gameObject());
        GameObject::Destroy(GameObject::Find("Ground"));
        step();
        return poses;
    }
};

TEST_F(DeterminismTest, SameSceneTwiceGivesBitIdenticalPoses) {
    const std::vector<float> first = simulate();
    TearDown();
    SetUp();
    const std::vector<float> second = simulate();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // And they did pile up rather than fall through.
    float highest = 0;
    for (std::size_t i = 1; i < second.size(); i += 7) highest = std::max(highest, second[i]);
    EXPECT_GT(highest, 1.0f);
}

}  // namespace
}  // namespace physicstest
