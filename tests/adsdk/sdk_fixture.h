#pragma once
// A fresh game whose ad networks run on rules the test sets, with round numbers so that
// frame counts are easy to reason about (60 frames a second).

#include <cmath>

#include "adsdk/ad_networks.h"
#include "support/engine_fixture.h"

class SdkTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cfg.seed = 3;
        cfg.banner = {0.5, 1};
        cfg.interstitial.latency = 1;
        cfg.interstitial.fillRate = 1;
        cfg.interstitial.duration = 2;
        cfg.rewarded.latency = 1;
        cfg.rewarded.fillRate = 1;
        cfg.rewarded.duration = 2;
        cfg.rewarded.leaveRate = 0;
        cfg.rewarded.rewardAmount = 10;
        cfg.rewarded.rewardType = "coins";
        cfg.videoSupported = true;
        cfg.placements = {{"video", {true, 1, 1, 2, 0}}, {"rewardedVideo", {true, 1, 1, 2, 0}}};
        apply();
    }

    // Restarts the networks on `cfg`.
    void apply() { ads().configure(cfg, rt().config().seed); }
    adsdk::AdNetworks& ads() { return adNetworks(); }

    // Whole frames in `seconds` of unscaled time.
    int frames(double seconds) { return static_cast<int>(std::lround(seconds / rt().config().frameSeconds)); }

    adsdk::AdsConfig cfg;
};
