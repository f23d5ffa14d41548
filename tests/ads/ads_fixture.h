#pragma once
// A fresh game with a fresh ads manager: class-wide state cleared, the ad networks on the
// round rules of SdkTest, and helpers to start the manager as a scene would.

#include <string>
#include <vector>

#include "adsdk/sdk_fixture.h"
#include "ads/ads_manager.h"
#include "ads/initialize_ads_manager.h"
#include "platform/object.h"
#include "platform/prefs.h"

struct AdIds {
    std::string app, topLeft, topRight, bottomLeft, bottomRight, inter, rewarded, game;
};

inline const AdIds kIds{"app-1", "tl-1", "tr-1", "bl-1", "br-1", "inter-1", "rewarded-1", "game-1"};

class AdsTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        AdsManager::isInitialized = false;
        AdsManager::instance = nullptr;
        // The boot screen's consent, given: the networks start only after it.
        PlayerPrefs::SetInt("permission", 1);
    }
    void TearDown() override {
        AdsManager::isInitialized = false;
        AdsManager::instance = nullptr;
        SdkTest::TearDown();
    }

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
};
