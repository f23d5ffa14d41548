// The weapons as every level carries them: the shops' keys and the chosen gun decide what is
// in hand, and a shot sounds and plays its kick clip on the camera, whose kick rates rise and
// end at 0.

#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera_kick.h"
#include "levels/level_selection.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/kit_weapons.h"
#include "platform/prefs.h"
#include "shop/gun_carousel.h"
#include "support/engine_fixture.h"

namespace {

// Loads a real level, finds the weapons under the main camera and checks what they do there. One
// test sets the shop's counter and keys before the load and reads the weapon in hand; the other
// fires a shot and follows the camera kick frame by frame. The choices live in statics, so the
// fixture puts them back after each test.
class WeaponsLevelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LevelSelection::Gareen = 1;
    }
    void TearDown() override {
        LevelSelection::Gareen = 0;
        Gun_Selection::Counter = 1;
        EngineTest::TearDown();
    }
    // Null when there is no main camera or it carries no weapons, so callers assert before using
    // the result.
    PlayerWeapons* weapons() {
        Camera* cam = Camera::main();
        return cam ? cam->gameObject()->GetComponentInChildren<PlayerWeapons>() : nullptr;
    }
};

TEST_F(WeaponsLevelTest, TheCarouselsChoiceIsInHandWhenItsKeyIsSet) {
    struct Case {
        int32_t counter;
        const char* key;  // set to 1 before the level loads, or null
        int want;
    };
    // The counter needs a matching key: 3 with "gun2" or "mp5" gives weapon 4, and 4 with "gun3"
    // gives 5. Counter 5 without a key gives 2, the same as counter 1.
    const Case cases[] = {{1, nullptr, 2}, {3, "gun2", 4}, {3, "mp5", 4}, {5, nullptr, 2}, {4, "gun3", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        if (c.key) PlayerPrefs::SetInt(c.key, 1);
        Gun_Selection::Counter = c.counter;
        load("lv-1");
        step();
        PlayerWeapons* pw = weapons();
        ASSERT_NE(pw, nullptr);
        ASSERT_EQ(pw->weaponCount(), 8);
        EXPECT_EQ(pw->currentWeapon(), c.want);
        // Cleared so that the next case does not find this key still set.
        if (c.key) PlayerPrefs::SetInt(c.key, 0);
    }
}

TEST_F(WeaponsLevelTest, AShotsKickClipRaisesTheKickRatesWhichEndAtZero) {
    load("lv-1");
    step();
    PlayerWeapons* pw = weapons();
    ASSERT_NE(pw, nullptr);
    auto* kick = Camera::main()->GetComponent<CameraKick>();
    ASSERT_NE(kick, nullptr);
    step(60);  // past the first second's fast return
    ASSERT_EQ(pw->PullTrigger(), PlayerWeapons::Fire::Fired);
    auto* sound = pw->GetComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying()) << "the shot is heard";
    float most = 0, mostPitch = 0;
    float pitchUp = 0;
    for (int i = 0; i < 30; ++i) {
        step();
        most = std::max({most, std::fabs(kick->CameraYawAmt), std::fabs(kick->CameraRollAmt)});
        // An upward kick is a negative pitch rate, so its strongest value is the minimum.
        mostPitch = std::min(mostPitch, kick->CameraPitchAmt);
        const float x = Camera::main()->transform().localEulerAngles().x;
        // The angle wraps at 360: 359 counts as 1 degree up, while 1 gives -1 and never raises the
        // maximum.
        pitchUp = std::max(pitchUp, x > 180 ? 360 - x : -x);
    }
    EXPECT_LT(mostPitch, -0.3f) << "kicked upwards";
    EXPECT_GT(most, 0.05f);
    EXPECT_GT(pitchUp, 0.5f);
    EXPECT_EQ(kick->CameraPitchAmt, 0);
    EXPECT_EQ(kick->CameraYawAmt, 0);
    EXPECT_EQ(kick->CameraRollAmt, 0);
    // The rates have ended but the camera may still be tilted; these frames let it swing back.
    step(240);
    const float x = Camera::main()->transform().localEulerAngles().x;
    // Distance from level on either side of the wrap: 359.98 gives 0.02.
    EXPECT_LT(std::min(x, 360 - x), 0.05f) << "back to level";
}

}  // namespace
