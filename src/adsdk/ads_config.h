#pragma once
// How the simulated ad networks behave: content/config/ads.json. Times are seconds of
// unscaled time, so ads keep loading and closing while the game is paused; rates are
// chances from 0 to 1. Every key must be present and no other key is accepted, so a typo
// fails start-up instead of silently falling back to a default.
//
//   {"seed": 1,
//    "mobileAds": {
//      "banner":       {"latency": 0.5, "fillRate": 1},
//      "interstitial": {"latency": 1, "fillRate": 1, "duration": 5},
//      "rewarded":     {"latency": 2, "fillRate": 1, "duration": 15, "leaveRate": 0,
//                       "reward": {"amount": 10, "type": "coins"}}},
//    "videoAds": {
//      "supported": true,
//      "placements": {"video": {"showable": true, "latency": 1.5, "fillRate": 1,
//                               "duration": 5, "skipRate": 0}, ...}},
//    "testIds": {"appId": "...", ...}}

#include <cstdint>
#include <map>
#include <string>

namespace adsdk {

struct LoadRule {
    double latency = 1;   // seconds from request to the end of the load
    double fillRate = 1;  // chance that a load gets an ad
};

struct FullScreenRule : LoadRule {
    double duration = 5;  // seconds a shown ad covers the screen
};

struct RewardedRule : FullScreenRule {
    double leaveRate = 0;  // chance that the viewer taps through the ad and leaves the app
    double rewardAmount = 10;
    std::string rewardType = "coins";
};

struct PlacementRule {
    bool showable = true;  // a full-screen ad, as opposed to content the game cannot show
    double latency = 1;    // seconds per fill attempt; a no-fill tries again after as long
    double fillRate = 1;
    double duration = 5;
    double skipRate = 0;   // chance that the viewer skips a shown video
};

struct AdsConfig {
    uint32_t seed = 0;  // mixed with the run's --seed
    LoadRule banner;
    FullScreenRule interstitial;
    RewardedRule rewarded;
    bool videoSupported = true;
    std::map<std::string, PlacementRule> placements;
    // Placeholder ids for scenes and tests; no id ever reaches a real network.
    std::map<std::string, std::string> testIds;
};

// Reads and checks a file. On failure `error` names the file and the key.
bool loadAdsConfig(const std::string& path, AdsConfig& out, std::string* error);
// The same for text already in memory; `file` only names it in messages.
bool parseAdsConfig(const std::string& file, const std::string& text, AdsConfig& out, std::string* error);

}  // namespace adsdk
