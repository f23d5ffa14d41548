// Colliders and bodies as scene data: good fields load and take effect, broken ones are
// refused with one message naming file, object and field.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/assets_db.h"
#include "engine/scene/field_limits.h"
#include "engine/scene/scene_loader.h"
#include "physics_fixture.h"

namespace physicstest {
namespace {

using ::testing::HasSubstr;
using namespace std::string_literals;

// Both arguments are pasted into the JSON unescaped, so fields must be a complete object with its
// braces. The nesting gives the component's owner the path Level/Wall, which the error checks look
// for.
std::string oneComponent(const std::string& type, const std::string& fields) {
    return R"({"objects": [{"name": "Level", "children": [{"name": "Wall", "layer": 10, "position": [0, 0, 5],
        "components": [{"type": ")" + type + R"(", "fields": )" + fields + "}]}]}]}";
}

class SceneDataTest : public PhysicsTest {
protected:
    // The second check runs only when the text parsed, so error carries the message of the first
    // stage that refused. Mesh names are looked up in the fixture's own assets, so a test must add
    // its meshes before calling this.
    bool parse(const std::string& text, engine::SceneDesc& desc, std::string& error) {
        // As a scene load does: parse, then the fields' own limits and checks.
        return engine::SceneLoader::parseText("scenes/Test.json", text, rt().assets, desc, &error) &&
               engine::checkFieldLimits(desc, &error);
    }
};

TEST_F(SceneDataTest, BrokenFieldsAreRefusedNamingFileObjectAndField) {
    struct Case {
        // The wording expected straight after the field's name; rows that give it pin the reason
        // as well as the field.
        std::string type, fields, field, why = "";
    };
    const Case cases[] = {
        {"BoxCollider", R"({"size": [1, -2, 1]})", "size"},
        {"SphereCollider", R"({"radius": -0.5})", "radius"},
        {"CapsuleCollider", R"({"height": -1})", "height"},
        {"CapsuleCollider", R"({"direction": 3})", "direction"},
        {"MeshCollider", R"({"mesh": "nowhere"})", "mesh"},
        {"Rigidbody", R"({"mass": -1})", "mass"},
        {"CharacterController", R"({"stepOffset": -0.1})", "stepOffset"},
        // Values that loaded once and then broke the level: beyond the world bound or with
        // no extent (a ground falling through, an enemy shots go past).
        {"BoxCollider", R"({"size": [1e30, 1, 1]})", "size", "must be at most 100000, got 1e+30"},
        {"BoxCollider", R"({"size": [150, 0, 150]})", "size", "must be above 0, got 0"},
        {"BoxCollider", R"({"center": [0, -3e38, 0]})", "center"},
        {"SphereCollider", R"({"radius": 0})", "radius"},
        {"CapsuleCollider", R"({"radius": 0, "height": 0})", "radius", "must be above 0"},
        {"CapsuleCollider", R"({"height": 1e30})", "height"},
        {"CharacterController", R"({"radius": 1e30})", "radius", "must be at most 100000"},
        {"CharacterController", R"({"stepOffset": 1e30})", "stepOffset"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so a message left by an earlier row cannot satisfy the checks below.
        engine::SceneDesc desc;
        std::string error;
        EXPECT_FALSE(parse(oneComponent(c.type, c.fields), desc, error)) << c.fields;
        EXPECT_THAT(error, HasSubstr("scenes/Test.json"));
        EXPECT_THAT(error, HasSubstr("\"Level/Wall\""));
        EXPECT_THAT(error, HasSubstr("\"" + c.type + "\""));
        // For the first 1e30 row this looks for: field "size": must be at most 100000, got 1e+30.
        EXPECT_THAT(error, HasSubstr("field \"" + c.field + "\": " + c.why));
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // A capsule shorter than its diameter is a sphere, not an error.
    engine::SceneDesc desc;
    std::string error;
    // Radius 1 makes the diameter 2, well above the height of 0.5.
    EXPECT_TRUE(parse(oneComponent("CapsuleCollider", R"({"radius": 1, "height": 0.5})"), desc, error)) << error;
}

TEST_F(SceneDataTest, LoadedCollidersAndMeshesAreInTheWorld) {
    // A 10 by 10 square at height 0, cut into two triangles along the diagonal from corner 0 to
    // corner 2. It has to be added before the parse, which refuses a collider naming an unknown
    // mesh.
    rt().assets.addMesh("floor", {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    const std::string text = R"({"objects": [
        {"name": "Floor", "layer": 20, "components": [{"type": "MeshCollider", "fields": {"mesh": "floor"}}]},
        {"name": "Crate", "layer": 19, "position": [0, 3, 0], "components": [
            {"type": "Rigidbody", "fields": {"mass": 2, "freezeRotation": true}},
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "center": [0, 0.5, 0]}}]}]})";
    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(parse(text, desc, error)) << error;
    engine::SceneLoader::instantiate(desc, rt().world);
    // Lets the crate drop from height 3 and settle before its position is read.
    run(2);
    GameObject* crate = GameObject::Find("Crate");
    expectNear(crate->transform().position(), {0, 0, 0}, 0.02f);  // its box, centred 0.5 up, rests on the floor
    RaycastHit hit;
    // At x = 2 the ray passes clear of the crate, whose box reaches only 0.5 from its centre, so
    // the floor must be the first hit.
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.gameObject->name(), "Floor");
    // Two colliders but one body: the floor has no Rigidbody and is not counted.
    EXPECT_EQ(engine::PhysicsWorld::current().bodyCount(), 1u);
}

// The transform's own limits: the world bound, and no collider scaled flat.
TEST_F(SceneDataTest, TransformsBeyondTheWorldOrFlatteningAColliderAreRefused) {
    const struct {
        // A bare run of JSON members without outer braces, since it is spliced into the Wall
        // object after its name.
        const char* object;
        // The text expected right after the object's path; it may stop short, as the 3e+38 row
        // does after the first number. In the last row the collider sits on the child Ground, yet
        // the error names Wall, which holds the flat scale.
        const char* message;
    } cases[] = {
        {R"("position": [1e6, 0, 0], "components": [])", "\"position\" [1e+06, 0, 0] is beyond the world bound"},
        {R"("scale": [3e38, 3e38, 3e38], "components": [{"type": "BoxCollider"}])", "\"scale\" [3e+38"},
        {R"("scale": [0, 1, 0], "components": [{"type": "BoxCollider"}])", "\"scale\" [0, 1, 0] flattens a collider"},
        {R"("scale": [1, 0, 1], "children": [{"name": "Ground", "components": [{"type": "BoxCollider"}]}])",
         "\"scale\" [1, 0, 1] flattens a collider"},
    };
    for (const auto& c : cases) {
        engine::SceneDesc desc;
        std::string error;
        EXPECT_FALSE(parse(R"({"objects": [{"name": "Level", "children": [{"name": "Wall", )"s + c.object + "}]}]}", desc,
                           error))
            << c.object;
        EXPECT_THAT(error, HasSubstr("scenes/Test.json: object \"Level/Wall\": "s + c.message));
    }
    // A flat object that holds no collider (a decal, a hidden marker) is still fine.
    engine::SceneDesc desc;
    std::string error;
    EXPECT_TRUE(parse(R"({"objects": [{"name": "Mark", "scale": [0, 0, 0]}]})", desc, error)) << error;
}

// The limits apply to each value by itself: Huge passes with scale 1e5 and size 1e5, though
// together they span 1e10. Beyond loading and the final collider count nothing is measured; the
// steps between only have to complete.
TEST_F(SceneDataTest, ExtremeButValidValuesRunWithoutHarm) {
    // At the world bound and just above nothing: allowed, and harmless.
    const std::string text = R"({"objects": [
        {"name": "Huge", "scale": [1e5, 1, 1], "components": [
            {"type": "Rigidbody", "fields": {"mass": 3e38, "drag": 1e30}},
            {"type": "BoxCollider", "fields": {"size": [1e5, 1e-30, 1e-30]}}]},
        {"name": "Tiny", "position": [0, 5, 0], "components": [
            {"type": "Rigidbody", "fields": {"mass": 0}},
            {"type": "CapsuleCollider", "fields": {"radius": 1e5, "height": 0, "direction": 0}},
            {"type": "SphereCollider", "fields": {"radius": 1e-30}}]},
        {"name": "Walker", "components": [{"type": "CharacterController", "fields": {"radius": 1e-30, "height": 0,
            "slopeLimit": 1000, "stepOffset": 1e5}}]}]})";
    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(parse(text, desc, error)) << error;
    engine::SceneLoader::instantiate(desc, rt().world);
    GameObject::Find("Walker")->GetComponent<CharacterController>()->Move({1, -1, 1});
    run(1);
    // The results are dropped on purpose: the casts run down the line on which all three objects
    // were placed, and no particular hit is expected from shapes this large or small.
    Physics::RaycastAll({0, 100, 0}, {0, -1, 0});
    Physics::SphereCastAll({0, 100, 0}, 1, {0, -1, 0});
    rt().world.destroyAll();
    // One more frame after the destruction, so the count below is taken once that frame has run.
    step();
    EXPECT_EQ(engine::PhysicsWorld::current().colliderCount(), 0u);
}

TEST_F(SceneDataTest, MeshAssetsLoadFromTheAssetsFile) {
    const std::string dir = tempDir();
    // An output stream does not create folders, so without this the mesh file would silently not
    // be written.
    std::filesystem::create_directories(dir + "/meshes");
    // The unnamed stream closes at the end of the statement, which flushes the text to disk before
    // the load reads it. A named stream could still be holding it in its buffer.
    std::ofstream(dir + "/meshes/tri.json") << R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 1]})";
    std::ofstream(dir + "/assets.json") << R"({"meshes": {"tri": {"file": "meshes/tri.json"},
        "inline": {"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 2]}}})";
    engine::AssetsDb db;
    std::string error;
    ASSERT_TRUE(db.load(dir + "/assets.json", &error)) << error;
    ASSERT_NE(db.mesh("tri"), nullptr);
    // The list holds vertex indices, three to a triangle, so one triangle gives 3.
    EXPECT_EQ(db.mesh("tri")->triangles.size(), 3u);
    ASSERT_NE(db.mesh("inline"), nullptr);

    // Opening the file again replaces its earlier content. With a single vertex only index 0 is
    // valid, so the 4 is out of range.
    std::ofstream(dir + "/assets.json") << R"({"meshes": {"bad": {"vertices": [[0,0,0]], "triangles": [0, 0, 4]}}})";
    EXPECT_FALSE(db.load(dir + "/assets.json", &error));
    EXPECT_THAT(error, HasSubstr("mesh \"bad\""));
    EXPECT_THAT(error, HasSubstr("index"));
    // A failed load does not keep the earlier content: tri came from the first, successful load
    // and is gone now.
    EXPECT_EQ(db.mesh("tri"), nullptr);
}

}  // namespace
}  // namespace physicstest
