// The kit's radar: the enemies within range of the player, while it is switched on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kit.h"
#include "support/engine_fixture.h"

namespace {

// Drives the radar through the engine fixture: a tagged player stands at (10, 0, 10) and a radar
// of range 20 sits on an object of its own. The tests place tagged enemies, step the engine and
// compare the names in the blip list, in order. The step between a change and its check gives the
// radar a frame to refill the list.
class RadarTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        player = make("Player");
        player->setTag("Player");
        player->transform().setPosition({10, 0, 10});
        radar = make("Radar")->AddComponent<Radar>();
        radar->range = 20;
    }
    GameObject* enemyAt(const std::string& name, Vector3 p) {
        GameObject* go = make(name);
        go->setTag("Enemy");
        go->transform().setPosition(p);
        return go;
    }
    // A blip that tests as null becomes "(gone)" instead of being dereferenced, so a stale entry
    // shows up in the comparison.
    std::vector<std::string> blipNames() {
        std::vector<std::string> out;
        for (const auto& b : radar->blips()) out.push_back(b ? b->name() : "(gone)");
        return out;
    }

    GameObject* player = nullptr;
    Radar* radar = nullptr;
};

TEST_F(RadarTest, ListsActiveEnemiesWithinRangeOnTheGroundPlane) {
    enemyAt("near", {20, 0, 10});
    // Exactly 20 from the player, so the limit itself counts as within range; "far", at 21, does
    // not.
    enemyAt("edge", {10, 0, 30});
    enemyAt("high", {10, 50, 25});  // 15 away on the ground, whatever the height
    enemyAt("far", {31, 0, 10});
    // At 2 away it is well within range, so being inactive is what keeps it off the list.
    enemyAt("off", {12, 0, 10})->SetActive(false);
    GameObject* friendly = make("friendly");
    friendly->transform().setPosition({10, 0, 10});
    step();
    EXPECT_THAT(blipNames(), ::testing::ElementsAre("near", "edge", "high"));

    // The centre follows the player, or the transform it is given.
    player->transform().setPosition({31, 0, 10});
    // From (31, 0, 10) "near" is 11 away and "far" 0, while "edge" is now about 29 away and "high"
    // about 26.
    step();
    EXPECT_THAT(blipNames(), ::testing::ElementsAre("near", "far"));
    radar->center = &friendly->transform();
    step();
    EXPECT_THAT(blipNames(), ::testing::ElementsAre("near", "edge", "high"));
}

TEST_F(RadarTest, SwitchedOffItListsNothingUntilSwitchedOnAgain) {
    enemyAt("near", {12, 0, 10});
    step();
    ASSERT_EQ(radar->blips().size(), 1u);
    radar->setEnabled(false);
    // Checked before any step: switching off empties the list at once.
    EXPECT_TRUE(radar->blips().empty());
    enemyAt("new", {13, 0, 10});
    step();
    EXPECT_TRUE(radar->blips().empty());
    radar->setEnabled(true);
    step();
    EXPECT_THAT(blipNames(), ::testing::ElementsAre("near", "new"));
}

}  // namespace
