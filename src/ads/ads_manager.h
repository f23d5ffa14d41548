#pragma once
// The one owner of all advertising for the whole run: four banners (two standard banners at
// the top corners, two medium rectangles at the bottom corners), the first network's
// interstitial and rewarded video, and the second network's video placements. Screens reach
// it only through Instance().

#include <string>

#include "platform/ads.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

class AdsManager : public Component {
public:
    // The one manager; created on first use on a new object "AdsManager" that survives every
    // scene load.
    static AdsManager* Instance();
    // A weak handle, so a manager that is gone (or a handle left from an earlier game) reads
    // as none and Instance makes a new one.
    static inline Ref<AdsManager> instance;
    // Set once by InitializeAds and never cleared for the rest of the process.
    static inline bool isInitialized = false;
    // Preference key: nonzero keeps banners and interstitials away; 1 at start-up keeps the
    // networks from starting at all.
    static constexpr const char* kRemoveAdsKey = "RemoveAds";

    std::string AdmobAppID;
    std::string AdmobBannerID1;  // top left
    std::string AdmobBannerID2;  // top right
    std::string AdmobBannerID3;  // bottom left
    std::string AdmobBannerID4;  // bottom right
    std::string AdmobIntersID;
    std::string myAdmobRewardedID;
    std::string PlexaID;
    std::string placementId = "video";

    MobileAds::BannerView bannerView1;  // top left, 320 × 50
    MobileAds::BannerView bannerView2;  // top right, 320 × 50
    MobileAds::BannerView bannerView3;  // bottom left, 300 × 250
    MobileAds::BannerView bannerView4;  // bottom right, 300 × 250
    MobileAds::InterstitialAd interstitial;  // replaced by every request
    MobileAds::RewardedVideoAd rewardBasedVideo;  // the SDK's shared one

    void InitializeAds();

    void ShowBanner_TopLeft();
    void ShowBanner_TopRight();
    void ShowBanner_BottomLeft();
    void ShowBanner_BottomRight();
    void HideAdmobBanner_TopLeft();
    void HideAdmobBanner_TopRight();
    void HideAdmobBanner_BottomLeft();
    void HideAdmobBanner_BottomRight();
    void DestroydmobBanner_TopLeft();
    void DestroyAdmobBanner_TopRight();
    void DestroyAdmobBanner_BottomLeft();
    void DestroyAdmobBanner_BottomRight();

    void ShowAdmobInterstitial();
    void ShowAdmobRewardVideo();
    void ShowPlexaIntertital();
    void ShowPlexaRewardedVideo();
    void Show_Admob_Plexa();
    void Show_Plexa_Admob();
    void ShowRewarVideo_Plexa_Admob();

    // The second network's finish callback; logs only, no reward.
    void HandleShowResult(VideoAds::ShowResult result);

    // The rewarded video's events; each logs one line, no reward.
    void HandleRewardBasedVideoLoaded(const MobileAds::RewardedVideoAd& sender, const MobileAds::AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(const MobileAds::RewardedVideoAd& sender,
                                            const MobileAds::AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoOpened(const MobileAds::RewardedVideoAd& sender, const MobileAds::AdEventArgs& args);
    void HandleRewardBasedVideoStarted(const MobileAds::RewardedVideoAd& sender, const MobileAds::AdEventArgs& args);
    void HandleRewardBasedVideoClosed(const MobileAds::RewardedVideoAd& sender, const MobileAds::AdEventArgs& args);
    void HandleRewardBasedVideoRewarded(const MobileAds::RewardedVideoAd& sender, const MobileAds::Reward& args);
    void HandleRewardBasedVideoLeftApplication(const MobileAds::RewardedVideoAd& sender,
                                               const MobileAds::AdEventArgs& args);

    static void reflect(TypeBuilder<AdsManager>& t);

private:
    void InitializePlexaAds();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    // "RemoveAds" nonzero: banners and interstitials stay away.
    static bool adsRemoved();
};
