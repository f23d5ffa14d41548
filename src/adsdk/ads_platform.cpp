// The game's view of the ad SDKs (platform/ads.h), served by the current game's simulation.

#include "adsdk/ad_networks.h"
#include "engine/runtime/runtime.h"
#include "platform/ads.h"

namespace {
// Looked up on each call and not kept, so a handle used after the current runtime changed talks to
// the new one's networks.
adsdk::AdNetworks& ads() { return engine::Runtime::current().service<adsdk::AdNetworks>(); }
}  // namespace

namespace MobileAds {

void Initialize(std::string_view appId) { ads().initializeMobileAds(appId); }

// The view wraps the id that the simulation handed out, and the calls below pass that id back; the
// banner's state lives in the simulation.
BannerView BannerView::Create(std::string_view adUnitId, AdSize size, AdPosition position) {
    return BannerView(ads().createBanner(adUnitId, size, position));
}
// The request is part of the SDK's signature; its contents are not used.
void BannerView::LoadAd(const AdRequest&) const { ads().loadBanner(id_); }
void BannerView::Show() const { ads().setBannerShown(id_, true); }
void BannerView::Hide() const { ads().setBannerShown(id_, false); }
void BannerView::Destroy() const { ads().destroyBanner(id_); }

InterstitialAd InterstitialAd::Create(std::string_view adUnitId) {
    return InterstitialAd(ads().createInterstitial(adUnitId));
}
void InterstitialAd::LoadAd(const AdRequest&) const { ads().loadInterstitial(id_); }
bool InterstitialAd::IsLoaded() const { return ads().interstitialLoaded(id_); }
void InterstitialAd::Show() const { ads().showInterstitial(id_); }

// Builds a handle around the simulation's rewarded id. Handlers are stored under the id, not in
// the handle, so handles with the same id share them.
RewardedVideoAd RewardedVideoAd::Instance() { return RewardedVideoAd(ads().rewardedId()); }
// The ad unit comes with each load here, whereas banners and interstitials get it when they are
// created.
void RewardedVideoAd::LoadAd(const AdRequest&, std::string_view adUnitId) const { ads().loadRewarded(id_, adUnitId); }
bool RewardedVideoAd::IsLoaded() const { return ads().rewardedLoaded(id_); }
void RewardedVideoAd::Show() const { ads().showRewarded(id_); }

namespace {
// `member` points at one of the lists in RewardedHandlers, so this one body serves all seven
// events below.
template <class Args, class Member>
void subscribe(uint64_t id, Member member, RewardedVideoAd::Handler<Args> handler) {
    // An unknown id or an empty handler is dropped silently. Handlers are appended, so adding the
    // same one twice gives it two entries.
    if (auto* h = ads().rewardedHandlers(id); h && handler) (h->*member).push_back(std::move(handler));
}
using Handlers = adsdk::AdNetworks::RewardedHandlers;
}  // namespace

void RewardedVideoAd::AddLoadedHandler(Handler<AdEventArgs> h) const { subscribe(id_, &Handlers::loaded, std::move(h)); }
void RewardedVideoAd::AddFailedToLoadHandler(Handler<AdFailedToLoadEventArgs> h) const {
    subscribe(id_, &Handlers::failedToLoad, std::move(h));
}
void RewardedVideoAd::AddOpeningHandler(Handler<AdEventArgs> h) const { subscribe(id_, &Handlers::opening, std::move(h)); }
void RewardedVideoAd::AddStartedHandler(Handler<AdEventArgs> h) const { subscribe(id_, &Handlers::started, std::move(h)); }
void RewardedVideoAd::AddRewardedHandler(Handler<Reward> h) const { subscribe(id_, &Handlers::rewarded, std::move(h)); }
void RewardedVideoAd::AddClosedHandler(Handler<AdEventArgs> h) const { subscribe(id_, &Handlers::closed, std::move(h)); }
void RewardedVideoAd::AddLeavingApplicationHandler(Handler<AdEventArgs> h) const {
    subscribe(id_, &Handlers::leaving, std::move(h));
}

}  // namespace MobileAds

namespace VideoAds {

bool isSupported() { return ads().videoSupported(); }
bool isInitialized() { return ads().videoInitialized(); }
void Initialize(std::string_view gameId, bool testMode) { ads().initializeVideoAds(gameId, testMode); }
bool IsReady(std::string_view placementId) { return ads().placementReady(placementId); }

PlacementContent GetPlacementContent(std::string_view placementId) {
    adsdk::AdNetworks& a = ads();
    // An unknown placement gives default content, with neither an owner nor an id passed in.
    if (!a.placement(placementId)) return {};
    // The id is copied because the view's characters may be gone before the content is used. The
    // serial ties the content to this game.
    return PlacementContent(a.serial(), std::string(placementId));
}

namespace {
// The placement behind content of the current game, or null.
const adsdk::PlacementState* placementOf(uint64_t owner, const std::string& id) {
    adsdk::AdNetworks& a = ads();
    // Content kept from an earlier game has another serial and gets null, even if the current game
    // has a placement with the same id.
    return owner == a.serial() ? a.placement(id) : nullptr;
}
}  // namespace

bool PlacementContent::isShowable() const {
    const adsdk::PlacementState* p = placementOf(owner_, placementId_);
    return p && p->rule.showable;
}

// The owner serial is passed along here and not compared first as in isShowable(); null means that
// no callback waits for the result.
void PlacementContent::Show() const { ads().showPlacement(owner_, placementId_, nullptr); }
void PlacementContent::Show(std::function<void(ShowResult)> onFinish) const {
    ads().showPlacement(owner_, placementId_, std::move(onFinish));
}

}  // namespace VideoAds
