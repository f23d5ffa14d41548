// The pose of the weapon in the player's hands as the kit and the camera step leave it, read
// without drawing: what readViewModelInput makes of the rig and where buildViewModel puts it.

#include <gtest/gtest.h>

#include <algorithm>

#include "front/view_model.h"
#include "kit/player_rig.h"
#include "platform/kit_weapons.h"
#include "platform/time.h"

namespace {

class ViewModelPoseTest : public PlayerRigTest {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        savedSource_ = PlayerWeapons::firstWeaponSource;
        PlayerWeapons::firstWeaponSource = nullptr;
        // Without a capsule: the test says when the body is in the air.
        rig({0, 0, 0}, 0, false);
        GameObject* holder = make("Weapons", camera);
        for (const char* kind : {"unarmed", "melee", "gun"}) {
            Weapon* w = make(kind, holder)->AddComponent<Weapon>();
            w->kind = kind;
            w->haveWeapon = true;
        }
        weapons_ = holder->AddComponent<PlayerWeapons>();
        weapons_->playerObj = body;
        kick->weaponObj = holder;
        step();
        weapons_->SelectWeapon(2);
        run(1);  // the switch and the camera's dip at start are over
    }
    void TearDown() override {
        PlayerWeapons::firstWeaponSource = savedSource_;
        PlayerRigTest::TearDown();
    }

    // Height of the pistol's muzzle in camera space this frame.
    float muzzleY() {
        front::ViewModelInput in;
        EXPECT_TRUE(front::readViewModelInput(*weapons_, Time::time(), 0.05f, &in));
        front::buildViewModel(in, model_);
        EXPECT_TRUE(model_.hasMuzzle);
        return model_.muzzle.y;
    }

    PlayerWeapons* weapons_ = nullptr;
    front::ViewModel model_;
    const int32_t* savedSource_ = nullptr;
};

TEST_F(ViewModelPoseTest, TheGunDipsOnLandingAndComesBackUp) {
    const float rest = muzzleY();
    walker->jumping = true;
    run(0.5f);
    EXPECT_FLOAT_EQ(muzzleY(), rest) << "no dip in the air";
    walker->jumping = false;

    float lowest = rest;
    for (int i = 0; i < 30; ++i) {  // the camera's 0.35 s landing and a little more
        step();
        lowest = std::min(lowest, muzzleY());
    }
    EXPECT_LT(lowest, rest - 0.01f) << "the dip shows: a centimetre or more";
    run(0.5f);
    EXPECT_FLOAT_EQ(muzzleY(), rest) << "back in hand after the landing";
}

}  // namespace
