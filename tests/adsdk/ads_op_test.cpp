// The automation `ads` op reports both networks and what is on screen.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "platform/ads.h"
#include "sdk_fixture.h"

namespace {

using nlohmann::json;
using namespace MobileAds;

using AdsOpTest = SdkTest;

// Two clocks matter here. One second of stepping completes every load, and the half second after
// Show leaves the interstitial partly played when the report is taken.
TEST_F(AdsOpTest, ReportsBannersLoadsShowsAndTheSecondNetwork) {
    cfg.testIds = {{"topBannerLeft", "test-banner"}};
    // The networks run on what configure was given, so an edit to cfg counts only after apply,
    // which restarts them. It therefore comes before Initialize and before any ad exists.
    apply();
    Initialize("app-1");
    const BannerView top = BannerView::Create("test-banner", AdSize::Banner, AdPosition::TopLeft);
    const BannerView bottom = BannerView::Create("real-looking", AdSize::MediumRectangle, AdPosition::BottomRight);
    top.LoadAd(AdRequest{});
    bottom.LoadAd(AdRequest{});
    bottom.Hide();
    const InterstitialAd inter = InterstitialAd::Create("unit-i");
    inter.LoadAd(AdRequest{});
    RewardedVideoAd::Instance().LoadAd(AdRequest{}, "unit-r");
    VideoAds::Initialize("1234", false);
    // 60 frames cover the slowest latency in the fixture, 1 s, so all the ads requested above are
    // loaded by now.
    step(frames(1));
    inter.Show();
    step(frames(0.5));

    Automation automation(rt());
    const json a = json::parse(automation.handleLine(R"({"op":"ads"})"));
    ASSERT_TRUE(a["ok"].get<bool>()) << a;

    const json& first = a["mobileAds"];
    EXPECT_EQ(first["initialized"], true);
    EXPECT_EQ(first["appId"], "app-1");
    ASSERT_EQ(first["banners"].size(), 2u);
    // The first banner is compared as a whole object, so an extra or missing key in the report
    // fails as well as a wrong value.
    EXPECT_EQ(first["banners"][0],
              json({{"unit", "test-banner"}, {"testId", true}, {"size", "320x50"}, {"position", "topLeft"},
                    {"state", "loaded"}, {"loaded", true}, {"shown", true}, {"destroyed", false},
                    {"onScreen", true}, {"requests", 1}, {"rect", {0, 0, 320, 50}}}));
    EXPECT_EQ(first["banners"][1]["size"], "300x250");
    EXPECT_EQ(first["banners"][1]["shown"], false);
    EXPECT_EQ(first["banners"][1]["onScreen"], false);
    // The hidden banner has loaded but takes no space, hence a null rectangle instead of an empty
    // one.
    EXPECT_TRUE(first["banners"][1]["rect"].is_null());
    EXPECT_EQ(first["banners"][1]["testId"], false);
    EXPECT_EQ(first["interstitials"]["created"], 1);
    EXPECT_EQ(first["interstitials"]["requests"], 1);
    EXPECT_EQ(first["interstitials"]["shows"], 1);
    EXPECT_EQ(first["interstitials"]["latest"]["state"], "shown");
    EXPECT_EQ(first["rewarded"]["state"], "loaded");
    EXPECT_EQ(first["rewarded"]["unit"], "unit-r");

    EXPECT_EQ(a["videoAds"]["initialized"], true);
    EXPECT_EQ(a["videoAds"]["gameId"], "1234");
    ASSERT_EQ(a["videoAds"]["placements"].size(), 2u);
    EXPECT_EQ(a["videoAds"]["placements"][1]["id"], "video");
    EXPECT_EQ(a["videoAds"]["placements"][1]["ready"], true);

    // The fixture gives interstitials 2 s, and 0.5 s has been stepped since Show, which leaves
    // 1.5.
    EXPECT_EQ(a["overlay"], json({{"kind", "interstitial"}, {"id", "unit-i"}, {"remaining", 1.5}}));
}

}  // namespace
