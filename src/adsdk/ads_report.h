#pragma once
// The state of both simulated ad networks as JSON, for the automation `ads` op:
//   {"mobileAds": {"initialized", "appId", "banners": [...], "interstitials": {...},
//                  "rewarded": {...}},
//    "videoAds": {"supported", "initialized", "gameId", "testMode", "placements": [...]},
//    "overlay": null or {"kind", "id", "remaining"}, "refusedShows": N}
// Times are rounded to milliseconds so the same run gives the same bytes.

#include <nlohmann/json.hpp>

#include "adsdk/ad_networks.h"

namespace adsdk {

nlohmann::json adsReport(const AdNetworks& ads);

const char* adSizeName(MobileAds::AdSize size);
const char* adPositionName(MobileAds::AdPosition position);

}  // namespace adsdk
