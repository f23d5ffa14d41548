// Spawn, watch and patrol: routes walked ping-pong or once, first waypoints, guards going
// back to their post, the hold after a shot, spawner-made enemies, the ai op.

#include <nlohmann/json.hpp>

#include "ai_fixture.h"
#include "app/automation.h"

// Lets enemies go through their own sequences and samples them at chosen frames: 30 frames after
// creation an enemy is still spawning, and by 70 it patrols or guards. The player is parked far
// off so that no target interrupts this, until the last test brings it close. Tests steer by
// writing attackTime, warping the agent or changing speeds between steps, and headings() turns the
// frame-by-frame curWayPoint into a list of visits.
class AiPatrolTest : public AiTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because placePlayer needs the body and walker that it
        // creates.
        AiTest::SetUp();
        placePlayer({0, 0, -35});  // out of every range
    }
    // The waypoints the enemy heads for over `seconds`, each time it changes.
    std::vector<std::string> headings(AI* ai, float seconds) {
        std::vector<std::string> names;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            step();
            const Transform* wp = ai->curWayPoint.get();
            // Without a waypoint, as before a patrol starts or for a guard, the frame adds
            // nothing.
            if (!wp) continue;
            const std::string& name = wp->gameObject()->name();
            // Only a change adds an entry, so frames spent heading for one waypoint count once,
            // while WP3, WP4, WP3 keeps all three.
            if (names.empty() || names.back() != name) names.push_back(name);
        }
        return names;
    }
    // Four waypoints 5 m apart, named WP1 to WP4 by route(). Each call builds a new route object,
    // so a test that loops destroys it along with its enemy.
    WaypointGroup* line4() { return route({{5, 0, 0}, {10, 0, 0}, {15, 0, 0}, {20, 0, 0}}); }
};

TEST_F(AiPatrolTest, PickNextWaypointWalksTheRoutePingPong) {
    AI* ai = enemy("Soldier", {.at = {0, 0, 0}, .spawned = true, .route = line4()});
    std::vector<std::string> order;
    int32_t n = 0;
    for (int i = 0; i < 8; ++i) {
        // The argument is the index of the waypoint just left, counted from 0: 0 gives WP2, whose
        // index 1 gives WP3. Index 2 gives WP4 on the way out but WP2 on the way back, so the
        // direction has to be remembered between calls.
        Transform* next = ai->PickNextWaypoint(n);
        order.push_back(next->gameObject()->name());
        n = ai->waypointGroup->indexOf(next);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"WP2", "WP3", "WP4", "WP3", "WP2", "WP1", "WP2", "WP3"}));
}

TEST_F(AiPatrolTest, RoutesArePatrolledPingPongOrOnceToTheEnd) {
    struct Case {
        bool patrolOnce;
        int32_t first;
        std::vector<std::string> order;
        bool guardsAtEnd;
    };
    // firstWaypoint counts from 1, unlike the indices of at() and PickNextWaypoint: the last row's
    // 3 starts at WP3, goes on to WP4 and turns there.
    const Case cases[] = {
        {false, 1, {"WP1", "WP2", "WP3", "WP4", "WP3", "WP2", "WP1", "WP2"}, false},
        {true, 1, {"WP1", "WP2", "WP3", "WP4"}, true},
        {false, 3, {"WP3", "WP4", "WP3"}, false},
    };
    for (const Case& c : cases) {
        AI* ai = enemy("Patroller", {.at = {0, 0, 0}, .patrolOnce = c.patrolOnce, .walkOnPatrol = false,
                                     .route = line4(), .firstWaypoint = c.first});
        step(30);
        EXPECT_EQ(ai->state(), AI::State::Spawning);
        // The longest case covers about 35 m, 20 out to WP4 and 15 back to WP1, which is why these
        // enemies run instead of walking.
        std::vector<std::string> seen = headings(ai, 24);
        // Cuts off headings beyond the expected ones, as a ping-pong patrol goes on for as long as
        // it is watched. A list that is too short stays short and fails the comparison.
        seen.resize(std::min(seen.size(), c.order.size()));
        EXPECT_EQ(seen, c.order) << "patrolOnce " << c.patrolOnce << ", first " << c.first;
        EXPECT_EQ(ai->state(), c.guardsAtEnd ? AI::State::Guarding : AI::State::Patrolling);
        if (c.guardsAtEnd) {
            // at(3) is WP4: the end of a one-way route becomes the post to guard, replacing the
            // place where the enemy spawned.
            EXPECT_EQ(ai->startPosition, ai->waypointGroup->at(3)->position());
            EXPECT_LT(flat(ai->transform().position(), {20, 0, 0}), 2.25f);
        }
        GameObject::Destroy(ai->gameObject());
        GameObject::Destroy(ai->waypointGroup->gameObject());
        step();
    }
}

TEST_F(AiPatrolTest, OneWaypointRouteEndsGuardingIt) {
    AI* ai = enemy("Soldier", {.at = {0, 0, 0}, .walkOnPatrol = false, .route = route({{8, 0, 0}})});
    step(70);
    EXPECT_EQ(ai->state(), AI::State::Patrolling);
    EXPECT_EQ(ai->speedAmt, ai->runSpeed);
    step(60 * 5);
    EXPECT_EQ(ai->state(), AI::State::Guarding);
    EXPECT_EQ(ai->startPosition, Vector3(8, 0, 0));
    EXPECT_LT(flat(ai->transform().position(), {8, 0, 0}), 2.25f);
    // Its watch runs: moved off its post, it walks back.
    ASSERT_TRUE(ai->agent->Warp({2, 0, 4}));
    // The warp put it about 7.2 m from the post, so the distance check holds only if the watch
    // sent it back.
    step(60 * 6);
    EXPECT_LT(flat(ai->transform().position(), {8, 0, 0}), ai->pickNextWaypointDistance + 0.5f);
}

TEST_F(AiPatrolTest, AFirstWaypointOutsideTheRouteMakesAGuardAtItsPost) {
    // One below and one above the valid range of 1 to 4. Either way the route is ignored and the
    // spawn place becomes the post.
    for (const int32_t first : {0, 5}) {
        AI* ai = enemy("Soldier", {.at = {-5, 0, 3}, .route = line4(), .firstWaypoint = first});
        step(60 * 3);
        EXPECT_EQ(ai->state(), AI::State::Guarding) << first;
        EXPECT_FALSE(ai->curWayPoint) << first;
        EXPECT_LT(flat(ai->transform().position(), {-5, 0, 3}), 0.5f) << first;
        GameObject::Destroy(ai->gameObject());
        step();
    }
}

TEST_F(AiPatrolTest, AGuardWalksBackToItsPostAndHoldsStillForTwoSecondsAfterAShot) {
    AI* ai = enemy("Guard", {.at = {0, 0, 0}});
    ai->walkSpeed = 2;
    step(60 * 2);
    ASSERT_EQ(ai->state(), AI::State::Guarding);
    EXPECT_EQ(ai->speedAmt, 0);

    // Just after a shot: the watch steps issue no moves.
    ai->attackTime = Time::time() + 2;
    // attackTime is the moment the hold ends, not the moment of the shot, so setting it 2 s ahead
    // acts like a shot fired now.
    ASSERT_TRUE(ai->agent->Warp({6, 0, 0}));
    const Vector3 held = ai->agent->destination();
    // 110 frames are 1.83 s, just inside the hold. The 70 further down bring it to 3 s, which
    // leaves the watch time to take its next step.
    step(60 + 50);
    EXPECT_EQ(ai->agent->destination(), held);
    EXPECT_LT(flat(ai->transform().position(), {6, 0, 0}), 0.3f);

    step(60 + 10);
    EXPECT_EQ(ai->speedAmt, 2);
    EXPECT_EQ(ai->agent->speed, 2);
    EXPECT_LT(flat(ai->agent->destination(), {0, 0, 0}), 0.3f);
    // The 6 m back take 3 s at walkSpeed 2, so four seconds are enough to arrive and stand.
    step(60 * 4);
    EXPECT_LT(flat(ai->transform().position(), {0, 0, 0}), ai->pickNextWaypointDistance);
    EXPECT_EQ(ai->speedAmt, 0);
    EXPECT_TRUE(ai->AnimationComponent->IsPlaying("idle"));
}

TEST_F(AiPatrolTest, AnAnimatorGuardBackAtItsPostStandsIdleNotWalking) {
    AI* ai = enemy("Guard", {.at = {0, 0, 0}, .mecanim = true});
    ai->walkSpeed = 2;
    step(60 * 2);
    ASSERT_EQ(ai->state(), AI::State::Guarding);
    ASSERT_TRUE(ai->agent->Warp({5, 0, 0}));
    // 5 m at 2 m/s need 2.5 s, so after two seconds the guard is still under way.
    step(60 * 2);
    ASSERT_TRUE(ai->AnimatorComponent->GetBool("Walk")) << "walking back";
    step(60 * 4);
    EXPECT_LT(flat(ai->transform().position(), {0, 0, 0}), ai->pickNextWaypointDistance);
    EXPECT_TRUE(ai->AnimatorComponent->GetBool("Idle"));
    // The animator keeps a separate bool for each pose, so Idle being on does not by itself prove
    // that Walk went off.
    EXPECT_FALSE(ai->AnimatorComponent->GetBool("Walk"));
    EXPECT_FALSE(ai->AnimatorComponent->GetBool("Run"));
}

TEST_F(AiPatrolTest, APatrollerIssuesNoMovesForTwoSecondsAfterAShot) {
    AI* ai = enemy("Patroller", {.at = {0, 0, 0}, .walkOnPatrol = false, .route = route({{20, 0, 0}, {25, 0, 0}})});
    step(70);
    ASSERT_EQ(ai->state(), AI::State::Patrolling);
    ai->attackTime = Time::time() + 2;
    // A point off the route, so any patrol step during the hold would show by replacing it.
    ASSERT_TRUE(ai->agent->SetDestination({-5, 0, 5}));
    step(60 + 50);
    EXPECT_LT(flat(ai->agent->destination(), {-5, 0, 5}), 0.3f) << "no patrol step sent it on";
    step(60 + 10);
    EXPECT_LT(flat(ai->agent->destination(), {20, 0, 0}), 0.3f) << "back on its route";
    EXPECT_EQ(ai->agent->speed, ai->runSpeed);
}

TEST_F(AiPatrolTest, SpawnerMadeEnemiesRunToTheFirstWaypointThenWalk) {
    AI* templ = enemy("Trooper", {.at = {0, 0, 0}, .active = false});
    GameObject* spawnerObj = make("Spawner", level);
    spawnerObj->transform().setPosition({-4, 0, 0});
    auto* spawner = spawnerObj->AddComponent<NPCSpawner>();
    spawner->NPCPrefab = templ->gameObject();
    spawner->waypointGroup = route({{4, 0, 0}, {8, 0, 0}});
    step(2);
    ASSERT_EQ(spawner->spawnedNpcs().size(), 1u);
    // The list holds a more general type; the cast relies on the template carrying an AI.
    AI* ai = static_cast<AI*>(spawner->spawnedNpcs()[0].get());
    EXPECT_TRUE(ai->spawned);
    // The template has walkOnPatrol true and spawned false, so both values here were set by the
    // spawner on its copy.
    EXPECT_FALSE(ai->walkOnPatrol);
    step(65);
    EXPECT_EQ(ai->state(), AI::State::Patrolling);
    EXPECT_EQ(ai->speedAmt, ai->runSpeed);
    // Waits for the flag to flip on reaching WP1, for six seconds at most, so a failure ends in
    // the check below and not in an endless loop.
    for (int i = 0; i < 60 * 6 && !ai->walkOnPatrol; ++i) step();
    EXPECT_TRUE(ai->walkOnPatrol);
    EXPECT_EQ(ai->curWayPoint->gameObject()->name(), "WP2");
    // Leaves time for a later patrol step to turn the flag into a new speedAmt.
    step(60);
    EXPECT_EQ(ai->speedAmt, ai->walkSpeed);
}

TEST_F(AiPatrolTest, TheAiOpReportsStateTargetAndAgent) {
    AI* ai = enemy("Guard", {.at = {0, 0, 0}});
    Automation automation(rt());
    auto ask = [&](const std::string& line) { return nlohmann::json::parse(automation.handleLine(line)); };
    const std::string request = R"({"op":"ai","path":"Level/Guard"})";
    nlohmann::json a = ask(request);
    ASSERT_TRUE(a["ok"].get<bool>()) << a;
    EXPECT_EQ(a["state"], "spawning");
    EXPECT_EQ(a["target"], nullptr);
    EXPECT_EQ(a["factionNum"], 2);
    EXPECT_EQ(a["attackRangeAmt"], 30);
    EXPECT_EQ(a["attackFinished"], true);
    EXPECT_EQ(a["curWayPoint"], nullptr);
    const float full = ai->GetComponent<DamageReceiver>()->hitPoints;
    EXPECT_EQ(a["hitPoints"], full);
    // The second request must report the new value, so hitPoints is read at each request.
    ai->GetComponent<DamageReceiver>()->ApplyDamage(30);
    EXPECT_EQ(ask(request)["hitPoints"], full - 30) << "what a hit left";
    for (const char* key : {"heardPlayer", "timeout", "speedAmt", "sightBlocked", "lastVisibleTargetPosition"}) {
        // contains() is needed because indexing a non-const json object with a missing key would
        // insert it as null.
        EXPECT_TRUE(a.contains(key)) << key;
    }
    ask(R"({"op":"step","frames":70})");
    a = ask(request);
    EXPECT_EQ(a["state"], "guarding");
    EXPECT_EQ(a["agent"]["onNavMesh"], true);
    EXPECT_EQ(a["agent"]["speed"], 1) << "sent to its post at the speedAmt it had";

    ai->targetPlayer();
    // 10 m straight ahead of the guard, which faces +z at yaw 0, and well within its range of 30.
    placePlayer({0, 0, 10});
    ask(R"({"op":"step","frames":70})");
    a = ask(request);
    EXPECT_EQ(a["state"], "attacking");
    EXPECT_EQ(a["target"], body->path());

    // An object that exists but has no AI is answered with ok false, as is the path of a killed
    // enemy below.
    EXPECT_FALSE(ask(R"({"op":"ai","path":"NPC Manager"})")["ok"].get<bool>());
    ask(R"({"op":"kill","path":"Level/Guard"})");
    EXPECT_FALSE(ask(request)["ok"].get<bool>()) << "the enemy is gone";
}
