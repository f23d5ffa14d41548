#pragma once
// The two ad networks as the game sees them.
//
// MobileAds serves banners, interstitials and one shared rewarded video; VideoAds serves
// full-screen videos by placement id. Each SDK owns its ad objects; the game holds small
// value handles to them. A default handle names nothing and every call on it does nothing
// (IsLoaded reads false), so callers need no checks before the SDK is set up.
//
// Loads finish after a while, or fail for want of an ad. Events and show results never run
// inside the call that caused them: they reach the game on the main thread at the start of
// a later frame. A shown interstitial or video covers the screen until its duration is over;
// while one does, every other full-screen show is refused.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace MobileAds {

// Starts the SDK for the app. Later calls change nothing.
void Initialize(std::string_view appId);

// What a load asks for. The game's requests are empty; targeting would go here.
struct AdRequest {};

enum class AdSize {
    Banner,           // 320 × 50
    MediumRectangle,  // 300 × 250
};

enum class AdPosition { TopLeft, TopRight, BottomLeft, BottomRight };

// A banner at a screen corner. A new view is visible: it appears once an ad has loaded into
// it, until it is hidden or destroyed. A destroyed view ignores every call.
class BannerView {
public:
    BannerView() = default;
    explicit BannerView(uint64_t id) : id_(id) {}  // made by the SDK; use Create
    static BannerView Create(std::string_view adUnitId, AdSize size, AdPosition position);

    // Starts loading; ignored while a load runs or once an ad is in.
    void LoadAd(const AdRequest& request) const;
    void Show() const;
    void Hide() const;
    void Destroy() const;

    explicit operator bool() const { return id_ != 0; }
    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

// A full-screen ad that is loaded once and shown once; show it again by creating a new one.
class InterstitialAd {
public:
    InterstitialAd() = default;
    explicit InterstitialAd(uint64_t id) : id_(id) {}  // made by the SDK; use Create
    static InterstitialAd Create(std::string_view adUnitId);

    // Starts loading; ignored while a load runs or after it succeeded.
    void LoadAd(const AdRequest& request) const;
    bool IsLoaded() const;
    // Shows a loaded interstitial; otherwise (or while another full-screen ad is on screen)
    // nothing happens.
    void Show() const;

    explicit operator bool() const { return id_ != 0; }
    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
    std::string message;
};
struct Reward {
    std::string type;
    double amount = 0;
};

// The SDK's single rewarded video. Its events, in the order a good show sends them: loaded
// (or failed to load), opening, started, rewarded, closed; leaving the application comes in
// between when the viewer taps through the ad.
class RewardedVideoAd {
public:
    template <class Args>
    using Handler = std::function<void(const RewardedVideoAd& sender, const Args& args)>;

    RewardedVideoAd() = default;
    explicit RewardedVideoAd(uint64_t id) : id_(id) {}  // made by the SDK; use Instance
    static RewardedVideoAd Instance();

    // Starts loading the ad unit; ignored while a load runs or an ad waits to be shown.
    void LoadAd(const AdRequest& request, std::string_view adUnitId) const;
    bool IsLoaded() const;
    // Shows the loaded video; it is then used up and the next one must be loaded.
    void Show() const;

    // Handlers stay subscribed for the run and are called in subscription order.
    void AddLoadedHandler(Handler<AdEventArgs> handler) const;
    void AddFailedToLoadHandler(Handler<AdFailedToLoadEventArgs> handler) const;
    void AddOpeningHandler(Handler<AdEventArgs> handler) const;
    void AddStartedHandler(Handler<AdEventArgs> handler) const;
    void AddRewardedHandler(Handler<Reward> handler) const;
    void AddClosedHandler(Handler<AdEventArgs> handler) const;
    void AddLeavingApplicationHandler(Handler<AdEventArgs> handler) const;

    explicit operator bool() const { return id_ != 0; }
    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

}  // namespace MobileAds

namespace VideoAds {

enum class ShowResult { Failed, Skipped, Finished };

bool isSupported();
bool isInitialized();
// Starts the SDK and begins filling every placement. Does nothing where the platform is
// unsupported or the SDK already runs.
void Initialize(std::string_view gameId, bool testMode);
// Whether the placement has an ad ready to show now.
bool IsReady(std::string_view placementId);

// What the SDK offers under a placement id: absent before initialisation and for an unknown
// id; otherwise present, and showable when it is a full-screen ad.
class PlacementContent {
public:
    PlacementContent() = default;  // absent
    // Made by the SDK; use GetPlacementContent.
    PlacementContent(uint64_t owner, std::string placementId) : owner_(owner), placementId_(std::move(placementId)) {}

    explicit operator bool() const { return owner_ != 0; }
    bool isShowable() const;

    // Shows the ad when it is showable and ready, and nothing else is on screen.
    void Show() const;
    // The same, then reports how it ended; a show that cannot happen reports Failed. The
    // report comes at the start of a frame, never inside this call. Absent content does
    // nothing and reports nothing.
    void Show(std::function<void(ShowResult)> onFinish) const;

private:
    uint64_t owner_ = 0;
    std::string placementId_;
};

PlacementContent GetPlacementContent(std::string_view placementId);

}  // namespace VideoAds
