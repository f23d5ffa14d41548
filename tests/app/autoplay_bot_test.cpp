// The autoplay bot on a yard built in code (ground, a wall, two enemies behind it) and on a
// real level: it walks round the wall, shoots both, and lets go of every control when it
// is done, is switched off or the level is failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/autoplay_bot.h"
#include "kit/player_rig.h"
#include "levels/level_selection.h"
#include "platform/kit_weapons.h"
#include "platform/navigation.h"
#include "play/gamecontroller.h"

namespace {

constexpr int kFps = 60;

class AutoplayBotTest : public PlayerRigTest {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        savedFirstWeapon_ = PlayerWeapons::firstWeaponSource;
        PlayerWeapons::firstWeaponSource = nullptr;
    }
    void TearDown() override {
        PlayerWeapons::firstWeaponSource = savedFirstWeapon_;
        LevelSelection::Gareen = 0;
        Gamecontroller::lvlfailled = false;
        PlayerRigTest::TearDown();
    }

    AutoplayBot& bot() { return rt().service<AutoplayBot>(); }

    // A box of the yard's environment that the mesh is built from.
    GameObject* solid(const std::string& name, Vector3 centre, Vector3 size, int layer) {
        if (!yard_) yard_ = make("Yard");
        GameObject* go = make(name, yard_);
        go->setLayer(layer);
        go->transform().setPosition(centre);
        go->AddComponent<BoxCollider>()->size = size;
        go->AddComponent<NavigationStatic>();
        return go;
    }
    GameObject* enemy(const std::string& name, Vector3 feet) {
        GameObject* go = make(name, yard_);
        go->setTag("Enemy");
        go->setLayer(13);
        go->transform().setPosition(feet);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        go->AddComponent<DamageReceiver>()->hitPoints = 100;
        return go;
    }
    // Unarmed, melee and the pistol, the pistol in hand, under the main camera.
    PlayerWeapons* arm() {
        GameObject* holder = make("Weapons", camera);
        holder->SetActive(false);
        const char* names[] = {"Unarmed", "Melee", "Pistol"};
        for (int i = 0; i < 3; ++i) {
            auto* w = make(names[i], holder)->AddComponent<Weapon>();
            w->haveWeapon = true;
            if (i < 2) {
                w->kind = i == 0 ? "unarmed" : "melee";
                w->bulletsPerClip = w->bulletsLeft = w->ammo = 0;
            } else {
                w->fireRate = 0.2f;
                w->bulletsPerClip = w->bulletsLeft = 6;  // reloads at least once for two enemies
                w->ammo = 60;
                w->damage = 25;
                w->range = 100;
            }
        }
        auto* pw = holder->AddComponent<PlayerWeapons>();
        pw->firstWeapon = 2;
        pw->playerObj = body;
        holder->SetActive(true);
        return pw;
    }
    // The yard: a 60 x 60 m ground, a 16 m wall across the way at z = 0 and two enemies behind it.
    void yard() {
        solid("Ground", {0, -0.5f, 0}, {60, 1, 60}, 20);
        solid("Wall", {0, 1.5f, 0}, {16, 3, 1}, 10);  // x -8..8
        enemy("Enemy A", {-2, 0, 6});
        enemy("Enemy B", {3, 0, 9});
        rig({0, 0, -10}, 0);
    }
    int enemiesLeft() { return static_cast<int>(GameObject::FindGameObjectsWithTag("Enemy").size()); }
    void expectNothingHeld() {
        for (int c = 0; c < kit::kControlCount; ++c) {
            EXPECT_FALSE(input().held(static_cast<kit::Control>(c))) << kit::controlName(static_cast<kit::Control>(c));
        }
    }

private:
    GameObject* yard_ = nullptr;
    const int32_t* savedFirstWeapon_ = nullptr;
};

TEST_F(AutoplayBotTest, WalksRoundTheWallAndShootsBothEnemies) {
    yard();
    PlayerWeapons* weapons = arm();
    step();
    bot().setOn(true);
    step();
    // The first plan goes round one end of the wall.
    ASSERT_NE(bot().target(), nullptr);
    bool turnsAtAnEnd = false;
    for (Vector3 c : bot().pathCorners()) turnsAtAnEnd = turnsAtAnEnd || (std::fabs(c.x) > 8 && std::fabs(c.z) < 1.5f);
    EXPECT_TRUE(turnsAtAnEnd);

    bool wentRound = false;
    int frames = 0;
    for (; frames < 60 * kFps && enemiesLeft() > 0; ++frames) {
        step();
        const Vector3 p = pivot();
        if (std::fabs(p.x) < 8.0f) {
            ASSERT_GT(std::fabs(p.z), 0.8f) << "in the wall at frame " << frames;
        }
        wentRound = wentRound || std::fabs(p.x) > 8.0f;
    }
    EXPECT_EQ(enemiesLeft(), 0) << "after " << frames << " frames";
    EXPECT_TRUE(wentRound);
    EXPECT_LT(weapons->weapon(2)->ammo, 60) << "it reloaded";

    // Nobody left: it stands, lets go of everything, and stays on for the level's result.
    step(2);
    EXPECT_GE(bot().shots(), 8) << "four hits each, at least";
    EXPECT_TRUE(bot().on());
    EXPECT_EQ(bot().target(), nullptr);
    EXPECT_TRUE(bot().pathCorners().empty());
    expectNothingHeld();
    const Vector3 standing = pivot();
    step(30);
    EXPECT_LT(Vector3::Distance(pivot(), standing), 0.01f);
}

TEST_F(AutoplayBotTest, SwitchedOffItLetsGoAtOnceAndOnAgainItCarriesOn) {
    yard();
    arm();
    step();
    bot().setOn(true);
    step(30);
    EXPECT_TRUE(input().held(kit::Control::MoveForward) || input().held(kit::Control::MoveLeft) ||
                input().held(kit::Control::MoveRight));
    bot().setOn(false);
    EXPECT_EQ(bot().stopped(), BotStop::SwitchedOff);
    expectNothingHeld();
    const Vector3 stoppedAt = pivot();
    step(30);
    EXPECT_LT(Vector3::Distance(pivot(), stoppedAt), 0.3f) << "it only slows down by itself";
    const Vector3 resting = pivot();
    step(30);
    EXPECT_LT(Vector3::Distance(pivot(), resting), 0.01f);

    bot().setOn(true);
    EXPECT_EQ(bot().stopped(), BotStop::None);
    step(60);
    EXPECT_GT(Vector3::Distance(pivot(), resting), 1.0f);
}

TEST_F(AutoplayBotTest, AnEnemyItCanNeitherReachNorSeeIsLeftForOneItCan) {
    solid("Ground", {0, -0.5f, 0}, {60, 1, 60}, 20);
    solid("Wall", {0, 1.5f, 0}, {16, 3, 1}, 10);
    // A closed pen of 3 m walls, nearer than anyone else, with an enemy inside.
    const Vector3 pen{7, 0, -10};
    for (auto [offset, size] : {std::pair{Vector3(0, 1.5f, 2.25f), Vector3(5, 3, 0.5f)},
                                std::pair{Vector3(0, 1.5f, -2.25f), Vector3(5, 3, 0.5f)},
                                std::pair{Vector3(2.25f, 1.5f, 0), Vector3(0.5f, 3, 5)},
                                std::pair{Vector3(-2.25f, 1.5f, 0), Vector3(0.5f, 3, 5)}}) {
        solid("Pen", pen + offset, size, 10);
    }
    const Ref<GameObject> penned = enemy("Penned", pen);
    const Ref<GameObject> behind = enemy("Behind", {0, 0, 10});  // empty once shot
    rig({0, 0, -10}, 0);
    arm();
    step();
    bot().setOn(true);
    step();
    EXPECT_EQ(bot().target(), penned.get()) << "the nearest first";
    int frames = 0;
    while (frames < 40 * kFps && behind) {
        step();
        ++frames;
    }
    EXPECT_FALSE(behind) << "the one it can reach is shot";
    ASSERT_TRUE(penned);
    EXPECT_TRUE(penned->activeInHierarchy());
    step();
    EXPECT_EQ(bot().target(), penned.get()) << "the last one left is hunted again";
}

TEST_F(AutoplayBotTest, WithoutAMeshItWalksStraightAtTheEnemy) {
    // The ground is a plain collider: nothing to build a mesh from.
    ground();
    GameObject* target = make("Enemy");
    target->setTag("Enemy");
    target->transform().setPosition({0, 0, 20});
    rig({0, 0, 0}, 90);  // facing away to the right: it has to turn
    step();
    std::vector<Vector3> corners;
    ASSERT_EQ(NavMesh::CalculatePath(pivot(), {0, 0, 20}, corners), NavPathStatus::NoMesh);
    bot().setOn(true);
    step(3 * kFps);
    EXPECT_GT(pivot().z, 5.0f);
    EXPECT_LT(std::fabs(pivot().x), 1.5f);
    EXPECT_EQ(bot().target(), target);
}

// Far off it shoots from as low as it still sees the enemy, through the player's own
// toggles, and stands to walk on. The enemy's chest is 25 m off and 1.35 m up; cover 5 m
// ahead lets the eye over it standing (1.6 m), crouched (1.0 m) or prone (0.6 m) or not.
struct StanceCase {
    const char* name;
    float cover;  // height of the cover; 0: open ground
    AutoplayBot::Stance lowest;
};

class AutoplayBotStanceTest : public AutoplayBotTest, public testing::WithParamInterface<StanceCase> {};

TEST_P(AutoplayBotStanceTest, ShootsFarFromAsLowAsItStillSeesTheEnemy) {
    const StanceCase& c = GetParam();
    solid("Ground", {0, -0.5f, 0}, {60, 1, 80}, 20);
    if (c.cover > 0) solid("Crates", {0, c.cover * 0.5f, 0}, {6, c.cover, 1}, 19);
    const Ref<GameObject> far = enemy("Far", {0, 0, 20});
    // A second one behind a wall: it has to walk there once the first is down.
    solid("Wall", {12, 1.5f, 0}, {1, 3, 16}, 10);
    enemy("Hidden", {20, 0, 0});
    rig({0, 0, -5}, 0);
    arm();
    step();
    bot().setOn(true);
    AutoplayBot::Stance lowest = AutoplayBot::Stance::Stand;
    int frames = 0;
    for (; frames < 20 * kFps && far; ++frames) {
        step();
        const auto now = walker->prone ? AutoplayBot::Stance::Prone
                         : walker->crouched ? AutoplayBot::Stance::Crouch
                                            : AutoplayBot::Stance::Stand;
        lowest = std::max(lowest, now);
    }
    ASSERT_FALSE(far) << "shot within " << frames << " frames";
    EXPECT_EQ(lowest, c.lowest);
    // Walking to the one behind the wall, it is up and moving at walking pace.
    step(kFps / 2);
    const Vector3 from = pivot();
    step(kFps);
    EXPECT_FALSE(walker->crouched || walker->prone);
    EXPECT_GT(Vector3::Distance(pivot(), from), 2.5f);
    const bool crouched = c.lowest == AutoplayBot::Stance::Crouch;
    const bool prone = c.lowest == AutoplayBot::Stance::Prone;
    EXPECT_EQ(input().presses(kit::Control::Crouch), crouched ? 2u : 0u) << "down once, up once";
    EXPECT_EQ(input().presses(kit::Control::Prone), prone ? 2u : 0u) << "down once, up once";
}

INSTANTIATE_TEST_SUITE_P(Cover, AutoplayBotStanceTest,
                         testing::Values(StanceCase{"OnOpenGround", 0, AutoplayBot::Stance::Prone},
                                         StanceCase{"BehindWaistHighCover", 0.9f, AutoplayBot::Stance::Crouch},
                                         StanceCase{"BehindChestHighCover", 1.3f, AutoplayBot::Stance::Stand}),
                         [](const testing::TestParamInfo<StanceCase>& info) { return info.param.name; });

// A magazine part spent on one enemy is filled while it walks to the next one out of sight,
// not at 0 rounds in front of it.
TEST_F(AutoplayBotTest, ReloadsInTheLullBetweenTwoEnemies) {
    solid("Ground", {0, -0.5f, 0}, {60, 1, 80}, 20);
    const Ref<GameObject> first = enemy("First", {0, 0, 5});
    solid("Wall", {12, 1.5f, 0}, {1, 3, 16}, 10);
    const Ref<GameObject> second = enemy("Second", {20, 0, 0});
    rig({0, 0, -5}, 0);
    PlayerWeapons* weapons = arm();
    step();
    Weapon* pistol = weapons->weapon(2);
    ASSERT_NE(pistol, nullptr);
    pistol->bulletsPerClip = pistol->bulletsLeft = 12;
    bot().setOn(true);
    for (int frames = 0; frames < 10 * kFps && first; ++frames) step();
    ASSERT_FALSE(first);
    const int left = pistol->bulletsLeft;
    ASSERT_GE(left, 1) << "four hits kill: rounds are left";
    ASSERT_LE(left, 9);
    bool fullBeforeShooting = false;
    for (int frames = 0; frames < 10 * kFps && second && pistol->bulletsLeft >= left; ++frames) {
        step();
        fullBeforeShooting = fullBeforeShooting || pistol->bulletsLeft == 12;
    }
    EXPECT_TRUE(fullBeforeShooting) << "reloaded before the second fight";
    EXPECT_EQ(pistol->ammo, 60 - (12 - left));
}

// A real level: the level controller's failed panel stops it.
TEST_F(AutoplayBotTest, StopsAndLetsGoWhenTheLevelIsFailed) {
    LevelSelection::Gareen = 1;
    load("lv-1");
    bot().setOn(true);
    step(kFps / 2);  // Green 1's nearest guards are in sight of the hill: it is at the first
    ASSERT_TRUE(bot().on());
    ASSERT_NE(bot().target(), nullptr);
    auto* health = GameObject::FindWithTag("Player")->GetComponent<PlayerHealth>();
    ASSERT_NE(health, nullptr);
    health->ApplyDamage(1000);
    step();
    // Dead, it holds nothing while the death fade runs, but waits for the panel to stop.
    expectNothingHeld();
    EXPECT_TRUE(bot().on());
    int frames = 0;
    while (frames < 6 * kFps && bot().on()) {
        step();
        ++frames;
    }
    EXPECT_FALSE(bot().on());
    EXPECT_EQ(bot().stopped(), BotStop::Failed);
    EXPECT_NE(GameObject::Find("Canvas/failed"), nullptr) << "the panel shows";
    expectNothingHeld();
}

}  // namespace
