// The ads manager and its scene initialiser: one manager per run, one start-up, banners,
// interstitials, rewarded videos and the fallbacks between the two networks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_fixture.h"
#include "engine/scene/scene_loader.h"
#include "platform/ads.h"
#include "platform/prefs.h"

namespace {

using adsdk::LoadState;
using adsdk::Overlay;
using Lines = std::vector<std::string>;

// Drives the ads manager against simulated ad networks and checks what those networks recorded,
// what was logged and what was stored in the preferences. Most tests follow one path: an
// initialiser copies its ids to the single manager and starts it, stepped frames let the requested
// ads load, then an operation is called and the overlay, banners and request counts are compared.
// AdsManager::isInitialized is class-wide, so a test that starts up repeatedly clears it and calls
// apply() each round. Without an initialiser, as here, Instance() makes a manager with empty ids.
TEST_F(AdsTest, InstanceIsCreatedOnceAndSurvivesSceneLoads) {
    AdsManager* first = AdsManager::Instance();
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(managerObjects(), 1);
    EXPECT_EQ(first->gameObject()->name(), "AdsManager");
    EXPECT_TRUE(first->AdmobAppID.empty());
    EXPECT_EQ(first->placementId, "video");

    // A scene change must not take the manager along, or its loaded ads and handlers would go with
    // it.
    load("lv-1");
    step();
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(managerObjects(), 1);

    // Once it is gone, the next use makes a new one.
    GameObject::Destroy(first->gameObject());
    // Destruction takes effect in the course of a frame, so Instance() is asked again only after
    // one.
    step();
    AdsManager* second = AdsManager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(AdsManager::Instance(), second);
    EXPECT_EQ(managerObjects(), 1);
}

// The whole start-up happens inside initialize(), when the object is activated; the checks up to
// the last step need no frame. That is why the requested ads are still in the Loading state there.
TEST_F(AdsTest, FirstInitializerStartsBothNetworksAndShowsTheTopBanners) {
    // The missing key matters: start-up writes 0 where nothing is stored, while a value already
    // there is kept.
    EXPECT_FALSE(PlayerPrefs::HasKey("RemoveAds"));
    initialize();
    EXPECT_TRUE(PlayerPrefs::HasKey("RemoveAds"));
    EXPECT_EQ(PlayerPrefs::GetInt("RemoveAds"), 0);
    EXPECT_TRUE(AdsManager::isInitialized);
    EXPECT_EQ(logged(), (Lines{"Initializing ads", "Initialize Plexa Ads using Game ID game-1 with Test Mode disabled."}));

    AdsManager* m = AdsManager::Instance();
    EXPECT_EQ(managerObjects(), 1);
    EXPECT_EQ(m->AdmobAppID, "app-1");
    EXPECT_EQ(m->AdmobBannerID3, "bl-1");
    EXPECT_EQ(m->myAdmobRewardedID, "rewarded-1");
    EXPECT_EQ(m->PlexaID, "game-1");

    EXPECT_TRUE(ads().mobileAdsInitialized());
    EXPECT_EQ(ads().appId(), "app-1");
    EXPECT_TRUE(ads().videoInitialized());
    EXPECT_EQ(ads().gameId(), "game-1");
    EXPECT_FALSE(ads().testMode());

    struct Banner {
        const char* unit;
        MobileAds::AdSize size;
        MobileAds::AdPosition position;
    };
    const Banner expected[] = {
        {"tl-1", MobileAds::AdSize::Banner, MobileAds::AdPosition::TopLeft},
        {"tr-1", MobileAds::AdSize::Banner, MobileAds::AdPosition::TopRight},
        {"bl-1", MobileAds::AdSize::MediumRectangle, MobileAds::AdPosition::BottomLeft},
        {"br-1", MobileAds::AdSize::MediumRectangle, MobileAds::AdPosition::BottomRight},
    };
    ASSERT_EQ(ads().banners().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const adsdk::BannerState& b = ads().banners()[i];
        EXPECT_EQ(b.unitId, expected[i].unit);
        EXPECT_EQ(b.size, expected[i].size);
        EXPECT_EQ(b.position, expected[i].position);
        EXPECT_EQ(b.state, LoadState::Loading);
        // Ties the view fields 1 to 4 to the order of creation: top left, top right, bottom left,
        // bottom right. The corner operations depend on this pairing.
        EXPECT_EQ(b.id, (i == 0 ? m->bannerView1 : i == 1 ? m->bannerView2 : i == 2 ? m->bannerView3 : m->bannerView4).id());
    }
    // All four banners are requested at once, but the bottom two start hidden and wait for their
    // show operation.
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false}));

    ASSERT_EQ(ads().interstitials().size(), 1u);
    EXPECT_EQ(ads().interstitials()[0].unitId, "inter-1");
    EXPECT_EQ(ads().interstitials()[0].id, m->interstitial.id());
    EXPECT_EQ(ads().interstitials()[0].state, LoadState::Loading);
    EXPECT_EQ(ads().rewarded().unitId, "rewarded-1");
    EXPECT_EQ(ads().rewarded().state, LoadState::Loading);
    EXPECT_EQ(m->rewardBasedVideo.id(), MobileAds::RewardedVideoAd::Instance().id());
    const auto& h = ads().rewardedHandlers();
    // Exactly one handler per event. A second registration would log each event twice.
    for (std::size_t n : {h.loaded.size(), h.failedToLoad.size(), h.opening.size(), h.started.size(),
                          h.rewarded.size(), h.closed.size(), h.leaving.size()}) {
        EXPECT_EQ(n, 1u);
    }

    // Half a second is enough for the top banners to load and appear; the hidden ones must stay
    // off screen.
    step(frames(0.5));
    EXPECT_TRUE(ads().banners()[0].onScreen());
    EXPECT_TRUE(ads().banners()[1].onScreen());
    EXPECT_FALSE(ads().banners()[2].onScreen());
}

// Whatever the scene wiring, nothing of the ads starts before the privacy consent is
// stored; an initialiser that came up too early starts them once it is.
TEST_F(AdsTest, NothingStartsBeforeTheConsentIsStored) {
    // Neither a stored 0 nor a 2 counts as consent. Each round also leaves an initialiser behind,
    // so two are waiting by the time the consent arrives.
    for (const int stored : {0, 2}) {
        PlayerPrefs::SetInt("permission", stored);
        initialize();
        AdsManager::Instance()->InitializeAds();  // the bound operation, called straight
        step(2);
        EXPECT_FALSE(AdsManager::isInitialized) << stored;
        EXPECT_FALSE(ads().mobileAdsInitialized()) << stored;
        EXPECT_FALSE(ads().videoInitialized()) << stored;
        EXPECT_TRUE(ads().banners().empty()) << stored;
        // Start-up is turned away before its first side effect, so not even the default preference
        // has been written.
        EXPECT_FALSE(PlayerPrefs::HasKey("RemoveAds")) << stored;
    }
    logged();
    PlayerPrefs::SetInt("permission", 1);
    // No new initialiser is made here: one that was already waiting notices the stored 1 within a
    // frame.
    step();
    EXPECT_TRUE(AdsManager::isInitialized);
    EXPECT_EQ(logged().at(0), "Initializing ads");
    // Exactly four entries, although two initialisers were waiting. Had both started the networks,
    // there would be eight.
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(PlayerPrefs::GetInt("RemoveAds"), 0);
}

TEST_F(AdsTest, SecondInitializerCopiesItsIdsButDoesNotStartAgain) {
    initialize();
    AdsManager* m = AdsManager::Instance();
    // Moves the layout away from the start-up one, to top left and bottom left shown, so that the
    // final check can tell a restored layout from an untouched one.
    m->ShowBanner_BottomLeft();
    m->HideAdmobBanner_TopRight();
    logged();

    const AdIds later{"app-2", "tl-2", "tr-2", "bl-2", "br-2", "inter-2", "rewarded-2", "game-2"};
    initialize(later);
    EXPECT_EQ(logged(), Lines{});
    EXPECT_EQ(AdsManager::Instance(), m);
    EXPECT_EQ(m->AdmobAppID, "app-2");
    EXPECT_EQ(m->AdmobBannerID1, "tl-2");
    EXPECT_EQ(m->AdmobBannerID4, "br-2");
    EXPECT_EQ(m->AdmobIntersID, "inter-2");
    EXPECT_EQ(m->myAdmobRewardedID, "rewarded-2");
    EXPECT_EQ(m->PlexaID, "game-2");

    // The counts are those of a single start-up: nothing is requested again and no handler is
    // added. The networks also keep the first app and game ids, although the manager's fields now
    // hold the later ones.
    EXPECT_EQ(ads().banners().size(), 4u);
    EXPECT_EQ(ads().interstitials().size(), 1u);
    EXPECT_EQ(ads().rewarded().requests, 1);
    EXPECT_EQ(ads().rewardedHandlers().loaded.size(), 1u);
    EXPECT_EQ(ads().appId(), "app-1");
    EXPECT_EQ(ads().gameId(), "game-1");
    // The second initialiser does put the banners back: the top pair is shown and the bottom pair
    // hidden, undoing the two calls made above.
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false}));
}

// At start-up only the exact value 1 blocks the ads; 2 and -1 let them start. The show operations
// are stricter, as RemoveAdsTest checks: there any of these three values silences banners and
// interstitials.
TEST_F(AdsTest, RemoveAdsOneAtStartUpStartsNothingButOtherValuesStart) {
    struct Case {
        int removeAds;
        bool starts;
    };
    // The blocked value goes first, while no manager exists yet, so a count of 0 shows that the
    // initialiser didn't even create one.
    for (const Case c : {Case{1, false}, Case{2, true}, Case{-1, true}}) {
        SCOPED_TRACE(c.removeAds);
        AdsManager::isInitialized = false;
        // Gives the round fresh networks; otherwise the banners of the round before would add to
        // the expected four.
        apply();
        PlayerPrefs::SetInt("RemoveAds", c.removeAds);
        initialize();
        // An existing value is left as it is; only a missing key gets the default.
        EXPECT_EQ(PlayerPrefs::GetInt("RemoveAds"), c.removeAds);
        EXPECT_EQ(AdsManager::isInitialized, c.starts);
        EXPECT_EQ(managerObjects(), c.starts ? 1 : 0);
        EXPECT_EQ(ads().mobileAdsInitialized(), c.starts);
        EXPECT_EQ(ads().banners().size(), c.starts ? 4u : 0u);
    }
}

// The parameter is the value stored under "RemoveAds" once the ads are running.
class RemoveAdsTest : public AdsTest, public ::testing::WithParamInterface<int> {};

TEST_P(RemoveAdsTest, SilencesBannersAndInterstitialsButNotTheRewardedVideo) {
    initialize();
    // Lets the ads load first, so that a show which does nothing can only be due to the
    // preference.
    step(frames(1));
    AdsManager* m = AdsManager::Instance();
    // Start-up has left the top banners shown, and setting the preference doesn't hide them. They
    // are hidden by hand so that the four shows below have something to change.
    m->HideAdmobBanner_TopLeft();
    m->HideAdmobBanner_TopRight();
    PlayerPrefs::SetInt("RemoveAds", GetParam());

    m->ShowBanner_TopLeft();
    m->ShowBanner_TopRight();
    m->ShowBanner_BottomLeft();
    m->ShowBanner_BottomRight();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));
    // Two separate operations, one per network, and each has to ask the preference itself.
    m->ShowAdmobInterstitial();
    m->ShowPlexaIntertital();
    EXPECT_FALSE(ads().overlay());
    EXPECT_EQ(ads().interstitials().size(), 1u) << "not even a new request";

    // The rewarded video doesn't ask the preference, so it must open even now.
    m->ShowAdmobRewardVideo();
    ASSERT_TRUE(ads().overlay());
    EXPECT_EQ(ads().overlay()->kind, Overlay::Kind::RewardedVideo);
}

INSTANTIATE_TEST_SUITE_P(Nonzero, RemoveAdsTest, ::testing::Values(1, 2, -1));

TEST_F(AdsTest, CornerOperationsReachTheirOwnBanner) {
    initialize();
    AdsManager* m = AdsManager::Instance();
    using Op = void (AdsManager::*)();
    // Member pointers, so one loop can put the same checks to each corner. Row i must belong to
    // banner i in the order of creation, since the loops use the index for both.
    struct Corner {
        Op show, hide, destroy;
    };
    const Corner corners[] = {
        {&AdsManager::ShowBanner_TopLeft, &AdsManager::HideAdmobBanner_TopLeft, &AdsManager::DestroydmobBanner_TopLeft},
        {&AdsManager::ShowBanner_TopRight, &AdsManager::HideAdmobBanner_TopRight, &AdsManager::DestroyAdmobBanner_TopRight},
        {&AdsManager::ShowBanner_BottomLeft, &AdsManager::HideAdmobBanner_BottomLeft,
         &AdsManager::DestroyAdmobBanner_BottomLeft},
        {&AdsManager::ShowBanner_BottomRight, &AdsManager::HideAdmobBanner_BottomRight,
         &AdsManager::DestroyAdmobBanner_BottomRight},
    };
    // Each corner by reference: GCC's bounds sanitizer misreads an indexed member-pointer call.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Corner& corner = corners[i];
        // Clears whatever start-up or the previous round left visible, so the single true below
        // can come only from this corner's show.
        for (const Corner& c : corners) (m->*c.hide)();
        std::vector<bool> only(4, false);
        (m->*corner.show)();
        only[i] = true;
        EXPECT_EQ(shown(), only);
        (m->*corner.hide)();
        EXPECT_EQ(shown(), std::vector<bool>(4, false));
    }
    PlayerPrefs::SetInt("RemoveAds", 1);  // hiding and destroying ask no preference
    for (std::size_t i = 0; i < 4; ++i) {
        const Corner& corner = corners[i];
        (m->*corner.destroy)();
        // Destroyed banners stay in the list and are only marked, so the marks build up: after i =
        // 1, banners 0 and 1 are destroyed while 2 and 3 are not.
        for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(ads().banners()[j].destroyed, j <= i) << i << " " << j;
    }
}

TEST_F(AdsTest, InterstitialStillLoadingShowsNothingAndIsReplaced) {
    initialize();
    AdsManager* m = AdsManager::Instance();
    // Saved beforehand, because the show replaces the field's interstitial.
    const uint64_t loading = m->interstitial.id();
    // Nothing has loaded yet, so no overlay opens, but the attempt still requests a new
    // interstitial in place of the loading one.
    m->ShowAdmobInterstitial();
    EXPECT_FALSE(ads().overlay());
    ASSERT_EQ(ads().interstitials().size(), 2u);
    EXPECT_NE(m->interstitial.id(), loading);
    EXPECT_EQ(m->interstitial.id(), ads().interstitials()[1].id);
    EXPECT_EQ(ads().interstitials()[1].unitId, "inter-1");
    EXPECT_EQ(ads().interstitials()[1].state, LoadState::Loading);

    // One second lets the replacement load, so the same call now succeeds.
    step(frames(1));
    m->ShowAdmobInterstitial();
    ASSERT_TRUE(ads().overlay());
    EXPECT_EQ(ads().overlay()->kind, Overlay::Kind::Interstitial);
    EXPECT_EQ(ads().interstitialShows(), 1);
    // One from start-up, one from the failed attempt and one requested along with the successful
    // show: 1 + 1 + 1 = 3, the last still loading for the next time.
    EXPECT_EQ(ads().interstitials().size(), 3u);
    EXPECT_EQ(ads().interstitials()[2].state, LoadState::Loading);
}

// Each combined operation tries its own network first and goes to the other only if nothing could
// be shown. The count of interstitials reveals the path: 1 means the interstitial step wasn't
// reached or was turned away by the preference, 2 means it ran and requested a successor, whether
// or not it had something to show.
TEST_F(AdsTest, CombinedShowsFallBackToTheOtherNetwork) {
    using Op = void (AdsManager::*)();
    struct Case {
        const char* name;
        Op op;
        bool interstitialLoaded, videoReady, videoShowable;
        Overlay::Kind shows;
        const char* shownId;  // null: nothing is shown
        std::size_t interstitialsAfter;  // created, the one from start-up included
        bool adsRemoved = false;  // "RemoveAds" set after start-up
        const char* placementId = "video";
    };
    const Case cases[] = {
        {"plexa first, ready", &AdsManager::Show_Plexa_Admob, true, true, true, Overlay::Kind::Placement, "video", 1},
        {"plexa first, not ready", &AdsManager::Show_Plexa_Admob, true, false, true, Overlay::Kind::Interstitial,
         "inter-1", 2},
        {"plexa first, not showable", &AdsManager::Show_Plexa_Admob, true, true, false, Overlay::Kind::Interstitial,
         "inter-1", 2},
        // The content comes from the field, the readiness always from "video".
        {"plexa first, own placement", &AdsManager::Show_Plexa_Admob, true, true, true, Overlay::Kind::Placement,
         "rewardedVideo", 1, false, "rewardedVideo"},
        {"plexa first, own placement, video not ready", &AdsManager::Show_Plexa_Admob, true, false, true,
         Overlay::Kind::Interstitial, "inter-1", 2, false, "rewardedVideo"},
        {"admob first, loaded", &AdsManager::Show_Admob_Plexa, true, true, true, Overlay::Kind::Interstitial, "inter-1",
         2},
        {"admob first, not loaded", &AdsManager::Show_Admob_Plexa, false, true, true, Overlay::Kind::Placement, "video",
         2},
        // No preference test of their own: only the single-network steps they fall back to have one.
        {"plexa first, ready, ads removed", &AdsManager::Show_Plexa_Admob, true, true, true, Overlay::Kind::Placement,
         "video", 1, true},
        {"plexa first, not ready, ads removed", &AdsManager::Show_Plexa_Admob, true, false, true,
         Overlay::Kind::Interstitial, nullptr, 1, true},
        {"admob first, loaded, ads removed", &AdsManager::Show_Admob_Plexa, true, true, true,
         Overlay::Kind::Interstitial, "inter-1", 2, true},
        {"admob first, not loaded, ads removed", &AdsManager::Show_Admob_Plexa, false, true, true,
         Overlay::Kind::Placement, nullptr, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsManager::isInitialized = false;
        // The case before may have left a 1 here, which would keep this round's start-up from
        // happening.
        PlayerPrefs::SetInt("RemoveAds", 0);
        // A fill rate of 1 makes the load succeed and 0 makes it fail. The rates are set before
        // apply() and initialize(), so the requests made at start-up already meet them.
        cfg.interstitial.fillRate = c.interstitialLoaded ? 1 : 0;
        cfg.placements["video"].fillRate = c.videoReady ? 1 : 0;
        cfg.placements["video"].showable = c.videoShowable;
        apply();
        initialize();
        step(frames(1));
        // Only after start-up and loading, so the case tests the preference check of the show and
        // not that of the start-up.
        PlayerPrefs::SetInt("RemoveAds", c.adsRemoved ? 1 : 0);
        AdsManager* m = AdsManager::Instance();
        // Set in each round, because the field belongs to the manager and would otherwise carry
        // over from the case before.
        m->placementId = c.placementId;
        (m->*c.op)();
        // A refused show would mean that the operation went on to a second ad, or tried one that
        // couldn't be shown.
        EXPECT_EQ(ads().refusedShows(), 0) << "stops at the first ad it shows";
        EXPECT_EQ(ads().interstitials().size(), c.interstitialsAfter);
        if (!c.shownId) {
            EXPECT_FALSE(ads().overlay());
            continue;
        }
        ASSERT_TRUE(ads().overlay());
        EXPECT_EQ(ads().overlay()->kind, c.shows);
        // For an interstitial the overlay's id is the ad unit; for the second network it is the
        // placement, which is how the cases with their own placement are told apart.
        EXPECT_EQ(ads().overlay()->id, c.shownId);
    }
}

// The placement "rewardedVideo" is preferred, and the first network's rewarded video is the
// fallback when that placement has no content.
TEST_F(AdsTest, RewardedVideoPrefersTheSecondNetworkWhenReady) {
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        AdsManager::isInitialized = false;
        cfg.placements["rewardedVideo"].fillRate = ready ? 1 : 0;
        apply();
        initialize();
        step(frames(1));
        logged();
        AdsManager::Instance()->ShowRewarVideo_Plexa_Admob();
        ASSERT_TRUE(ads().overlay());
        EXPECT_EQ(ads().overlay()->kind, ready ? Overlay::Kind::Placement : Overlay::Kind::RewardedVideo);
        // Start-up makes the first request. Showing the first network's video asks for the next
        // one at once, making 2; if the other network serves the show, the loaded video stays
        // unused and the count stays at 1.
        EXPECT_EQ(ads().rewarded().requests, ready ? 1 : 2);
        // Long enough for either show to finish, so that the result or the closing event is in the
        // log.
        step(frames(2));
        const Lines lines = logged();
        if (ready) {
            EXPECT_EQ(lines, Lines{"Video completed - Offer a reward to the player"});
        } else {
            // Only the last line is compared here; RewardedVideoHandlersLogTheirLines checks the
            // whole sequence.
            EXPECT_EQ(lines.back(), "HandleRewardBasedVideoClosed event received");
        }
    }
}

// The operation must do nothing both before start-up and when the placement can't be shown. An
// empty log after two seconds also means that no show result came back.
TEST_F(AdsTest, PlexaRewardedVideoShowsNothingWithoutShowableContent) {
    cfg.placements["rewardedVideo"].showable = false;
    apply();
    AdsManager* m = AdsManager::Instance();
    m->ShowPlexaRewardedVideo();  // before start-up: no content at all
    initialize();
    step(frames(1));
    logged();
    m->ShowPlexaRewardedVideo();
    step(frames(2));
    EXPECT_FALSE(ads().overlay());
    EXPECT_EQ(logged(), Lines{});
}

// Checks which event logs which line, and in which order. A leave rate of 1 adds the line about
// leaving the application. The amounts 10 and 2.5 show that the reward is written without padding
// zeros: "10", not "10.0".
TEST_F(AdsTest, RewardedVideoHandlersLogTheirLines) {
    struct Case {
        double amount, leaveRate;
        Lines show;
    };
    const Case cases[] = {
        // The next video, requested right after the show, loads 1 s into the 3 s show.
        {10, 0,
         {"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
          "HandleRewardBasedVideoLoaded event received",
          "HandleRewardBasedVideoRewarded event received for 10 coins", "HandleRewardBasedVideoClosed event received"}},
        {2.5, 1,
         {"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
          "HandleRewardBasedVideoLoaded event received", "HandleRewardBasedVideoLeftApplication event received",
          "HandleRewardBasedVideoRewarded event received for 2.5 coins",
          "HandleRewardBasedVideoClosed event received"}},
    };
    cfg.rewarded.duration = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        AdsManager::isInitialized = false;
        cfg.rewarded.rewardAmount = c.amount;
        cfg.rewarded.leaveRate = c.leaveRate;
        apply();
        initialize();
        // Drops the start-up lines, so the next comparison sees only what the loading second adds.
        logged();
        step(frames(1));
        EXPECT_EQ(logged(), Lines{"HandleRewardBasedVideoLoaded event received"});
        AdsManager::Instance()->ShowAdmobRewardVideo();
        // Exactly the configured length of the show, so the reward and the closing event fall
        // within these frames.
        step(frames(3));
        EXPECT_EQ(logged(), c.show);
    }

    AdsManager::isInitialized = false;
    // A rate of 0 makes the request fail, which is the only way to reach the failure handler.
    cfg.rewarded.fillRate = 0;
    apply();
    initialize();
    logged();
    step(frames(1));
    EXPECT_EQ(logged(), Lines{"HandleRewardBasedVideoFailedToLoad event received with message: No fill"});
    // Not retried until the next show attempt.
    step(frames(3));
    EXPECT_EQ(ads().rewarded().loads, 1);
    AdsManager::Instance()->ShowAdmobRewardVideo();
    // Counted directly after the call, without a frame: a show attempt with nothing loaded still
    // asks for a new video.
    EXPECT_EQ(ads().rewarded().loads, 2);
}

// Passes the results straight to the handler, so no network has to be started. Each result must
// give one line at its own level; only Finished offers the reward.
TEST_F(AdsTest, ShowResultsLogTheirLines) {
    struct Case {
        VideoAds::ShowResult result;
        engine::LogLevel level;
        const char* text;
    };
    const Case cases[] = {
        {VideoAds::ShowResult::Failed, engine::LogLevel::Error, "Video failed to show"},
        {VideoAds::ShowResult::Skipped, engine::LogLevel::Warning, "Video was skipped - Do NOT reward the player"},
        {VideoAds::ShowResult::Finished, engine::LogLevel::Info, "Video completed - Offer a reward to the player"},
    };
    AdsManager* m = AdsManager::Instance();
    for (const Case& c : cases) {
        rt().log.take();
        m->HandleShowResult(c.result);
        const auto lines = rt().log.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, c.level);
        EXPECT_EQ(lines[0].text, c.text);
    }
}

// Each case blocks the second network in a different way: no game id, an unsupported platform, or
// a network already running. The first network must come up regardless, with its four banners, and
// the log must hold the opening line followed by the one reason.
TEST_F(AdsTest, SecondNetworkStartUpFailuresStillStartTheFirst) {
    struct Case {
        const char* gameId;
        bool supported, runsAlready;
        engine::LogLevel level;
        const char* line;
    };
    const Case cases[] = {
        {"", true, false, engine::LogLevel::Error, "Failed to initialize Plexa AdsYas. Game ID is null or empty."},
        {"game-1", false, false, engine::LogLevel::Warning, "Unable to initialize Plexa Ads. Platform not supported."},
        {"game-1", true, true, engine::LogLevel::Info, "Plexa Ads is already initialized."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AdsManager::isInitialized = false;
        cfg.videoSupported = c.supported;
        apply();
        // Comes after apply(), which sets up the networks for this round, and before the
        // initialiser, which then finds the second network already running.
        if (c.runsAlready) VideoAds::Initialize("earlier", false);
        AdIds ids = kIds;
        ids.game = c.gameId;
        rt().log.take();
        initialize(ids);
        const auto lines = rt().log.take();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, "Initializing ads");
        EXPECT_EQ(lines[1].level, c.level);
        EXPECT_EQ(lines[1].text, c.line);
        // With the network running, the earlier id stays, so it wasn't started over. In the other
        // two cases no id was ever handed over.
        EXPECT_EQ(ads().gameId(), c.runsAlready ? "earlier" : "");
        EXPECT_TRUE(ads().mobileAdsInitialized());
        EXPECT_EQ(ads().banners().size(), 4u);
    }
}

// Start-up has requested a rewarded video that would log its loaded event within this second. The
// empty log shows that the manager's handlers go with it, so a late event doesn't call into a
// destroyed object.
TEST_F(AdsTest, EventsAfterTheManagerIsGoneReachNobody) {
    initialize();
    GameObject::Destroy(AdsManager::Instance()->gameObject());
    logged();
    step(frames(1));
    EXPECT_EQ(logged(), Lines{});
}

// The consent is stored, but no initialiser has run, so the manager has no banners, interstitial
// or rewarded video to act on. Each call must cope with that, including the combined ones that go
// through both networks.
TEST_F(AdsTest, OperationsBeforeStartUpShowNothing) {
    AdsManager* m = AdsManager::Instance();
    m->ShowBanner_TopLeft();
    m->HideAdmobBanner_BottomRight();
    m->DestroydmobBanner_TopLeft();
    m->ShowAdmobRewardVideo();
    m->ShowRewarVideo_Plexa_Admob();
    m->ShowPlexaIntertital();
    m->Show_Plexa_Admob();
    m->Show_Admob_Plexa();
    // Two seconds would bring out an ad that had been requested and was only waiting to load.
    step(frames(2));
    EXPECT_FALSE(ads().overlay());
    EXPECT_TRUE(ads().banners().empty());
    EXPECT_EQ(ads().interstitialShows(), 0);
    // The rewarded shows don't request a video for next time either, unlike after start-up.
    EXPECT_EQ(ads().rewarded().requests, 0);
}

// Here the ids come from scene text, so each field name must match the one registered for the
// component. The last letters "-s" set these ids apart from those of the fixture.
TEST_F(AdsTest, SceneFileStartsTheManagerThroughTheRegistry) {
    const std::string scene = R"({"objects": [{"name": "Ads", "components": [{"type": "InitializeAdsManager",
        "fields": {"AdmobAppID": "app-s", "TopBannerLeftID": "tl-s", "TopBannerRightID": "tr-s",
                   "BottomBannerLeftID": "bl-s", "BottomBannerRightID": "br-s", "AdmobIntersID": "inter-s",
                   "AdmobRewardedID": "rewarded-s", "PlexaID": "game-s"}}]}]})";
    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(engine::SceneLoader::parseText("ads.json", scene, rt().assets, desc, &error)) << error;
    // Instantiating the scene wakes the initialiser, so the networks are started by the time this
    // returns and no frame is stepped.
    engine::SceneLoader::instantiate(desc, rt().world);
    EXPECT_EQ(ads().appId(), "app-s");
    // at() throws if there are fewer than four banners, where an index would read past the end.
    EXPECT_EQ(ads().banners().at(3).unitId, "br-s");
    EXPECT_EQ(ads().gameId(), "game-s");

    // Fields and operations are looked up by their text, so the registered spelling is part of the
    // contract: renaming one, even "DestroydmobBanner_TopLeft", breaks whatever refers to it by
    // name.
    const ComponentType* type = TypeRegistry::instance().find("AdsManager");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->field("placementId"), nullptr);
    EXPECT_NE(type->op("ShowAdmobInterstitial"), nullptr);
    EXPECT_NE(type->op("DestroydmobBanner_TopLeft"), nullptr);
    const StaticField* flag = TypeRegistry::instance().findStatic("AdsManager.isInitialized");
    ASSERT_NE(flag, nullptr);
    // The registry must point at the class's own flag; a copy would let the two values drift
    // apart.
    EXPECT_EQ(flag->address, &AdsManager::isInitialized);
}

}  // namespace
