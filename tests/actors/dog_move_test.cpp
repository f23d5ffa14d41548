// DogMove: the speed ramp, the obstacle ray, and the path walked as a loop.

#include <string>
#include <utility>
#include <vector>

#include "actors/dog_move.h"
#include "actors_fixture.h"

namespace actorstest {
namespace {

// Builds a mover with dog(), changes its fields before the first step and then reads its position,
// speed, counter and last ray hit. On starting, the mover collects the children of pathsGiven into
// Targets and heads for the one counter points at. In a frame it also casts a ray ahead and moves
// its speed towards a bound that depends on Down. Cases share one world, so they destroy what they
// made and step once before the next.
class DogMoveTest : public ActorsTest {
protected:
    // A mover at the origin facing +z, on a path whose points are children of "Path".
    DogMove* dog(const std::vector<Vector3>& points, float speed = 3) {
        GameObject* path = point("Path", {0, 0, 0});
        // Children are created in path order, the order in which Targets lists them.
        for (size_t i = 0; i < points.size(); ++i) point("P" + std::to_string(i), points[i], path);
        DogMove* d = point("Dog", {0, 0, 0})->AddComponent<DogMove>();
        d->pathsGiven = path;
        d->speed = speed;
        return d;
    }
};

TEST_F(DogMoveTest, SpeedRampsTowardsSixWhileDownAndThreeOtherwise) {
    struct Case {
        float start;
        bool down;
        float seconds;
        float before, after;  // a second before `seconds`, and at it
    };
    // The speed changes by 0.2 a second: from 0 it is 5.8 after 29 s and 6 after 30 s, and from 5
    // it falls to 3.2 after 9 s and 3 after 10 s.
    const Case cases[] = {
        {0, true, 30, 5.8f, 6},
        {5, false, 10, 3.2f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // The point is so far off that the mover cannot arrive during the run, even at 6 units a
        // second.
        DogMove* d = dog({{0, 0, 1000}}, c.start);
        d->Down = c.down;
        step(frames(c.seconds - 1));
        EXPECT_NEAR(d->speed, c.before, 1e-3f);
        step(frames(1));
        EXPECT_NEAR(d->speed, c.after, 1e-3f);
        step(frames(5));
        EXPECT_EQ(d->speed, c.after);  // held at the bound
        GameObject::Destroy(d->gameObject());
        step();
    }
    EXPECT_TRUE(rt().log.contains("down"));
}

TEST_F(DogMoveTest, FromSpeedZeroItStandsInTheFirstFrameThenRunsAtThree) {
    DogMove* d = dog({{0, 0, 100}}, 0);
    // The move uses the speed from before the ramp, so this frame covers no distance although the
    // speed ends at 3.
    step();
    expectNear(d->transform().position(), {0, 0, 0});
    EXPECT_EQ(d->speed, 3.0f);
    step(60);
    expectNear(d->transform().position(), {0, 0, 3}, 1e-3f);
}

TEST_F(DogMoveTest, OnlyTheNamedObjectWithinSixUnitsAheadHaltsIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, float>> boxes;  // name, distance of the near face from the ray origin
        Vector3 offset;
        int layer;
        bool moves;
        std::string hitName;  // what the last ray hit, empty for nothing
    };
    const std::string obstacle = DogMove::kObstacleName;
    // The range is 6, so 5.9 is hit and 6.1 is not. The ray reports the nearest object alone, so a
    // crate hides the obstacle behind it and the mover goes on. With the offset the face is at 1 +
    // 5.5 = 6.5 from the mover, which a ray from its own position would miss.
    const Case cases[] = {
        {"obstacle at 5.9", {{obstacle, 5.9f}}, {}, 0, false, obstacle},
        {"obstacle at 6.1", {{obstacle, 6.1f}}, {}, 0, true, ""},
        {"another object", {{"Crate", 3}}, {}, 0, true, "Crate"},
        {"another object in front of it", {{"Crate", 3}, {obstacle, 5}}, {}, 0, true, "Crate"},
        {"ray origin offset ahead", {{obstacle, 5.5f}}, {0, 0, 1}, 0, false, obstacle},
        {"obstacle on the ignore-ray-cast layer", {{obstacle, 3}}, {}, LayerMask::kIgnoreRaycastLayer, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DogMove* d = dog({{0, 0, 50}});
        d->frontoffSets = c.offset;
        std::vector<GameObject*> made;
        // Half a unit more than the face distance puts the centre of a one-unit box in the right
        // place.
        for (const auto& [name, face] : c.boxes) made.push_back(box(name, c.offset + Vector3(0, 0, face + 0.5f), c.layer));
        // Two frames at 3 units a second cover 0.1, enough to pass the 0.05 limit. A longer run
        // would bring the box at 6.1 within range.
        step(2);
        EXPECT_EQ(d->transform().position().z > 0.05f, c.moves) << d->transform().position().z;
        EXPECT_EQ(d->hit.gameObject ? d->hit.gameObject->name() : "", c.hitName);
        // Halted or not, the ramp goes on.
        EXPECT_EQ(d->speed, 3.0f);
        // A box left behind would stand in the way of the next case's ray.
        for (GameObject* go : made) GameObject::Destroy(go);
        GameObject::Destroy(d->gameObject());
        GameObject::Destroy(d->pathsGiven.get());
        step();
    }
}

TEST_F(DogMoveTest, ThreePathPointsAreWalkedAsALoopTurningOnlyAboutTheVertical) {
    // One unit a frame; the second point sits higher than the mover's own y.
    DogMove* d = dog({{0, 0, 2}, {2, 3, 2}, {2, 0, 0}}, 60);
    std::vector<std::string> states;
    auto note = [&] {
        // The star marks isComplete, so a change of the flag counts as a new state even when the
        // counter stays the same.
        std::string s = std::to_string(d->counter) + (d->isComplete ? "*" : "");
        if (states.empty() || states.back() != s) states.push_back(s);
    };
    step();
    ASSERT_EQ(d->Targets.size(), 3u);
    EXPECT_EQ(d->Targets[1]->name(), "P1");
    for (int i = 0; i < 40; ++i) {
        note();
        const Vector3 e = d->transform().eulerAngles();
        // Maps angles to -180..180, so that 359.999 reads as -0.001 and not as a full turn away
        // from 0.
        EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0, 1e-3f);
        EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0, 1e-3f);
        step();
    }
    // Needed before the first nine are copied, as the range would otherwise run past the end. The
    // expected list shows the flag raised on the last point before the counter returns to 0.
    ASSERT_GE(states.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 9),
              (std::vector<std::string>{"0", "1", "2", "2*", "0", "1", "2", "2*", "0"}));
}

TEST_F(DogMoveTest, StandsStillWithoutPathPointsOrWhileAtThePoliceCar) {
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        bool policeCar;
        bool pathObject;
    };
    // The police car row has a point ahead, so the flag alone keeps the mover in place.
    const Case cases[] = {
        {"path without children", {}, false, true},
        {"no path object", {}, false, false},
        {"at the police car", {{0, 0, 10}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DogMove* d = dog(c.points);
        d->isCollideWithPoliceCar = c.policeCar;
        if (!c.pathObject) d->pathsGiven = nullptr;
        step(10);
        expectNear(d->transform().position(), {0, 0, 0});
        EXPECT_EQ(d->counter, 0);
        GameObject::Destroy(d->gameObject());
        step();
    }
}

}  // namespace
}  // namespace actorstest
