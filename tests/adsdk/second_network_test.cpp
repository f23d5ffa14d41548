// The second simulated network: start-up, placements, readiness and show results.

#include <gtest/gtest.h>

#include <optional>

#include "platform/ads.h"
#include "sdk_fixture.h"

namespace {

using VideoAds::ShowResult;

using SecondNetworkTest = SdkTest;

// Drives the second network from start-up through filling, showing and refilling its placements.
// Nothing is available until Initialize succeeds; from then on a known placement has content, but
// it is ready only after its latency and a successful fill. Show reports through a callback on a
// later frame, even when it fails. Tests that change cfg call apply() first, which also lets
// Initialize take effect again.
TEST_F(SecondNetworkTest, UnsupportedPlatformNeverStarts) {
    cfg.videoSupported = false;
    apply();
    EXPECT_FALSE(VideoAds::isSupported());
    VideoAds::Initialize("1234", false);
    step(frames(2));
    EXPECT_FALSE(VideoAds::isInitialized());
    EXPECT_FALSE(VideoAds::GetPlacementContent("video"));
    EXPECT_FALSE(VideoAds::IsReady("video"));
}

TEST_F(SecondNetworkTest, PlacementFillsAfterStartUpAndAgainAfterEachShow) {
    EXPECT_FALSE(VideoAds::GetPlacementContent("video")) << "nothing before start-up";
    VideoAds::Initialize("1234", true);
    // The second call changes nothing: both the game id and the test mode stay those of the first.
    VideoAds::Initialize("5678", false);  // runs already
    EXPECT_TRUE(VideoAds::isInitialized());
    EXPECT_EQ(ads().gameId(), "1234");
    EXPECT_TRUE(ads().testMode());
    EXPECT_FALSE(VideoAds::GetPlacementContent("nope"));

    const VideoAds::PlacementContent content = VideoAds::GetPlacementContent("video");
    ASSERT_TRUE(content);
    // Showable comes from the configuration and ready from the fill, so content can be showable
    // before there is an ad to show.
    EXPECT_TRUE(content.isShowable());
    EXPECT_FALSE(VideoAds::IsReady("video"));
    step(frames(1));
    EXPECT_TRUE(VideoAds::IsReady("video"));

    std::optional<ShowResult> result;
    // The callback writes to result by reference, so result must outlive the show.
    content.Show([&](ShowResult r) { result = r; });
    EXPECT_FALSE(result) << "the result never comes inside the call";
    ASSERT_TRUE(ads().overlay());
    EXPECT_EQ(ads().overlay()->kind, adsdk::Overlay::Kind::Placement);
    EXPECT_EQ(ads().overlay()->id, "video");
    EXPECT_FALSE(VideoAds::IsReady("video"));
    // The ad runs 2 s: no result after 119 frames, Finished on the 120th.
    step(frames(2) - 1);
    EXPECT_FALSE(result);
    step();
    EXPECT_EQ(result, ShowResult::Finished);
    EXPECT_FALSE(ads().overlay());
    step(frames(1));
    EXPECT_TRUE(VideoAds::IsReady("video"));
}

TEST_F(SecondNetworkTest, ShowResults) {
    struct Case {
        const char* name;
        bool showable;
        double skipRate;
        bool waitForFill;
        bool busy;  // another full-screen ad is on screen
        ShowResult expected;
    };
    const Case cases[] = {
        {"watched", true, 0, true, false, ShowResult::Finished},
        {"skipped", true, 1, true, false, ShowResult::Skipped},
        {"not ready", true, 0, false, false, ShowResult::Failed},
        {"not showable", false, 0, true, false, ShowResult::Failed},
        {"screen busy", true, 0, true, true, ShowResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are written in every round, so nothing carries over from the case before.
        cfg.placements["video"].showable = c.showable;
        cfg.placements["video"].skipRate = c.skipRate;
        apply();
        VideoAds::Initialize("1234", false);
        if (c.waitForFill) step(frames(1));
        // Showing the other placement first occupies the screen, so the show under test fails
        // although its own ad is ready.
        if (c.busy) VideoAds::GetPlacementContent("rewardedVideo").Show();

        std::optional<ShowResult> result;
        VideoAds::GetPlacementContent("video").Show([&](ShowResult r) { result = r; });
        EXPECT_FALSE(result);
        // 120 frames cover a whole ad. In "not ready" the fill is due halfway through, yet the
        // result is still Failed: a show does not wait for an ad.
        step(frames(2));
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(SecondNetworkTest, PlacementWithoutFillStaysUnready) {
    cfg.placements["video"].fillRate = 0;
    apply();
    VideoAds::Initialize("1234", false);
    // Ten times the latency, so a later retry that filled would be noticed. The other placement
    // fills as usual.
    step(frames(10));
    EXPECT_TRUE(VideoAds::GetPlacementContent("video"));
    EXPECT_FALSE(VideoAds::IsReady("video"));
    EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
}

}  // namespace
