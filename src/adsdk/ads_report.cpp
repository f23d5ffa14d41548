/*
 * Gathers the state of the ad networks into a single JSON tree. adsReport reads through a const
 * reference and copies what it finds into arrays and objects, while the small helpers turn enum
 * values into fixed strings and mark unit ids that match a configured test id. Banners and
 * placements are listed one by one in the order the networks hold them; of the interstitials, just
 * the last is described beside the totals. What does not exist at the moment, an overlay or a
 * latest interstitial, is written as null, so a reader finds the same keys in either case.
 */
#include "adsdk/ads_report.h"

#include <cmath>

namespace adsdk {

namespace {

using Json = nlohmann::json;

// Scales up, rounds and scales back: 4.98349 becomes 4983.49, then 4983, then 4.983. Halves round
// away from zero.
double millis(double seconds) { return std::round(seconds * 1000) / 1000; }

// Compares the id with the configured values, not with the names they are stored under; the match
// is exact, including case.
bool isTestId(const AdsConfig& cfg, const std::string& id) {
    for (const auto& [name, value] : cfg.testIds) {
        if (value == id) return true;
    }
    return false;
}

}  // namespace

const char* adSizeName(MobileAds::AdSize size) {
    // Whatever is not Banner reads as 300x250, so a further size added to the enum would get that
    // text until it has a case here.
    return size == MobileAds::AdSize::Banner ? "320x50" : "300x250";
}

const char* adPositionName(MobileAds::AdPosition position) {
    switch (position) {
        case MobileAds::AdPosition::TopLeft: return "topLeft";
        case MobileAds::AdPosition::TopRight: return "topRight";
        case MobileAds::AdPosition::BottomLeft: return "bottomLeft";
        case MobileAds::AdPosition::BottomRight: return "bottomRight";
    }
    // Reached when the value equals none of the enumerators above, for instance after a cast from
    // a bad integer.
    return "topLeft";
}

nlohmann::json adsReport(const AdNetworks& ads) {
    const AdsConfig& cfg = ads.config();

    Json banners = Json::array();
    for (const BannerState& b : ads.banners()) {
        // "loaded" is derived from the same field as "state", so the two cannot disagree. Entries
        // with "destroyed" set are not filtered out here.
        banners.push_back({{"unit", b.unitId},
                           {"testId", isTestId(cfg, b.unitId)},
                           {"size", adSizeName(b.size)},
                           {"position", adPositionName(b.position)},
                           {"state", loadStateName(b.state)},
                           {"loaded", b.state == LoadState::Loaded},
                           {"shown", b.shown},
                           {"destroyed", b.destroyed},
                           {"onScreen", b.onScreen()},
                           {"requests", b.requests}});
    }

    Json interstitials = {{"created", ads.interstitials().size()},
                          {"requests", ads.interstitialRequests()},
                          {"shows", ads.interstitialShows()},
                          {"latest", nullptr}};
    // back() on an empty container is undefined, so "latest" keeps its null until there is one to
    // describe.
    if (!ads.interstitials().empty()) {
        const InterstitialState& s = ads.interstitials().back();
        interstitials["latest"] = {{"unit", s.unitId}, {"testId", isTestId(cfg, s.unitId)}, {"state", loadStateName(s.state)}};
    }

    const RewardedState& r = ads.rewarded();
    const AdNetworks::RewardedHandlers& h = ads.rewardedHandlers();
    // There is one rewarded state rather than a list. The "handlers" numbers count the registered
    // callbacks per event, which shows a handler that was added twice or not at all.
    Json rewarded = {{"unit", r.unitId},
                     {"testId", isTestId(cfg, r.unitId)},
                     {"state", loadStateName(r.state)},
                     {"requests", r.requests},
                     {"loads", r.loads},
                     {"shows", r.shows},
                     {"handlers",
                      {{"loaded", h.loaded.size()},
                       {"failedToLoad", h.failedToLoad.size()},
                       {"opening", h.opening.size()},
                       {"started", h.started.size()},
                       {"rewarded", h.rewarded.size()},
                       {"closed", h.closed.size()},
                       {"leavingApplication", h.leaving.size()}}}};

    Json placements = Json::array();
    for (const PlacementState& p : ads.placements()) {
        placements.push_back({{"id", p.id},
                              {"showable", p.rule.showable},
                              {"ready", p.ready},
                              {"shows", p.shows},
                              {"finished", p.finished},
                              {"skipped", p.skipped},
                              {"failed", p.failed}});
    }

    Json overlay = nullptr;
    // "remaining" is the end time less the networks' own clock: an end at 30.5 with the clock at
    // 12.25 gives 18.25.
    if (const auto& o = ads.overlay()) {
        overlay = {{"kind", overlayKindName(o->kind)}, {"id", o->id}, {"remaining", millis(o->endsAt - ads.now())}};
    }

    return {{"mobileAds",
             {{"initialized", ads.mobileAdsInitialized()},
              {"appId", ads.appId()},
              {"banners", banners},
              {"interstitials", interstitials},
              {"rewarded", rewarded}}},
            {"videoAds",
             {{"supported", ads.videoSupported()},
              {"initialized", ads.videoInitialized()},
              {"gameId", ads.gameId()},
              {"testMode", ads.testMode()},
              {"placements", placements}}},
            {"overlay", overlay},
            {"refusedShows", ads.refusedShows()}};
}

}  // namespace adsdk
