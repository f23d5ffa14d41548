// The movers as scene files give them: every field by the name the scenes use, the
// helicopter resuming stopped game time when its scene loads, and a broken field refused.

#include <string>

#include "actors/dog_move.h"
#include "actors/enemy_ai_patrol.h"
#include "actors/helicopter_moving.h"
#include "actors/helicopter_script.h"
#include "actors/helix.h"
#include "actors/rotater.h"
#include "actors/way_point.h"
#include "actors/wheel_rotate.h"
#include "actors/wheel_rotate1.h"
#include "actors_fixture.h"
#include "engine/scene/field_limits.h"
#include "engine/scene/scene_loader.h"

namespace actorstest {
namespace {

// Loads inline scenes through the parser, the limit check and instantiation, then runs a single
// frame and compares the components with the text. A refused scene returns before instantiate, so
// it leaves the world as it was and only fills error. Because one frame has run, values that a
// mover changes as it goes are expected one frame on from what the scene gave.
class SceneFieldsTest : public ActorsTest {
protected:
    bool load(const std::string& text, std::string* error) {
        engine::SceneDesc desc;
        if (!engine::SceneLoader::parseText("scenes/Movers.json", text, rt().assets, desc, error) ||
            !engine::checkFieldLimits(desc, error)) {
            return false;
        }
        engine::SceneLoader::instantiate(desc, rt().world);
        return true;
    }
    template <class T>
    T* on(const char* path) {
        // Gives null both for a missing object and for a missing component, which is why tests
        // assert on the result before using it.
        GameObject* go = GameObject::Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
};

// Two components without enclosing brackets, to be spliced into a components array ahead of a
// mover. Gravity is off so that the velocity a test reads comes from the mover alone.
const char* const kBody = R"({"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"})";

TEST_F(SceneFieldsTest, HelicopterSceneResumesStoppedGameTime) {
    // Stopped before the load, so the scale of 1 found after the step can only come from the
    // scene.
    Time::setTimeScale(0);
    std::string error;
    // The std::string wrapper is required: + cannot join a string literal to the kBody pointer.
    ASSERT_TRUE(load(std::string(R"({"objects": [{"name": "WP", "position": [0, 10, 40]},
        {"name": "Heli", "position": [0, 10, 0], "components": [)") + kBody + R"(,
            {"type": "helicopter_moving", "fields": {"Waypoints": ["WP"], "Speed": 8, "doPatrol": false}}]}]})",
                     &error))
        << error;
    step();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    auto* heli = on<helicopter_moving>("Heli");
    ASSERT_NE(heli, nullptr);
    EXPECT_FALSE(heli->doPatrol);
    // The waypoint is 40 m ahead at the same height, so the direction is (0, 0, 1), and times
    // Speed 8 that gives (0, 0, 8).
    expectNear(heli->GetComponent<Rigidbody>()->velocity(), {0, 0, 8});
}

TEST_F(SceneFieldsTest, EveryMoverReadsItsFieldsByTheSceneNames) {
    std::string error;
    // Keys must match the registered names letter for letter, so Waypooints and curwayPoint keep
    // their spelling. References are names or paths such as Car/Tyre to objects in the same scene.
    // Patrol starts 50 m away, which keeps its collider clear of Walker's.
    ASSERT_TRUE(load(std::string(R"({"objects": [
        {"name": "A", "position": [0, 0, 10]}, {"name": "B", "position": [10, 0, 10]},
        {"name": "Path", "children": [{"name": "P0", "position": [0, 0, 5]}, {"name": "P1"}]},
        {"name": "Walker", "components": [)") + kBody + R"(, {"type": "WayPoint", "fields":
            {"Waypooints": ["A", "B"], "Speed": 2.5, "curwayPoint": 1, "doPatrol": false}}]},
        {"name": "Patrol", "position": [50, 0, 0], "components": [)" + kBody + R"(, {"type": "EnemyAI_Patrol",
            "fields": {"Waypoints": ["B"], "Speed": 1.5}}]},
        {"name": "Dog", "components": [{"type": "DogMove", "fields": {"speed": 4, "inc": 0.5, "Down": true,
            "pathsGiven": "Path", "frontoffSets": [0, 1, 2], "isCollideWithPoliceCar": true}}]},
        {"name": "Rotor", "components": [{"type": "helicopter_script", "fields": {"speed": 50}},
            {"type": "helix", "fields": {"speed": 5}}]},
        {"name": "Car", "children": [{"name": "Tyre"}], "components": [
            {"type": "WheelRotate", "fields": {"body": "Car/Tyre", "speed": 100}},
            {"type": "WheelRotate1", "fields": {"body": "Car/Tyre", "speed": 300}}]},
        {"name": "Prop", "components": [{"type": "rotater", "fields":
            {"xSpeed": 2, "ySpeed": 3, "zSpeed": 4, "manual": true}}]}]})",
                     &error))
        << error;
    step();
    auto* w = on<WayPoint>("Walker");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Waypooints.size(), 2u);
    EXPECT_EQ(w->Waypooints[1]->gameObject()->name(), "B");
    EXPECT_EQ(w->Speed, 2.5f);
    EXPECT_FALSE(w->doPatrol);
    expectNear(w->Target, {10, 0, 10});  // headed for waypoint 1 from the start

    auto* p = on<EnemyAI_Patrol>("Patrol");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Waypoints.size(), 1u);
    EXPECT_EQ(p->Speed, 1.5f);

    auto* d = on<DogMove>("Dog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->inc, 0.5f);
    EXPECT_TRUE(d->Down);
    EXPECT_TRUE(d->isCollideWithPoliceCar);
    expectNear(d->frontoffSets, {0, 1, 2});
    // The scene names only the parent, Path; the mover's Targets come from its two children, in
    // their order.
    ASSERT_EQ(d->Targets.size(), 2u);
    EXPECT_EQ(d->Targets[0]->name(), "P0");
    // No longer the 4 from the scene: speed grows by inc per second, so one frame has added 0.5 *
    // kFrame.
    EXPECT_NEAR(d->speed, 4 + 0.5f * kFrame, 1e-5f);

    // Both movers sit on one object and both have a field called speed, so 50 and 5 show that each
    // got its own.
    EXPECT_EQ(on<helicopter_script>("Rotor")->speed, 50.0f);
    EXPECT_EQ(on<helix>("Rotor")->speed, 5.0f);
    // Both wheels turn the tyre: 100 one way, 300 the other, per second.
    expectSameRotation(GameObject::Find("Car/Tyre")->transform().localRotation(),
                       Quaternion::AngleAxis(-200 * kFrame, Vector3::up()));
    auto* r = on<rotater>("Prop");
    ASSERT_NE(r, nullptr);
    // The three axis speeds are 2, 3 and 4, so a value stored under the wrong axis would be
    // noticed.
    EXPECT_EQ(r->zSpeed, 4.0f);
    EXPECT_TRUE(r->manual);
}

TEST_F(SceneFieldsTest, ANegativeIndexIsRefusedNamingFileObjectAndField) {
    // The same scene name can be used for both rounds because a refused load creates no objects.
    for (const char* mover : {"WayPoint", "DogMove"}) {
        SCOPED_TRACE(mover);
        // Each mover has its own name for the index: counter for DogMove, curwayPoint for
        // WayPoint.
        const std::string field = std::string(mover) == "DogMove" ? "counter" : "curwayPoint";
        std::string error;
        // For WayPoint the pieces join to "fields": {"curwayPoint": -1}. The refusal comes before
        // instantiation, so no mover gets to index its list with -1.
        EXPECT_FALSE(load(R"({"objects": [{"name": "Mover", "components": [{"type": ")" + std::string(mover) +
                              R"(", "fields": {")" + field + R"(": -1}}]}]})",
                          &error));
        EXPECT_NE(error.find("scenes/Movers.json"), std::string::npos) << error;
        EXPECT_NE(error.find("Mover"), std::string::npos) << error;
        EXPECT_NE(error.find(field), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace actorstest
