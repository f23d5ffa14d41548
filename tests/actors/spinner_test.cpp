// Rotors, wheels and rotater: which turn per frame and which per second of game time, about
// which axes, and the stick-driven rotater.

#include <string>

#include "actors/helicopter_script.h"
#include "actors/helix.h"
#include "actors/rotater.h"
#include "actors/wheel_rotate.h"
#include "actors/wheel_rotate1.h"
#include "actors_fixture.h"

namespace actorstest {
namespace {

// Runs spinning components for a frame and compares the resulting rotation with a quaternion
// computed in the test. The order of the factors carries the meaning: `start * turn` is a turn
// about the object's own axis, `turn * start` one about a world axis. The tables pair the inputs
// with the expected turn, and their loops build new objects per case, set the inputs before step()
// and destroy the objects afterwards.
class SpinnerTest : public ActorsTest {};

TEST_F(SpinnerTest, RotorsTurnPerFrameAndWheelsPerSecondOfGameTimeAboutTheirLocalAxes) {
    // A start pose off the world axes, so a turn about a world axis would show.
    const Quaternion start = Quaternion::Euler(30, 45, 10);
    struct Case {
        const char* what;
        Component* (*add)(GameObject* self, GameObject* spun);
        Vector3 localAxis;
        float degreesPerFrame;  // at time scale 1
        // Also picks the object to measure: the wheels turn the object in `body`, the rotors the
        // one they sit on.
        bool scaled;
    };
    const Case cases[] = {
        {"helicopter_script", [](GameObject* s, GameObject*) -> Component* { return s->AddComponent<helicopter_script>(); },
         Vector3::forward(), 100, false},
        {"helix", [](GameObject* s, GameObject*) -> Component* { return s->AddComponent<helix>(); }, Vector3::right(), 10,
         false},
        {"WheelRotate",
         [](GameObject* s, GameObject* spun) -> Component* {
             auto* w = s->AddComponent<WheelRotate>();
             w->body = spun;
             return w;
         },
         Vector3::up(), 4000 * kFrame, true},
        {"WheelRotate1",
         [](GameObject* s, GameObject* spun) -> Component* {
             auto* w = s->AddComponent<WheelRotate1>();
             w->body = spun;
             return w;
         },
         Vector3::up(), -4000 * kFrame, true},
    };
    // Scale 0 separates the two groups: the rotors still turn their 100 and 10 degrees, while the
    // wheels must stay at `start`. At 0.5 a wheel turns half of 4000 / 60, about 33.3 degrees.
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at time scale " + std::to_string(scale));
            GameObject* self = make("Spinner");
            GameObject* wheel = make("Wheel");
            GameObject* spun = c.scaled ? wheel : self;
            spun->transform().setRotation(start);
            c.add(self, wheel);
            Time::setTimeScale(scale);
            step();
            const float degrees = c.degreesPerFrame * (c.scaled ? scale : 1.0f);
            expectSameRotation(spun->transform().rotation(), start * Quaternion::AngleAxis(degrees, c.localAxis));
            GameObject::Destroy(self);
            GameObject::Destroy(wheel);
        }
    }
}

TEST_F(SpinnerTest, AWheelWithoutItsBodyTurnsNothing) {
    // `body` stays unset on both components, so the frames must pass without a target and leave
    // the holder's rotation alone.
    GameObject* holder = make("Wheels");
    holder->AddComponent<WheelRotate>();
    holder->AddComponent<WheelRotate1>();
    step(2);
    expectSameRotation(holder->transform().rotation(), Quaternion::identity());
}

TEST_F(SpinnerTest, RotaterTurnsAboutWorldAxesThroughItsOwnPosition) {
    const Vector3 pos{3, 1, -2};
    const Quaternion start = Quaternion::Euler(20, 30, 40);
    auto turn = [](Vector3 axis, float degrees) { return Quaternion::AngleAxis(degrees, axis); };
    // A different speed per axis, so a speed driving the wrong axis shows.
    const float dx = 600 * kFrame, dy = 300 * kFrame, dz = 120 * kFrame;  // 10, 5 and 2 degrees a frame
    struct Case {
        const char* what;
        bool manual;
        float h, v;
        Quaternion after;
    };
    const Case cases[] = {
        // By itself: ySpeed about the sideways axis, then xSpeed about the vertical, then
        // zSpeed about the forward axis, each a world axis.
        {"by itself", false, 0, 0,
         turn(Vector3::forward(), dz) * turn(Vector3::up(), dx) * turn(Vector3::right(), dy) * start},
        {"manual, both axes 0", true, 0, 0, start},
        {"manual, Horizontal", true, 0.5f, 0, turn(Vector3::up(), 0.5f * dx) * start},
        {"manual, Vertical", true, 0, -1, turn(Vector3::right(), -dy) * start},
        {"manual, both", true, 1, 1, turn(Vector3::right(), dy) * turn(Vector3::up(), dx) * start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = make("Prop");
        go->transform().setPosition(pos);
        go->transform().setRotation(start);
        auto* r = go->AddComponent<rotater>();
        r->xSpeed = 600;
        r->ySpeed = 300;
        r->zSpeed = 120;
        r->manual = c.manual;
        rt().input.setAxis("Horizontal", c.h);
        rt().input.setAxis("Vertical", c.v);
        step();
        expectSameRotation(go->transform().rotation(), c.after);
        expectNear(go->transform().position(), pos);
        GameObject::Destroy(go);
    }
}

}  // namespace
}  // namespace actorstest
