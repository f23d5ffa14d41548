// The crowd behind the agents: its room grows with the agents, and repeated requests for one
// destination, or for one that moved a little, start no new path search.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nav_fixture.h"

namespace {

float flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// More agents than a crowd first makes room for: the ones that come later join it, and the
// ones already walking keep their paths and reach their goals.
TEST_F(NavTest, AgentsAddedPastTheCrowdsRoomAllWalk) {
    ground();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 4; ++i) agents.push_back(agent("Early " + std::to_string(i), {-15.0f + 4.0f * i, 0, -15}));
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination(a->transform().position() + Vector3(0, 0, 20)));
    seconds(0.5f);
    // Enough newcomers to fill the room several times over, while the first ones walk.
    for (int i = 0; i < 150; ++i) {
        NavMeshAgent* a = agent("Late " + std::to_string(i), {-18.0f + 1.2f * (i % 30), 0, 12.0f + 1.2f * (i / 30)});
        ASSERT_TRUE(a->isOnNavMesh()) << i;
        agents.push_back(a);
    }
    seconds(10);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(flat(agents[i]->transform().position(), Vector3(-15.0f + 4.0f * i, 0, 5)), 0.5f) << i;
    }
    EXPECT_EQ(warningsAbout("crowd is full"), 0);
    EXPECT_EQ(navigation().agentCount(), agents.size());
}

// The game asks for the same point twice in a step (destination, then resume): one search.
TEST_F(NavTest, OneSearchForARepeatedRequestInAStep) {
    ground();
    NavMeshAgent* a = agent("Walker", {0, 0, -10});
    step();
    const uint64_t before = navigation().pathSearches();
    ASSERT_TRUE(a->SetDestination({5, 0, 10}));
    a->Resume();
    ASSERT_TRUE(a->SetDestination({5, 0, 10}));
    step();
    EXPECT_EQ(navigation().pathSearches() - before, 1u);
    EXPECT_GT(navigation().steps(), 0u);
}

// The enemies ask for their destination again every physics step. One that stays put, or
// drifts a little, keeps its search and corridor; one that moved away gets a new search.
// Either way the agent ends up where it was last sent.
TEST_F(NavTest, AskedAgainEveryStepOnlyAMovedDestinationIsSearchedAgain) {
    struct Case {
        const char* name;
        Vector3 drift;     // added to the destination before each request
        Vector3 jump;      // added once, after a second of walking
        uint64_t searches; // over the whole walk
    };
    const Case cases[] = {
        {"the same point", {}, {}, 1},
        {"drifting 1 cm a frame", {0.01f, 0, 0}, {}, 1},
        {"jumping 6 m once", {}, {6, 0, 0}, 2},
        {"drifting 5 cm a frame, 6 m in all: again every 2 m", {0.05f, 0, 0}, {}, 3},
    };
    ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent* a = agent(c.name, {-6, 0, -12});
        a->speed = 6;
        a->acceleration = 60;
        step();
        Vector3 goal{-6, 0, 8};
        const uint64_t before = navigation().pathSearches();
        for (int frame = 0; frame < 6 * 60; ++frame) {
            if (frame < 120) goal = goal + c.drift;
            if (frame == 60) goal = goal + c.jump;
            ASSERT_TRUE(a->SetDestination(goal));
            a->Resume();
            step();
        }
        EXPECT_EQ(navigation().pathSearches() - before, c.searches);
        EXPECT_LT(flat(a->transform().position(), goal), 0.3f);
        GameObject::Destroy(a->gameObject());
        step();
    }
}

}  // namespace
