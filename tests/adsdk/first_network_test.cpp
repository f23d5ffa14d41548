// The first simulated network: banners, interstitials and the shared rewarded video.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/subsystems.h"
#include "platform/ads.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/time.h"
#include "sdk_fixture.h"

namespace {

using adsdk::LoadState;
using namespace MobileAds;

using FirstNetworkTest = SdkTest;

// Drives the first network through the same handle classes the game uses and checks the result in
// the AdNetworks state behind them. Calls such as Show and Destroy take effect at once, while load
// results and rewarded-video events arrive only as frames are stepped. Tests that change cfg call
// apply() before creating anything, because a restart cuts off earlier handles. Many checks step
// to one frame short of a limit and then one more, which pins the exact frame of a change.
// Banners, interstitials and the rewarded video are covered in turn, then event order and the
// lifetime of handles.
TEST_F(FirstNetworkTest, BannerLoadsAfterItsLatencyInUnscaledTimeAndIsShownHiddenAndDestroyed) {
    Time::setTimeScale(0);  // a paused game still gets its banners
    const BannerView b = BannerView::Create("unit-b", AdSize::MediumRectangle, AdPosition::BottomRight);
    const adsdk::BannerState& s = ads().banners().at(0);
    EXPECT_EQ(s.unitId, "unit-b");
    EXPECT_EQ(s.size, AdSize::MediumRectangle);
    EXPECT_EQ(s.position, AdPosition::BottomRight);
    EXPECT_TRUE(s.shown);  // a new view is visible, and appears once it has an ad
    EXPECT_FALSE(s.onScreen());

    b.LoadAd(AdRequest{});
    // Latency is 0.5 s, or 30 frames. After 29 the banner is still loading and the 30th delivers
    // it, although the time scale is 0.
    step(frames(0.5) - 1);
    EXPECT_EQ(ads().banners()[0].state, LoadState::Loading);
    step();
    EXPECT_EQ(ads().banners()[0].state, LoadState::Loaded);
    EXPECT_TRUE(ads().banners()[0].onScreen());

    b.Hide();
    EXPECT_FALSE(ads().banners()[0].onScreen());
    b.Show();
    EXPECT_TRUE(ads().banners()[0].onScreen());

    // Destroy is final: the later Show and LoadAd change nothing, and the request count stays at
    // 1.
    b.Destroy();
    b.Show();
    b.LoadAd(AdRequest{});
    step(frames(1));
    EXPECT_TRUE(ads().banners()[0].destroyed);
    EXPECT_FALSE(ads().banners()[0].onScreen());
    EXPECT_EQ(ads().banners()[0].requests, 1);
}

TEST_F(FirstNetworkTest, LoadsWithoutAnAdFail) {
    cfg.banner.fillRate = 0;
    apply();
    BannerView::Create("unit-b", AdSize::Banner, AdPosition::TopLeft).LoadAd(AdRequest{});
    const InterstitialAd noUnit = InterstitialAd::Create("");
    noUnit.LoadAd(AdRequest{});
    // The interstitial fails after one frame despite its 1 s latency, while the banner with no
    // fill has to wait out its 0.5 s below.
    step();  // an empty unit id is refused at once
    EXPECT_EQ(ads().interstitials()[0].state, LoadState::Failed);
    step(frames(0.5));
    EXPECT_EQ(ads().banners()[0].state, LoadState::Failed);
    EXPECT_FALSE(ads().banners()[0].onScreen());
}

TEST_F(FirstNetworkTest, InterstitialIsShownOnceAsAnOverlayThatClosesAfterItsDuration) {
    const InterstitialAd first = InterstitialAd::Create("unit-i");
    const InterstitialAd second = InterstitialAd::Create("unit-i");
    first.Show();  // not loaded: nothing
    EXPECT_FALSE(ads().overlay());

    first.LoadAd(AdRequest{});
    second.LoadAd(AdRequest{});
    // A load during a load is dropped and not counted, so three calls give two requests.
    first.LoadAd(AdRequest{});  // already loading
    EXPECT_FALSE(first.IsLoaded());
    step(frames(1));
    ASSERT_TRUE(first.IsLoaded());
    ASSERT_TRUE(second.IsLoaded());
    EXPECT_EQ(ads().interstitialRequests(), 2);

    first.Show();
    ASSERT_TRUE(ads().overlay());
    EXPECT_EQ(ads().overlay()->kind, adsdk::Overlay::Kind::Interstitial);
    EXPECT_EQ(ads().overlay()->id, "unit-i");
    EXPECT_FALSE(first.IsLoaded());  // used up
    // A shown interstitial cannot be loaded again, so its state stays Shown and another ad needs a
    // new object.
    first.LoadAd(AdRequest{});
    EXPECT_EQ(ads().interstitials()[0].state, LoadState::Shown);

    // A refused show keeps the ad loaded for later. Only this one is counted as refused; the Show
    // before loading was not.
    second.Show();  // something is on screen already
    EXPECT_EQ(ads().refusedShows(), 1);
    EXPECT_TRUE(second.IsLoaded());

    // 119 of the 120 frames leave the overlay up and the next one closes it, which frees the
    // screen for the second ad.
    step(frames(2) - 1);
    EXPECT_TRUE(ads().overlay());
    step();
    EXPECT_FALSE(ads().overlay());
    second.Show();
    EXPECT_TRUE(ads().overlay());
    EXPECT_EQ(ads().interstitialShows(), 2);
}

// Records every rewarded-video event as text.
struct EventLog {
    std::vector<std::string> events;

    // The handlers keep a pointer to this log, so it must stay alive and in place while events can
    // still arrive.
    void subscribe(const RewardedVideoAd& v) {
        // Builds a handler that ignores its arguments and records a fixed word. It stores only the
        // pointer, so pass string literals.
        auto note = [this](const char* what) {
            return [this, what](const RewardedVideoAd&, const AdEventArgs&) { events.push_back(what); };
        };
        v.AddLoadedHandler(note("loaded"));
        v.AddFailedToLoadHandler([this](const RewardedVideoAd&, const AdFailedToLoadEventArgs& a) {
            events.push_back("failed: " + a.message);
        });
        v.AddOpeningHandler(note("opening"));
        v.AddStartedHandler(note("started"));
        v.AddRewardedHandler([this](const RewardedVideoAd&, const Reward& r) {
            events.push_back("rewarded " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
        });
        v.AddClosedHandler(note("closed"));
        v.AddLeavingApplicationHandler(note("leaving"));
    }
    // Returns the events since the last call and empties the log, so each check sees only its own
    // stretch of frames.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(FirstNetworkTest, RewardedVideoSendsItsEventsAtTheStartOfLaterFrames) {
    struct Case {
        double leaveRate;
        Events firstHalf, secondHalf;  // of the show, after opening and started
    };
    // A leave rate of 0 or 1 removes the chance: the leaving event is certain to be absent or
    // certain to come, in the first half of the show.
    const Case cases[] = {
        {0, {}, {"rewarded 10 coins", "closed"}},
        {1, {"leaving"}, {"rewarded 10 coins", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaveRate);
        cfg.rewarded.leaveRate = c.leaveRate;
        apply();
        const RewardedVideoAd video = RewardedVideoAd::Instance();
        EventLog log;
        log.subscribe(video);

        video.LoadAd(AdRequest{}, "unit-r");
        step(frames(1) - 1);
        EXPECT_EQ(log.take(), Events{});
        step();
        EXPECT_EQ(log.take(), Events{"loaded"});
        ASSERT_TRUE(video.IsLoaded());

        video.Show();
        EXPECT_EQ(log.take(), Events{}) << "events never run inside the call";
        EXPECT_FALSE(video.IsLoaded());
        ASSERT_TRUE(ads().overlay());
        EXPECT_EQ(ads().overlay()->kind, adsdk::Overlay::Kind::RewardedVideo);
        // The show is split into 1 + 60 + 59 frames, 120 in all, which is the 2 s duration. The
        // reward and the close come on the last of them.
        step();
        // The extra parentheses keep the macro from splitting the list at its comma.
        EXPECT_EQ(log.take(), (Events{"opening", "started"}));
        step(frames(1));
        EXPECT_EQ(log.take(), c.firstHalf);
        step(frames(1) - 1);
        EXPECT_EQ(log.take(), c.secondHalf);
        EXPECT_FALSE(ads().overlay());
    }
}

TEST_F(FirstNetworkTest, RewardedVideoLoadFailuresCarryAMessage) {
    struct Case {
        double fillRate;
        const char* unit;
        const char* event;
    };
    const Case cases[] = {
        {0, "unit-r", "failed: No fill"},
        {1, "", "failed: Invalid request: the ad unit id is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        cfg.rewarded.fillRate = c.fillRate;
        apply();
        const RewardedVideoAd video = RewardedVideoAd::Instance();
        EventLog log;
        log.subscribe(video);
        video.LoadAd(AdRequest{}, c.unit);
        // One second is enough for both cases: the missing fill is reported after the latency and
        // the empty id no later than that.
        step(frames(1));
        EXPECT_EQ(log.take(), Events{c.event});
        EXPECT_FALSE(video.IsLoaded());
        video.Show();
        EXPECT_FALSE(ads().overlay());
    }
}

TEST_F(FirstNetworkTest, RewardedVideoLoadsAgainOnlyOnceTheLastAdIsUsedUp) {
    const RewardedVideoAd video = RewardedVideoAd::Instance();
    video.LoadAd(AdRequest{}, "unit-r");
    video.LoadAd(AdRequest{}, "unit-r");  // loading: ignored
    step(frames(1));
    video.LoadAd(AdRequest{}, "unit-r");  // loaded: ignored
    EXPECT_EQ(ads().rewarded().loads, 1);
    // Unlike interstitials, the rewarded video counts ignored calls as requests; loads counts only
    // those that started.
    EXPECT_EQ(ads().rewarded().requests, 3);

    video.Show();
    video.LoadAd(AdRequest{}, "unit-r");  // the next ad loads while this one plays
    EXPECT_EQ(ads().rewarded().loads, 2);
    // After 60 frames the second ad is loaded while the first still has half of its 2 s to run, so
    // both can be true at once.
    step(frames(1));
    EXPECT_TRUE(video.IsLoaded());
    EXPECT_TRUE(ads().overlay());
    video.Show();  // refused while the first is on screen
    EXPECT_EQ(ads().rewarded().shows, 1);
    EXPECT_TRUE(video.IsLoaded());
}

TEST_F(FirstNetworkTest, HandlerAddedDuringAnEventWaitsForTheNextOne) {
    cfg.rewarded.fillRate = 0;  // every load fails, so the video can load again at once
    apply();
    const RewardedVideoAd video = RewardedVideoAd::Instance();
    Events calls;
    // Small enough to live inside the handler list, and it reads its captures after growing
    // that list.
    video.AddFailedToLoadHandler([&calls, video](const RewardedVideoAd&, const AdFailedToLoadEventArgs& a) {
        // Only the first event finds calls empty, so the 16 handlers are added once. That many
        // forces the list to grow while it is being run.
        if (calls.empty()) {
            for (int i = 0; i < 16; ++i) {
                video.AddFailedToLoadHandler(
                    [&calls](const RewardedVideoAd&, const AdFailedToLoadEventArgs&) { calls.push_back("added"); });
            }
        }
        calls.push_back("first: " + a.message);
    });
    video.LoadAd(AdRequest{}, "unit-r");
    step(frames(1));
    EXPECT_EQ(calls, Events{"first: No fill"});

    calls.clear();
    // Leaves calls non-empty, so the first handler does not add another 16 during the second
    // event.
    calls.push_back("again");
    video.LoadAd(AdRequest{}, "unit-r");
    step(frames(1));
    Events expected{"again", "first: No fill"};
    // Handlers run in the order they were added: the original first, then the 16.
    expected.insert(expected.end(), 16, "added");
    EXPECT_EQ(calls, expected);
}

// Notes whether the loaded event had arrived when its Update ran in the same frame.
struct UpdateProbe : Component {
    // Static, so the captureless event handler and the component can share them. They outlive a
    // test, so the test resets them to -1.
    static inline int eventFrame = -1;
    static inline int seenInFrame = -1;
    void Update() override {
        // Keeps only the first frame whose Update finds the event delivered. Had the event come
        // after that frame's updates, this would be one frame later.
        if (eventFrame >= 0 && seenInFrame < 0) seenInFrame = Time::frameCount();
    }
};

TEST_F(FirstNetworkTest, EventsArriveBeforeTheFramesUpdates) {
    UpdateProbe::eventFrame = UpdateProbe::seenInFrame = -1;
    make("probe")->AddComponent<UpdateProbe>();
    const RewardedVideoAd video = RewardedVideoAd::Instance();
    video.AddLoadedHandler([](const RewardedVideoAd&, const AdEventArgs&) { UpdateProbe::eventFrame = Time::frameCount(); });
    video.LoadAd(AdRequest{}, "unit-r");
    step(frames(1));
    // Without this the comparison below would also pass if both were still -1, with no event at
    // all.
    ASSERT_GE(UpdateProbe::eventFrame, 0);
    EXPECT_EQ(UpdateProbe::seenInFrame, UpdateProbe::eventFrame);
}

TEST_F(FirstNetworkTest, HandlesOfAnEarlierGameNameNothing) {
    const BannerView old = BannerView::Create("unit-b", AdSize::Banner, AdPosition::TopLeft);
    const RewardedVideoAd oldVideo = RewardedVideoAd::Instance();
    apply();  // the networks start afresh
    EXPECT_TRUE(ads().banners().empty());
    // The new banner has the unit id and the index of the old one, so the checks show that a
    // handle is bound to its own run of the networks and not to either of those.
    const BannerView fresh = BannerView::Create("unit-b", AdSize::Banner, AdPosition::TopLeft);
    old.Hide();
    old.LoadAd(AdRequest{});
    oldVideo.LoadAd(AdRequest{}, "unit-r");
    EXPECT_TRUE(ads().banners()[0].shown);
    EXPECT_EQ(ads().banners()[0].requests, 0);
    EXPECT_EQ(ads().rewarded().requests, 0);

    // A second game in the same process starts with nothing of the first.
    engine::Runtime other;
    installSubsystems(other);
    EXPECT_TRUE(other.service<adsdk::AdNetworks>().banners().empty());
    // Once the second game is installed, the handle from the first no longer reaches its banner,
    // which stays shown.
    fresh.Hide();
    EXPECT_TRUE(ads().banners()[0].shown);
}

}  // namespace
