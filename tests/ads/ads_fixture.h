#pragma once
// A fresh game with a fresh ads manager: class-wide state cleared, ad networks on round
// rules (banners 0.5 s, interstitial and rewarded loads 1 s, placements 1 s, every full-
// screen ad 2 s, everything filled), and helpers to start the manager as a scene would.

#include <cmath>
#include <string>
#include <vector>

#include "adsdk/ad_networks.h"
#include "ads/ads_manager.h"
#include "ads/initialize_ads_manager.h"
#include "platform/object.h"
#include "support/engine_fixture.h"

struct AdIds {
    std::string app, topLeft, topRight, bottomLeft, bottomRight, inter, rewarded, game;
};

inline const AdIds kIds{"app-1", "tl-1", "tr-1", "bl-1", "br-1", "inter-1", "rewarded-1", "game-1"};

class AdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AdsManager::isInitialized = false;
        AdsManager::instance = nullptr;
        cfg = rt().ads.config();
        cfg.banner = {0.5, 1};
        cfg.interstitial.latency = cfg.rewarded.latency = 1;
        cfg.interstitial.fillRate = cfg.rewarded.fillRate = 1;
        cfg.interstitial.duration = cfg.rewarded.duration = 2;
        cfg.rewarded.leaveRate = 0;
        cfg.rewarded.rewardAmount = 10;
        cfg.rewarded.rewardType = "coins";
        cfg.videoSupported = true;
        cfg.placements = {{"video", {true, 1, 1, 2, 0}}, {"rewardedVideo", {true, 1, 1, 2, 0}}};
        apply();
    }
    void TearDown() override {
        AdsManager::isInitialized = false;
        AdsManager::instance = nullptr;
        EngineTest::TearDown();
    }

    void apply() { rt().ads.configure(cfg, rt().config().seed); }
    const adsdk::AdNetworks& ads() { return rt().ads; }
    int frames(double seconds) { return static_cast<int>(std::lround(seconds / rt().config().frameSeconds)); }

    // An InitializeAdsManager carrying `ids`, created as a scene creates it.
    InitializeAdsManager* initialize(const AdIds& ids = kIds) {
        GameObject* go = make("InitializeAdsManager");
        go->SetActive(false);  // so the ids are in place before it wakes
        auto* init = go->AddComponent<InitializeAdsManager>();
        init->AdmobAppID = ids.app;
        init->TopBannerLeftID = ids.topLeft;
        init->TopBannerRightID = ids.topRight;
        init->BottomBannerLeftID = ids.bottomLeft;
        init->BottomBannerRightID = ids.bottomRight;
        init->AdmobIntersID = ids.inter;
        init->AdmobRewardedID = ids.rewarded;
        init->PlexaID = ids.game;
        go->SetActive(true);
        return init;
    }

    // Log texts since the last call.
    std::vector<std::string> logged() {
        std::vector<std::string> out;
        for (const auto& l : rt().log.take()) out.push_back(l.text);
        return out;
    }

    // The show/hide state of the four banners, top left to bottom right.
    std::vector<bool> shown() {
        std::vector<bool> out;
        for (const auto& b : ads().banners()) out.push_back(b.shown);
        return out;
    }

    int managerObjects() {
        int n = 0;
        for (Transform* t : rt().world.roots()) n += t->gameObject()->name() == "AdsManager" ? 1 : 0;
        return n;
    }

    adsdk::AdsConfig cfg;
};
