// World poses through a parent chain, and reparenting.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "hook_probe.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

void expectNear(Vector3 got, Vector3 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Same rotation (q and -q are one rotation).
void expectSameRotation(Quaternion got, Quaternion want, const char* what = "") {
    EXPECT_NEAR(std::fabs(Quaternion::Dot(got, want)), 1.0f, 1e-5f) << what;
}

class TransformTest : public CoreTest {
protected:
    // Parent at (1, 2, 3), turned 90 degrees about +Y (so its +X points to world -Z), scaled.
    GameObject* parent(Vector3 scale) {
        GameObject* p = make("Parent");
        p->transform().setLocalPosition({1, 2, 3});
        p->transform().setLocalEulerAngles({0, 90, 0});
        p->transform().setLocalScale(scale);
        return p;
    }
};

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
        child->transform().setLocalEulerAngles({0, 0, 30});
        expectNear(child->transform().position(), c.world, "position");
        expectSameRotation(child->transform().rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 30),
                           "rotation");
        expectNear(child->transform().lossyScale(), c.parentScale, "scale");
        expectNear(p->transform().TransformPoint(c.local), c.world, "TransformPoint");
        expectNear(p->transform().InverseTransformPoint(c.world), c.local, "InverseTransformPoint");
        // forward of the child: parent's yaw turns +Z to +X; the local roll keeps it.
        expectNear(child->transform().forward(), {1, 0, 0}, "forward");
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
    expectSameRotation(child->transform().localRotation(), Quaternion::Euler(10, -70, 30) );
    // Moving the parent carries the child along.
    p->transform().setPosition({0, 0, 0});
    expectNear(child->transform().position(), {4, 4, 4});
}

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
    expectNear(child->transform().localScale(), {2, 2, 2});
    EXPECT_EQ(GameObject::Find("Parent/Child"), child);

    child->transform().SetParent(nullptr);
    EXPECT_EQ(child->transform().parent(), nullptr);
    expectNear(child->transform().position(), {5, 0, 0});
    expectNear(child->transform().localScale(), {4, 4, 4});
    EXPECT_EQ(GameObject::Find("Child"), child);

    // Without worldPositionStays the local pose is kept instead.
    child->transform().setLocalPosition({1, 0, 0});
    child->transform().SetParent(&p->transform(), false);
    expectNear(child->transform().localPosition(), {1, 0, 0});
    expectNear(child->transform().position(), {1, 2, 1});
}

TEST_F(TransformTest, SetParentRefusesACycle) {
    GameObject* a = make("A");
    GameObject* b = make("B", a);
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
    a->transform().SetParent(&a->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
}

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
