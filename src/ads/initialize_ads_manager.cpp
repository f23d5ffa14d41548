/*
 * Feeds a scene's ad ids to the one ads manager and starts it, but not before the stored privacy
 * consent. Awake starts at once if the consent is there; otherwise it sets a flag and Update
 * checks again on each call until the consent appears. Both ways end in start(), which obeys the
 * "RemoveAds" preference, copies the ids and leaves the two top banners showing.
 */
#include "ads/initialize_ads_manager.h"

#include "ads/ads_manager.h"
#include "flow/pref_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {
bool consented() { return PlayerPrefs::GetInt(prefkeys::kPermission) == 1; }
}  // namespace

void InitializeAdsManager::Awake() {
    if (consented()) {
        start();
        return;
    }
    // Not even the "RemoveAds" default is written before the consent.
    waitingForConsent_ = true;
    Debug::Log("ads: the initialiser waits for the privacy consent");
}

void InitializeAdsManager::Update() {
    if (!waitingForConsent_ || !consented()) return;
    // Cleared before starting, so later updates return early and this component starts the ads
    // once.
    waitingForConsent_ = false;
    start();
}

void InitializeAdsManager::start() {
    if (!PlayerPrefs::HasKey(AdsManager::kRemoveAdsKey)) PlayerPrefs::SetInt(AdsManager::kRemoveAdsKey, 0);
    // 1 means the ads were bought away before this run: nothing is started or requested.
    if (PlayerPrefs::GetInt(AdsManager::kRemoveAdsKey) == 1) return;

    AdsManager* ads = AdsManager::Instance();
    // InitializeAds takes no arguments, so the ids have to be in the manager's fields before it is
    // called.
    ads->AdmobAppID = AdmobAppID;
    ads->AdmobBannerID1 = TopBannerLeftID;
    ads->AdmobBannerID2 = TopBannerRightID;
    ads->AdmobBannerID3 = BottomBannerLeftID;
    ads->AdmobBannerID4 = BottomBannerRightID;
    ads->AdmobIntersID = AdmobIntersID;
    ads->myAdmobRewardedID = AdmobRewardedID;
    ads->PlexaID = PlexaID;
    ads->InitializeAds();

    // A new banner view counts as shown, so all four are hidden first and then just the top pair
    // is turned on.
    ads->HideAdmobBanner_TopLeft();
    ads->HideAdmobBanner_TopRight();
    ads->HideAdmobBanner_BottomLeft();
    ads->HideAdmobBanner_BottomRight();
    ads->ShowBanner_TopLeft();
    ads->ShowBanner_TopRight();
}

void InitializeAdsManager::reflect(TypeBuilder<InitializeAdsManager>& t) {
    t.field("AdmobAppID", &InitializeAdsManager::AdmobAppID);
    t.field("TopBannerLeftID", &InitializeAdsManager::TopBannerLeftID);
    t.field("TopBannerRightID", &InitializeAdsManager::TopBannerRightID);
    t.field("BottomBannerLeftID", &InitializeAdsManager::BottomBannerLeftID);
    t.field("BottomBannerRightID", &InitializeAdsManager::BottomBannerRightID);
    t.field("AdmobIntersID", &InitializeAdsManager::AdmobIntersID);
    t.field("AdmobRewardedID", &InitializeAdsManager::AdmobRewardedID);
    t.field("PlexaID", &InitializeAdsManager::PlexaID);
}
