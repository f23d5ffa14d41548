#pragma once
// The two simulated ad networks of one running game. Nothing here touches the network:
// loads are timers that end with or without an ad by a seeded roll against the configured
// fill rate, and a shown ad is a full-screen overlay that closes after its duration.
//
// Everything the SDKs report (load results, rewarded-video events, show results) waits in
// one queue ordered by due time and runs in frameStart(), which the runtime calls at the
// start of every frame. Work queued while that queue runs waits for the next frame, so a
// handler that shows or loads again can never loop within one frame.
//
// Handles: an ad object's id is this instance's serial in the high 32 bits and its index + 1
// in the low ones, so a handle kept from an earlier game (tests make one per case) names
// nothing here instead of somebody else's banner.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adsdk/ads_config.h"
#include "engine/core/rng.h"
#include "platform/ads.h"

namespace engine {
class Clock;
}

namespace adsdk {

enum class LoadState {
    Idle,     // created, nothing asked yet
    Loading,
    Loaded,
    Failed,   // the last load got no ad
    Shown,    // an interstitial that was shown (used up)
};
const char* loadStateName(LoadState state);

struct BannerState {
    uint64_t id = 0;
    std::string unitId;
    MobileAds::AdSize size = MobileAds::AdSize::Banner;
    MobileAds::AdPosition position = MobileAds::AdPosition::TopLeft;
    LoadState state = LoadState::Idle;
    bool shown = true;  // the show/hide state; a new view is visible
    bool destroyed = false;
    int requests = 0;   // loads started

    // Drawn now: an ad has loaded, the view is shown and not destroyed.
    bool onScreen() const { return state == LoadState::Loaded && shown && !destroyed; }
};

// Where a banner sits on the canvas (pixels, origin bottom-left, y up): its size in canvas
// pixels, in its corner. The overlay draws it there and the automation reports it.
struct BannerPlacement {
    float x = 0, y = 0, width = 0, height = 0;
};
BannerPlacement bannerPlacement(const BannerState& banner, float canvasW, float canvasH);

struct InterstitialState {
    uint64_t id = 0;
    std::string unitId;
    LoadState state = LoadState::Idle;
};

struct RewardedState {
    uint64_t id = 0;
    std::string unitId;  // of the last load
    LoadState state = LoadState::Idle;
    int requests = 0;  // every LoadAd call
    int loads = 0;     // loads actually started
    int shows = 0;
};

struct PlacementState {
    std::string id;
    PlacementRule rule;
    bool ready = false;
    int shows = 0;
    int finished = 0, skipped = 0, failed = 0;
};

struct Overlay {
    enum class Kind { Interstitial, RewardedVideo, Placement };
    Kind kind = Kind::Interstitial;
    std::string id;  // ad unit id, or placement id
    double shownAt = 0, endsAt = 0;  // unscaled time
};
const char* overlayKindName(Overlay::Kind kind);

class AdNetworks {
public:
    explicit AdNetworks(const engine::Clock& clock);
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    // Reads content/config/ads.json and configures from it; false (with the file and the
    // key in `error`) when it is broken.
    bool load(const std::string& path, uint32_t runtimeSeed, std::string* error);
    // Starts both networks afresh with these rules: every ad object, event and subscription
    // is dropped and the random numbers restart from the mixed seed.
    void configure(const AdsConfig& config, uint32_t runtimeSeed);
    const AdsConfig& config() const { return config_; }

    // Runs everything that has come due; the runtime calls it at the start of every frame.
    void frameStart();

    // First network.
    void initializeMobileAds(std::string_view appId);
    bool mobileAdsInitialized() const { return mobileInitialized_; }
    const std::string& appId() const { return appId_; }

    uint64_t createBanner(std::string_view unitId, MobileAds::AdSize size, MobileAds::AdPosition position);
    void loadBanner(uint64_t id);
    void setBannerShown(uint64_t id, bool shown);
    void destroyBanner(uint64_t id);

    uint64_t createInterstitial(std::string_view unitId);
    void loadInterstitial(uint64_t id);
    bool interstitialLoaded(uint64_t id) const;
    void showInterstitial(uint64_t id);

    uint64_t rewardedId() const { return rewarded_.id; }
    void loadRewarded(uint64_t id, std::string_view unitId);
    bool rewardedLoaded(uint64_t id) const;
    void showRewarded(uint64_t id);

    template <class Args>
    using Handler = MobileAds::RewardedVideoAd::Handler<Args>;
    struct RewardedHandlers {
        std::vector<Handler<MobileAds::AdEventArgs>> loaded, opening, started, closed, leaving;
        std::vector<Handler<MobileAds::AdFailedToLoadEventArgs>> failedToLoad;
        std::vector<Handler<MobileAds::Reward>> rewarded;
    };
    // Subscriptions for the rewarded video with this id; null for a stale id.
    RewardedHandlers* rewardedHandlers(uint64_t id);
    const RewardedHandlers& rewardedHandlers() const { return handlers_; }

    // Second network.
    bool videoSupported() const { return config_.videoSupported; }
    bool videoInitialized() const { return videoInitialized_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    void initializeVideoAds(std::string_view gameId, bool testMode);
    // The placement, once the network runs and when the id is configured; otherwise null.
    const PlacementState* placement(std::string_view id) const;
    bool placementReady(std::string_view id) const;
    void showPlacement(uint64_t owner, std::string_view id, std::function<void(VideoAds::ShowResult)> onFinish);

    // State, for the automation `ads` op and for drawing.
    uint64_t serial() const { return serial_; }
    const std::vector<BannerState>& banners() const { return banners_; }
    const std::vector<InterstitialState>& interstitials() const { return interstitials_; }
    int interstitialRequests() const { return interstitialRequests_; }
    int interstitialShows() const { return interstitialShows_; }
    const RewardedState& rewarded() const { return rewarded_; }
    const std::vector<PlacementState>& placements() const { return placements_; }
    const std::optional<Overlay>& overlay() const { return overlay_; }
    // Full-screen shows refused because another ad was on screen.
    int refusedShows() const { return refusedShows_; }
    double now() const;

private:
    struct Pending {
        double due;
        uint64_t seq;
        std::function<void()> action;
    };

    uint64_t makeId(std::size_t index) const { return (serial_ << 32) | (index + 1); }
    // Index behind an id of this instance, or -1.
    long indexOf(uint64_t id, std::size_t count) const;
    void schedule(double delay, std::function<void()> action);
    bool roll(double chance);
    // Whether a load of unitId gets an ad, and the message when not.
    bool fills(std::string_view unitId, double fillRate, std::string& message);
    bool beginShow(Overlay::Kind kind, std::string_view id, double duration);
    void endShow();
    void fillPlacement(std::size_t index);

    const engine::Clock& clock_;
    uint64_t serial_;
    AdsConfig config_;
    engine::Rng rng_;
    std::vector<Pending> queue_;  // a min-heap on (due, seq)
    uint64_t nextSeq_ = 0;

    bool mobileInitialized_ = false;
    std::string appId_;
    std::vector<BannerState> banners_;
    std::vector<InterstitialState> interstitials_;
    int interstitialRequests_ = 0;
    int interstitialShows_ = 0;
    RewardedState rewarded_;
    RewardedHandlers handlers_;

    bool videoInitialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::vector<PlacementState> placements_;

    std::optional<Overlay> overlay_;
    int refusedShows_ = 0;
};

}  // namespace adsdk
