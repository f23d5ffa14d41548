/*
 * Plays both ad networks with timers and seeded rolls. A load or show call changes the ad's state
 * at once, rolls its outcome up front and queues a closure; frameStart later runs that closure,
 * which settles the state and calls the subscribers. The three full-screen kinds share one overlay
 * slot, so one can play at a time. Closures keep an index into the ad lists, which holds because
 * entries are never removed until configure drops lists and queue together.
 */
#include "adsdk/ad_networks.h"

#include <algorithm>

#include "engine/core/clock.h"

namespace adsdk {

namespace {

// Process-wide, so handles of an earlier game or configuration never match a later one.
uint64_t gNextSerial = 1;

// Makes the queue a min-heap on (due, seq).
struct Later {
    // The standard heap keeps its largest element on top, so the comparison is reversed to bring
    // up the earliest. With equal due times the lower seq wins: of two entries due at 2.0 with seq
    // 5 and 6, 5 runs first.
    bool operator()(const auto& a, const auto& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
};

constexpr const char* kNoFill = "No fill";
constexpr const char* kNoUnitId = "Invalid request: the ad unit id is empty";

// Calls every handler of one event; a handler added meanwhile waits for the next event.
template <class Args>
void fire(const std::vector<MobileAds::RewardedVideoAd::Handler<Args>>& handlers, uint64_t id, const Args& args) {
    const MobileAds::RewardedVideoAd sender(id);
    // The count is fixed before the first call, and indexing rather than iterating stays valid if
    // the list grows.
    const std::size_t n = handlers.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy: a handler that subscribes another may move the list while it runs.
        const auto handler = handlers[i];
        handler(sender, args);
    }
}

}  // namespace

const char* loadStateName(LoadState state) {
    switch (state) {
        case LoadState::Idle: return "idle";
        case LoadState::Loading: return "loading";
        case LoadState::Loaded: return "loaded";
        case LoadState::Failed: return "failed";
        case LoadState::Shown: return "shown";
    }
    return "idle";
}

const char* overlayKindName(Overlay::Kind kind) {
    switch (kind) {
        case Overlay::Kind::Interstitial: return "interstitial";
        case Overlay::Kind::RewardedVideo: return "rewardedVideo";
        case Overlay::Kind::Placement: return "placement";
    }
    return "interstitial";
}

AdNetworks::AdNetworks(const engine::Clock& clock) : clock_(clock), serial_(gNextSerial++) {
    rewarded_.id = makeId(0);
}

// Parses into a local config, so a broken file leaves the running networks as they were.
bool AdNetworks::load(const std::string& path, uint32_t runtimeSeed, std::string* error) {
    AdsConfig cfg;
    if (!loadAdsConfig(path, cfg, error)) return false;
    configure(cfg, runtimeSeed);
    return true;
}

void AdNetworks::configure(const AdsConfig& config, uint32_t runtimeSeed) {
    config_ = config;
    // A new serial makes every id handed out before this call stale, including the rewarded
    // video's, which is made again below.
    serial_ = gNextSerial++;
    // Its own generator: ad traffic must not shift the game's random numbers.
    rng_.reseed(runtimeSeed ^ (config.seed * 0x9E3779B9u));
    // Pending closures hold indices into the lists emptied below, so they go too. nextSeq_ keeps
    // counting: if this runs inside frameStart, entries queued afterwards still lie above that
    // loop's limit.
    queue_.clear();
    mobileInitialized_ = false;
    appId_.clear();
    banners_.clear();
    interstitials_.clear();
    interstitialRequests_ = interstitialShows_ = 0;
    rewarded_ = RewardedState{};
    rewarded_.id = makeId(0);
    handlers_ = RewardedHandlers{};
    videoInitialized_ = false;
    gameId_.clear();
    testMode_ = false;
    placements_.clear();
    overlay_.reset();
    refusedShows_ = 0;
}

double AdNetworks::now() const { return clock_.unscaledTime(); }

void AdNetworks::frameStart() {
    const double t = now();
    const uint64_t limit = nextSeq_;
    // The heap's top is the earliest entry; one queued during this loop is due at t or later
    // and sorts after every older entry that is due, so stopping at it loses nothing.
    // A frame time of 1/60 s does not add up exactly; a hair's breadth counts as due.
    while (!queue_.empty() && queue_.front().due <= t + 1e-9 && queue_.front().seq < limit) {
        // pop_heap moves the earliest entry to the back. The action is taken out and its entry
        // removed before it runs, because it may queue more work and so reallocate the queue.
        std::pop_heap(queue_.begin(), queue_.end(), Later{});
        std::function<void()> action = std::move(queue_.back().action);
        queue_.pop_back();
        action();
    }
}

// Undoes makeId and checks the range. With serial 3 and two banners, id 0x300000002 gives index 1,
// while 0x300000003 gives -1. Serials start at 1, so the default id 0 matches nothing.
long AdNetworks::indexOf(uint64_t id, std::size_t count) const {
    if ((id >> 32) != serial_) return -1;
    const uint64_t low = id & 0xffffffffu;
    if (low == 0 || low > count) return -1;
    return static_cast<long>(low - 1);
}

// Even a delay of 0 goes through the queue, so the action never runs inside the call that asked
// for it.
void AdNetworks::schedule(double delay, std::function<void()> action) {
    queue_.push_back(Pending{now() + delay, nextSeq_++, std::move(action)});
    std::push_heap(queue_.begin(), queue_.end(), Later{});
}

bool AdNetworks::roll(double chance) {
    // Always one number per roll, so a run repeats whatever the rates are.
    const double u = rng_.unit();
    // A chance of 0.3 succeeds on 0.25 and fails on 0.3; a chance of 1 or more succeeds whatever
    // was drawn.
    return chance >= 1 || u < chance;
}

bool AdNetworks::fills(std::string_view unitId, double fillRate, std::string& message) {
    // Rolled before the id is checked, so an empty id uses up a random number just as a real one
    // does.
    const bool filled = roll(fillRate);
    if (unitId.empty()) {
        message = kNoUnitId;
        return false;
    }
    if (!filled) message = kNoFill;
    return filled;
}

// Claims the overlay slot. On success the caller must queue endShow itself, as endsAt closes
// nothing here; on refusal the caller's ad is untouched and can be shown later.
bool AdNetworks::beginShow(Overlay::Kind kind, std::string_view id, double duration) {
    if (overlay_) {
        ++refusedShows_;
        return false;
    }
    overlay_ = Overlay{kind, std::string(id), now(), now() + duration};
    return true;
}

void AdNetworks::endShow() { overlay_.reset(); }

// ---- First network -----------------------------------------------------------------

void AdNetworks::initializeMobileAds(std::string_view appId) {
    // The first app id stays until configure; later calls change nothing.
    if (mobileInitialized_) return;
    mobileInitialized_ = true;
    appId_ = std::string(appId);
}

// Any size but the medium rectangle is treated as 320 × 50. On a 1280 × 720 canvas a top-right
// banner lands at x 960, y 670, and a bottom-right rectangle at x 980, y 0.
BannerPlacement bannerPlacement(const BannerState& b, float canvasW, float canvasH) {
    const bool medium = b.size == MobileAds::AdSize::MediumRectangle;
    const float w = medium ? 300.0f : 320.0f, h = medium ? 250.0f : 50.0f;
    const bool left = b.position == MobileAds::AdPosition::TopLeft || b.position == MobileAds::AdPosition::BottomLeft;
    const bool top = b.position == MobileAds::AdPosition::TopLeft || b.position == MobileAds::AdPosition::TopRight;
    return {left ? 0 : canvasW - w, top ? canvasH - h : 0, w, h};
}

uint64_t AdNetworks::createBanner(std::string_view unitId, MobileAds::AdSize size, MobileAds::AdPosition position) {
    BannerState b;
    // Taken before the push, when the list's size is the index the new banner is about to get.
    b.id = makeId(banners_.size());
    b.unitId = std::string(unitId);
    b.size = size;
    b.position = position;
    banners_.push_back(b);
    return b.id;
}

void AdNetworks::loadBanner(uint64_t id) {
    const long i = indexOf(id, banners_.size());
    if (i < 0) return;
    BannerState& b = banners_[static_cast<std::size_t>(i)];
    // A failed banner may be loaded again; one that is loading or loaded keeps what it has.
    if (b.destroyed || b.state == LoadState::Loading || b.state == LoadState::Loaded) return;
    b.state = LoadState::Loading;
    ++b.requests;
    std::string message;
    const bool filled = fills(b.unitId, config_.banner.fillRate, message);
    const double delay = b.unitId.empty() ? 0 : config_.banner.latency;
    // Captures the index, not the reference above, since creating another banner may move the list
    // before the load ends.
    schedule(delay, [this, i, filled] {
        BannerState& b = banners_[static_cast<std::size_t>(i)];
        if (b.state == LoadState::Loading) b.state = filled ? LoadState::Loaded : LoadState::Failed;
    });
}

void AdNetworks::setBannerShown(uint64_t id, bool shown) {
    const long i = indexOf(id, banners_.size());
    if (i < 0 || banners_[static_cast<std::size_t>(i)].destroyed) return;
    banners_[static_cast<std::size_t>(i)].shown = shown;
}

void AdNetworks::destroyBanner(uint64_t id) {
    const long i = indexOf(id, banners_.size());
    if (i < 0) return;
    BannerState& b = banners_[static_cast<std::size_t>(i)];
    // The entry stays in the list, so the indices in other banners' ids remain right.
    b.destroyed = true;
    b.shown = false;
}

uint64_t AdNetworks::createInterstitial(std::string_view unitId) {
    InterstitialState s;
    s.id = makeId(interstitials_.size());
    s.unitId = std::string(unitId);
    interstitials_.push_back(s);
    return s.id;
}

void AdNetworks::loadInterstitial(uint64_t id) {
    const long i = indexOf(id, interstitials_.size());
    if (i < 0) return;
    InterstitialState& s = interstitials_[static_cast<std::size_t>(i)];
    // Shown is final: an interstitial plays once, and the next one needs a new object.
    if (s.state != LoadState::Idle && s.state != LoadState::Failed) return;
    s.state = LoadState::Loading;
    ++interstitialRequests_;
    std::string message;
    const bool filled = fills(s.unitId, config_.interstitial.fillRate, message);
    const double delay = s.unitId.empty() ? 0 : config_.interstitial.latency;
    schedule(delay, [this, i, filled] {
        InterstitialState& s = interstitials_[static_cast<std::size_t>(i)];
        if (s.state == LoadState::Loading) s.state = filled ? LoadState::Loaded : LoadState::Failed;
    });
}

bool AdNetworks::interstitialLoaded(uint64_t id) const {
    const long i = indexOf(id, interstitials_.size());
    return i >= 0 && interstitials_[static_cast<std::size_t>(i)].state == LoadState::Loaded;
}

void AdNetworks::showInterstitial(uint64_t id) {
    const long i = indexOf(id, interstitials_.size());
    if (i < 0) return;
    InterstitialState& s = interstitials_[static_cast<std::size_t>(i)];
    if (s.state != LoadState::Loaded) return;
    // Tried last, so a show refused because of another ad leaves this one loaded.
    if (!beginShow(Overlay::Kind::Interstitial, s.unitId, config_.interstitial.duration)) return;
    s.state = LoadState::Shown;
    ++interstitialShows_;
    schedule(config_.interstitial.duration, [this] { endShow(); });
}

void AdNetworks::loadRewarded(uint64_t id, std::string_view unitId) {
    if (indexOf(id, 1) != 0) return;
    // Counted before the state check, unlike loads: three calls during one load give 3 requests
    // and 1 load.
    ++rewarded_.requests;
    if (rewarded_.state == LoadState::Loading || rewarded_.state == LoadState::Loaded) return;
    rewarded_.state = LoadState::Loading;
    rewarded_.unitId = std::string(unitId);
    ++rewarded_.loads;
    std::string message;
    const bool filled = fills(unitId, config_.rewarded.fillRate, message);
    const double delay = unitId.empty() ? 0 : config_.rewarded.latency;
    schedule(delay, [this, filled, message] {
        if (rewarded_.state != LoadState::Loading) return;
        if (filled) {
            // The state is settled before the handlers run, so a loaded handler can show the video
            // and a failed one can start a new load.
            rewarded_.state = LoadState::Loaded;
            fire(handlers_.loaded, rewarded_.id, MobileAds::AdEventArgs{});
        } else {
            rewarded_.state = LoadState::Failed;
            fire(handlers_.failedToLoad, rewarded_.id, MobileAds::AdFailedToLoadEventArgs{message});
        }
    });
}

bool AdNetworks::rewardedLoaded(uint64_t id) const {
    return indexOf(id, 1) == 0 && rewarded_.state == LoadState::Loaded;
}

void AdNetworks::showRewarded(uint64_t id) {
    if (!rewardedLoaded(id)) return;
    const RewardedRule& rule = config_.rewarded;
    if (!beginShow(Overlay::Kind::RewardedVideo, rewarded_.unitId, rule.duration)) return;
    // Used up: the next show needs a new load, which may start while this one plays.
    rewarded_.state = LoadState::Idle;
    ++rewarded_.shows;
    const bool leaves = roll(rule.leaveRate);
    // For a 10 second video, opening and started come at the next frame start, leaving (if rolled)
    // at 5 and rewarded then closed at 10. With a duration of 0 all are due together and seq keeps
    // this order.
    schedule(0, [this] {
        fire(handlers_.opening, rewarded_.id, MobileAds::AdEventArgs{});
        fire(handlers_.started, rewarded_.id, MobileAds::AdEventArgs{});
    });
    if (leaves) {
        schedule(rule.duration / 2, [this] { fire(handlers_.leaving, rewarded_.id, MobileAds::AdEventArgs{}); });
    }
    schedule(rule.duration, [this, reward = MobileAds::Reward{rule.rewardType, rule.rewardAmount}] {
        // Off the screen first, so a closed handler may show the next ad at once.
        endShow();
        fire(handlers_.rewarded, rewarded_.id, reward);
        fire(handlers_.closed, rewarded_.id, MobileAds::AdEventArgs{});
    });
}

AdNetworks::RewardedHandlers* AdNetworks::rewardedHandlers(uint64_t id) {
    return indexOf(id, 1) == 0 ? &handlers_ : nullptr;
}

// ---- Second network ----------------------------------------------------------------

void AdNetworks::initializeVideoAds(std::string_view gameId, bool testMode) {
    // Does nothing when the config turns the network off or it already runs, so the first game id
    // and test mode stay.
    if (!config_.videoSupported || videoInitialized_) return;
    videoInitialized_ = true;
    gameId_ = std::string(gameId);
    testMode_ = testMode;
    placements_.clear();
    for (const auto& [id, rule] : config_.placements) {
        PlacementState p;
        p.id = id;
        p.rule = rule;
        placements_.push_back(p);
    }
    for (std::size_t i = 0; i < placements_.size(); ++i) fillPlacement(i);
}

// Each attempt rolls first and reports after the latency. With a latency of 2 seconds and two
// misses the placement is ready after about 6. Even with no latency a retry waits for the next
// frame, so a fill rate of 0 cannot hang the loop.
void AdNetworks::fillPlacement(std::size_t index) {
    const PlacementState& p = placements_[index];
    const bool filled = roll(p.rule.fillRate);
    // The network keeps trying in the background until the placement has an ad.
    schedule(p.rule.latency, [this, index, filled] {
        if (filled) {
            placements_[index].ready = true;
        } else {
            fillPlacement(index);
        }
    });
}

const PlacementState* AdNetworks::placement(std::string_view id) const {
    if (!videoInitialized_) return nullptr;
    for (const PlacementState& p : placements_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

bool AdNetworks::placementReady(std::string_view id) const {
    const PlacementState* p = placement(id);
    return p && p->ready;
}

void AdNetworks::showPlacement(uint64_t owner, std::string_view id,
                               std::function<void(VideoAds::ShowResult)> onFinish) {
    // A stale owner or an unknown placement returns without calling onFinish; the callback comes
    // just for placements that exist.
    if (owner != serial_) return;
    const PlacementState* found = placement(id);
    if (!found) return;
    const std::size_t index = static_cast<std::size_t>(found - placements_.data());
    PlacementState& p = placements_[index];
    // beginShow stands last because it takes the slot and counts refusals; a placement that isn't
    // ready must do neither.
    if (!p.rule.showable || !p.ready || !beginShow(Overlay::Kind::Placement, p.id, p.rule.duration)) {
        ++p.failed;
        if (onFinish) schedule(0, [cb = std::move(onFinish)] { cb(VideoAds::ShowResult::Failed); });
        return;
    }
    p.ready = false;
    ++p.shows;
    const bool skipped = roll(p.rule.skipRate);
    schedule(p.rule.duration, [this, index, skipped, cb = std::move(onFinish)] {
        // The slot is freed and the refill queued before the callback, which may therefore show a
        // different ad at once. Showing this same placement from there reports Failed, as its
        // refill is still pending.
        endShow();
        PlacementState& p = placements_[index];
        ++(skipped ? p.skipped : p.finished);
        fillPlacement(index);
        if (cb) cb(skipped ? VideoAds::ShowResult::Skipped : VideoAds::ShowResult::Finished);
    });
}

}  // namespace adsdk
