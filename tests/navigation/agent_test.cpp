/*
 * Puts agents on small yards built in code and checks how they walk, brake, turn and refuse
 * orders. A walk begins with SetDestination, which answers at once whether the goal can be
 * reached; the path is then worked out and followed in the fixed steps that run inside frames.
 * Checks made right after an order therefore see a pending path, and checks on movement come after
 * step or seconds. Two tests call the navigation step directly to judge one fixed step at a time.
 * The last one builds its own runtimes and compares two runs bit for bit.
 */
#include <cmath>
#include <cstring>

#include "app/subsystems.h"
#include "nav_fixture.h"

namespace {

// Height is left out, so an agent standing slightly above or below the goal's y still counts as
// arrived.
float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

TEST_F(NavTest, WalksAroundAWallWithoutCrossingIt) {
    ground();
    box("Wall", {0, 1, 0}, {20, 2, 1});  // x -10..10, z -0.5..0.5
    NavMeshAgent* a = agent("Walker", {0, 0, -5});
    ASSERT_TRUE(a->SetDestination({0, 0, 5}));
    bool wentRound = false;
    // The cap of 1200 frames is 20 s. The way round is at least 2 * hypot(10, 5) = 22.4 m, about
    // 6.4 s at 3.5 m/s, so only an agent that is stuck runs into it.
    for (int i = 0; i < 60 * 20 && flatDistance(a->transform().position(), {0, 0, 5}) > 0.2f; ++i) {
        step();
        const Vector3 p = a->transform().position();
        // Beyond x = ±10 the wall has ended and crossing z = 0 is right, so the z check holds only
        // alongside the wall.
        if (std::fabs(p.x) < 10.0f) {
            ASSERT_GT(std::fabs(p.z), 0.5f) << "inside the wall at frame " << i;
        }
        wentRound = wentRound || std::fabs(p.x) > 10.0f;
    }
    EXPECT_TRUE(wentRound);
    EXPECT_LT(flatDistance(a->transform().position(), {0, 0, 5}), 0.2f);
    EXPECT_LT(a->remainingDistance(), 0.3f);
}

// An accepted order gives hasPath at once, while the distance stays infinite until a fixed step
// has worked out the path. Code that waits for arrival must not read that first value as a length.
TEST_F(NavTest, RemainingDistanceShrinksAndPathIsPendingUntilTheStep) {
    ground();
    NavMeshAgent* a = agent("Walker", {-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    EXPECT_TRUE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_TRUE(std::isinf(a->remainingDistance()));
    // One frame of 1/60 s is shorter than a fixed step of 0.02 s, so the first step comes due in
    // the second frame.
    step(2);
    EXPECT_FALSE(a->pathPending());
    float last = a->remainingDistance();
    EXPECT_NEAR(last, 20.0f, 0.5f);
    // Five rounds of half a second cover at most 2.5 * 3.5 = 8.75 m of the 20, so the agent is
    // still under way and each reading must be smaller.
    for (int i = 0; i < 5; ++i) {
        seconds(0.5f);
        const float now = a->remainingDistance();
        EXPECT_LT(now, last);
        last = now;
    }
    EXPECT_NEAR(a->destination().x, 10.0f, 1e-3f);
}

TEST_F(NavTest, StopBrakesAndKeepsTheDestinationForResume) {
    ground();
    NavMeshAgent* a = agent("Walker", {-10, 0, 0});
    // Braking from 3.5 m/s at 60 m/s^2 takes about 0.06 s, well inside the half second allowed
    // after Stop.
    a->acceleration = 60;
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    seconds(1);
    const float movedBefore = a->transform().position().x + 10;
    EXPECT_GT(movedBefore, 2.0f);
    a->Stop();
    EXPECT_TRUE(a->isStopped());
    seconds(0.5f);
    const Vector3 held = a->transform().position();
    EXPECT_LT(a->velocity().magnitude(), 1e-3f);
    seconds(1);
    // Exact equality on purpose: a stopped agent must not creep, not even by a rounding error.
    EXPECT_EQ(a->transform().position(), held);
    EXPECT_NEAR(a->destination().x, 10.0f, 1e-3f);
    EXPECT_GT(a->remainingDistance(), 5.0f);  // measured from where it stands

    a->Resume();
    seconds(8);
    EXPECT_LT(flatDistance(a->transform().position(), {10, 0, 0}), 0.2f);
}

TEST_F(NavTest, StoppingDistanceHaltsShortOfTheDestination) {
    ground();
    NavMeshAgent* a = agent("Walker", {-10, 0, 0});
    a->stoppingDistance = 3;
    a->acceleration = 60;
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    // The 17 m up to the stopping mark take about 5 s, so the agent has long been at rest when it
    // is measured.
    seconds(10);
    const float d = flatDistance(a->transform().position(), {10, 0, 0});
    EXPECT_LE(d, 3.0f);
    EXPECT_GT(d, 2.5f);  // brakes from 3.5 m/s at 60 m/s^2: about 0.1 m past the mark
    EXPECT_LT(a->velocity().magnitude(), 1e-3f);
}

// Covers a slow start that needs 2 s to reach its speed, a quick one that gains 1.2 m/s per step,
// and a speed of 0, where the order is accepted but the agent never moves.
TEST_F(NavTest, SpeedAndAccelerationAreRespected) {
    struct Case {
        float speed, acceleration;
    };
    ground();
    for (Case c : {Case{2, 1}, Case{5, 60}, Case{0, 8}}) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " acceleration " << c.acceleration);
        NavMeshAgent* a = agent("Walker " + std::to_string(c.speed), {-15, 0, -15});
        a->speed = c.speed;
        a->acceleration = c.acceleration;
        ASSERT_TRUE(a->SetDestination({15, 0, 15}));
        float top = 0, previous = 0;
        for (int i = 0; i < 150; ++i) {  // 3 s of physics steps, at most 5 m/s: never arrives
            // Stepping navigation itself makes each round exactly one fixed step. Through whole
            // frames a round could hold no step, and the bound on the gain in speed would lose its
            // meaning.
            navigation().step(0.02f);
            const float v = a->velocity().magnitude();
            EXPECT_LE(v, c.speed + 1e-3f);
            // Signed on purpose: only gains are bounded, slowing down is not.
            EXPECT_LE(v - previous, c.acceleration * 0.02f + 1e-3f);
            top = std::max(top, v);
            previous = v;
        }
        EXPECT_NEAR(top, c.speed, 0.05f);
        // The old walker goes before the next one starts from the same spot, so the two cannot get
        // in each other's way.
        GameObject::Destroy(a->gameObject());
        step();
    }
}

TEST_F(NavTest, TurnsToFaceItsVelocityAtAngularSpeed) {
    ground();
    NavMeshAgent* a = agent("Walker", {-10, 0, 0});
    a->transform().setEulerAngles({0, 270, 0});  // facing -x, walking to +x
    a->angularSpeed = 90;
    a->acceleration = 60;
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    Quaternion before = a->transform().rotation();
    // 120 steps are 2.4 s, enough for 216 degrees where 180 are needed. Each step may turn by 1.8
    // degrees at most, so a snap to the new heading fails in the loop.
    for (int i = 0; i < 120; ++i) {  // 180 degrees at 90 per second, then some
        navigation().step(0.02f);
        const Quaternion now = a->transform().rotation();
        EXPECT_LE(Quaternion::Angle(before, now), 90 * 0.02f + 0.01f);
        before = now;
    }
    EXPECT_GT(Vector3::Dot(a->transform().forward(), Vector3::right()), 0.99f);

    // At most 8.4 of the 20 m are behind it, so the agent is still walking while its rotation has
    // to stay as the game set it.
    a->updateRotation = false;
    a->transform().setEulerAngles({0, 0, 0});
    seconds(0.5f);
    EXPECT_EQ(a->transform().eulerAngles(), Vector3(0, 0, 0));
}

// The ground ends at 20 m, so (100, 100) has no mesh. Orders are refused, the agent keeps its
// place and reports a distance of 0 rather than infinity, and 1 s of frames with two refused
// orders logs a single warning.
TEST_F(NavTest, OffTheMeshTheAgentStandsAndSaysSoOnce) {
    ground();
    NavMeshAgent* a = agent("Lost", {100, 0, 100});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, 0}));
    EXPECT_FALSE(a->hasPath());
    seconds(1);
    EXPECT_FALSE(a->SetDestination({0, 0, 0}));
    EXPECT_EQ(a->transform().position(), Vector3(100, 0, 100));
    EXPECT_EQ(a->velocity(), Vector3::zero());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    EXPECT_EQ(warningsAbout("\"Yard/Lost\": no navigation mesh under it"), 1);

    // Warped onto the mesh, it walks.
    EXPECT_TRUE(a->Warp({5, 0, 5}));
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination({0, 0, 0}));
    seconds(4);
    EXPECT_LT(flatDistance(a->transform().position(), {0, 0, 0}), 0.2f);
}

// The agent hangs under a root of its own that holds no static geometry, so there is nothing to
// build a mesh from.
TEST_F(NavTest, SceneWithoutAMeshIsAbsorbed) {
    GameObject* root = make("Empty");
    NavMeshAgent* a = agent("Walker", {0, 0, 0}, root);
    seconds(1);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({5, 0, 0}));
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(warningsAbout("no navigation mesh under it"), 1);
}

TEST_F(NavTest, GroundThatTurnsOnLaterCarriesTheWaitingAgent) {
    NavMeshAgent* a = agent("Early", {3, 0, 3});
    seconds(0.5f);
    EXPECT_FALSE(a->isOnNavMesh());
    ground();
    // The new ground reaches the waiting agent within one frame, with no call on the agent itself.
    step();
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination({-3, 0, -3}));
    // Without its ground the environment has no mesh any more.
    GameObject::Find("Yard/Ground")->SetActive(false);
    step();
    EXPECT_FALSE(a->isOnNavMesh());
    // The agent was without a mesh twice, before the ground came and after it went, yet the log
    // holds one warning in total.
    EXPECT_EQ(warningsAbout("no navigation mesh under it"), 1);
}

TEST_F(NavTest, UnreachableIslandIsAbsorbed) {
    ground();
    box("Platform", {12, 1.5f, 12}, {4, 3, 4});  // its top is walkable but out of reach
    NavMeshAgent* a = agent("Walker", {-5, 0, -5});
    ASSERT_TRUE(a->SetDestination({0, 0, 0}));
    // After half a second at most 1.75 of the 7.07 m are done, so the refusal below hits an agent
    // in mid-walk.
    seconds(0.5f);
    EXPECT_FALSE(a->SetDestination({12, 3, 12}));
    EXPECT_FALSE(a->SetDestination({12, 3, 12}));
    // A refused order also drops the path being walked; the agent does not go on to the earlier
    // goal.
    EXPECT_FALSE(a->hasPath());
    EXPECT_TRUE(a->isOnNavMesh());
    seconds(1);
    EXPECT_LT(a->velocity().magnitude(), 1e-3f);  // braked and stands
    EXPECT_EQ(warningsAbout("cannot be reached"), 1);
    // A destination far from any mesh is refused the same way.
    EXPECT_FALSE(a->SetDestination({0, 50, 0}));
    EXPECT_EQ(warningsAbout("no navigation mesh near the destination"), 1);
}

// Writing the transform moves the agent without cancelling its order: it neither snaps back to its
// old place nor forgets the goal. In 0.1 s it can walk 0.35 m, hence the 0.5 m margin.
TEST_F(NavTest, MovedByTheGameItCarriesOnFromThere) {
    ground();
    NavMeshAgent* a = agent("Walker", {-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    seconds(1);
    a->transform().setPosition({0, 0, 10});
    seconds(0.1f);
    EXPECT_LT(flatDistance(a->transform().position(), {0, 0, 10}), 0.5f);
    seconds(10);
    EXPECT_LT(flatDistance(a->transform().position(), {10, 0, 0}), 0.2f);
}

// An agent walks on the mesh of the root it hangs under, even where two roots overlap in space.
TEST_F(NavTest, EachEnvironmentWalksItsOwnMesh) {
    // Two roots on the same ground plan: only the second has a wall.
    ground();
    GameObject* other = make("Other");
    for (auto [name, c, s] : {std::tuple{"Ground", Vector3{0, -0.5f, 0}, Vector3{40, 1, 40}},
                              std::tuple{"Wall", Vector3{0, 1, 0}, Vector3{40, 2, 1}}}) {
        GameObject* go = make(name, other);
        go->transform().setPosition(c);
        go->transform().setLocalScale(s);
        go->AddComponent<NavigationStatic>();
    }
    NavMeshAgent* open = agent("Open", {0, 0, -5});
    NavMeshAgent* walled = agent("Walled", {0, 0, -5}, other);
    EXPECT_TRUE(open->SetDestination({0, 0, 5}));
    EXPECT_FALSE(walled->SetDestination({0, 0, 5}));  // the wall spans its whole ground
    engine::Navigation& nav = navigation();
    ASSERT_NE(nav.meshOf(env()), nullptr);
    ASSERT_NE(nav.meshOf(other), nullptr);
    EXPECT_NE(nav.meshOf(env()), nav.meshOf(other));

    // Switching the environment off and on again finds the same geometry: same mesh.
    const engine::NavMesh* before = nav.meshOf(other);
    // No frame runs between the two switches and the lookup, so the mesh has to be there right
    // away.
    other->SetActive(false);
    other->SetActive(true);
    EXPECT_EQ(nav.meshOf(other), before);
}

// Each run in a runtime of its own, so both start from the same clock and crowd.
TEST(NavDeterminism, RunsAreBitIdentical) {
    auto run = [] {
        engine::Runtime runtime;
        installSubsystems(runtime);
        engine::World& w = runtime.world;
        GameObject* root = w.createObject("Yard");
        for (auto [name, c, s] : {std::tuple{"Ground", Vector3{0, -0.5f, 0}, Vector3{40, 1, 40}},
                                  std::tuple{"Wall", Vector3{0, 1, 0}, Vector3{20, 2, 1}}}) {
            GameObject* go = w.createObject(name, &root->transform());
            go->transform().setPosition(c);
            go->transform().setLocalScale(s);
            go->AddComponent<NavigationStatic>();
        }
        // Starts run from x = -6 to 4 and goals from 6 to -4, so the paths cross and the agents
        // meet on the way round the wall. That is where a dependence on order or leftover state
        // would show.
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 6; ++i) {
            GameObject* go = w.createObject("A" + std::to_string(i), &root->transform());
            go->transform().setPosition({-6.0f + 2.0f * static_cast<float>(i), 0, -8});
            agents.push_back(go->AddComponent<NavMeshAgent>());
            agents.back()->SetDestination({6.0f - 2.0f * static_cast<float>(i), 0, 8});
        }
        std::vector<float> trace;
        for (int f = 0; f < 300; ++f) {
            runtime.runFrame();
            for (NavMeshAgent* a : agents) {
                const Vector3 p = a->transform().position();
                trace.insert(trace.end(), {p.x, p.y, p.z});
            }
        }
        return trace;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats, which would take 0 and -0 as equal.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // A frame adds 6 * 3 = 18 floats, so this sets the first agent's x after the first frame
    // against its x after the last.
    EXPECT_NE(first[0], first[first.size() - 18]);  // they did move
}
