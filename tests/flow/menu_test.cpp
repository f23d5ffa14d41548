// The main menu in the real "Startmenu" scene.

#include <gtest/gtest.h>

#include <string>

#include "flow/menu.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "play/gamecontroller.h"
#include "screen_fixture.h"

namespace {

constexpr const char* kButtons = "Canvas/Menu/buttons";
constexpr const char* kExitPanel = "Canvas/exitPanel";

class MenuTest : public ScreenTest {
protected:
    // The menu as a later run reaches it: consent given, the ad networks running.
    void openMenu() {
        // The consent has to be stored before "Boot" loads, since that scene decides by it whether
        // to start the ad networks.
        PlayerPrefs::SetInt("permission", 1);
        load("Boot");
        load("Startmenu");
        step();  // the menu finds its "Click" object in its first frame
    }
    // For example, button("play") gives "Canvas/Menu/buttons/play".
    std::string button(const char* op) { return std::string(kButtons) + "/" + op; }
};

TEST_F(MenuTest, ArrivingRunsAtNormalSpeedAndForgetsTheModePlayedLast) {
    // A stopped clock and three set flags imitate what a finished level may leave behind. The
    // checks follow the load without a step, so the reset cannot wait for the first frame.
    Time::setTimeScale(0);
    Gamecontroller::fromGreen = Gamecontroller::fromDesert = Gamecontroller::fromSnow = true;
    load("Startmenu");
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Gamecontroller::fromGreen);
    EXPECT_FALSE(Gamecontroller::fromDesert);
    EXPECT_FALSE(Gamecontroller::fromSnow);
    EXPECT_FALSE(shown("Canvas/loadingtoMenu"));
    ASSERT_NE(Menu::Instance(), nullptr);
    EXPECT_EQ(Menu::Instance()->gameObject(), at("Canvas"));
    EXPECT_TRUE(shown(kButtons));
    EXPECT_FALSE(shown(kExitPanel));
}

TEST_F(MenuTest, ArrivingFromTheBootScreenTakesTheBottomBannersAway) {
    PlayerPrefs::SetInt("permission", 1);
    load("Boot");
    // The limit of 600 frames leaves room beyond the 480 of the boot screen, and requiring more
    // than 0 also rejects the -1 of a scene that never came.
    ASSERT_GT(framesUntilScene("Startmenu", 600), 0);
    EXPECT_FALSE(bottomLeftShown());
    EXPECT_FALSE(bannerShown(MobileAds::AdPosition::BottomRight));
    EXPECT_TRUE(bannerShown(MobileAds::AdPosition::TopLeft));
    EXPECT_TRUE(bannerShown(MobileAds::AdPosition::TopRight));
}

TEST_F(MenuTest, BackKeyHeldAsksEveryFrameAndNeverQuits) {
    openMenu();
    rt().input.setKey(KeyCode::Escape, true);
    for (int frame = 1; frame <= 3; ++frame) {
        step();
        // The click count equals the frame number: a held key counts again in every frame, not
        // just when it goes down.
        EXPECT_EQ(clicks(), frame);
        EXPECT_TRUE(shown(kExitPanel));
        EXPECT_FALSE(shown(kButtons));
    }
    EXPECT_FALSE(bottomLeftShown());  // no banner on this path
    rt().input.setKey(KeyCode::Escape, false);
    // The panel must outlast the key by half a second of frames, so releasing it neither closes
    // the panel nor quits.
    step(30);
    EXPECT_TRUE(shown(kExitPanel));
    EXPECT_FALSE(rt().quitRequested());
    EXPECT_EQ(scene(), "Startmenu");
}

TEST_F(MenuTest, ExitShowsThePanelOneFrameLaterAndNoTakesItAway) {
    openMenu();
    tap(button("exited"));
    EXPECT_TRUE(bottomLeftShown());
    EXPECT_FALSE(shown(kButtons));
    // For this one frame neither the buttons nor the panel is visible; the banner is already up.
    EXPECT_FALSE(shown(kExitPanel));
    step();
    EXPECT_TRUE(shown(kExitPanel));

    tap("Canvas/exitPanel/no");
    EXPECT_TRUE(shown(kButtons));
    EXPECT_FALSE(shown(kExitPanel));
    EXPECT_FALSE(bottomLeftShown());
    // One click comes from the exit button and one from "no".
    EXPECT_EQ(clicks(), 2);
    EXPECT_FALSE(rt().quitRequested());
}

TEST_F(MenuTest, YesQuits) {
    openMenu();
    tap(button("exited"));
    // The panel appears a frame after the exit button, so "yes" cannot be tapped before this step.
    step();
    tap("Canvas/exitPanel/yes");
    EXPECT_TRUE(rt().quitRequested());
    EXPECT_EQ(clicks(), 2);
}

TEST_F(MenuTest, PageButtonsOpenTheirAddresses) {
    struct Case {
        const char* op;
        std::string url;
        int clicks;  // the sibling-game links are plain links, without the menu's click
    };
    const Case cases[] = {
        // The store page names the identifier of the running app.
        {"rate", Application::link("storeBase") + "org.example.commando", 1},
        {"more", Application::link("developerPage"), 1},
        {"PP", Application::link("privacyPolicy"), 1},
        {"RateSiblingGameOne", Application::link("siblingGameOne"), 0},
        {"RateSiblingGameTwo", Application::link("siblingGameTwo"), 0},
    };
    openMenu();
    for (const Case& c : cases) {
        // An empty expected address could match a URL that was never opened, so it stops the test
        // first.
        ASSERT_FALSE(c.url.empty()) << c.op;
        // The counter runs on from case to case, so each case compares the difference and not the
        // total.
        const int before = clicks();
        tap(button(c.op));
        EXPECT_EQ(lastUrl(), c.url) << c.op;
        EXPECT_EQ(clicks() - before, c.clicks) << c.op;
    }
    EXPECT_EQ(scene(), "Startmenu");
}

TEST_F(MenuTest, SceneButtonsRequestTheirScenes) {
    struct Case {
        const char* op;
        const char* scene;
        int clicks;
    };
    const Case cases[] = {{"play", "GunSelection", 1}, {"Maps", "Levels", 0}, {"weapons", "GunSelection", 0}};
    for (const Case& c : cases) {
        // The menu is opened again for each case because the previous tap has left for another
        // scene.
        openMenu();
        const int before = clicks();
        tap(button(c.op));
        EXPECT_EQ(scene(), c.scene) << c.op;
        // Only "play" makes the click sound count; "Maps" and "weapons" change the scene without
        // it.
        EXPECT_EQ(clicks() - before, c.clicks) << c.op;
    }
}

}  // namespace
