// The static path query over an environment's mesh, as the autoplay bot plans with it.

#include <cmath>

#include "nav_fixture.h"

namespace {

float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(NavTest, PathAroundAWallTurnsAtTheWallsEnd) {
    ground();
    box("Wall", {-2, 1, 0}, {20, 2, 1});  // x -12..8, z -0.5..0.5: the short way round is +x
    std::vector<Vector3> corners;
    ASSERT_EQ(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, corners), NavPathStatus::Complete);
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(flatDistance(corners.front(), {0, 0, -5}), 0.3f);
    EXPECT_LT(flatDistance(corners.back(), {0, 0, 5}), 0.3f);
    // Every turn stands clear of the wall, and one is at its end (the agent radius beyond it).
    bool atTheEnd = false;
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        const Vector3 c = corners[i];
        EXPECT_FALSE(c.x > -12 && c.x < 8 && std::fabs(c.z) < 0.5f) << "corner " << i << " inside the wall";
        atTheEnd = atTheEnd || (c.x > 8 && c.x < 9.5f && std::fabs(c.z) < 1.5f);
    }
    EXPECT_TRUE(atTheEnd);

    // A second call starts from a cleared list.
    ASSERT_EQ(NavMesh::CalculatePath({0, 0, -5}, {3, 0, -5}, corners), NavPathStatus::Complete);
    EXPECT_EQ(corners.size(), 2u);
}

TEST_F(NavTest, PathQueryFailuresComeBackAsStatuses) {
    std::vector<Vector3> corners{{1, 2, 3}};
    // Nothing to build a mesh from yet.
    EXPECT_EQ(NavMesh::CalculatePath({0, 0, 0}, {5, 0, 0}, corners), NavPathStatus::NoMesh);
    EXPECT_TRUE(corners.empty());

    ground();
    box("Platform", {12, 1.5f, 12}, {4, 3, 4});  // its top is walkable but out of reach
    struct Case {
        const char* what;
        Vector3 from, to;
        NavPathStatus want;
    };
    const Case cases[] = {
        {"start far above the ground", {0, 30, 0}, {5, 0, 0}, NavPathStatus::StartOffMesh},
        {"goal far outside the yard", {0, 0, 0}, {80, 0, 0}, NavPathStatus::GoalOffMesh},
        {"goal on the platform", {-5, 0, -5}, {12, 3, 12}, NavPathStatus::Partial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        corners.assign(1, Vector3(1, 2, 3));
        const NavPathStatus got = NavMesh::CalculatePath(c.from, c.to, corners);
        EXPECT_EQ(got, c.want) << navPathStatusName(got);
        if (c.want == NavPathStatus::Partial) {
            // It leads to the ground's point nearest the goal, at the platform's foot.
            ASSERT_FALSE(corners.empty());
            EXPECT_LT(corners.back().y, 0.5f);
            EXPECT_LT(flatDistance(corners.back(), {12, 0, 12}), 3.5f);
        } else {
            EXPECT_TRUE(corners.empty());
        }
    }

    // An environment switched off lends its mesh to nobody.
    env()->SetActive(false);
    EXPECT_EQ(NavMesh::CalculatePath({0, 0, 0}, {5, 0, 0}, corners), NavPathStatus::NoMesh);
}

}  // namespace
