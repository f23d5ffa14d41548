// The gun shop in the real "GunSelection" scene: the view of each gun, buying, the balance,
// the way on and back, and the buttons to the two other gun screens.

#include "shop/gun_selection.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.h"
#include "levels/screen_fixture.h"
#include "platform/prefs.h"
#include "platform/scene_button.h"
#include "platform/ui.h"

namespace {

struct PaidGun {
    int counter;
    const char* button;  // gun button op, and its object under Canvas
    const char* key;
    int32_t price;
};

// Must stay sorted by counter, from 2 without gaps: thumb() and BuyTest find a gun's row at
// counter - 2. The pistol is counter 1 and has no row, as it has neither key nor price.
const PaidGun kPaid[] = {
    {2, "shotgun", "ShootGun", 5000},
    {3, "mpgun", "mp5", 8000},
    {4, "akgun", "ak47", 13000},
    {5, "mgun", "m4", 20000},
};

// Builds the path of one thumbnail state: thumb(3, "btn") reads kPaid[1] and gives
// "Canvas/mpgun/g3btn". Only 2 to 5 are valid for n, as 1 would index before the table.
std::string thumb(int n, const char* state) {
    return std::string("Canvas/") + kPaid[n - 2].button + "/g" + std::to_string(n) + state;
}

class GunShopTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Counter is static and the shop opens on the gun it names, so a value left by an earlier
        // test would change what the next one sees first.
        GunSelection::Counter = 1;
    }
    void TearDown() override {
        GunSelection::Counter = 1;
        ScreenTest::TearDown();
    }
    void openShop() {
        load("GunSelection");
        step();
    }
    GunSelection* shop() { return GunSelection::Instance(); }
    // The controls that follow ownership of the viewed gun.
    void expectOwnedControls(bool owned, const std::string& what) {
        // The four controls form two opposite pairs: playbtn with unlockd for an owned gun, locked
        // with buy for the rest. Checking both pairs catches a screen that switches one on without
        // switching the other off.
        EXPECT_EQ(shown("Canvas/playbtn"), owned) << what;
        EXPECT_EQ(shown("Canvas/unlockd"), owned) << what;
        EXPECT_EQ(shown("Canvas/locked"), !owned) << what;
        EXPECT_EQ(shown("Canvas/buy"), !owned) << what;
    }
};

TEST_F(GunShopTest, FreshShopShowsThePistolAndTheBalance) {
    PlayerPrefs::SetInt("TotalScore", 1234);
    openShop();
    EXPECT_EQ(GunSelection::Instance(), object("GunSelection")->GetComponent<GunSelection>());
    EXPECT_EQ(object("Canvas/TotalCoins")->GetComponent<Text>()->text, "1234");
    EXPECT_TRUE(shown("Canvas/coinsCaption"));
    EXPECT_EQ(object("Canvas/coinsCaption")->GetComponent<Text>()->text, "Coins:");
    EXPECT_TRUE(shown("Canvas/g1"));
    EXPECT_TRUE(shown("Canvas/info1"));
    for (int n = 2; n <= 5; ++n) {
        EXPECT_FALSE(shown("Canvas/g" + std::to_string(n)));
        EXPECT_FALSE(shown("Canvas/info" + std::to_string(n)));
        EXPECT_TRUE(shown(thumb(n, "btn")));
        EXPECT_FALSE(shown(thumb(n, "Hovar")));
        EXPECT_TRUE(shown(thumb(n, "rate")));
    }
    expectOwnedControls(true, "pistol");
    EXPECT_FALSE(shown("Canvas/NoBalancePnel"));
    EXPECT_FALSE(shown("Canvas/Back2"));
}

// Each gun, owned or not, tapped through its thumbnail.
TEST_F(GunShopTest, GunButtonsShowTheirGunAndItsOwnership) {
    PlayerPrefs::SetInt("mp5", 1);
    PlayerPrefs::SetInt("m4", 2);  // only 1 counts
    openShop();
    // Owned at creation: its owned thumbnail shows before it is ever viewed.
    EXPECT_TRUE(shown(thumb(3, "Hovar")));
    // Only mp5 holds exactly 1, so the second round expects the owned state and the other three
    // the locked one. The click count is taken anew each round, so each tap must add exactly one.
    for (const PaidGun& g : kPaid) {
        const int before = clicks();
        tap(std::string("Canvas/") + g.button);
        EXPECT_EQ(GunSelection::Counter, g.counter);
        EXPECT_EQ(clicks(), before + 1) << g.button;
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(shown("Canvas/g" + std::to_string(n)), n == g.counter) << g.button;
            EXPECT_EQ(shown("Canvas/info" + std::to_string(n)), n == g.counter) << g.button;
        }
        const bool owned = std::string(g.key) == "mp5";
        expectOwnedControls(owned, g.button);
        EXPECT_EQ(shown(thumb(g.counter, "Hovar")), owned) << g.button;
        EXPECT_EQ(shown(thumb(g.counter, "btn")), !owned) << g.button;
        EXPECT_EQ(shown(thumb(g.counter, "rate")), !owned) << g.button;
    }
    // The pistol has no row in kPaid, so it is tapped separately. Coming last, after the unowned
    // m4, it also shows that the controls switch back to owned.
    tap("Canvas/pistol");
    EXPECT_EQ(GunSelection::Counter, 1);
    expectOwnedControls(true, "pistol");
}

// The highlight marks the viewed gun's button only: after every gun button, after a
// purchase, and on re-entry with a gun other than the pistol viewed.
TEST_F(GunShopTest, HighlightFollowsTheViewedGun) {
    auto expectHighlight = [this](int viewed, const std::string& what) {
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(shown("Canvas/frame" + std::to_string(n)), n == viewed) << what << " frame " << n;
    };
    PlayerPrefs::SetInt("TotalScore", 5000);
    openShop();
    expectHighlight(1, "opened");
    for (const PaidGun& g : kPaid) {
        tap(std::string("Canvas/") + g.button);
        expectHighlight(g.counter, g.button);
    }
    tap("Canvas/shotgun");
    tap("Canvas/buy");
    step();
    EXPECT_EQ(PlayerPrefs::GetInt("ShootGun"), 1);
    expectHighlight(2, "bought");
    tap("Canvas/akgun");
    openShop();
    expectHighlight(4, "re-entered");
    tap("Canvas/pistol");
    expectHighlight(1, "pistol");
}

// No shown button of the shop lies partly under a picture drawn after it (the buttons to
// the other gun screens once sat under the gun display), whichever gun is viewed.
TEST_F(GunShopTest, NoButtonIsCoveredByALaterPicture) {
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    PlayerPrefs::SetInt("mp5", 1);
    openShop();
    Transform& canvas = object("Canvas")->transform();
    int buttonsChecked = 0;
    for (const char* gun : {"pistol", "shotgun", "mpgun", "akgun", "mgun"}) {
        tap(std::string("Canvas/") + gun);
        for (int b = 0; b < canvas.childCount(); ++b) {
            GameObject* button = canvas.GetChild(b)->gameObject();
            if (!button->activeInHierarchy() || !button->GetComponent<Button>()) continue;
            ++buttonsChecked;
            const Rect under = button->GetComponent<RectTransform>()->screenRect();
            for (int later = b + 1; later < canvas.childCount(); ++later) {
                GameObject* above = canvas.GetChild(later)->gameObject();
                if (!above->activeInHierarchy() || !above->GetComponent<Image>()) continue;
                EXPECT_FALSE(overlap(under, above->GetComponent<RectTransform>()->screenRect()))
                    << above->name() << " covers " << button->name() << " viewing " << gun;
            }
        }
    }
    EXPECT_GE(buttonsChecked, 5 * 9);
}

// An owned gun that has not been viewed keeps its price tag switched on, as the scene has
// it; its owned thumbnail state must lie over the tag so no price shows on an owned gun.
TEST_F(GunShopTest, OwnedThumbnailCoversThePriceTagItLeavesOn) {
    // The keys are written before the shop opens and Counter is still 1, so none of the four paid
    // guns has been viewed when the thumbnails are checked.
    for (const PaidGun& g : kPaid) PlayerPrefs::SetInt(g.key, 1);
    openShop();
    for (int n = 2; n <= 5; ++n) {
        ASSERT_TRUE(shown(thumb(n, "Hovar"))) << n;
        ASSERT_TRUE(shown(thumb(n, "rate"))) << n;
        // Both made hit targets, the one found under the tag's centre is the one on top.
        for (const char* state : {"Hovar", "rate"}) object(thumb(n, state))->GetComponent<Image>()->raycastTarget = true;
        EXPECT_EQ(rt().ui.hitTest(centre(thumb(n, "rate"))), object(thumb(n, "Hovar"))) << n;
    }
}

// One purchase attempt: the state before it and the state expected after it. The two owned flags
// describe the gun's key; the pistol has none, so for counter 1 they lead to no key being written
// or read.
struct BuyCase {
    const char* name;
    int counter;
    int32_t balance;
    bool ownedBefore;
    int32_t balanceAfter;
    bool ownedAfter;
    bool noBalance;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class BuyTest : public GunShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyTest, BuysAtThePriceAndRefusesOneCoinShort) {
    const BuyCase& c = GetParam();
    // Null for the pistol, whose counter of 1 would give index -1; the key checks below are
    // skipped for it.
    const char* key = c.counter >= 2 ? kPaid[c.counter - 2].key : nullptr;
    PlayerPrefs::SetInt("TotalScore", c.balance);
    if (key && c.ownedBefore) PlayerPrefs::SetInt(key, 1);
    // Chosen before the scene loads, so the shop opens on this gun and btn_buy() acts on it with
    // no thumbnail tap, which would add a click of its own.
    GunSelection::Counter = c.counter;
    openShop();
    const int before = clicks();
    // Called directly because Canvas/buy is hidden for the pistol and for an owned gun, and those
    // cases must run through the same purchase code as the others.
    shop()->btn_buy();
    step();

    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), c.balanceAfter);
    if (key) {
        // GetInt gives 0 for an absent key, so a refused purchase passes whether the key is
        // missing or holds 0.
        EXPECT_EQ(PlayerPrefs::GetInt(key), c.ownedAfter ? 1 : 0);
    }
    // HasKey is stricter than reading a 0: neither opening the shop nor buying may create a key
    // for another gun.
    for (const PaidGun& g : kPaid) {
        if (g.counter != c.counter) {
            EXPECT_FALSE(PlayerPrefs::HasKey(g.key)) << g.key;
        }
    }
    EXPECT_EQ(shown("Canvas/NoBalancePnel"), c.noBalance);
    EXPECT_EQ(shown("Canvas/Back2"), c.noBalance);
    EXPECT_EQ(object("Canvas/TotalCoins")->GetComponent<Text>()->text, std::to_string(c.balanceAfter));
    expectOwnedControls(c.ownedAfter || c.counter == 1, c.name);
}

// The prices are tested at their edge: 5000 buys the shotgun and leaves 0, while 4999 is refused
// and stays 4999. The largest balance, 2147483647, must drop to 2147463647 with the m4, which
// shows that the comparison and the subtraction hold at the top of the range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuyTest,
    ::testing::Values(BuyCase{"ShotgunAtThePrice", 2, 5000, false, 0, true, false},
                      BuyCase{"ShotgunOneShort", 2, 4999, false, 4999, false, true},
                      BuyCase{"Mp5AtThePrice", 3, 8000, false, 0, true, false},
                      BuyCase{"Ak47OneShort", 4, 12999, false, 12999, false, true},
                      BuyCase{"M4WithChange", 5, 25000, false, 5000, true, false},
                      BuyCase{"M4OneShort", 5, 19999, false, 19999, false, true},
                      BuyCase{"NoCoins", 2, 0, false, 0, false, true},
                      BuyCase{"PistolOnlyClicks", 1, 100000, false, 100000, true, false},
                      BuyCase{"OwnedOnlyClicks", 3, 100000, true, 100000, true, false},
                      BuyCase{"LargestBalance", 5, INT32_MAX, false, INT32_MAX - 20000, true, false}),
    [](const auto& info) { return info.param.name; });

// The same purchase made through the real buttons: 6000 less the shotgun's 5000 leaves 1000, and
// the thumbnail has to change without the gun being viewed again.
TEST_F(GunShopTest, TappedPurchaseShowsTheOwnedStateAndTheNewBalance) {
    PlayerPrefs::SetInt("TotalScore", 6000);
    openShop();
    tap("Canvas/shotgun");
    tap("Canvas/buy");
    step();
    EXPECT_EQ(object("Canvas/TotalCoins")->GetComponent<Text>()->text, "1000");
    expectOwnedControls(true, "after buying");
    EXPECT_TRUE(shown(thumb(2, "Hovar")));
    EXPECT_FALSE(shown(thumb(2, "btn")));
    EXPECT_FALSE(shown(thumb(2, "rate")));
}

TEST_F(GunShopTest, NoBalancePanelClosesWithBack2) {
    // No balance is stored, so the fresh preference file makes it 0 and the m4 is refused.
    openShop();
    tap("Canvas/mgun");
    tap("Canvas/buy");
    ASSERT_TRUE(shown("Canvas/NoBalancePnel"));
    // The panel takes every tap but its closing control's.
    EXPECT_EQ(rt().ui.hitTest(centre("Canvas/pistol")), object("Canvas/NoBalancePnel"));
    // Counted after the refused purchase, whose own click would otherwise be mixed with that of
    // Back2.
    const int before = clicks();
    tap("Canvas/Back2");
    EXPECT_FALSE(shown("Canvas/NoBalancePnel"));
    EXPECT_FALSE(shown("Canvas/Back2"));
    EXPECT_EQ(clicks(), before + 1);
}

// The store commits a frame's writes together: a second store on the same file sees neither
// write of a purchase during its frame, then both.
TEST_F(GunShopTest, PurchaseWritesLandTogetherAtTheEndOfTheFrame) {
    PlayerPrefs::SetInt("TotalScore", 5000);
    openShop();
    tap("Canvas/shotgun");
    const std::string path = engine::prefs().path();
    // Opens a new store on each call, so it reads what the file holds at that moment and not the
    // game's values in memory. The default of -1 tells an absent key from a stored 0.
    auto onDisk = [&](const char* key) {
        engine::PrefsStore reader;
        EXPECT_TRUE(reader.open(path).ok);
        return reader.getInt(key, -1);
    };
    std::vector<int32_t> duringFrame;
    // The probe runs in the Draw phase after the game's own steps there, so the tapped purchase is
    // already done but the frame has not ended. Each run overwrites duringFrame, which keeps the
    // values of the last frame drawn with the probe in place.
    const engine::StepId probe = probeAt(engine::Phase::Draw, [&] {
        duringFrame = {PlayerPrefs::GetInt("TotalScore"), PlayerPrefs::GetInt("ShootGun"), onDisk("TotalScore"),
                       onDisk("ShootGun")};
    });
    tap("Canvas/buy");
    // The probe captures locals of this test by reference, so it must be gone before they are, and
    // the checks below must not trigger it.
    rt().phases().remove(probe);
    // In memory at once; on disk still the balance before and no key.
    EXPECT_EQ(duringFrame, (std::vector<int32_t>{0, 1, 5000, -1}));
    EXPECT_EQ(onDisk("TotalScore"), 0);
    EXPECT_EQ(onDisk("ShootGun"), 1);
}

TEST_F(GunShopTest, ViewedGunIsKeptAcrossReentry) {
    // The gun has to be owned, since playbtn, the way to the levels, shows only for an owned gun.
    PlayerPrefs::SetInt("ak47", 1);
    openShop();
    tap("Canvas/akgun");
    tap("Canvas/playbtn");
    ASSERT_EQ(scene(), "Levels");
    tap("Canvas/modeChoice/back");
    ASSERT_EQ(scene(), "GunSelection");
    step();
    // The scene was left and loaded again; the choice survives because Counter is static, and the
    // new shop has to build its view from it.
    EXPECT_EQ(GunSelection::Counter, 4);
    EXPECT_TRUE(shown("Canvas/g4"));
    EXPECT_FALSE(shown("Canvas/g1"));
    EXPECT_TRUE(shown(thumb(4, "Hovar")));
    expectOwnedControls(true, "ak47 again");
}

TEST_F(GunShopTest, WaysOut) {
    struct Way {
        const char* what;
        std::function<void()> act;
        const char* scene;
        int clicks;  // the shop's own ways out click; the engine's scene buttons do not
    };
    const Way ways[] = {
        {"play", [this] { tap("Canvas/playbtn"); }, "Levels", 1},
        {"back", [this] { tap("Canvas/back"); }, "Startmenu", 1},
        {"back key", [this] { holdBack(1); }, "Startmenu", 1},
        {"carousel shop", [this] { tap("Canvas/carousel shop"); }, "GunCarousel", 0},
        {"gun preview", [this] { tap("Canvas/gun preview"); }, "GunPreview", 0},
    };
    for (const Way& way : ways) {
        // Each way leaves the shop, so it is loaded afresh before the next one, and the click
        // count is read only after that.
        openShop();
        const int before = clicks();
        way.act();
        EXPECT_EQ(scene(), way.scene) << way.what;
        EXPECT_EQ(clicks(), before + way.clicks) << way.what;
    }
}

TEST_F(GunShopTest, SceneButtonRefusesAnUnknownSceneWithAnError) {
    openShop();
    // Changes the name on the live button only; the next load of the scene builds the button from
    // its content again.
    object("Canvas/gun preview")->GetComponent<SceneButton>()->scene = "nowhere";
    tap("Canvas/gun preview");
    EXPECT_EQ(scene(), "GunSelection");
    EXPECT_TRUE(logged(engine::LogLevel::Error,
                       "Scene 'nowhere' couldn't be loaded because it is not in the build list"));
}

}  // namespace
