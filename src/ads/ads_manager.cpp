/*
 * Drives two ad networks, MobileAds and VideoAds, from one object that survives scene changes.
 * Instance finds or makes that object, and InitializeAds, once the privacy consent is stored,
 * starts both networks and requests the first banners, interstitial and rewarded video. The show
 * methods use what has been loaded by then and, for MobileAds full-screen ads, request the next
 * one straight away. Some of them prefer one network and fall back to the other. Ad events and
 * video results come back through callbacks that hold the manager weakly and end in log lines.
 */
#include "ads/ads_manager.h"

#include <charconv>
#include <cmath>
#include <string>

#include "flow/pref_keys.h"
#include "platform/handle.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

constexpr const char* kRewardedPlacement = "rewardedVideo";
constexpr const char* kVideoPlacement = "video";

// A double as the log has always shown it: integers without a point, others in their
// shortest exact form, exponents only for very large or very small magnitudes.
std::string decimal(double v) {
    // Ample without checking the result code: fixed form is used only from 1e-5 to below 1e15,
    // which keeps it short. Zero is let in separately, as it would otherwise print with an
    // exponent. So 10.0 gives "10", 0.5 gives "0.5" and 1e15 gives "1e+15".
    char buf[64];
    const double a = std::fabs(v);
    const auto fmt = (a == 0 || (a >= 1e-5 && a < 1e15)) ? std::chars_format::fixed : std::chars_format::scientific;
    const auto res = std::to_chars(buf, buf + sizeof buf, v, fmt);
    return std::string(buf, res.ptr);
}

// Subscribes a member handler through a weak handle: an event after the manager is gone
// reaches nobody.
template <class Args>
MobileAds::RewardedVideoAd::Handler<Args> forward(AdsManager* self,
                                                   void (AdsManager::*fn)(const MobileAds::RewardedVideoAd&,
                                                                          const Args&)) {
    return [ref = Ref<AdsManager>(self), fn](const MobileAds::RewardedVideoAd& sender, const Args& args) {
        if (AdsManager* m = ref.get()) (m->*fn)(sender, args);
    };
}

}  // namespace

// Returns the live manager or builds a new one on its own object. It does not start the networks;
// that takes a call to InitializeAds.
AdsManager* AdsManager::Instance() {
    // Resolved by hand and checked for its type: a handle from an earlier game (tests make
    // one per case) may name a slot that now holds some other object.
    auto* current = dynamic_cast<AdsManager*>(handles::resolve(instance.id()));
    // Component and object are both asked, since a handle can still resolve to something already
    // marked destroyed.
    if (current && !current->destroyed() && !current->gameObject()->destroyed()) return current;
    GameObject* go = GameObject::Create("AdsManager");
    current = go->AddComponent<AdsManager>();
    instance = current;
    // Keeps the loaded ads and isInitialized across scene loads, so a new scene does not begin
    // again from nothing.
    GameObject::DontDestroyOnLoad(go);
    return current;
}

// Reads the preference on each call, so a change counts from the next show request without a
// restart. Any value but zero means removed.
bool AdsManager::adsRemoved() { return PlayerPrefs::GetInt(kRemoveAdsKey) != 0; }

// Safe to call repeatedly: after the first pass that finds the consent, later calls return at
// once.
void AdsManager::InitializeAds() {
    if (isInitialized) return;
    // No network starts before the player accepted the privacy policy, whichever scene or
    // panel asks: the promise must not rest on where the initialiser sits. Left unset, so a
    // later call after the consent still initialises.
    if (PlayerPrefs::GetInt(prefkeys::kPermission) != 1) {
        Debug::LogWarning("ads: not initialised, the privacy consent is not stored yet");
        return;
    }
    // Set before the work starts, so a call arriving during it does not start a second pass.
    isInitialized = true;
    Debug::Log("Initializing ads");
    InitializePlexaAds();
    MobileAds::Initialize(AdmobAppID);
    RequestBanner();
    RequestInterstitial();
    rewardBasedVideo = MobileAds::RewardedVideoAd::Instance();
    RequestRewardBasedVideo();
    // The isInitialized check also keeps these subscriptions single; a second pass would add each
    // handler again and log each event twice.
    rewardBasedVideo.AddLoadedHandler(forward(this, &AdsManager::HandleRewardBasedVideoLoaded));
    rewardBasedVideo.AddFailedToLoadHandler(forward(this, &AdsManager::HandleRewardBasedVideoFailedToLoad));
    rewardBasedVideo.AddOpeningHandler(forward(this, &AdsManager::HandleRewardBasedVideoOpened));
    rewardBasedVideo.AddStartedHandler(forward(this, &AdsManager::HandleRewardBasedVideoStarted));
    rewardBasedVideo.AddRewardedHandler(forward(this, &AdsManager::HandleRewardBasedVideoRewarded));
    rewardBasedVideo.AddClosedHandler(forward(this, &AdsManager::HandleRewardBasedVideoClosed));
    rewardBasedVideo.AddLeavingApplicationHandler(forward(this, &AdsManager::HandleRewardBasedVideoLeftApplication));
}

// Each early return leaves only this network out. InitializeAds carries on with MobileAds whatever
// happens here.
void AdsManager::InitializePlexaAds() {
    if (PlexaID.empty()) {
        Debug::LogError("Failed to initialize Plexa AdsYas. Game ID is null or empty.");
        return;
    }
    if (!VideoAds::isSupported()) {
        Debug::LogWarning("Unable to initialize Plexa Ads. Platform not supported.");
        return;
    }
    // This state belongs to the network, not to the manager, so a newly made manager can find it
    // already set.
    if (VideoAds::isInitialized()) {
        Debug::Log("Plexa Ads is already initialized.");
        return;
    }
    constexpr bool testMode = false;
    Debug::Log("Initialize Plexa Ads using Game ID " + PlexaID + " with Test Mode " +
               (testMode ? "enabled" : "disabled") + ".");
    VideoAds::Initialize(PlexaID, testMode);
}

// Fixes which view sits in which corner: 1 top left, 2 top right, 3 bottom left, 4 bottom right.
// The show, hide and destroy methods rely on this numbering. The top pair are plain banners, the
// bottom pair medium rectangles.
void AdsManager::RequestBanner() {
    using MobileAds::AdPosition;
    using MobileAds::AdSize;
    bannerView1 = MobileAds::BannerView::Create(AdmobBannerID1, AdSize::Banner, AdPosition::TopLeft);
    bannerView2 = MobileAds::BannerView::Create(AdmobBannerID2, AdSize::Banner, AdPosition::TopRight);
    bannerView3 = MobileAds::BannerView::Create(AdmobBannerID3, AdSize::MediumRectangle, AdPosition::BottomLeft);
    bannerView4 = MobileAds::BannerView::Create(AdmobBannerID4, AdSize::MediumRectangle, AdPosition::BottomRight);
    const MobileAds::AdRequest request;
    bannerView1.LoadAd(request);
    bannerView2.LoadAd(request);
    bannerView3.LoadAd(request);
    bannerView4.LoadAd(request);
}

// Puts a new ad object in place of the old one, so a loaded interstitial must be shown before this
// is called.
void AdsManager::RequestInterstitial() {
    interstitial = MobileAds::InterstitialAd::Create(AdmobIntersID);
    const MobileAds::AdRequest request;
    interstitial.LoadAd(request);
}

// Loads into the same ad object each time, unlike the interstitial, so the handlers added in
// InitializeAds stay attached.
void AdsManager::RequestRewardBasedVideo() {
    const MobileAds::AdRequest request;
    rewardBasedVideo.LoadAd(request, myAdmobRewardedID);
}

// The four show methods check adsRemoved at the time of the call; a banner already on screen is
// not taken down by it.
void AdsManager::ShowBanner_TopLeft() {
    if (!adsRemoved()) bannerView1.Show();
}
void AdsManager::ShowBanner_TopRight() {
    if (!adsRemoved()) bannerView2.Show();
}
void AdsManager::ShowBanner_BottomLeft() {
    if (!adsRemoved()) bannerView3.Show();
}
void AdsManager::ShowBanner_BottomRight() {
    if (!adsRemoved()) bannerView4.Show();
}

// Hiding has no adsRemoved check, so a banner shown before ads were removed can still be taken
// away.
void AdsManager::HideAdmobBanner_TopLeft() { bannerView1.Hide(); }
void AdsManager::HideAdmobBanner_TopRight() { bannerView2.Hide(); }
void AdsManager::HideAdmobBanner_BottomLeft() { bannerView3.Hide(); }
void AdsManager::HideAdmobBanner_BottomRight() { bannerView4.Hide(); }

// Destroying is more final than hiding: a new view comes from RequestBanner, which InitializeAds
// runs once.
void AdsManager::DestroydmobBanner_TopLeft() { bannerView1.Destroy(); }
void AdsManager::DestroyAdmobBanner_TopRight() { bannerView2.Destroy(); }
void AdsManager::DestroyAdmobBanner_BottomLeft() { bannerView3.Destroy(); }
void AdsManager::DestroyAdmobBanner_BottomRight() { bannerView4.Destroy(); }

void AdsManager::ShowAdmobInterstitial() {
    if (adsRemoved()) return;
    // Show comes before the request, because the request replaces `interstitial`. If nothing is
    // loaded, nothing is shown this time and only the request is made.
    if (interstitial.IsLoaded()) interstitial.Show();
    RequestInterstitial();
}

// Does not look at adsRemoved: rewarded videos stay available to players whose other ads are off.
void AdsManager::ShowAdmobRewardVideo() {
    if (rewardBasedVideo.IsLoaded()) rewardBasedVideo.Show();
    RequestRewardBasedVideo();
}

void AdsManager::ShowPlexaIntertital() {
    if (adsRemoved()) return;
    const VideoAds::PlacementContent content = VideoAds::GetPlacementContent(placementId);
    // The content is tested for existence first, then for being ready to show.
    if (content && content.isShowable()) content.Show();
}

void AdsManager::ShowPlexaRewardedVideo() {
    const VideoAds::PlacementContent content = VideoAds::GetPlacementContent(kRewardedPlacement);
    if (!content || !content.isShowable()) return;
    // The result arrives later, when the manager may be gone; the weak handle then drops it.
    content.Show([ref = Ref<AdsManager>(this)](VideoAds::ShowResult result) {
        if (AdsManager* m = ref.get()) m->HandleShowResult(result);
    });
}

// Prefers the MobileAds interstitial. When none is loaded it requests one for a later call and
// tries VideoAds instead.
void AdsManager::Show_Admob_Plexa() {
    if (interstitial.IsLoaded()) {
        interstitial.Show();
        RequestInterstitial();
        return;
    }
    RequestInterstitial();
    ShowPlexaIntertital();
}

// The reverse preference: VideoAds when it is ready, otherwise the interstitial with the checks
// and the new request of ShowAdmobInterstitial.
void AdsManager::Show_Plexa_Admob() {
    const VideoAds::PlacementContent content = VideoAds::GetPlacementContent(placementId);
    if (content && content.isShowable() && VideoAds::IsReady(kVideoPlacement)) {
        content.Show();
        return;
    }
    ShowAdmobInterstitial();
}

// Chooses the network by whether the rewarded placement is ready. The MobileAds video is touched,
// and its next load requested, only when it is not.
void AdsManager::ShowRewarVideo_Plexa_Admob() {
    if (VideoAds::IsReady(kRewardedPlacement)) {
        ShowPlexaRewardedVideo();
        return;
    }
    if (rewardBasedVideo.IsLoaded()) rewardBasedVideo.Show();
    RequestRewardBasedVideo();
}

// Gives each outcome its own log level: error for a failure, warning for a skip, plain for a
// finished video.
void AdsManager::HandleShowResult(VideoAds::ShowResult result) {
    switch (result) {
        case VideoAds::ShowResult::Failed: Debug::LogError("Video failed to show"); break;
        case VideoAds::ShowResult::Skipped: Debug::LogWarning("Video was skipped - Do NOT reward the player"); break;
        case VideoAds::ShowResult::Finished: Debug::Log("Video completed - Offer a reward to the player"); break;
    }
}

void AdsManager::HandleRewardBasedVideoLoaded(const MobileAds::RewardedVideoAd&, const MobileAds::AdEventArgs&) {
    Debug::Log("HandleRewardBasedVideoLoaded event received");
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(const MobileAds::RewardedVideoAd&,
                                                    const MobileAds::AdFailedToLoadEventArgs& args) {
    Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
}

void AdsManager::HandleRewardBasedVideoOpened(const MobileAds::RewardedVideoAd&, const MobileAds::AdEventArgs&) {
    Debug::Log("HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStarted(const MobileAds::RewardedVideoAd&, const MobileAds::AdEventArgs&) {
    Debug::Log("HandleRewardBasedVideoStarted event received");
}

// Requests no further video, as the method that showed this one already did so right after Show.
void AdsManager::HandleRewardBasedVideoClosed(const MobileAds::RewardedVideoAd&, const MobileAds::AdEventArgs&) {
    Debug::Log("HandleRewardBasedVideoClosed event received");
}

void AdsManager::HandleRewardBasedVideoRewarded(const MobileAds::RewardedVideoAd&, const MobileAds::Reward& args) {
    // An amount of 10 with type "coins" ends the line in "10 coins"; decimal keeps whole amounts
    // free of a point.
    Debug::Log("HandleRewardBasedVideoRewarded event received for " + decimal(args.amount) + " " + args.type);
}

void AdsManager::HandleRewardBasedVideoLeftApplication(const MobileAds::RewardedVideoAd&,
                                                       const MobileAds::AdEventArgs&) {
    Debug::Log("HandleRewardBasedVideoLeftApplication event received");
}

// The strings are names in their own right, apart from the C++ identifiers. Data that refers to
// them breaks if one is changed, so odd spellings such as "DestroydmobBanner_TopLeft" must stay.
void AdsManager::reflect(TypeBuilder<AdsManager>& t) {
    t.field("AdmobAppID", &AdsManager::AdmobAppID);
    t.field("AdmobBannerID1", &AdsManager::AdmobBannerID1);
    t.field("AdmobBannerID2", &AdsManager::AdmobBannerID2);
    t.field("AdmobBannerID3", &AdsManager::AdmobBannerID3);
    t.field("AdmobBannerID4", &AdsManager::AdmobBannerID4);
    t.field("AdmobIntersID", &AdsManager::AdmobIntersID);
    t.field("myAdmobRewardedID", &AdsManager::myAdmobRewardedID);
    t.field("PlexaID", &AdsManager::PlexaID);
    t.field("placementId", &AdsManager::placementId);
    // Operations callable by name. The request methods and event handlers are left out, as they
    // are reached through InitializeAds and the show methods.
    t.op("InitializeAds", &AdsManager::InitializeAds);
    t.op("ShowBanner_TopLeft", &AdsManager::ShowBanner_TopLeft);
    t.op("ShowBanner_TopRight", &AdsManager::ShowBanner_TopRight);
    t.op("ShowBanner_BottomLeft", &AdsManager::ShowBanner_BottomLeft);
    t.op("ShowBanner_BottomRight", &AdsManager::ShowBanner_BottomRight);
    t.op("HideAdmobBanner_TopLeft", &AdsManager::HideAdmobBanner_TopLeft);
    t.op("HideAdmobBanner_TopRight", &AdsManager::HideAdmobBanner_TopRight);
    t.op("HideAdmobBanner_BottomLeft", &AdsManager::HideAdmobBanner_BottomLeft);
    t.op("HideAdmobBanner_BottomRight", &AdsManager::HideAdmobBanner_BottomRight);
    t.op("DestroydmobBanner_TopLeft", &AdsManager::DestroydmobBanner_TopLeft);
    t.op("DestroyAdmobBanner_TopRight", &AdsManager::DestroyAdmobBanner_TopRight);
    t.op("DestroyAdmobBanner_BottomLeft", &AdsManager::DestroyAdmobBanner_BottomLeft);
    t.op("DestroyAdmobBanner_BottomRight", &AdsManager::DestroyAdmobBanner_BottomRight);
    t.op("ShowAdmobInterstitial", &AdsManager::ShowAdmobInterstitial);
    t.op("ShowAdmobRewardVideo", &AdsManager::ShowAdmobRewardVideo);
    t.op("ShowPlexaIntertital", &AdsManager::ShowPlexaIntertital);
    t.op("ShowPlexaRewardedVideo", &AdsManager::ShowPlexaRewardedVideo);
    t.op("Show_Admob_Plexa", &AdsManager::Show_Admob_Plexa);
    t.op("Show_Plexa_Admob", &AdsManager::Show_Plexa_Admob);
    t.op("ShowRewarVideo_Plexa_Admob", &AdsManager::ShowRewarVideo_Plexa_Admob);
}
