/*
 * Checks navigation meshes from the ground up: built from bare geometry, from a scene given as
 * JSON text, and from a level's own environments. The geometry tests call the builder directly and
 * question the result for paths and polygons. The scene tests need the running world of NavTest,
 * where bakeScene builds the meshes of the loaded objects and agents then walk them frame by
 * frame. Build statuses are asserted before a mesh is used, because a refused build hands back a
 * null one.
 */
#include <cmath>

#include "engine/navigation/nav_mesh.h"
#include "engine/scene/field_limits.h"
#include "engine/scene/scene_loader.h"
#include "nav_fixture.h"

using engine::NavBox;
using engine::NavGeometry;
using engine::NavMatrix;
using engine::NavStatus;

namespace {

// The size goes in as the matrix's scale, so a NavBox is a unit cube about its own origin. A
// centre at y -0.5 with a height of 1 puts the top at y 0, the height the queries use.
NavBox boxAt(Vector3 centre, Vector3 size, Quaternion rotation = Quaternion::identity()) {
    NavBox b;
    b.localToWorld = NavMatrix::TRS(centre, rotation, size);
    return b;
}

}  // namespace

TEST(NavMeshBuild, PathBendsAroundARotatedWall) {
    NavGeometry g;
    g.boxes.push_back(boxAt({0, -0.5f, 0}, {30, 1, 30}));
    // After the turn the wall covers x -0.5..0.5 and z -8..8, right across the straight line. The
    // floor reaches z 15 both ways, which leaves 7 m to pass at either end.
    g.boxes.push_back(boxAt({0, 1, 0}, {16, 2, 1}, Quaternion::Euler(0, 90, 0)));  // along z now
    const engine::NavBuildResult r = engine::buildNavMesh(g);
    ASSERT_EQ(r.status, NavStatus::Ok) << r.message;
    EXPECT_GT(r.mesh->polyCount(), 1);
    const engine::NavPath path = r.mesh->findPath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(path.status, NavStatus::Ok);
    EXPECT_FALSE(path.partial);
    // Start, goal and at least one turn; a straight path would have only two corners.
    ASSERT_GE(path.corners.size(), 3u);
    // Clearing the wall on one axis is enough to be outside its footprint, hence the "or".
    for (Vector3 c : path.corners) EXPECT_TRUE(std::fabs(c.x) > 0.5f || std::fabs(c.z) > 8.0f);
    // Each half runs from 5 m beside the wall to about 0.5 m past its end: hypot(5, 8.5) is 9.86,
    // so the detour is some 19.7 m, less 0.5 m of slack. Straight through the wall would be 10 m.
    EXPECT_GT(path.length(), 2 * std::hypot(5.0f, 8.5f) - 0.5f);
}

TEST(NavMeshBuild, TriangleMeshesCountLikeBoxes) {
    // A 10 x 10 floor as two triangles, wound as the renderer draws them.
    NavGeometry g;
    engine::NavTriangleMesh floor;
    floor.vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    // In this order both normals point up (+y). Reversed, the floor would face down and offer no
    // walkable surface.
    floor.indices = {0, 1, 2, 0, 2, 3};
    g.meshes.push_back(floor);
    const engine::NavBuildResult r = engine::buildNavMesh(g);
    ASSERT_EQ(r.status, NavStatus::Ok) << r.message;
    EXPECT_NE(r.mesh->nearestPoly({0, 0, 0}, {0.5f, 1, 0.5f}), 0u);
    // Reference 0 means no polygon was found: the floor ends at z 5, well outside a search this
    // small around z 8.
    EXPECT_EQ(r.mesh->nearestPoly({0, 0, 8}, {0.5f, 1, 0.5f}), 0u);
}

TEST(NavMeshBuild, BadInputIsRefusedWithAStatus) {
    NavGeometry floor;
    floor.boxes.push_back(boxAt({0, -0.5f, 0}, {10, 1, 10}));
    struct Case {
        const char* what;
        NavGeometry geometry;
        engine::NavBuildSettings settings;
        NavStatus status;
        const char* message;
    };
    engine::NavBuildSettings negRadius;
    negRadius.agentRadius = -1;
    engine::NavBuildSettings zeroCell;
    zeroCell.cellSize = 0;
    engine::NavBuildSettings steep;
    steep.agentMaxSlope = 90;
    engine::NavBuildSettings tiny;
    // 10 m at 0.001 m is 10000 cells a side, 100 million in all.
    tiny.cellSize = 0.001f;
    // Bounds whose cell counts overflow Recast's int sizes: once a negative width that passed
    // the cell-count test and asked for an impossible height field.
    NavGeometry longBox = floor;
    // Centred on 0, it spans x from -5e29 to 5e29, the figure the expected message quotes.
    longBox.boxes.push_back(boxAt({0, 0.5f, 0}, {1e30f, 1, 1}));
    NavGeometry hugeCrate = floor;
    hugeCrate.boxes.push_back(boxAt({0, 0.5f, 0}, {3e38f, 3e38f, 3e38f}));
    NavGeometry badIndex;
    // Three vertices allow indices 0 to 2, so 7 points past them.
    badIndex.meshes.push_back({{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}, {}});
    NavGeometry wall;  // nothing faces up within the slope
    // All three points have x 0, so the triangle is vertical.
    wall.meshes.push_back({{{0, 0, 0}, {0, 5, 0}, {0, 5, 5}}, {0, 1, 2}, {}});
    const Case cases[] = {
        {"empty", NavGeometry{}, {}, NavStatus::EmptyGeometry, "no triangles"},
        {"negative radius", floor, negRadius, NavStatus::BadSettings, "agentRadius"},
        {"zero cell", floor, zeroCell, NavStatus::BadSettings, "cellSize"},
        {"vertical slope", floor, steep, NavStatus::BadSettings, "agentMaxSlope"},
        {"huge grid", floor, tiny, NavStatus::TooLarge, "cells"},
        {"box of 1e30 m", longBox, {}, NavStatus::TooLarge, "the geometry spans from (-5e+29"},
        {"crate of 3e38 m", hugeCrate, {}, NavStatus::TooLarge, "more than 16777216 cells"},
        {"index past the vertices", badIndex, {}, NavStatus::BadSettings, "index 7"},
        {"only walls", wall, {}, NavStatus::EmptyGeometry, "no walkable surface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::NavBuildResult r = engine::buildNavMesh(c.geometry, c.settings);
        EXPECT_EQ(r.status, c.status) << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(r.mesh, nullptr);
    }
}

TEST(NavMeshBuild, TheCacheHandsBackTheSameMeshForTheSameGeometry) {
    NavGeometry g;
    g.boxes.push_back(boxAt({0, -0.5f, 0}, {12, 1, 12}));
    const auto a = engine::buildNavMeshCached(g);
    const auto b = engine::buildNavMeshCached(g);
    ASSERT_EQ(a.status, NavStatus::Ok);
    // The pointers are compared, not the contents: an equal mesh built a second time would fail.
    EXPECT_EQ(a.mesh, b.mesh);
    g.boxes.push_back(boxAt({0, 1, 0}, {1, 2, 1}));
    EXPECT_NE(engine::buildNavMeshCached(g).mesh, a.mesh);
}

class NavSceneTest : public NavTest {
protected:
    // Returns the first error from parsing or from the field limits, or an empty string if both
    // accept the agent. The fields are pasted into the scene text as they are, so they must be a
    // complete JSON object with its braces.
    std::string check(const std::string& fields) {
        const std::string text = R"({"objects": [{"name": "Env", "children": [{"name": "Enemy", "components": [
            {"type": "NavMeshAgent", "fields": )" + fields + R"(}]}]}]})";
        engine::SceneDesc desc;
        std::string error;
        if (!engine::SceneLoader::parseText("scenes/lv-x.json", text, rt().assets, desc, &error)) return error;
        if (!engine::checkFieldLimits(desc, &error)) return error;
        return "";
    }
};

TEST_F(NavSceneTest, BrokenAgentFieldsAreRefusedAtLoad) {
    // The accepted set comes first, so that a check refusing everything cannot pass. It also holds
    // a boundary: stoppingDistance may be 0, while height 0 is refused below.
    EXPECT_EQ(check(R"({"speed": 6, "acceleration": 60, "radius": 0.4, "height": 1.8, "stoppingDistance": 0,
                        "angularSpeed": 360, "isStopped": true})"),
              "");
    struct Case {
        const char* fields;
        const char* message;
    };
    for (const Case& c : {
             Case{R"({"speed": -1})", "field \"speed\": must be at least 0, got -1"},
             Case{R"({"radius": -0.5})", "field \"radius\": must be at least 0, got -0.5"},
             Case{R"({"acceleration": -60})", "field \"acceleration\""},
             Case{R"({"height": 0})", "field \"height\": must be above 0, got 0"},
             Case{R"({"stoppingDistance": -2})", "field \"stoppingDistance\""},
             Case{R"({"speed": "fast"})", "field \"speed\": wrong type"},
         }) {
        SCOPED_TRACE(c.fields);
        const std::string error = check(c.fields);
        // The error must lead to the culprit by file and full object path, not just by field.
        EXPECT_NE(error.find("scenes/lv-x.json: object \"Env/Enemy\": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(NavSceneTest, AgentsFromASceneFileWalk) {
    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(engine::SceneLoader::parseText("scenes/yard.json", R"({"objects": [{"name": "Env", "children": [
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [30, 1, 30], "components": [{"type": "NavigationStatic"}]},
        {"name": "Enemy", "position": [-5, 0, 0], "components": [
            {"type": "NavMeshAgent", "fields": {"speed": 4, "acceleration": 60, "isStopped": true}}]}]}]})",
                                                rt().assets, desc, &error))
        << error;
    engine::SceneLoader::instantiate(desc, rt().world);
    NavMeshAgent* a = GameObject::Find("Env/Enemy")->GetComponent<NavMeshAgent>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(navigation().bakeScene(), NavStatus::Ok);
    EXPECT_TRUE(a->isStopped());
    // A stopped agent still takes a destination and keeps it for Resume.
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    seconds(1);
    // Compared exactly, since a stopped agent must not creep at all.
    EXPECT_EQ(a->transform().position().x, -5.0f);
    a->Resume();
    // 10 m at 4 m/s takes 2.5 s, plus a moment to gain speed.
    seconds(3);
    EXPECT_NEAR(a->transform().position().x, 5.0f, 0.2f);
}

TEST_F(NavTest, LevelEnvironmentsCarryTheirOwnMeshes) {
    load("lv-1");
    engine::Navigation& nav = navigation();
    EXPECT_EQ(nav.bakeScene(), NavStatus::Ok);
    GameObject* green = GameObject::Find("GreenScene");
    ASSERT_NE(green, nullptr);
    const engine::NavMesh* mesh = nav.meshOf(green);
    ASSERT_NE(mesh, nullptr);
    // Enemy posts stand on it, roofs are islands of their own.
    const Vector3 post1 = GameObject::Find("GreenScene/Guard 1")->transform().position();
    const Vector3 post2 = GameObject::Find("GreenScene/Guard 3")->transform().position();
    const engine::NavPath path = mesh->findPath(post1, post2);
    ASSERT_EQ(path.status, NavStatus::Ok);
    // Checked apart from the status, since a partial path stops short of the goal.
    EXPECT_FALSE(path.partial);
    const Vector3 towerTop = GameObject::Find("GreenScene/Barn")->transform().position() + Vector3(0, 2.91f, 0);
    // The search is too low to reach down 2.91 m to the barn's own position, so what it finds is
    // the roof.
    const engine::NavPolyRef top = mesh->nearestPoly(towerTop, {1, 1, 1});
    ASSERT_NE(top, 0u);
    EXPECT_NE(mesh->island(top), mesh->island(mesh->nearestPoly(post1, {1, 2, 1})));
    // The switched-off environments have no mesh until they turn on.
    GameObject* snow = rt().world.findByPath("snowScene");
    // Without this, a missing object could pass for one that has no mesh.
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(nav.meshOf(snow), nullptr);

    // An enemy-like agent walks from one post to the other through the frame loop.
    NavMeshAgent* a = agent("Scout", post1, green);
    // The agent was made under the green environment instead of the fixture's yard, so it walks
    // the level's mesh. At 6 m/s, 12 s allow for a route of about 70 m.
    a->speed = 6;
    a->acceleration = 60;
    ASSERT_TRUE(a->SetDestination(post2));
    seconds(12);
    EXPECT_LT(std::hypot(a->transform().position().x - post2.x, a->transform().position().z - post2.z), 0.3f);
}
