// The crowd behind the agents: its room grows with the agents, and repeated requests for one
// destination start one path search.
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

}  // namespace
