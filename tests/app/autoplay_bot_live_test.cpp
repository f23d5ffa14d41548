// The autoplay bot against enemies that hunt the player and shoot back: it has to see,
// turn and shoot faster than they do, and be a small mark while they shoot.

#include <gtest/gtest.h>

#include <string>

#include "actors/ai_fixture.h"
#include "app/autoplay_bot.h"
#include "platform/kit_damage.h"
#include "platform/kit_npc_weapon.h"
#include "platform/random.h"

namespace {

class AutoplayBotLiveTest : public AiTest {};

TEST_F(AutoplayBotLiveTest, OutshootsTwoHuntersComingRoundAWall) {
    wall({0, 1.5f, 0}, {16, 3, 1}, 10, true);
    pistol->bulletsPerClip = pistol->bulletsLeft = 12;
    pistol->damage = 25;
    for (auto [name, at] : {std::pair{"Hunter A", Vector3(-3, 0, 12)}, std::pair{"Hunter B", Vector3(4, 0, 15)}}) {
        EnemyDef d;
        d.at = at;
        d.yaw = 180;
        d.huntPlayer = true;
        AI* ai = enemy(name, d);
        ai->GetComponent<NPCAttack>()->damage = 5;  // three-round bursts: twenty hits kill
    }
    placePlayer({0, 0, -12});
    step();
    auto& bot = rt().service<AutoplayBot>();
    bot.setOn(true);
    int frames = 0;
    while (frames < 60 * 60 && !GameObject::FindGameObjectsWithTag("Enemy").empty() && !health->dead()) {
        step();
        ++frames;
    }
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Enemy").empty()) << "after " << frames << " frames";
    EXPECT_FALSE(health->dead());
    EXPECT_GT(health->hitPoints, 0);
    step();  // the last shot is counted when the bot next looks at its weapon
    EXPECT_GE(bot.shots(), 8);
}

// Eight hunters that run in from 50 m and stop at their shoot range to fire scattered
// bursts: lying down it is a smaller mark for them and comes out of it with a quarter of its
// health or more, on every seed; crouched, it did not on half of them.
class AutoplayBotCrowdTest : public AutoplayBotLiveTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(AutoplayBotCrowdTest, LiesDownToOutlastHuntersShootingFromTheirRange) {
    Random::InitState(GetParam());
    pistol->bulletsPerClip = pistol->bulletsLeft = 12;
    pistol->ammo = 60;
    pistol->damage = 25;
    pistol->falloffStart = 20;
    pistol->range = 100;
    constexpr int kHunters = 8;
    for (int i = 0; i < kHunters; ++i) {
        EnemyDef d;
        d.at = Vector3(-20.0f + 40.0f * i / (kHunters - 1), 0, 20 + (i % 2) * 6.0f);
        d.yaw = 180;
        d.huntPlayer = true;
        AI* ai = enemy("Hunter " + std::to_string(i), d);
        ai->runSpeed = 4;
        ai->shootRange = 30;
        ai->attackRange = ai->attackRangeAmt = ai->listenRange = 60;
        ai->GetComponent<DamageReceiver>()->hitPoints = 115;  // six pistol hits
        auto* gun = ai->GetComponent<NPCAttack>();
        gun->damage = 6;
        gun->burstShots = 3;
        gun->inaccuracy = 1.6f;
    }
    placePlayer({0, 0, -30});
    step();
    auto& bot = rt().service<AutoplayBot>();
    bot.setOn(true);
    int frames = 0;
    while (frames < 60 * 60 && !GameObject::FindGameObjectsWithTag("Enemy").empty() && !health->dead()) {
        step();
        ++frames;
    }
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Enemy").empty()) << "after " << frames << " frames";
    EXPECT_GE(health->hitPoints, 25);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayBotCrowdTest, testing::Range(1u, 7u));

}  // namespace
