// Ray, sphere and line casts and sphere overlaps: order, layer masks, triggers, and
// colliders that follow, leave or change with their objects.

#include <gmock/gmock.h>

#include "physics_fixture.h"

namespace physicstest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint32_t kSightMask = LayerMask::bit(10) | LayerMask::bit(11) | LayerMask::bit(13) | LayerMask::bit(19) |
                                LayerMask::bit(20);

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, AllHitsComeNearestFirstAndOnlyFromLayersInTheMask) {
    // Made far to near, so creation order cannot pass for distance order.
    box("Wall", {0, 0, 9}, {1, 1, 1}, 10);
    box("Crate", {0, 0, 6}, {1, 1, 1}, 19);
    box("Prop", {0, 0, 2}, {1, 1, 1}, 0);   // nearer, but outside the sight mask
    box("Enemy", {0, 0, 4}, {1, 1, 1}, 13);
    box("Effect", {0, 0, 3}, {1, 1, 1}, 2);  // "ignore ray casts"

    const auto sight = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20, kSightMask);
    EXPECT_THAT(names(sight), ElementsAre("Enemy", "Crate", "Wall"));
    ASSERT_EQ(sight.size(), 3u);
    EXPECT_NEAR(sight[0].distance, 3.5f, 1e-3f);
    expectNear(sight[0].point, {0, 0, 3.5f});
    expectNear(sight[0].normal, {0, 0, -1});

    // The default mask is every layer but 2.
    EXPECT_THAT(names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})), ElementsAre("Prop", "Enemy", "Crate", "Wall"));
    EXPECT_THAT(names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20, LayerMask::kEverything)),
                ElementsAre("Prop", "Effect", "Enemy", "Crate", "Wall"));
    // The distance limits the ray; a mask of nothing finds nothing.
    EXPECT_THAT(names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 5, kSightMask)), ElementsAre("Enemy"));
    EXPECT_THAT(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20, 0), IsEmpty());

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, &hit, 20, kSightMask));  // direction need not be unit
    EXPECT_EQ(hit.gameObject->name(), "Enemy");
    EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<BoxCollider>());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, &hit, 20));
}

TEST_F(QueryTest, SphereCastReachesByItsRadiusAndReportsStartOverlapsFirst) {
    // Boxes 1 m wide beside the cast line, their near faces 0.05 m inside or outside the radius.
    box("Inside", {0.5f + 0.45f, 0, 5}, {1, 1, 1}, 10);
    box("Outside", {-(0.5f + 0.55f), 0, 8}, {1, 1, 1}, 10);
    box("Behind", {0, 0, -3}, {1, 1, 1}, 10);
    GameObject* self = sphere("Self", {0, 0, 0.2f}, 0.3f, 13);  // the caster's own capsule

    const auto hits = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 20, kSightMask);
    EXPECT_THAT(names(hits), ElementsAre("Self", "Inside"));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_GT(hits[1].distance, 3.0f);
    EXPECT_LT(hits[1].distance, 5.0f);

    // A ray along the same line misses both boxes; a thin sphere too.
    EXPECT_THAT(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20, LayerMask::bit(10)), IsEmpty());
    self->SetActive(false);
    EXPECT_THAT(Physics::SphereCastAll({0, 0, 0}, 0.01f, {0, 0, 1}, 20, kSightMask), IsEmpty());
}

TEST_F(QueryTest, LinecastAndOverlapSphere) {
    box("Near", {0, 0, 3}, {1, 1, 1}, 10);
    box("Far", {0, 0, 6}, {1, 1, 1}, 10);
    box("Hidden", {0, 0, 1}, {1, 1, 1}, 12);

    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 2.4f}, &hit, LayerMask::bit(10)));
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 7}, &hit, LayerMask::bit(10)));
    EXPECT_EQ(hit.gameObject->name(), "Near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    ASSERT_TRUE(Physics::Linecast({0, 0, 10}, {0, 0, 0}, &hit, LayerMask::bit(10)));
    EXPECT_EQ(hit.gameObject->name(), "Far");

    auto overlapNames = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject()->name());
        return out;
    };
    EXPECT_THAT(overlapNames(Physics::OverlapSphere({0, 0, 4.5f}, 1.2f)), ElementsAre("Near", "Far"));
    EXPECT_THAT(overlapNames(Physics::OverlapSphere({0, 0, 4.5f}, 0.9f)), IsEmpty());
    EXPECT_THAT(overlapNames(Physics::OverlapSphere({0, 0, 3}, 0.1f)), ElementsAre("Near"));  // inside counts
    EXPECT_THAT(overlapNames(Physics::OverlapSphere({0, 0, 2}, 2.0f, LayerMask::bit(12))), ElementsAre("Hidden"));
}

TEST_F(QueryTest, TriggersAreHitUnlessTheQueryIgnoresThem) {
    GameObject* zone = box("Zone", {0, 0, 2}, {1, 1, 1}, 0);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    box("Wall", {0, 0, 5}, {1, 1, 1}, 0);

    EXPECT_THAT(names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})), ElementsAre("Zone", "Wall"));
    EXPECT_THAT(names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20, LayerMask::kDefaultRaycastLayers, QueryTriggers::Ignore)),
                ElementsAre("Wall"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 20, LayerMask::kDefaultRaycastLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 2}, 0.1f, LayerMask::kEverything, QueryTriggers::Ignore).empty());
}

TEST_F(QueryTest, ACollidersFollowsItsMovedRotatedScaledTransform) {
    // A 4 x 1 x 1 bar turned 90 degrees about Y lies along Z, centred at (3, 0, 0).
    GameObject* bar = box("Bar", {3, 0, 0}, {4, 1, 1});
    bar->transform().setEulerAngles({0, 90, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 1.8f}, {0, -1, 0}, &hit));  // within 2 of the centre along Z
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({4.8f, 5, 0}, {0, -1, 0}, &hit));  // would be on it unturned

    // Moved: found at the new place at the next query of a later frame.
    bar->transform().setPosition({3, 0, 10});
    step();
    EXPECT_FALSE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, &hit));
    ASSERT_TRUE(Physics::Raycast({3, 5, 10}, {0, -1, 0}, &hit));
    // Scaled by a parent: twice as tall, so its top is at y = 1. The centre offset scales too.
    GameObject* holder = make("Holder");
    holder->transform().setLocalScale({1, 2, 1});
    bar->transform().SetParent(&holder->transform(), false);
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({3, 5, 10}, {0, -1, 0}, &hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    bar->GetComponent<BoxCollider>()->center = {0, 1, 0};  // 1 local = 2 world up
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({3, 5, 10}, {0, -1, 0}, &hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    // A layer change moves it out of a mask.
    bar->setLayer(13);
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({3, 5, 10}, {0, -1, 0}, &hit, 20, LayerMask::bit(0)));
    EXPECT_TRUE(Physics::Raycast({3, 5, 10}, {0, -1, 0}, &hit, 20, LayerMask::bit(13)));
}

TEST_F(QueryTest, CollidersLeaveWithTheirComponentOrObjectAtOnce) {
    GameObject* a = box("A", {0, 0, 2});
    GameObject* b = box("B", {0, 0, 4});
    GameObject* c = box("C", {0, 0, 6});
    GameObject* parent = make("Parent");
    GameObject* d = box("D", {0, 0, 8});
    d->transform().SetParent(&parent->transform());
    EXPECT_THAT(names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})), ElementsAre("A", "B", "C", "D"));

    GameObject::Destroy(a);                             // gone now, freed at the end of the frame
    b->GetComponent<BoxCollider>()->setEnabled(false);  // disabled
    GameObject::Destroy(c->GetComponent<BoxCollider>());
    parent->SetActive(false);                           // inactive through its parent
    EXPECT_THAT(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}), IsEmpty());
    step();
    EXPECT_THAT(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}), IsEmpty());

    b->GetComponent<BoxCollider>()->setEnabled(true);
    parent->SetActive(true);
    EXPECT_THAT(names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})), ElementsAre("B", "D"));
    EXPECT_EQ(engine::PhysicsWorld::current().colliderCount(), 2u);
}

// A level's worth of still boxes, where rays walk the tree of still colliders: what moves,
// goes, arrives or changes layer after the tree was built is seen at once all the same.
TEST_F(QueryTest, ALevelOfStillCollidersStaysExactAsItChanges) {
    // Rows of boxes along Z, one row per metre of X from -100 to 100, a box every 4 m.
    std::vector<GameObject*> row;  // the row at x = 0
    for (int x = -100; x <= 100; ++x) {
        for (int z = 1; z <= 10; ++z) {
            GameObject* go = box("B" + std::to_string(z), {static_cast<float>(x), 0, 4.0f * z}, {0.5f, 1, 1}, 10);
            if (x == 0) row.push_back(go);
        }
    }
    auto alongRow = [] { return names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 22, kSightMask)); };
    const auto first = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 22, kSightMask);
    EXPECT_THAT(names(first), ElementsAre("B1", "B2", "B3", "B4", "B5"));
    ASSERT_EQ(first.size(), 5u);
    EXPECT_NEAR(first[1].distance, 7.5f, 1e-4f);
    expectNear(first[1].normal, {0, 0, -1});
    RaycastHit hit;  // across the rows: the nearest box on the way, from its side
    ASSERT_TRUE(Physics::Raycast({-3.5f, 0, 8}, {1, 0, 0}, &hit, 10, kSightMask));
    EXPECT_EQ(hit.gameObject->transform().position().x, -3.0f);
    expectNear(hit.normal, {-1, 0, 0});

    row[1]->transform().setPosition({0, 0, 30});       // B2 leaves the ray's reach
    GameObject::Destroy(row[2]);                        // B3 goes
    row[3]->setLayer(0);                                // B4 leaves the mask
    box("New", {0, 0, 10}, {0.5f, 1, 1}, 19);           // arrives between B2's old place and B3's
    step();
    EXPECT_THAT(alongRow(), ElementsAre("B1", "New", "B5"));
    // Moved again, by its parent this time: the tree never holds it back.
    GameObject* holder = make("Holder");
    row[1]->transform().SetParent(&holder->transform());
    holder->transform().setPosition({0, 0, -12});       // B2 at z = 18
    step();
    EXPECT_THAT(alongRow(), ElementsAre("B1", "New", "B2", "B5"));
    // A batch as large as the level again: the tree is built anew over all of them.
    for (int i = 0; i < 2500; ++i) box("Far", {500.0f + static_cast<float>(i % 50) * 2, 0, static_cast<float>(i / 50) * 2}, Vector3::one(), 10);
    step();
    EXPECT_THAT(alongRow(), ElementsAre("B1", "New", "B2", "B5"));
    EXPECT_THAT(names(Physics::RaycastAll({499, 0, 0.25f}, {1, 0, 0}, 4, kSightMask)), ElementsAre("Far", "Far"));
}

TEST_F(QueryTest, MeshColliderIsHitFromBothSidesWithOneHitPerCollider) {
    // Two triangles making a 2 x 2 square in the XY plane; and a second such square behind.
    rt().assets.addMesh("square", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3});
    for (float z : {3.0f, 5.0f}) {
        GameObject* go = make(z == 3.0f ? "Front" : "Back");
        go->setLayer(10);
        go->transform().setPosition({0, 0, z});
        go->AddComponent<MeshCollider>()->mesh = "square";
    }
    // Through the shared edge of the two triangles: still one hit per mesh.
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20, kSightMask);
    EXPECT_THAT(names(hits), ElementsAre("Front", "Back"));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0].distance, 3.0f, 1e-3f);
    EXPECT_THAT(names(Physics::RaycastAll({0, 0, 10}, {0, 0, -1}, 20, kSightMask)), ElementsAre("Back", "Front"));
    EXPECT_THAT(names(Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 20, kSightMask)), ElementsAre("Front", "Back"));
}

TEST_F(QueryTest, EachColliderOfABodyIsReportedAsItself) {
    // One kinematic body made of two boxes side by side: a hit names the box it struck.
    GameObject* cart = make("Cart");
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    auto* left = cart->AddComponent<BoxCollider>();
    left->center = {-1, 0, 0};
    auto* right = cart->AddComponent<BoxCollider>();
    right->center = {1, 0, 0};
    cart->transform().setPosition({0, 0, 5});
    step(2);
    for (auto [x, want] : {std::pair{-1.0f, static_cast<Collider*>(left)}, std::pair{1.0f, static_cast<Collider*>(right)}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, &hit));
        EXPECT_EQ(hit.collider, want);
        EXPECT_EQ(hit.collider->attachedRigidbody(), cart->GetComponent<Rigidbody>());
        const auto swept = Physics::SphereCastAll({x, 0, 0}, 0.2f, {0, 0, 1});
        ASSERT_EQ(swept.size(), 1u);
        EXPECT_EQ(swept[0].collider, want);
        const auto inside = Physics::OverlapSphere({x, 0, 5}, 0.1f);
        ASSERT_EQ(inside.size(), 1u);
        EXPECT_EQ(inside[0], want);
    }
    // Both boxes along one ray: two hits, nearest first.
    const auto both = Physics::RaycastAll({-5, 0, 5}, {1, 0, 0});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].collider, left);
    EXPECT_EQ(both[1].collider, right);
}

TEST_F(QueryTest, CapsuleAxisFollowsItsDirection) {
    struct Case {
        int direction;
        Vector3 from;  // a downward ray 1.5 m off the centre along one axis
        bool hit;
    };
    const Case cases[] = {{0, {1.5f, 5, 0}, true}, {0, {0, 5, 1.5f}, false}, {2, {0, 5, 1.5f}, true},
                          {2, {1.5f, 5, 0}, false}, {1, {1.5f, 5, 0}, false}};
    for (const Case& c : cases) {
        GameObject* go = make("Capsule");
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->radius = 0.5f;
        cap->height = 4;
        cap->direction = c.direction;
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(c.from, {0, -1, 0}, &hit), c.hit) << "direction " << c.direction;
        GameObject::Destroy(go);
        step();
    }
}

// A crowd of moving capsules, past the number the rays test one by one: they are found
// through the broadphase at their new places, nearest first, and not where they were.
TEST_F(QueryTest, RaysFindACrowdOfMovedCapsulesWhereTheyAreNow) {
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 200; ++i) {
        GameObject* go = make("Enemy " + std::to_string(i));
        go->setLayer(13);
        go->transform().setPosition({static_cast<float>(i % 20) * 3 - 30, 0, 10 + static_cast<float>(i / 20) * 3});
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->radius = 0.4f;
        cap->height = 1.8f;
        crowd.push_back(go);
    }
    box("Wall", {0, 0, 60}, {4, 4, 1}, 10);
    step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100, kSightMask));  // places them all
    EXPECT_EQ(hit.gameObject, crowd[10]);
    // Everyone takes a step to the side; three of them step onto the ray along x = 0.
    for (GameObject* go : crowd) go->transform().setPosition(go->transform().position() + Vector3(1, 0, 0));
    crowd[15]->transform().setPosition({0, 0, 40});
    crowd[3]->transform().setPosition({0, 0, 20});
    crowd[77]->transform().setPosition({0, 0, 30});
    step();

    EXPECT_THAT(names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kSightMask)),
                ElementsAre("Enemy 3", "Enemy 77", "Enemy 15", "Wall"));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100, kSightMask));
    EXPECT_EQ(hit.gameObject, crowd[3]);
    EXPECT_NEAR(hit.distance, 19.6f, 1e-3f);
    // Where one of them stood before its step: nothing now (x = -30 + 3 * 5 = -15, z = 10).
    EXPECT_THAT(names(Physics::RaycastAll({-15, 0, 0}, {0, 0, 1}, 12, kSightMask)), IsEmpty());
    EXPECT_THAT(names(Physics::RaycastAll({-14, 0, 0}, {0, 0, 1}, 12, kSightMask)), ElementsAre("Enemy 5"));
}

}  // namespace
}  // namespace physicstest
