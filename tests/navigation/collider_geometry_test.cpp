// The navigation mesh of a level comes from the physics colliders of its marked objects:
// their shapes and centres, not the objects' unit boxes, and never their triggers.

#include <gtest/gtest.h>

#include <cmath>

#include "nav_fixture.h"
#include "platform/physics.h"

namespace {

float flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A wall whose size is its collider's, on an object of scale 1: its unit box would be a
// 1 m post that the agent could walk straight past.
TEST_F(NavTest, ColliderShapesMakeTheMeshWallsAndTriggersDoNot) {
    GameObject* ground = make("Ground", env());
    ground->AddComponent<NavigationStatic>();
    auto* floor = ground->AddComponent<BoxCollider>();
    floor->size = {40, 1, 40};
    floor->center = {0, -0.5f, 0};

    GameObject* wall = make("Wall", env());
    wall->transform().setPosition({0, 1, 0});
    wall->AddComponent<NavigationStatic>();
    wall->AddComponent<BoxCollider>()->size = {20, 2, 1};
    // A trigger across the other way would close the yard off if it counted.
    auto* zone = wall->AddComponent<BoxCollider>();
    zone->isTrigger = true;
    zone->size = {1, 2, 40};

    NavMeshAgent* a = agent("Walker", {0, 0, -5});
    ASSERT_TRUE(a->SetDestination({0, 0, 5}));
    bool wentRound = false;
    for (int i = 0; i < 60 * 20 && flat(a->transform().position(), {0, 0, 5}) > 0.2f; ++i) {
        step();
        const Vector3 p = a->transform().position();
        if (std::fabs(p.x) < 10.0f) {
            ASSERT_GT(std::fabs(p.z), 0.5f) << "inside the wall at frame " << i;
        }
        wentRound = wentRound || std::fabs(p.x) > 10.0f;
    }
    EXPECT_TRUE(wentRound) << "the wall is 20 m wide, as its collider says";
    EXPECT_LT(flat(a->transform().position(), {0, 0, 5}), 0.2f);
}

}  // namespace
