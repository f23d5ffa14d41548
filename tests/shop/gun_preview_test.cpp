// Gunselection, the gun preview, in the real "GunPreview" scene.

#include "shop/gun_preview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "levels/screen_fixture.h"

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
    tap("Canvas/Buy");
    EXPECT_TRUE(shown("Canvas/Buypannel"));
    tap("Canvas/Buypannel/buyback");
    EXPECT_FALSE(shown("Canvas/Buypannel"));
}

TEST_F(GunPreviewTest, BackToTheMenu) {
    openPreview();
    tap("Canvas/btnbackmain");
    EXPECT_EQ(scene(), "Startmenu");
}

// "lvlselection" is no scene of the build: the engine refuses it and the screen stays.
TEST_F(GunPreviewTest, LevelSelectionOfTheOldBuildIsRefusedWithAnError) {
    openPreview();
    tap("Canvas/btnlvlselection");
    step();
    EXPECT_EQ(scene(), "GunPreview");
    EXPECT_TRUE(logged(engine::LogLevel::Error,
                       "Scene 'lvlselection' couldn't be loaded because it is not in the build list"));
    expectShowing(0);
}

}  // namespace
