// Gun_Selection, the carousel shop, in the real "GunCarousel" scene and on hand-built
// objects whose lists do not match.

#include "shop/gun_carousel.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "levels/screen_fixture.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "shop/gun_prices.h"
#include "shop/gun_selection.h"

namespace {

// Opens the carousel shop, presses its controls and checks three results: the objects on screen,
// the values in PlayerPrefs and the static Counter. Scene tests store a balance or owned guns
// first, load the scene, then tap controls by their path under Canvas. List tests build a bare
// carousel instead, so the numbers of guns, prices and panels can differ, and call its methods
// directly. Counter and the listener's volume outlive a scene, so the fixture puts them back
// between tests. The last test loads the other gun shop too and compares prices.
constexpr int kGuns = 5;
// A reference to an array of exactly kGuns elements, so a price table of another length does not
// compile.
constexpr const int32_t (&kPrices)[kGuns] = shop::kGunPrices;  // as the scene sets them

std::string gunPath(int k) { return "Canvas/guns/gun" + std::to_string(k); }
std::string specPath(int k) { return "Canvas/gunsSpecs/panel" + std::to_string(k); }

class CarouselTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Counter is static and keeps what the last test left. It is reset at both ends, so
        // neither an earlier test nor a later one sees a changed value.
        Gun_Selection::Counter = 1;
    }
    void TearDown() override {
        Gun_Selection::Counter = 1;
        // The music test ends on a muted listener, and the volume is shared by the whole process.
        AudioListener::setVolume(1);
        ScreenTest::TearDown();
    }
    // Preferences the shop should find on opening must be set before this call. Calling it again
    // in a loop loads the scene anew.
    void openCarousel() {
        load("GunCarousel");
        step();
    }
    Gun_Selection* carousel() { return object("Gun_Selection")->GetComponent<Gun_Selection>(); }
    std::string priceText() { return object("Canvas/pricetext")->GetComponent<Text>()->text; }
    // Only gun k's display and panel show (or no display at all while a dialogue is up).
    void expectViewing(int k, bool displayShown = true) {
        for (int n = 0; n < kGuns; ++n) {
            EXPECT_EQ(shown(gunPath(n)), displayShown && n == k) << "gun " << n << " viewing " << k;
            EXPECT_EQ(shown(specPath(n)), n == k) << "panel " << n << " viewing " << k;
        }
    }
    // Next and buy exclude each other here, and the price label goes with buy. A gun without a
    // usable price shows none of the three, so the list tests check those controls one by one.
    void expectBuyable(bool buyable, const std::string& what) {
        EXPECT_EQ(shown("Canvas/nextBtn"), !buyable) << what;
        EXPECT_EQ(shown("Canvas/buybtn"), buyable) << what;
        EXPECT_EQ(shown("Canvas/gunprice"), buyable) << what;
    }
    // Taps by object path, so a nested control such as "success/ok" works as well.
    void word(const char* w) { tap(std::string("Canvas/") + w); }
};

TEST_F(CarouselTest, OpensOnTheFreeGunWithTheBalance) {
    PlayerPrefs::SetInt("TotalScore", 777);
    // Starts from a stopped clock, so the 1.0 below can only come from opening the shop.
    Time::setTimeScale(0);
    openCarousel();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    expectViewing(0);
    expectBuyable(false, "gun 0");
    EXPECT_EQ(priceText(), "0");
    EXPECT_EQ(object("Canvas/total_cash")->GetComponent<Text>()->text, "777");
    EXPECT_TRUE(shown("Canvas/coinsCaption"));
    EXPECT_EQ(object("Canvas/coinsCaption")->GetComponent<Text>()->text, "Coins:");
    EXPECT_FALSE(shown("Canvas/noCashDialogue"));
    EXPECT_FALSE(shown("Canvas/success"));
}

TEST_F(CarouselTest, MusicKeyMutesTheListener) {
    const struct {
        int32_t music;
        // Zero gives full volume. Each other value tried mutes, the negative one included, so the
        // key is not compared with 1.
        float volume;
    } cases[] = {{0, 1}, {1, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        // Half volume is neither expected result, so a shop that left the volume alone would fail
        // in all four cases.
        AudioListener::setVolume(0.5f);
        PlayerPrefs::SetInt("music", c.music);
        openCarousel();
        EXPECT_EQ(AudioListener::volume(), c.volume) << "music " << c.music;
    }
}

TEST_F(CarouselTest, LeftAndRightWrapAround) {
    openCarousel();
    // Drops what opening logged, so the index looked for below comes from the press.
    rt().log.take();
    word("left");
    expectViewing(kGuns - 1);
    EXPECT_EQ(priceText(), std::to_string(kPrices[kGuns - 1]));
    expectBuyable(true, "last gun");
    EXPECT_TRUE(logged(engine::LogLevel::Info, std::to_string(kGuns - 1)));

    word("right");
    expectViewing(0);
    expectBuyable(false, "gun 0");
    // Starts at gun 0 and presses right four times to reach gun 4. The press after the loop wraps
    // back to 0.
    for (int k = 1; k < kGuns; ++k) {
        word("right");
        expectViewing(k);
        EXPECT_EQ(priceText(), std::to_string(kPrices[k]));
    }
    word("right");
    expectViewing(0);
}

// The gun is an index from 0 and also the number of presses on right needed to reach it. The
// balance is stored before the shop opens, and bought is the expected outcome.
struct UnlockCase {
    const char* name;
    int gun;
    int32_t balance;
    bool bought;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class CarouselUnlockTest : public CarouselTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(CarouselUnlockTest, BuysAtThePriceAndRefusesOneCoinShort) {
    const UnlockCase& c = GetParam();
    PlayerPrefs::SetInt("TotalScore", c.balance);
    openCarousel();
    for (int k = 0; k < c.gun; ++k) word("right");
    word("buybtn");

    const std::string key = "gun" + std::to_string(c.gun);
    // With 20000 coins gun 4 leaves 20000 - 20000 = 0. With 19999 the balance stays 19999.
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), c.bought ? c.balance - kPrices[c.gun] : c.balance);
    // Asks for the key itself, not its value: a refused purchase must not even write a 0.
    EXPECT_EQ(PlayerPrefs::HasKey(key), c.bought);
    EXPECT_EQ(shown("Canvas/success"), c.bought);
    EXPECT_EQ(shown("Canvas/noCashDialogue"), !c.bought);
    // Either dialogue hides the gun.
    expectViewing(c.gun, false);
    if (c.bought) {
        EXPECT_EQ(PlayerPrefs::GetInt(key), 1);
        EXPECT_EQ(priceText(), "UnLocked");
        expectBuyable(false, "bought");
        word("success/ok");
    } else {
        expectBuyable(true, "not bought");
        word("noCashDialogue/noCashHide");
    }
    EXPECT_FALSE(shown("Canvas/success"));
    EXPECT_FALSE(shown("Canvas/noCashDialogue"));
    // Closing either dialogue brings back the display of the same gun, so the viewed index
    // survives the purchase attempt.
    expectViewing(c.gun);
}

// The pairs at the price and one coin below pin the comparison from both sides. The names become
// part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, CarouselUnlockTest,
                         ::testing::Values(UnlockCase{"AtThePrice", 1, 5000, true},
                                           UnlockCase{"OneShort", 1, 4999, false},
                                           UnlockCase{"LastGunAtThePrice", 4, 20000, true},
                                           UnlockCase{"LastGunOneShort", 4, 19999, false},
                                           UnlockCase{"LargestBalance", 3, INT32_MAX, true},
                                           UnlockCase{"NegativeBalance", 2, -5, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CarouselTest, OwnedGunCanBeTakenIntoTheLevels) {
    PlayerPrefs::SetInt("gun2", 1);
    PlayerPrefs::SetInt("TotalScore", 100000);
    openCarousel();
    word("right");
    expectBuyable(true, "gun 1");
    word("right");
    expectBuyable(false, "gun 2 owned");
    // Buying an owned gun again changes nothing.
    carousel()->UnLock_Gun();
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 100000);
    EXPECT_FALSE(shown("Canvas/success"));

    word("nextBtn");
    // The preference takes the index from 0, while Counter gets one more: gun 2 gives 2 and 3.
    EXPECT_EQ(PlayerPrefs::GetInt("vehicle"), 2);
    EXPECT_EQ(Gun_Selection::Counter, 3);  // the level starts with weapon 4
    EXPECT_EQ(scene(), "Levels");
}

TEST_F(CarouselTest, BackHidesTheGunsAndLeadsToTheMenu) {
    openCarousel();
    carousel()->Button_Click("back");
    // Checked before the step, since after it the scene is the menu and the guns' paths no longer
    // apply.
    for (int k = 0; k < kGuns; ++k) EXPECT_FALSE(shown(gunPath(k)));
    step();
    EXPECT_EQ(scene(), "Startmenu");
}

TEST_F(CarouselTest, UnknownWordDoesNothing) {
    openCarousel();
    // Moves off gun 0 first, so a word that wrongly reset the view would show.
    word("right");
    // Words are matched by case, and the name of the next button is not a word: it neither stores
    // a vehicle nor leaves the scene.
    for (const char* w : {"", "Left", "up", "nextBtn"}) carousel()->Button_Click(w);
    step();
    EXPECT_EQ(scene(), "GunCarousel");
    expectViewing(1);
    EXPECT_EQ(Gun_Selection::Counter, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("vehicle"));
}

// Lists of unequal length and prices that are no prices, on a hand-built carousel.
class CarouselListsTest : public CarouselTest {
protected:
    // Call it once per test: the display and panel lists are appended to, so a second call would
    // mix old objects with new ones.
    void build(int guns, std::vector<int32_t> prices, int specs) {
        auto* root = make("Carousel");
        for (int k = 0; k < guns; ++k) displays_.push_back(make("gun" + std::to_string(k), root));
        for (int k = 0; k < specs; ++k) specs_.push_back(make("panel" + std::to_string(k), root));
        auto* next = make("next", root);
        auto* buy = make("buy", root);
        auto* price = make("price", root);
        auto* noCash = make("noCash", root);
        auto* done = make("done", root);
        auto* text = make("pricetext", root)->AddComponent<Text>();
        // Fields first, then the component: Awake runs as it is added.
        auto* host = make("Gun_Selection");
        // Switched off before the component is added, so Awake waits until the host is switched on
        // below, with the lists and references filled in.
        host->SetActive(false);
        carousel_ = host->AddComponent<Gun_Selection>();
        for (auto* d : displays_) carousel_->guns.push_back(d);
        for (auto* s : specs_) carousel_->gunsSpecs.push_back(s);
        carousel_->gun_prices = std::move(prices);
        carousel_->nextBtn = next->AddComponent<Button>();
        carousel_->buybtn = buy;
        carousel_->gunprice = price;
        carousel_->noCashDialogue = noCash;
        carousel_->success = done;
        carousel_->pricetext = text;
        // Both dialogues start hidden, so one seen later was opened by the call under test.
        noCash->SetActive(false);
        done->SetActive(false);
        host->SetActive(true);
        step();
    }
    std::string price() { return carousel_->pricetext->text; }
    Gun_Selection* carousel_ = nullptr;
    std::vector<GameObject*> displays_, specs_;
};

TEST_F(CarouselListsTest, NegativeOrMissingPriceIsNotBuyable) {
    // Gun 1 has a negative price, gun 2 none at all; a naive purchase would raise the
    // balance past the largest integer.
    build(3, {0, -100}, 1);
    PlayerPrefs::SetInt("TotalScore", INT32_MAX);
    for (int k = 1; k <= 2; ++k) {
        carousel_->Button_Click("right");
        EXPECT_TRUE(displays_[static_cast<std::size_t>(k)]->activeSelf()) << k;
        // Empty rather than "0", because 0 is a real price and is what the free gun shows.
        EXPECT_EQ(price(), "") << k;
        EXPECT_FALSE(carousel_->nextBtn->gameObject()->activeSelf()) << k;
        EXPECT_FALSE(carousel_->buybtn->activeSelf()) << k;
        EXPECT_FALSE(carousel_->gunprice->activeSelf()) << k;
        // Emptied on each turn, so the warning checked below belongs to this gun's purchase
        // attempt.
        rt().log.take();
        carousel_->UnLock_Gun();
        step();
        EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), INT32_MAX) << k;
        EXPECT_FALSE(PlayerPrefs::HasKey("gun" + std::to_string(k))) << k;
        EXPECT_FALSE(carousel_->success->activeSelf()) << k;
        EXPECT_FALSE(carousel_->noCashDialogue->activeSelf()) << k;
        EXPECT_TRUE(logged(engine::LogLevel::Warning, "gun " + std::to_string(k) + " has no price and cannot be bought"));
    }
    // The third press wraps from gun 2 to gun 0, the one gun that has a panel here.
    carousel_->Button_Click("right");  // back to gun 0
    EXPECT_TRUE(displays_[0]->activeSelf());
    EXPECT_TRUE(specs_[0]->activeSelf());
}

TEST_F(CarouselListsTest, FreeGunIsNeverBought) {
    // Gun 0 gets a price of 500 that the 1000 coins would cover, so the refusal must come from its
    // index and not from its price or the balance.
    build(2, {500, 100}, 2);
    PlayerPrefs::SetInt("TotalScore", 1000);
    carousel_->UnLock_Gun();
    step();
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 1000);
    EXPECT_FALSE(PlayerPrefs::HasKey("gun0"));
    EXPECT_TRUE(carousel_->nextBtn->gameObject()->activeSelf());
}

TEST_F(CarouselListsTest, ShorterListsReadAsAbsent) {
    // More prices than guns: the carousel wraps over the guns it has; no information panels at all.
    build(2, {0, 300, 900, 1200}, 0);
    // Left from gun 0 lands on gun 1 and shows 300. A wrap over the four prices would land on
    // index 3 and show 1200.
    carousel_->Button_Click("left");
    EXPECT_TRUE(displays_[1]->activeSelf());
    EXPECT_EQ(price(), "300");
    carousel_->Button_Click("left");
    EXPECT_TRUE(displays_[0]->activeSelf());
    EXPECT_EQ(price(), "0");
}

TEST_F(CarouselListsTest, NoGunsAtAll) {
    build(0, {}, 0);
    // With no guns there is no index to wrap to, so these calls must return without touching a
    // list element.
    carousel_->Button_Click("left");
    carousel_->Button_Click("right");
    carousel_->Button_Click("ok");
    carousel_->UnLock_Gun();
    EXPECT_TRUE(carousel_->nextBtn->gameObject()->activeSelf());  // gun 0 counts as owned
    EXPECT_EQ(price(), "");
}

// Each gun costs the same in both shops: what the carousel asks for buys it in the gun shop
// to the last coin, and its price tag there says so.
TEST_F(CarouselTest, BothShopsSellEachGunForOnePrice) {
    openCarousel();
    const std::vector<int32_t> carouselPrices = carousel()->gun_prices;
    ASSERT_EQ(carouselPrices.size(), static_cast<std::size_t>(kGuns));
    EXPECT_EQ(carouselPrices[0], 0);
    const char* const buttons[] = {"pistol", "shotgun", "mpgun", "akgun", "mgun"};
    // Runs parallel to the buttons and is indexed by the carousel's gun number. The loop starts at
    // 1, so entry 0 is not used.
    const char* const keys[] = {"", "ShootGun", "mp5", "ak47", "m4"};
    for (int k = 1; k < kGuns; ++k) {
        const int32_t price = carouselPrices[static_cast<std::size_t>(k)];
        // For a price of 5000 the first turn has 4999 and must leave it alone, and the second has
        // 5000 and must end at 0.
        for (const int32_t balance : {price - 1, price}) {
            // Cleared before the load, so the shop opens with the gun not owned.
            PlayerPrefs::SetInt(keys[k], 0);
            PlayerPrefs::SetInt("TotalScore", balance);
            load("GunSelection");
            step();
            // The other shop numbers its tags from 1, so index 1 reads
            // "Canvas/shotgun/g2rate/Caption".
            const std::string tag = "Canvas/" + std::string(buttons[k]) + "/g" + std::to_string(k + 1) + "rate/Caption";
            EXPECT_EQ(object(tag)->GetComponent<Text>()->text, std::to_string(price)) << buttons[k];
            tap("Canvas/" + std::string(buttons[k]));
            step();
            tap("Canvas/buy");
            step();
            const bool bought = balance == price;
            EXPECT_EQ(PlayerPrefs::GetInt(keys[k]), bought ? 1 : 0) << buttons[k] << " with " << balance;
            EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), bought ? 0 : balance) << buttons[k] << " with " << balance;
        }
    }
    // The taps moved the other shop's own static Counter, which this fixture's TearDown does not
    // reset.
    GunSelection::Counter = 1;
}

}  // namespace
