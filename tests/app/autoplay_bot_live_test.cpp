// The autoplay bot against enemies that hunt the player and shoot back: it has to see,
// turn and shoot faster than they do.

#include <gtest/gtest.h>

#include "actors/ai_fixture.h"
#include "app/autoplay_bot.h"
#include "platform/kit_npc_weapon.h"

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

}  // namespace
