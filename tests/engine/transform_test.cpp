// World poses through a parent chain, and reparenting.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/runtime/runtime.h"
#include "hook_probe.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

// Compares x, y and z one by one within 1e-4, which leaves room for float rounding over a few
// turns and scalings. The label shows up only in a failure message.
void expectNear(Vector3 got, Vector3 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Same rotation (q and -q are one rotation).
void expectSameRotation(Quaternion got, Quaternion want, const char* what = "") {
    // For unit quaternions this dot product is the cosine of half the angle between them, so the
    // 1e-5 tolerance lets through rotations up to about half a degree apart.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(got, want)), 1.0f, 1e-5f) << what;
}

class TransformTest : public CoreTest {
protected:
    // Parent at (1, 2, 3), turned 90 degrees about +Y (so its +X points to world -Z), scaled.
    GameObject* parent(Vector3 scale) {
        // Made without a parent, so the local values set below are its world pose as well.
        GameObject* p = make("Parent");
        p->transform().setLocalPosition({1, 2, 3});
        p->transform().setLocalEulerAngles({0, 90, 0});
        p->transform().setLocalScale(scale);
        return p;
    }
};

// A child's world position is its local position scaled by the parent, turned by the parent, then
// added to the parent's position. First case: (1, 0, 0) scales to (2, 0, 0), the yaw turns that to
// (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1).
TEST_F(TransformTest, ChildPoseThroughARotatedScaledParent) {
    struct Case {
        Vector3 parentScale;
        Vector3 local;
        Vector3 world;
    };
    const Case cases[] = {
        {{2, 2, 2}, {1, 0, 0}, {1, 2, 1}},    // 2 along parent +X = world -Z
        {{2, 2, 2}, {0, 0, 1}, {3, 2, 3}},    // 2 along parent +Z = world +X
        {{2, 1, 1}, {1, 1, 0}, {1, 3, 1}},    // non-uniform: only x doubles
        {{1, 1, 3}, {0, 0, -1}, {-2, 2, 3}},  // z tripled, then turned to -X
    };
    for (const Case& c : cases) {
        GameObject* p = parent(c.parentScale);
        GameObject* child = make("Child", p);
        child->transform().setLocalPosition(c.local);
        // The child's own roll must not shift its position. It enters only the rotation, on the
        // right of the parent's turn.
        child->transform().setLocalEulerAngles({0, 0, 30});
        expectNear(child->transform().position(), c.world, "position");
        expectSameRotation(child->transform().rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 30),
                           "rotation");
        // The child's own scale is left alone, so its world scale is just the parent's.
        expectNear(child->transform().lossyScale(), c.parentScale, "scale");
        expectNear(p->transform().TransformPoint(c.local), c.world, "TransformPoint");
        // The way back undoes the steps in reverse order: subtract the position, undo the turn,
        // then divide by the scale. Dividing before undoing the turn would scale the wrong axis in
        // the non-uniform cases.
        expectNear(p->transform().InverseTransformPoint(c.world), c.local, "InverseTransformPoint");
        // forward of the child: parent's yaw turns +Z to +X; the local roll keeps it.
        expectNear(child->transform().forward(), {1, 0, 0}, "forward");
        // Destroyed objects go at the end of a frame, so the step clears this case's pair before
        // the next case makes its own.
        GameObject::Destroy(p);
        step();
    }
}

TEST_F(TransformTest, SettingWorldPoseOnAChild) {
    GameObject* p = parent({2, 2, 2});
    GameObject* child = make("Child", p);
    child->transform().setPosition({5, 6, 7});
    expectNear(child->transform().position(), {5, 6, 7});
    // (5,6,7) - (1,2,3) = (4,4,4); undo the yaw and the scale.
    expectNear(child->transform().localPosition(), {-2, 2, 2});
    child->transform().setRotation(Quaternion::Euler(10, 20, 30));
    expectSameRotation(child->transform().rotation(), Quaternion::Euler(10, 20, 30));
    // Yaw is the outermost turn in Euler(), so taking off the parent's 90 degree yaw changes only
    // that angle: 20 - 90 = -70.
    expectSameRotation(child->transform().localRotation(), Quaternion::Euler(10, -70, 30) );
    // Moving the parent carries the child along.
    p->transform().setPosition({0, 0, 0});
    // The local position is still (-2, 2, 2), as turning the child did not touch it. Scaled it is
    // (-4, 4, 4), and the yaw turns that to (4, 4, 4), now counted from the origin.
    expectNear(child->transform().position(), {4, 4, 4});
}

// By default SetParent rewrites the local pose so that the world pose stays put, both when going
// under a parent and when becoming a root again.
TEST_F(TransformTest, SetParentKeepsTheWorldPose) {
    GameObject* p = parent({2, 2, 2});
    GameObject* child = make("Child");
    child->transform().setPosition({5, 0, 0});
    child->transform().setEulerAngles({0, 45, 0});
    child->transform().setLocalScale({4, 4, 4});

    child->transform().SetParent(&p->transform());
    EXPECT_EQ(child->transform().parent(), &p->transform());
    expectNear(child->transform().position(), {5, 0, 0});
    expectSameRotation(child->transform().rotation(), Quaternion::Euler(0, 45, 0));
    expectNear(child->transform().lossyScale(), {4, 4, 4});
    // World scale 4 under a parent scaled by 2 leaves a local scale of 2.
    expectNear(child->transform().localScale(), {2, 2, 2});
    // A path lookup has to follow the new place in the tree at once, without a frame in between.
    EXPECT_EQ(GameObject::Find("Parent/Child"), child);

    child->transform().SetParent(nullptr);
    EXPECT_EQ(child->transform().parent(), nullptr);
    expectNear(child->transform().position(), {5, 0, 0});
    expectNear(child->transform().localScale(), {4, 4, 4});
    EXPECT_EQ(GameObject::Find("Child"), child);

    // Without worldPositionStays the local pose is kept instead.
    child->transform().setLocalPosition({1, 0, 0});
    // The same local position and parent as the first case of the pose test, hence the same world
    // position.
    child->transform().SetParent(&p->transform(), false);
    expectNear(child->transform().localPosition(), {1, 0, 0});
    expectNear(child->transform().position(), {1, 2, 1});
}

// The world pose worked out afresh from the local poses up the chain, as every read did
// before poses were cached.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};
// Walks up to the root by recursion and composes on the way down. Scales multiply per axis, with
// no regard to the turns between them, so the result is a plain scale and never a shear.
Pose freshPose(const Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    const Pose p = freshPose(*t.parent());
    return {p.position + p.rotation * Vector3::Scale(p.scale, t.localPosition()), p.rotation * t.localRotation(),
            Vector3::Scale(p.scale, t.localScale())};
}

// Every cached read must equal the fresh one to the bit: the game's answers stay identical.
void expectFresh(const Transform& t, const std::string& what) {
    // The comparisons have no tolerance, so freshPose must do its float operations in the same
    // order as the engine. A regrouping that is equal on paper can differ in the last bit and fail
    // here.
    const Pose want = freshPose(t);
    EXPECT_EQ(t.position(), want.position) << what;
    EXPECT_EQ(t.rotation(), want.rotation) << what;
    EXPECT_EQ(t.lossyScale(), want.scale) << what;
}

// Each case fills the caches, makes one kind of change, then checks that no transform still
// answers with an old pose. A new way to change a transform belongs in this table.
TEST_F(TransformTest, CachedPosesFollowEveryChange) {
    struct Tree {
        Transform &g, &p, &c, &o;  // grandparent, parent, child (with a child K), another root
    };
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        // False where K must end up where it was: its world pose was kept, or what moved is no
        // longer above it.
        bool movesK = true;
    };
    const Case cases[] = {
        {"parent moved", [](Tree& t) { t.p.setLocalPosition({4, 0, 1}); }},
        {"parent moved in world space", [](Tree& t) { t.p.setPosition({-3, 2, 8}); }},
        {"parent translated", [](Tree& t) { t.p.Translate({1, 1, 0}); }},
        {"parent rotated", [](Tree& t) { t.p.setLocalEulerAngles({10, 70, 0}); }},
        {"parent rotated in self space", [](Tree& t) { t.p.Rotate({0, 15, 0}); }},
        {"parent rotated in world space", [](Tree& t) { t.p.Rotate({5, 0, 0}, false); }},
        {"parent turned to look", [](Tree& t) { t.p.LookAt({9, 9, 9}); }},
        {"parent rotated around a point", [](Tree& t) { t.p.RotateAround({0, 0, 0}, {0, 1, 0}, 40); }},
        {"parent scaled", [](Tree& t) { t.p.setLocalScale({3, 1, 0.5f}); }},
        {"grandparent moved", [](Tree& t) { t.g.setLocalPosition({0, 5, 0}); }},
        {"grandparent rotated", [](Tree& t) { t.g.setRotation(Quaternion::Euler(0, 0, 33)); }},
        {"reparented, keeping the world pose", [](Tree& t) { t.c.SetParent(&t.o, true); }, false},
        {"reparented, keeping the local pose", [](Tree& t) { t.c.SetParent(&t.o, false); }},
        {"made a root", [](Tree& t) { t.c.SetParent(nullptr, false); }},
        {"new parent moved after the move",
         [](Tree& t) {
             // The default SetParent keeps K in place, so only the move of the new parent can
             // shift it. That shows C now gets its updates from O.
             t.c.SetParent(&t.o);
             t.o.setLocalPosition({7, 7, 7});
         }},
        {"old parent moved after the move",
         [](Tree& t) {
             // P no longer has C below it, so its move must leave C and K alone.
             t.c.SetParent(&t.o);
             t.p.setLocalPosition({-7, 0, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        GameObject* g = make("G");
        GameObject* p = make("P", g);
        GameObject* ch = make("C", p);
        GameObject* k = make("K", ch);
        GameObject* o = make("O");
        g->transform().setLocalPosition({1, 2, 3});
        g->transform().setLocalEulerAngles({0, 90, 0});
        g->transform().setLocalScale({2, 2, 2});
        p->transform().setLocalPosition({0, 1, 0});
        p->transform().setLocalEulerAngles({0, 0, 30});
        ch->transform().setLocalPosition({1, 0, 0});
        ch->transform().setLocalScale({1, 2, 1});
        k->transform().setLocalPosition({0, 0, 2});
        o->transform().setLocalPosition({-1, 0, 4});
        o->transform().setLocalEulerAngles({45, 0, 0});
        const std::string what = c.what;
        // These reads are also the setup: they fill each cache, so a change that forgets to mark
        // one stale shows up as an old value afterwards.
        for (GameObject* go : {g, p, ch, k, o}) expectFresh(go->transform(), what + ", before: " + go->name());
        const Vector3 before = k->transform().position();

        Tree tree{g->transform(), p->transform(), ch->transform(), o->transform()};
        // Taken after the reads and right before the change, so a rise can only come from the
        // change.
        const uint64_t epoch = Transform::positionEpoch();
        c.change(tree);
        // Required even where K stays put, since those cases move or reparent other transforms.
        EXPECT_GT(Transform::positionEpoch(), epoch) << what << ": a cache of positions must see it";
        // K goes first, while nothing above it has been read since the change. Its own read has to
        // bring the chain up to date; reading G or P first would hide a failure to do so.
        expectFresh(k->transform(), what + ": the grandchild read first");
        for (GameObject* go : {g, p, ch, k, o}) expectFresh(go->transform(), what + ": " + go->name());
        if (c.movesK) {
            EXPECT_NE(k->transform().position(), before) << what << ": the case must move K";
        } else {
            // Near, not equal: keeping the world pose means working out a new local pose and
            // composing it again, which rounds.
            expectNear(k->transform().position(), before, c.what);
        }
        for (GameObject* go : {g, o}) GameObject::Destroy(go);
        step();
    }
}

// A turn moves the descendants, not the transform turned: a leaf's turn leaves caches of
// positions good, and a move right after it (the leaf still stale from the turn) counts.
TEST_F(TransformTest, PositionEpochCountsMovesNotTheTurnsOfALeaf) {
    GameObject* parent = make("Parent");
    GameObject* leaf = make("Leaf", parent);
    leaf->transform().setLocalPosition({0, 0, 1});
    (void)leaf->transform().position();
    // The position read above leaves the leaf up to date, so the turns below are what make it
    // stale.
    uint64_t epoch = Transform::positionEpoch();
    leaf->transform().setRotation(Quaternion::Euler(0, 30, 0));
    leaf->transform().Rotate({0, 10, 0});
    leaf->transform().setLocalScale({2, 2, 2});
    EXPECT_EQ(Transform::positionEpoch(), epoch);
    // The leaf is already stale here. Marking that stops early at a stale transform must still
    // count this as a move.
    leaf->transform().setLocalPosition({0, 0, 2});
    EXPECT_GT(Transform::positionEpoch(), epoch) << "moved while still stale from the turn";
    epoch = Transform::positionEpoch();
    // The leaf's offset (0, 0, 2) swings round to (2, 0, 0), though its local pose is untouched.
    parent->transform().setLocalEulerAngles({0, 90, 0});
    EXPECT_GT(Transform::positionEpoch(), epoch) << "the parent's turn moves the leaf";
}

// A refused call changes nothing: A stays a root and B stays its child. Letting it through would
// make every walk up the parents endless, freshPose's included.
TEST_F(TransformTest, SetParentRefusesACycle) {
    GameObject* a = make("A");
    GameObject* b = make("B", a);
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
    // An object as its own parent is the shortest cycle.
    a->transform().SetParent(&a->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
}

// Being active in the hierarchy follows the parents, while the object's own flag stays as set. So
// P is switched off and on by the two moves alone, with one hook call for each.
TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    GameObject* off = make("Off");
    off->SetActive(false);
    HookProbe* p = probe("P");
    p->transform().SetParent(&off->transform());
    EXPECT_FALSE(p->gameObject()->activeInHierarchy());
    EXPECT_TRUE(p->gameObject()->activeSelf());
    p->transform().SetParent(nullptr);
    EXPECT_TRUE(p->gameObject()->activeInHierarchy());
    EXPECT_THAT(takeLog(), ElementsAre("P.OnDisable", "P.OnEnable"));
    EXPECT_EQ(p->transform().GetSiblingIndex(), 1);  // after "Off" among the roots
}

}  // namespace
}  // namespace coretest
