// The player's weapons: fire modes, ammunition, switching, hitscan damage through walls and
// with distance, the seeded spread, melee and the grenade, on a camera built in code.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_weapons.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

namespace {

// Puts a set of eight weapons under a camera built in code and feeds them a control state that
// each test edits between steps. A shot leaves its traces in the magazine, in the shot marks and
// muzzle flashes, and in the hit points of enemies placed on the line of sight. The layer numbers
// decide what a shot may strike, so boxes and bodies must be given the right one. Waits between
// shots let the fire rate, a switch or a reload run out, as a press made too early does nothing.
constexpr int kLayerWall = 10, kLayerBody = 11, kLayerLean = 12, kLayerEnemy = 13;

class PlayerWeaponsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A non-null source would override the weapon that rig() asks for, so the static pointer
        // is put aside for the test and restored in TearDown.
        savedSource_ = PlayerWeapons::firstWeaponSource;
        PlayerWeapons::firstWeaponSource = nullptr;
        body_ = make("Player");
        body_->setLayer(kLayerBody);
        camera_ = make("Main Camera");
        camera_->transform().setPosition({0, 1.6f, 0});
        weaponsObj_ = make("Weapons", camera_);
    }
    void TearDown() override {
        PlayerWeapons::firstWeaponSource = savedSource_;
        EngineTest::TearDown();
    }

    // The kit's eight weapons, all owned but the sub-machine gun and the carbine, with the
    // weapons component on top; it starts at the next step.
    PlayerWeapons* rig(int first = 2) {
        // The position in this list is the weapon's index, used by the branches below, by weapons_
        // and by SelectWeapon.
        const char* names[] = {"Unarmed", "Melee", "Pistol", "Shotgun", "SubMachineGun", "AssaultRifle", "Carbine", "Grenade"};
        for (int i = 0; i < 8; ++i) {
            Weapon* w = make(names[i], weaponsObj_)->AddComponent<Weapon>();
            w->haveWeapon = i != 4 && i != 6;
            // Spread and recoil are switched off so that shots go straight along the view and the
            // camera keeps its aim; a test that needs them turns them back on.
            w->spread = 0;
            w->moveSpread = 0;
            w->recoil = {0, 0, 0};
            if (i == 0) w->kind = "unarmed";
            if (i == 1) w->kind = "melee";
            if (i == 0 || i == 1) w->bulletsPerClip = w->bulletsLeft = w->ammo = 0;
            if (i == 3) {
                w->projectileCount = 8;
                w->spread = 4;
                w->bulletsPerClip = w->bulletsLeft = 6;
            }
            if (i == 5) {
                w->automatic = true;
                w->fireRate = 0.1f;
                w->bulletsPerClip = w->bulletsLeft = 30;
                w->ammo = 90;
            }
            if (i == 7) {
                w->kind = "grenade";
                w->bulletsPerClip = w->bulletsLeft = 1;
                w->ammo = 2;
                w->damage = 100;
                w->fuseTime = 1;
                w->throwSpeed = 0;  // dropped at the feet of the camera, for a known blast point
            }
            // The list only grows here, so a test that builds a second set must clear it first or
            // its indexes would point at the old weapons.
            weapons_.push_back(w);
        }
        auto* pw = weaponsObj_->AddComponent<PlayerWeapons>();
        pw->firstWeapon = first;
        pw->switchTime = 0.25f;
        pw->playerObj = body_;
        // The state is copied out of `ctl` whenever the weapons ask for it, so a change made
        // between two steps counts from the next one. The lambda holds `this` and must not outlive
        // the fixture.
        pw->controlSource = [this] { return ctl; };
        step();
        return pw;
    }
    // One frame with the trigger going down (and held), then released.
    void press() {
        ctl.fire = ctl.fireDown = true;
        step();
        ctl.fire = ctl.fireDown = false;
    }
    // Takes `frames` steps in all, at least one: the press edge lasts for the first frame only,
    // while `fire` stays down for the rest.
    void hold(int frames) {
        ctl.fire = true;
        ctl.fireDown = true;
        step();
        ctl.fireDown = false;
        step(frames - 1);
        ctl.fire = false;
    }
    void selectNow(PlayerWeapons* pw, int index) {
        // A failed assertion here leaves only this helper, not the calling test. The 20 frames
        // outlast the switch time of 0.25 s, which is 15.
        ASSERT_EQ(pw->SelectWeapon(index), PlayerWeapons::Select::Selected);
        step(20);  // past the switch
    }
    GameObject* box(const std::string& name, Vector3 pos, Vector3 size, int layer) {
        GameObject* go = make(name);
        go->setLayer(layer);
        go->transform().setPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // An enemy: a capsule on the enemies' layer under an object with the damage component.
    DamageReceiver* enemy(const std::string& name, Vector3 feet, float hitPoints = 1000) {
        GameObject* root = make(name);
        root->transform().setPosition(feet);
        auto* d = root->AddComponent<DamageReceiver>();
        d->hitPoints = hitPoints;
        GameObject* capsule = make("Body", root);
        // The collider sits on a child and the damage component on its parent, so a hit has to
        // find its way up the hierarchy. The capsule's centre is 1 m above the given feet.
        capsule->setLayer(kLayerEnemy);
        capsule->transform().setLocalPosition({0, 1, 0});
        capsule->AddComponent<CapsuleCollider>();
        return d;
    }

    ControlState ctl;
    GameObject* body_ = nullptr;
    GameObject* camera_ = nullptr;
    GameObject* weaponsObj_ = nullptr;
    std::vector<Weapon*> weapons_;
    const int32_t* savedSource_ = nullptr;
};

TEST_F(PlayerWeaponsTest, SemiAutomaticFiresOncePerPressAutomaticAtItsRate) {
    PlayerWeapons* pw = rig();
    Weapon* pistol = weapons_[2];
    ASSERT_EQ(pw->currentWeapon(), 2);
    hold(30);
    EXPECT_EQ(pistol->bulletsLeft, 11) << "held for half a second, one shot";
    // The shot falls on the first of the 30 frames, so 29 have passed since. A second shot during
    // the hold would have moved this time.
    EXPECT_NEAR(pistol->lastShotTime, Time::time() - 29.0f / 60, 1e-3f);
    press();
    EXPECT_EQ(pistol->bulletsLeft, 10);
    press();  // within the fire rate of the last: no shot
    EXPECT_EQ(pistol->bulletsLeft, 10);

    selectNow(pw, 5);
    Weapon* rifle = weapons_[5];
    hold(60);  // one second at 0.1 s a shot
    // 0.1 s is six frames, so 60 frames hold ten shots: 30 - 10 = 20. The reserve is untouched
    // because the magazine never runs dry.
    EXPECT_EQ(rifle->bulletsLeft, 20);
    EXPECT_EQ(rifle->ammo, 90);
}

TEST_F(PlayerWeaponsTest, EmptyMagazineDoesNotFireAndReloadsFromTheReserve) {
    struct Case {
        bool autoReload;
        int32_t reserve;
        int32_t wantMagazine, wantReserve, wantDryFires;
    };
    const Case cases[] = {{true, 8, 8, 0, 0},     // reloads on its own, the reserve is short
                          {true, 30, 12, 18, 0},  // a full magazine
                          {true, 0, 0, 0, 1},     // nothing to reload from: a click
                          {false, 30, 0, 30, 1}};  // clicks until told to reload
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "autoReload " << c.autoReload << " reserve " << c.reserve);
        weapons_.clear();
        // A fresh set each time; the old one goes at the end of this frame.
        GameObject::Destroy(weaponsObj_);
        weaponsObj_ = make("Weapons", camera_);
        PlayerWeapons* pw = rig();
        Weapon* pistol = weapons_[2];
        pistol->bulletsLeft = 0;
        pistol->ammo = c.reserve;
        pistol->autoReload = c.autoReload;
        const float shotBefore = pistol->lastShotTime;
        press();
        EXPECT_EQ(pistol->lastShotTime, shotBefore) << "an empty gun fired";
        EXPECT_TRUE(pw->shotMarks().empty());
        EXPECT_EQ(pw->dryFires(), c.wantDryFires);
        // The reload time in frames plus two for rounding and the starting frame. A reload moves
        // the smaller of the free room and the reserve: of 30, 12 go in and 18 stay; of 8, all go
        // in.
        step(static_cast<int>(pistol->reloadTime * 60) + 2);
        EXPECT_EQ(pistol->bulletsLeft, c.wantMagazine);
        EXPECT_EQ(pistol->ammo, c.wantReserve);
    }
    // Told to reload, the last one fills up; a reload of a full magazine does nothing.
    PlayerWeapons* pw = weaponsObj_->GetComponent<PlayerWeapons>();
    ASSERT_NE(pw, nullptr);
    // Carries on from the last row: an empty magazine, 30 in reserve and no automatic reload, so
    // nothing but this request can start one.
    ctl.reloadDown = true;
    step();
    ctl.reloadDown = false;
    EXPECT_TRUE(pw->reloading());
    press();
    EXPECT_EQ(weapons_[2]->bulletsLeft, 0) << "fired while reloading";
    step(100);
    // A full 12 also shows that the press made during the reload was dropped and not saved up for
    // later.
    EXPECT_EQ(weapons_[2]->bulletsLeft, 12);
    EXPECT_EQ(weapons_[2]->ammo, 18);
    EXPECT_FALSE(pw->Reload());
}

TEST_F(PlayerWeaponsTest, OnlyOwnedWeaponsAreSelectedAndASwitchHoldsFireBack) {
    PlayerWeapons* pw = rig();
    ctl.selectWeapon = 4;  // the sub-machine gun is not owned
    step();
    EXPECT_EQ(pw->currentWeapon(), 2);
    EXPECT_EQ(pw->SelectWeapon(6), PlayerWeapons::Select::NotOwned);
    EXPECT_EQ(pw->SelectWeapon(9), PlayerWeapons::Select::NoSuchWeapon);
    EXPECT_EQ(pw->SelectWeapon(2), PlayerWeapons::Select::AlreadyCurrent);

    ctl.selectWeapon = 3;
    step();
    // Zero means no request here: the shotgun stays in hand afterwards, although index 0 is a
    // weapon of its own.
    ctl.selectWeapon = 0;
    EXPECT_EQ(pw->currentWeapon(), 3);
    EXPECT_TRUE(pw->switching());
    press();
    EXPECT_EQ(weapons_[3]->bulletsLeft, 6) << "fired while switching";
    // With the frame of the press this makes 16 since the switch began, just past the 15 that 0.25
    // s takes.
    step(15);
    EXPECT_FALSE(pw->switching());
    press();
    EXPECT_EQ(weapons_[3]->bulletsLeft, 5);

    // The Weapon button walks the owned weapons in order: 3 -> 5 -> 7 -> 0 -> 1 -> 2.
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        // Left set for all five steps, so each frame counts as a new press. The walk moves on
        // although the previous switch is still running, skips 4 and 6, and wraps from 7 to 0.
        ctl.nextWeaponDown = true;
        step();
        seen.push_back(pw->currentWeapon());
    }
    ctl.nextWeaponDown = false;
    EXPECT_EQ(seen, (std::vector<int>{5, 7, 0, 1, 2}));
}

TEST_F(PlayerWeaponsTest, ShotsHitEnemiesButNotThroughWallsNorThePlayersOwnColliders) {
    // The camera sits inside the player's body and lean colliders, as in the rig.
    body_->transform().setPosition({0, 1, 0});
    body_->AddComponent<CapsuleCollider>();
    GameObject* lean = make("Lean", body_);
    lean->setLayer(kLayerLean);
    lean->transform().setPosition({0, 1.6f, 1.5f});  // in the line of fire
    lean->AddComponent<SphereCollider>()->radius = 0.4f;
    PlayerWeapons* pw = rig();
    // Feet at 0.6 put the capsule's centre at 1.6, level with the camera, so a straight shot meets
    // it squarely.
    DamageReceiver* open = enemy("Open", {0, 0.6f, 10});
    press();
    EXPECT_FLOAT_EQ(open->hitPoints, 980);
    EXPECT_EQ(open->lastAttacker(), body_) << "the enemy knows who shot it";
    ASSERT_EQ(pw->shotMarks().size(), 1u);
    EXPECT_EQ(pw->shotMarks()[0].hit.get()->name(), "Body");
    EXPECT_NEAR(pw->shotMarks()[0].normal.z, -1, 1e-3f);
    ASSERT_EQ(pw->muzzleFlashes().size(), 1u);
    EXPECT_GT(pw->muzzleFlashes()[0].direction.z, 0.99f);

    box("Wall", {0, 1.5f, 5}, {4, 3, 0.5f}, kLayerWall);
    // Outlasts the fire rate; without the wait the second press would not fire, and the unchanged
    // hit points would prove nothing about the wall.
    step(20);
    press();
    EXPECT_FLOAT_EQ(open->hitPoints, 980) << "hurt through a wall";
    EXPECT_EQ(pw->shotMarks().back().hit.get()->name(), "Wall");
}

TEST_F(PlayerWeaponsTest, DamageFallsOffWithDistance) {
    Weapon w;
    w.damage = 40;
    w.falloffStart = 10;
    w.range = 110;
    w.minDamageFraction = 0.25f;
    struct Case {
        float distance, damage;
    };
    // Full damage up to 10 m, then a straight line down to a quarter at 110 m. At 60 m it is
    // halfway, 1 - 0.5 * 0.75 = 0.625, and 40 * 0.625 = 25. At the range itself 10 is still dealt,
    // beyond it nothing.
    for (const Case c : {Case{0, 40}, Case{10, 40}, Case{60, 25}, Case{110, 10}, Case{110.5f, 0}}) {
        EXPECT_FLOAT_EQ(w.damageAt(c.distance), c.damage) << c.distance;
    }

    // The same through real shots: a near enemy loses more than a far one.
    PlayerWeapons* pw = rig();
    weapons_[2]->falloffStart = 5;
    weapons_[2]->range = 100;
    DamageReceiver* near = enemy("Near", {-1, 0.6f, 4});
    DamageReceiver* far = enemy("Far", {1, 0.6f, 60});
    camera_->transform().LookAt({-1, 1.6f, 4});
    press();
    camera_->transform().LookAt({1, 1.6f, 60});
    step(20);
    press();
    ASSERT_EQ(pw->shotMarks().size(), 2u);
    EXPECT_FLOAT_EQ(near->hitPoints, 980);
    // The expected loss is computed from the distance between the camera and the mark on the
    // capsule's surface, not its centre, as the surface is where the shot lands.
    EXPECT_NEAR(1000 - far->hitPoints, weapons_[2]->damageAt(Vector3::Distance(pw->shotMarks()[1].point, {0, 1.6f, 0})), 0.2f);
    EXPECT_LT(1000 - far->hitPoints, 16);
}

TEST_F(PlayerWeaponsTest, ShotgunPelletsAreRepeatableForASeedAndNarrowerWhileAiming) {
    box("Backstop", {0, 1.6f, 20}, {60, 60, 1}, kLayerWall);
    PlayerWeapons* pw = rig(3);
    Weapon* shotgun = weapons_[3];
    shotgun->ammo = 100;
    ASSERT_EQ(pw->currentWeapon(), 3);

    auto volley = [&](uint32_t seed) {
        // Seeding right before the shot makes the pellets depend on the seed alone. The 20 steps
        // let the next volley fire, and the last eight marks are this one's, as marks are appended
        // in order.
        Random::InitState(seed);
        press();
        step(20);
        std::vector<Vector3> points;
        const auto& marks = pw->shotMarks();
        for (size_t i = marks.size() - 8; i < marks.size(); ++i) points.push_back(marks[i].point);
        return points;
    };
    // Half-angle of a pellet's path off the view, in degrees.
    auto widest = [](const std::vector<Vector3>& points) {
        float most = 0;
        for (Vector3 p : points) most = std::max(most, Vector3::Angle(p - Vector3(0, 1.6f, 0), Vector3::forward()));
        return most;
    };

    const std::vector<Vector3> first = volley(11);
    ASSERT_EQ(pw->shotMarks().size(), 8u) << "one mark per pellet";
    // Five volleys are fired in this test, one short of the magazine of six, so no reload comes
    // between them.
    EXPECT_EQ(volley(11), first);
    EXPECT_NE(volley(12), first);
    EXPECT_LE(widest(first), 4.01f);
    EXPECT_GT(widest(first), 1.6f) << "spread away";

    ctl.aim = true;
    const std::vector<Vector3> aimed = volley(11);
    EXPECT_LE(widest(aimed), 4 * shotgun->zoomSpreadFactor + 0.01f);
    ctl.aim = false;
    ctl.move = {0, 1};
    shotgun->moveSpread = 8;
    // The same seed gives the same pattern, so doubling the cone from 4 to 8 degrees should about
    // double the widest angle; 1.9 leaves room for rounding.
    EXPECT_GT(widest(volley(11)), widest(first) * 1.9f) << "moving widens the cone";
    EXPECT_FLOAT_EQ(PlayerWeapons::spreadOf(*shotgun, true, true), 8 * shotgun->zoomSpreadFactor);
}

TEST_F(PlayerWeaponsTest, TheChosenGunPicksTheFirstWeapon) {
    struct Case {
        int32_t counter;
        int want;
    };
    // 1..5 from the pistol on; anything else keeps the component's own (here 5). The
    // sub-machine gun (4) and the carbine (6) are not owned: the pistol instead.
    const Case cases[] = {{1, 2}, {2, 3}, {3, 2}, {4, 5}, {5, 2}, {0, 5}, {6, 5}, {-1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        // The source is read through a pointer, so the row must stay alive while the weapons
        // start. The array outlasts the loop, and TearDown puts the old pointer back.
        PlayerWeapons::firstWeaponSource = &c.counter;
        // Created inactive, so the scene's value is in place when it comes to life.
        GameObject* obj = make("Weapons 2");
        obj->SetActive(false);
        for (int i = 0; i < 8; ++i) make("W", obj)->AddComponent<Weapon>()->haveWeapon = i != 4 && i != 6;
        auto* pw = obj->AddComponent<PlayerWeapons>();
        pw->firstWeapon = 5;
        pw->controlSource = [] { return ControlState{}; };
        obj->SetActive(true);
        step();
        // A counter from 1 to 5 means the index one higher: 4 gives 5, while 3 gives 4, which is
        // not owned, and so falls back to 2. The values 0, 6 and -1 lie outside and leave
        // firstWeapon at 5.
        EXPECT_EQ(pw->currentWeapon(), c.want);
        EXPECT_FALSE(pw->switching());
        GameObject::Destroy(obj);
        step();
    }
}

TEST_F(PlayerWeaponsTest, MeleeStrikesTheNearestThingOnly) {
    PlayerWeapons* pw = rig(1);
    Weapon* knife = weapons_[1];
    knife->damage = 50;
    DamageReceiver* close = enemy("Close", {0, 0.6f, 1.2f});
    DamageReceiver* beyond = enemy("Beyond", {2, 0.6f, 4});
    press();
    EXPECT_FLOAT_EQ(close->hitPoints, 950);
    EXPECT_FLOAT_EQ(beyond->hitPoints, 1000);
    // The knife has no rounds at all and still struck, so melee must neither ask for ammunition
    // nor count below zero.
    EXPECT_EQ(knife->bulletsLeft, 0);

    camera_->transform().setPosition({2, 1.6f, 2.4f});  // the enemy's capsule 1.1 m ahead
    step(30);
    press();
    EXPECT_FLOAT_EQ(beyond->hitPoints, 950);
    // The crate's near face is at z = 2.8, 0.4 m from the camera, while the enemy's is at 3.5. The
    // strike ends at the first thing it meets.
    box("Crate", {2, 1.6f, 2.9f}, {1, 1, 0.2f}, 19);  // between them
    step(30);
    press();
    EXPECT_FLOAT_EQ(beyond->hitPoints, 950) << "struck through the crate";

    // The quick swing strikes with the pistol in hand and leaves it there.
    ASSERT_EQ(pw->SelectWeapon(2), PlayerWeapons::Select::Selected);
    camera_->transform().setPosition({0, 1.6f, 0});
    step(30);
    ctl.meleeDown = true;
    step();
    ctl.meleeDown = false;
    EXPECT_FLOAT_EQ(close->hitPoints, 900);
    EXPECT_EQ(pw->currentWeapon(), 2);
}

TEST_F(PlayerWeaponsTest, GrenadeBlastHurtsByDistanceExceptBehindWalls) {
    box("Ground", {0, -0.5f, 0}, {40, 1, 40}, 20);
    PlayerWeapons* pw = rig(7);
    DamageReceiver* near = enemy("Near", {1.5f, 0, 0.6f});
    DamageReceiver* far = enemy("Far", {-4, 0, 0.6f});
    DamageReceiver* hidden = enemy("Hidden", {0, 0, -3});
    DamageReceiver* outside = enemy("Outside", {9, 0, 0});
    // The slab stands between the blast and the hidden enemy 3 m away. The far enemy is about 4 m
    // away in the open and is hurt, so distance cannot be what spares the hidden one.
    box("Wall", {0, 1, -1.5f}, {6, 2, 0.3f}, kLayerWall);
    press();
    EXPECT_EQ(weapons_[7]->bulletsLeft, 0);
    GameObject* thrown = GameObject::Find("Thrown Grenade");
    ASSERT_NE(thrown, nullptr);
    step(30);
    EXPECT_FLOAT_EQ(near->hitPoints, 1000) << "before the fuse";
    // Together with the press and the 30 frames before, 71 frames have passed, beyond the 60 of
    // the one-second fuse. The first check, after 31, falls well inside it.
    step(40);
    EXPECT_EQ(GameObject::Find("Thrown Grenade"), nullptr);
    const float nearLoss = 1000 - near->hitPoints, farLoss = 1000 - far->hitPoints;
    EXPECT_GT(nearLoss, 40);
    EXPECT_GT(farLoss, 1);
    EXPECT_GT(nearLoss, farLoss);
    EXPECT_FLOAT_EQ(hidden->hitPoints, 1000) << "through the wall";
    EXPECT_FLOAT_EQ(outside->hitPoints, 1000);
    // Two seconds cover the reload: one grenade moves from the reserve of two into the empty hand,
    // which leaves one.
    step(120);
    EXPECT_EQ(weapons_[7]->bulletsLeft, 1) << "the next grenade in hand";
    EXPECT_EQ(weapons_[7]->ammo, 1);
    EXPECT_EQ(pw->currentWeapon(), 7);
}

TEST_F(PlayerWeaponsTest, EachShotJoltsTheCameraAndMarksAreBounded) {
    PlayerWeapons* pw = rig(5);
    weapons_[5]->recoil = {2, 0, 0};
    weapons_[5]->ammo = 200;
    box("Backstop", {0, 1.6f, 20}, {60, 60, 1}, kLayerWall);
    press();
    // Pitching up is a negative turn about X, and Euler angles are reported from 0 to 360, so -2
    // reads as 358.
    EXPECT_NEAR(camera_->transform().localEulerAngles().x, 358, 1e-3f) << "kicked up by 2 degrees";
    camera_->transform().setLocalRotation(Quaternion::identity());
    weapons_[5]->recoil = {0, 0, 0};  // every shot on the backstop
    // Five seconds of automatic fire make more shots than either list keeps, so both sizes stand
    // exactly at their limits.
    hold(300);
    EXPECT_EQ(pw->shotMarks().size(), static_cast<size_t>(PlayerWeapons::kMaxMarks));
    EXPECT_EQ(pw->muzzleFlashes().size(), static_cast<size_t>(PlayerWeapons::kMaxFlashes));
    // The newest mark belongs to the latest shot, so a full list gives up old marks and does not
    // refuse new ones.
    EXPECT_NEAR(pw->shotMarks().back().time, weapons_[5]->lastShotTime, 1e-5f);
}

// The sideways jolt is the shot's next two draws, roll then yaw, on every compiler: the same
// seed kicks the same way on x86-64 and aarch64.
TEST_F(PlayerWeaponsTest, TheSidewaysJoltDrawsRollThenYaw) {
    PlayerWeapons* pw = rig(5);
    weapons_[5]->recoil = {2, 1, 1.5f};
    box("Backstop", {0, 1.6f, 20}, {60, 60, 1}, kLayerWall);
    Random::InitState(7);
    press();
    ASSERT_EQ(pw->shotMarks().size(), 1u);
    Random::InitState(7);
    Random::value();  // the pellet's direction: around and off the view
    Random::value();
    const float roll = Random::Range(-1.5f, 1.5f);
    const float yaw = Random::Range(-1.0f, 1.0f);
    const Quaternion want = Quaternion::Euler(-2, yaw, roll);
    EXPECT_NEAR(Quaternion::Angle(camera_->transform().localRotation(), want), 0, 1e-2f)
        << "yaw " << yaw << ", roll " << roll << ", got yaw " << camera_->transform().localEulerAngles().y << ", roll "
        << camera_->transform().localEulerAngles().z;
}

}  // namespace
