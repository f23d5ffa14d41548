// WayPoint, EnemyAI_Patrol and helicopter_moving: one waypoint walk on a rigid body, with
// their differences in logging, time scale and animation.

#include <string>
#include <vector>

#include "actors/enemy_ai_patrol.h"
#include "actors/helicopter_moving.h"
#include "actors/way_point.h"
#include "actors_fixture.h"
#include "platform/animation.h"

namespace actorstest {
namespace {

// Runs one set of tests over three walkers by way of their common base, RouteWalker. A kind's add
// function attaches the concrete component and returns it as the base; its route function leads
// back to that component's own waypoint list, whose name differs between the types. The two flags
// select the expectation where the walkers differ. A test builds its scene with walker(), steps
// whole frames, then compares the walker's fields with the velocity and pose of its rigid body.
struct WalkerKind {
    const char* name;
    RouteWalker* (*add)(GameObject*);
    std::vector<Ref<Transform>>& (*route)(RouteWalker*);
    bool logs;              // "script running" / "lion's running"
    bool holdsTimeScale;    // sets 1 every frame
};

// Route is a pointer to a data member, so each instantiation knows its list at compile time. Both
// lambdas capture nothing, which is what lets them convert to the plain function pointers of
// WalkerKind. The static_cast holds only for a walker made by the same kind's add.
template <class T, std::vector<Ref<Transform>> T::*Route>
WalkerKind kind(const char* name, bool logs, bool holdsTimeScale) {
    return {name, [](GameObject* go) -> RouteWalker* { return go->AddComponent<T>(); },
            [](RouteWalker* w) -> std::vector<Ref<Transform>>& { return static_cast<T*>(w)->*Route; }, logs,
            holdsTimeScale};
}

const WalkerKind kKinds[] = {
    kind<WayPoint, &WayPoint::Waypooints>("WayPoint", true, false),
    kind<EnemyAI_Patrol, &EnemyAI_Patrol::Waypoints>("EnemyAI_Patrol", false, true),
    kind<helicopter_moving, &helicopter_moving::Waypoints>("helicopter_moving", false, false),
};

// Each TEST_P below runs once per entry of kKinds, and GetParam() gives the kind under test.
class WalkerTest : public ActorsTest, public ::testing::WithParamInterface<WalkerKind> {
protected:
    // A walker at `pos` on a route through `points`.
    RouteWalker* walker(Vector3 pos, const std::vector<Vector3>& points, float speed = 2) {
        // Overwritten by each call, so a test with two walkers has to copy rb_ before it makes the
        // second.
        rb_ = body("Walker", pos);
        RouteWalker* w = GetParam().add(rb_->gameObject());
        w->Speed = speed;
        for (size_t i = 0; i < points.size(); ++i) {
            // route() returns a reference, so this appends to the component's own list and not to
            // a copy.
            GetParam().route(w).emplace_back(&point("WP" + std::to_string(i), points[i])->transform());
        }
        return w;
    }
    Rigidbody* rb_ = nullptr;
};

// The arrival radius is strict: 0.99 counts as reached, exactly 1 does not. Reached, the index
// goes to 1 and the body keeps (0.5, 0, 0); not reached, the direction (0, 0, 1) times Speed 4
// gives (0, 0, 4).
TEST_P(WalkerTest, AWaypointInsideOneUnitIsReachedAndKeepsTheBodysVelocity) {
    struct Case {
        float distance;
        bool reached;
        RouteWalker* w = nullptr;
        Rigidbody* rb = nullptr;
    };
    // Side by side, so both see their first frame before any physics step moves them.
    Case cases[] = {{0.99f, true}, {1.0f, false}};
    float x = 0;
    for (Case& c : cases) {
        c.w = walker({x, 0, 0}, {{x, 0, c.distance}, {x + 10, 0, 0}}, 4);
        c.rb = rb_;
        // Sideways to the route, so a kept velocity can't be mistaken for one made from Speed.
        c.rb->setVelocity({0.5f, 0, 0});
        x += 100;
    }
    step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(c.w->curwayPoint, c.reached ? 1 : 0);
        // The offset to the waypoint tested in this frame, not normalised, even when the index has
        // already moved on.
        expectNear(c.w->MoveDirection, {0, 0, c.distance});
        // Reached: the body keeps what it had; otherwise it heads for the waypoint at Speed.
        const Vector3 want = c.reached ? Vector3(0.5f, 0, 0) : Vector3(0, 0, 4);
        expectNear(c.w->Velocity, want);
        expectNear(c.rb->velocity(), want);
    }
}

TEST_P(WalkerTest, WalksTheRouteByVelocityThenStopsFacingTheLastWaypoint) {
    // The first waypoint is 5 away, sqrt(9 + 16), so at Speed 5 the velocity equals the offset (0,
    // 3, 4).
    RouteWalker* w = walker({0, 0, 0}, {{0, 3, 4}, {4, 3, 4}}, 5);
    w->doPatrol = false;
    step();
    // A full 3D velocity, written in the frame; the physics step of the next frame applies it.
    expectNear(rb_->velocity(), {0, 3, 4});
    expectNear(rb_->transform().position(), {0, 0, 0});
    expectNear(rb_->transform().forward(), Vector3(0, 3, 4).normalized());
    step();
    EXPECT_GT(rb_->transform().position().z, 0.01f);

    // The first leg ends 1 unit short, after about 4 / 5 = 0.8 s, and the second takes about 0.6 s
    // more, so 3 s leaves ample slack.
    step(frames(3));
    EXPECT_EQ(w->curwayPoint, 2);
    expectNear(w->Velocity, Vector3::zero());
    expectNear(rb_->velocity(), Vector3::zero());
    const Vector3 stop = rb_->transform().position();
    // Arrival doesn't snap the body onto the waypoint; it halts where it came within the radius.
    EXPECT_LT(Vector3::Distance(stop, {4, 3, 4}), 1.0f);
    step(30);
    expectNear(rb_->transform().position(), stop);
    expectNear(rb_->transform().forward(), (Vector3(4, 3, 4) - stop).normalized());
}

// At 1.5 the waypoint lies outside the arrival radius, and a direction times 0 is no movement, so
// the index has to stay at 0 however long it runs.
TEST_P(WalkerTest, SpeedZeroNeverReachesAFarWaypoint) {
    RouteWalker* w = walker({0, 0, 0}, {{0, 0, 1.5f}}, 0);
    step(frames(2));
    EXPECT_EQ(w->curwayPoint, 0);
    expectNear(rb_->transform().position(), {0, 0, 0});
}

// Arrival and the end of the route take separate frames. The first frame moves the index to 1, the
// size of the list; only the second finds the route exhausted and either goes back to 0 or stops.
TEST_P(WalkerTest, TheEndOfTheRouteRestartsOrStopsByDoPatrol) {
    struct Case {
        bool patrol;
        RouteWalker* w = nullptr;
        Rigidbody* rb = nullptr;
    };
    Case cases[] = {{true}, {false}};
    float x = 0;
    for (Case& c : cases) {
        c.w = walker({x, 0, 0}, {{x, 0, 0.5f}}, 4);
        c.w->doPatrol = c.patrol;
        c.rb = rb_;
        c.rb->setVelocity({0, 1, 0});
        x += 100;
    }
    step();  // reached: the body's velocity is kept
    for (const Case& c : cases) EXPECT_EQ(c.w->curwayPoint, 1);
    step();  // exhausted
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patrol);
        EXPECT_EQ(c.w->curwayPoint, c.patrol ? 0 : 1);
        // A restart only resets the index in this frame and still carries the velocity picked up
        // on arrival; heading for waypoint 0 waits for a later frame.
        const Vector3 want = c.patrol ? Vector3(0, 1, 0) : Vector3::zero();
        expectNear(c.w->Velocity, want);
        expectNear(c.rb->velocity(), want);
        // Target stays on the last waypoint in both cases. The velocity is vertical, so the body's
        // x is still the x the waypoint was given.
        expectNear(c.w->Target, {c.rb->transform().position().x, 0, 0.5f});
    }
}

TEST_P(WalkerTest, AnEmptyRouteGivesAZeroVelocityAndFacesTheOrigin) {
    // Target is still zero, so both face the world origin, either way of doPatrol.
    RouteWalker* patrols = walker({5, 0, 0}, {});
    Rigidbody* first = rb_;
    RouteWalker* stops = walker({0, 0, 5}, {});
    stops->doPatrol = false;
    // Given to the bodies from outside, so the zero found after the steps must have been written
    // by the walkers.
    for (Rigidbody* rb : {first, rb_}) rb->setVelocity({0, 3, 0});
    step(3);
    EXPECT_EQ(patrols->curwayPoint, 0);
    EXPECT_EQ(stops->curwayPoint, 0);
    for (Rigidbody* rb : {first, rb_}) expectNear(rb->velocity(), Vector3::zero());
    expectNear(first->transform().forward(), {-1, 0, 0});
    expectNear(rb_->transform().forward(), {0, 0, -1});
}

// The first frame still heads for the old waypoint, the second finds it gone and moves the index
// on, and the third heads for (5, 0, 0). The bound is 1.9 and not 2 because the first frame has
// already carried the body slightly along z.
TEST_P(WalkerTest, AWaypointRemovedAtRunTimeIsPassedOver) {
    RouteWalker* w = walker({0, 0, 0}, {{0, 0, 5}, {5, 0, 0}}, 2);
    GameObject::Destroy(GetParam().route(w)[0]->gameObject());  // gone at the end of the frame
    step(3);
    EXPECT_EQ(w->curwayPoint, 1);
    expectNear(w->Target, {5, 0, 0});
    EXPECT_GT(rb_->velocity().x, 1.9f) << "on to the next waypoint";
}

// "script running" comes once a frame and "lion's running" only in a frame that reaches a
// waypoint. Three frames therefore give 2 + 1 + 2 = 5 lines.
TEST_P(WalkerTest, LogLinesOnlyFromWayPoint) {
    walker({0, 0, 0}, {{0, 0, 0.5f}});
    rt().log.take();
    step(3);  // reached, exhausted (patrol back to 0), reached again
    const std::vector<std::string> logged = infoLines();
    if (GetParam().logs) {
        EXPECT_EQ(logged, (std::vector<std::string>{"script running", "lion's running", "script running",
                                                     "script running", "lion's running"}));
    } else {
        // GoogleTest evaluates the streamed message only on failure, so front() isn't called on an
        // empty vector.
        EXPECT_TRUE(logged.empty()) << logged.front();
    }
}

TEST_P(WalkerTest, StartResumesGameTimeAndOnlyThePatrolHoldsItThere) {
    Time::setTimeScale(0);
    walker({0, 0, 0}, {{0, 0, 5}});
    step();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // A pause set after the start: the patrol undoes it in its next frame.
    Time::setTimeScale(0);
    step();
    EXPECT_EQ(Time::timeScale(), GetParam().holdsTimeScale ? 1.0f : 0.0f);
}

// The kind's name becomes the test's suffix, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Walkers, WalkerTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

class PatrolAnimationTest : public ActorsTest {};

TEST_F(PatrolAnimationTest, WalkingPlaysAtAWaypointAndWhileTheRouteIsExhausted) {
    auto patrol = [&](const std::string& name, Vector3 wp) {
        Rigidbody* rb = body(name, {0, 0, 0});
        auto* anim = rb->gameObject()->AddComponent<Animation>();
        anim->clips = {"Walking"};
        // With automatic play off, only the patrol can start the clip.
        anim->playAutomatically = false;
        auto* p = rb->gameObject()->AddComponent<EnemyAI_Patrol>();
        p->Waypoints.emplace_back(&point(name + "WP", wp)->transform());
        // Holds the patrol in place, so its distance to the waypoint alone decides the outcome.
        p->Speed = 0;
        return std::pair{p, anim};
    };
    auto [far, farAnim] = patrol("Far", {0, 0, 5});
    auto [near, nearAnim] = patrol("Near", {0, 0, 0.5f});
    step();
    EXPECT_FALSE(farAnim->IsPlaying("Walking"));  // still walking towards it
    EXPECT_TRUE(nearAnim->IsPlaying("Walking"));
    EXPECT_EQ(near->curwayPoint, 1);
    EXPECT_EQ(far->curwayPoint, 0);

    // Without the clip the patrol still walks, with one warning.
    Rigidbody* bare = body("Bare", {20, 0, 0});
    // No Animation is added to this body.
    auto* p = bare->gameObject()->AddComponent<EnemyAI_Patrol>();
    p->Waypoints.emplace_back(&point("BareWP", {20, 0, 5})->transform());
    p->Speed = 2;
    rt().log.take();
    step(2);
    expectNear(bare->velocity(), {0, 0, 2});
    int warnings = 0;
    // The comparison adds 1 for a warning and 0 otherwise; two frames must still total one.
    for (const auto& line : rt().log.take()) warnings += line.level == engine::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
}

// The clip is stopped before each frame, so it plays afterwards only if the patrol starts it again
// in that very frame; starting it once on arrival would fail.
TEST_F(PatrolAnimationTest, WalkingPlaysInEveryFrameOfAnExhaustedRoute) {
    struct Case {
        const char* what;
        std::vector<Vector3> route;
        bool doPatrol;
    };
    const Case cases[] = {
        {"empty route, patrolling", {}, true},
        {"past its one waypoint, not patrolling", {{0, 0, 0.5f}}, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rigidbody* rb = body(std::string("Patrol") + std::to_string(static_cast<int>(x)), {x, 0, 0});
        auto* anim = rb->gameObject()->AddComponent<Animation>();
        anim->clips = {"Walking"};
        anim->playAutomatically = false;
        auto* p = rb->gameObject()->AddComponent<EnemyAI_Patrol>();
        // Shifted by the body's own x, so the waypoint stays 0.5 ahead in whichever round it is
        // used.
        for (const Vector3& wp : c.route) p->Waypoints.emplace_back(&point("WP", wp + Vector3(x, 0, 0))->transform());
        p->doPatrol = c.doPatrol;
        step();  // the one waypoint, if any, is reached
        for (int frame = 0; frame < 3; ++frame) {
            anim->Stop();
            step();
            EXPECT_TRUE(anim->IsPlaying("Walking")) << "frame " << frame;
        }
        x += 100;
    }
}

}  // namespace
}  // namespace actorstest
