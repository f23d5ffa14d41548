// Gunselection, the gun preview, in the real "GunPreview" scene.

#include "shop/gun_preview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "levels/screen_fixture.h"
#include "platform/prefs.h"

namespace {

class GunPreviewTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Gunselection::i is static, so neither a scene load nor a new runtime puts it back. It is
        // reset before each test and again in TearDown, so that no test inherits another's gun.
        Gunselection::i = 0;
    }
    void TearDown() override {
        Gunselection::i = 0;
        ScreenTest::TearDown();
    }
    void openPreview() {
        load("GunPreview");
        step();
    }
    void expectShowing(int k) {
        // Objects are numbered from 1 and the index from 0: k = 2 wants Canvas/Gun3 shown and the
        // other three hidden.
        for (int n = 0; n < 4; ++n) EXPECT_EQ(shown("Canvas/Gun" + std::to_string(n + 1)), n == k) << "showing " << k;
    }
};

TEST_F(GunPreviewTest, OpensOnTheFirstGunWhateverWasShownBefore) {
    // Set before the scene loads, so the 0 expected below can only come from opening the screen.
    Gunselection::i = 2;
    openPreview();
    EXPECT_EQ(Gunselection::i, 0);
    expectShowing(0);
    EXPECT_FALSE(shown("Canvas/btn_p"));
    EXPECT_TRUE(shown("Canvas/btn_n"));
    EXPECT_FALSE(shown("Canvas/Buypannel"));
}

TEST_F(GunPreviewTest, FirstAndLastGunHideTheirControl) {
    openPreview();
    for (int k = 1; k <= 3; ++k) {
        tap("Canvas/btn_n");
        EXPECT_EQ(Gunselection::i, k);
        expectShowing(k);
        EXPECT_TRUE(shown("Canvas/btn_p"));
        EXPECT_EQ(shown("Canvas/btn_n"), k < 3) << k;
    }
    // The walk back starts at 2 because gun 3 is already showing; the last tap lands on 0, where
    // btn_p must vanish again.
    for (int k = 2; k >= 0; --k) {
        tap("Canvas/btn_p");
        EXPECT_EQ(Gunselection::i, k);
        expectShowing(k);
        EXPECT_TRUE(shown("Canvas/btn_n"));
        EXPECT_EQ(shown("Canvas/btn_p"), k > 0) << k;
    }
}

// The index is class-wide and reachable from outside (automation statics): at the ends of
// its range it stays put instead of overflowing.
TEST_F(GunPreviewTest, IndexStopsAtTheEndsOfItsRange) {
    openPreview();
    auto* gun = GameObject::Find("Gunselection")->GetComponent<Gunselection>();
    ASSERT_NE(gun, nullptr);
    // One more than this value doesn't fit an int32_t, and signed overflow is undefined behaviour,
    // so Next() has to leave the index alone.
    Gunselection::i = std::numeric_limits<int32_t>::max();
    gun->Next();
    EXPECT_EQ(Gunselection::i, std::numeric_limits<int32_t>::max());
    Gunselection::i = std::numeric_limits<int32_t>::min();
    gun->Previous();
    EXPECT_EQ(Gunselection::i, std::numeric_limits<int32_t>::min());
    // Runs a frame while the index is still at the minimum, far outside the four guns, so the
    // screen's per-frame work meets such a value too.
    step();
}

TEST_F(GunPreviewTest, BuyPanelOpensAndCloses) {
    openPreview();
    tap("Canvas/btn_n");
    tap("Canvas/Buy");
    EXPECT_TRUE(shown("Canvas/Buypannel"));
    tap("Canvas/Buypannel/buyback");
    EXPECT_FALSE(shown("Canvas/Buypannel"));
}

// The four guns are the gun shop's first four, owned under its keys: an owned one (the free
// pistol always) shows a note in place of the buy control, and a press asks nothing.
TEST_F(GunPreviewTest, OnlyGunsNotOwnedAreOfferedForSale) {
    const char* const keys[] = {nullptr, "ShootGun", "mp5", "ak47"};
    for (const int32_t owned : {0, 1}) {
        for (const char* key : keys) {
            if (key) PlayerPrefs::SetInt(key, owned);
        }
        PlayerPrefs::SetInt("m4", 1);  // the fifth gun, which the preview does not show
        openPreview();
        for (int k = 0; k < 4; ++k) {
            if (k > 0) tap("Canvas/btn_n");
            const bool isOwned = k == 0 || owned == 1;
            EXPECT_EQ(shown("Canvas/Buy"), !isOwned) << "gun " << k << " key " << owned;
            EXPECT_EQ(shown("Canvas/ownedNote"), isOwned) << "gun " << k << " key " << owned;
            Gunselection* preview = GameObject::Find("Gunselection")->GetComponent<Gunselection>();
            preview->Buy();
            EXPECT_EQ(shown("Canvas/Buypannel"), !isOwned) << "gun " << k << " key " << owned;
            preview->buyback();
        }
    }
}

TEST_F(GunPreviewTest, BackToTheMenu) {
    openPreview();
    tap("Canvas/btnbackmain");
    EXPECT_EQ(scene(), "Startmenu");
}

// The level button opens a level selection that works as "Levels" does: its modes open
// with their locks, and its back leads to the gun shop.
TEST_F(GunPreviewTest, LevelButtonOpensAWorkingLevelSelection) {
    openPreview();
    tap("Canvas/btnlvlselection");
    step();
    EXPECT_EQ(scene(), "lvlselection");
    EXPECT_FALSE(logged(engine::LogLevel::Error, "couldn't be loaded"));
    step();
    EXPECT_TRUE(shown("Canvas/modeChoice"));
    tap("Canvas/modeChoice/greenLevelSelection");
    step();
    EXPECT_TRUE(shown("Canvas/greenPanel"));
    EXPECT_TRUE(shown("Canvas/greenPanel/g2")) << "level 2 locked on a fresh install";
    tap("Canvas/greenPanel/BackToMode");
    step();
    tap("Canvas/modeChoice/back");
    step();
    EXPECT_EQ(scene(), "GunSelection");
}

}  // namespace
