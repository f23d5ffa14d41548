// The boot screen: consent once, 8 s of loading, then the main menu; and the loading helpers.

#include <gtest/gtest.h>

#include <string>

#include "flow/loading_menu.h"
#include "platform/app.h"
#include "platform/prefs.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "screen_fixture.h"

namespace {

constexpr int kFramesPerSecond = 60;  // the fixture's fixed frame time
// That is 480 frames, the unit in which the tests below measure the loading time.
constexpr int kBootFrames = 8 * kFramesPerSecond;

class BootScreenTest : public ScreenTest {
protected:
    static constexpr const char* kPanel = "Canvas/permissionpannel";
    static constexpr const char* kLoading = "Canvas/loadingPanel";

    Slider* bar() { return at("Canvas/loadingPanel/val")->GetComponent<Slider>(); }
    std::string percent() { return at("Canvas/loadingPanel/percent")->GetComponent<Text>()->text; }
};

// The wait covers 960 frames, twice the loading time, and -1 means the menu scene never came.
// Opening the policy page must therefore not start the countdown.
TEST_F(BootScreenTest, FirstRunWaitsForConsentAndThePolicyPageChangesNothing) {
    load("Boot");
    step();
    EXPECT_TRUE(shown(kPanel));
    EXPECT_FALSE(shown(kLoading));

    tap("Canvas/permissionpannel/viewpermissions");
    EXPECT_EQ(lastUrl(), Application::link("privacyPolicy"));
    EXPECT_EQ(framesUntilScene("Startmenu", 2 * kBootFrames), -1);
    EXPECT_TRUE(shown(kPanel));
    EXPECT_FALSE(shown(kLoading));
    // Nothing stored and no ad network started before the consent.
    EXPECT_FALSE(PlayerPrefs::HasKey("permission"));
    EXPECT_FALSE(PlayerPrefs::HasKey("RemoveAds"));
    EXPECT_EQ(rt().world.findByPath("AdsManager"), nullptr);
    EXPECT_FALSE(adNetworks().mobileAdsInitialized());
    EXPECT_TRUE(adNetworks().banners().empty());
}

// The ads initialiser sits under the loading panel; switched on before the consent (a
// rewired scene), it still starts nothing until the player accepts.
TEST_F(BootScreenTest, TheAdsWaitForTheConsentWhereverTheInitialiserSits) {
    load("Boot");
    at(kLoading)->SetActive(true);
    step(2 * kFramesPerSecond);
    EXPECT_FALSE(AdsManager::isInitialized);
    EXPECT_FALSE(adNetworks().mobileAdsInitialized());
    EXPECT_TRUE(adNetworks().banners().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("RemoveAds"));

    at(kLoading)->SetActive(false);  // it would cover the accept button
    tap("Canvas/permissionpannel/acceptpermission");
    EXPECT_EQ(PlayerPrefs::GetInt("permission"), 1);
    step();
    EXPECT_TRUE(AdsManager::isInitialized);
    EXPECT_TRUE(bannerShown(MobileAds::AdPosition::TopLeft));
    EXPECT_FALSE(bottomLeftShown());
}

TEST_F(BootScreenTest, OnlyAStoredOneCountsAsConsent) {
    // The scene is loaded afresh for each value, so every pass starts from the stored number. A
    // plain non-zero test would wrongly accept 2 and -1.
    for (const int stored : {0, 2, -1}) {
        PlayerPrefs::SetInt("permission", stored);
        load("Boot");
        step();
        EXPECT_TRUE(shown(kPanel)) << stored;
        EXPECT_FALSE(shown(kLoading)) << stored;
    }
}

TEST_F(BootScreenTest, AcceptingStoresConsentAtOnceAndLoadsTheMenuEightSecondsLater) {
    load("Boot");
    step();
    tap("Canvas/permissionpannel/acceptpermission");
    // The value is read right after the tap, with no further step, so storing it cannot be left to
    // the end of the loading.
    EXPECT_EQ(PlayerPrefs::GetInt("permission"), 1);
    EXPECT_FALSE(shown(kPanel));
    EXPECT_TRUE(shown(kLoading));
    // The networks start with the loading panel: top banners up, bottom ones down.
    EXPECT_TRUE(AdsManager::isInitialized);
    EXPECT_TRUE(adNetworks().mobileAdsInitialized());
    EXPECT_TRUE(bannerShown(MobileAds::AdPosition::TopLeft));
    EXPECT_TRUE(bannerShown(MobileAds::AdPosition::TopRight));
    EXPECT_FALSE(bottomLeftShown());
    EXPECT_FALSE(bannerShown(MobileAds::AdPosition::BottomRight));

    // Both medium rectangles come up 2 s in.
    step(2 * kFramesPerSecond - 2);
    EXPECT_FALSE(bottomLeftShown());
    step(2);
    EXPECT_TRUE(bottomLeftShown());
    EXPECT_TRUE(bannerShown(MobileAds::AdPosition::BottomRight));

    // The 120 frames already stepped are added to the rest of the wait. If the scene never came,
    // -1 would give 119, far from 480.
    const int frames = 2 * kFramesPerSecond + framesUntilScene("Startmenu", 2 * kBootFrames);
    EXPECT_NEAR(frames, kBootFrames, 1);
}

TEST_F(BootScreenTest, LaterRunSkipsTheConsentAndLeavesEightSecondsAfterStart) {
    PlayerPrefs::SetInt("permission", 1);
    load("Boot");
    // No step has run yet, so the right panel must be up as soon as the scene is loaded.
    EXPECT_FALSE(shown(kPanel));
    EXPECT_TRUE(shown(kLoading));

    // The bar fills over the same 8 s and the label follows it.
    step(kBootFrames / 2);
    EXPECT_NEAR(bar()->value(), 0.5f, 0.01f);
    EXPECT_EQ(percent(), "50%");

    const int frames = kBootFrames / 2 + framesUntilScene("Startmenu", kBootFrames);
    EXPECT_NEAR(frames, kBootFrames, 1);
}

TEST_F(BootScreenTest, PercentageRoundsHalfwayValuesToEven) {
    load("Boot");  // consent pending: nothing moves the bar but us
    struct Case {
        float value;
        const char* shown;
    };
    // Values whose hundredfold is exact in float, so the halfway cases really are halfway.
    const Case cases[] = {
        {0, "0%"},       {1, "100%"},     {0.456f, "46%"}, {0.125f, "12%"},
        {0.375f, "38%"}, {0.625f, "62%"}, {0.875f, "88%"}, {0.5f, "50%"},
    };
    // The halfway cases go both ways: 0.125 gives 12.5 and drops to 12, while 0.375 gives 37.5 and
    // rises to 38. Rounding halves up would show 13% and 63% for 0.125 and 0.625.
    for (const Case& c : cases) {
        bar()->setValue(c.value);
        // The label is refreshed by a frame, not by setValue, so it is read only after a step.
        step();
        EXPECT_EQ(percent(), c.shown) << c.value;
    }
}

TEST_F(BootScreenTest, LoadingHandlerLoadsTheSecondSceneOfTheBuild) {
    load("Boot");
    GameObject* holder = at("LoadingHandler");
    ASSERT_NE(holder, nullptr);
    // The type and its operation are looked up by name in the registry, so a missing registration
    // fails here, before anything is called.
    const ComponentType* type = TypeRegistry::instance().find("LoadingHandler");
    ASSERT_NE(type, nullptr);
    const OpInfo* op = type->op("LoadLevel");
    ASSERT_NE(op, nullptr);
    Component* handler = nullptr;
    // Components are matched by their registered type's address, as the test has no C++ class to
    // ask for.
    for (const auto& c : holder->components()) handler = c->type() == type ? c.get() : handler;
    ASSERT_NE(handler, nullptr);

    op->call(handler, {});
    EXPECT_EQ(scene(), "Boot");  // at the end of the frame
    step();
    EXPECT_EQ(scene(), "Startmenu");
    // Build indices start at 0, so 1 is the second scene.
    EXPECT_EQ(rt().scenes.activeIndex(), 1);
}

// Stands in for the animation module's animator when the build has none registered.
class StandInAnimator : public Component {};

TEST_F(ScreenTest, LoadingOverlayOffersContinueAfterEightSecondsAndStartsTheMenuAnimation) {
    GameObject* menu = make("Menu");
    const ComponentType* animatorType = TypeRegistry::instance().find("Animator");
    if (!animatorType) animatorType = &TypeRegistry::instance().add<StandInAnimator>("Animator");
    Component* animator = rt().world.addComponent(menu, animatorType->instantiate(), animatorType->hooks);
    // It starts disabled so that finding it enabled at the end can only be the work of
    // clickbutton.
    animator->setEnabled(false);

    GameObject* overlay = make("loadingtoMenu");
    GameObject* text = make("ClickText", overlay);
    GameObject* button = make("ClickButton", overlay);
    text->SetActive(false);
    button->SetActive(false);
    // The fields are filled in after AddComponent but before the first step, so the first frame
    // already finds them set.
    auto* lm = overlay->AddComponent<loadingMenu>();
    lm->ClickText = text;
    lm->ClickButton = button;
    lm->loadingtoMenu = overlay;
    lm->Menu = menu;

    // Both objects must be hidden after 478 frames and visible after 481, a window of three frames
    // around the eight seconds.
    step(kBootFrames - 2);
    EXPECT_FALSE(text->activeSelf());
    EXPECT_FALSE(button->activeSelf());
    step(3);
    EXPECT_TRUE(text->activeSelf());
    EXPECT_TRUE(button->activeSelf());

    lm->clickbutton();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(animator->enabled());
}

}  // namespace
