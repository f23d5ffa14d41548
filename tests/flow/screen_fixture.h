#pragma once
// A screen under test: the real scene files, taps where a finger would land, and what the
// player heard and which pages and scenes were opened.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ads/ads_manager.h"
#include "adsdk/ad_networks.h"
#include "flow/menu.h"
#include "platform/ads.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

class ScreenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Class-wide state lives as long as the process; each test is a fresh run.
        Menu::instance = nullptr;
        AdsManager::instance = nullptr;
        AdsManager::isInitialized = false;
    }

    // The object at a path from a root, shown or not.
    GameObject* at(std::string_view path) {
        GameObject* go = rt().world.findByPath(path);
        EXPECT_NE(go, nullptr) << "no object at " << path;
        return go;
    }
    bool shown(std::string_view path) {
        GameObject* go = at(path);
        return go && go->activeInHierarchy();
    }

    // Pointer down and up on the middle of a UI object, delivered in the next frame.
    void tap(std::string_view path) {
        GameObject* go = at(path);
        ASSERT_NE(go, nullptr);
        const RectTransform* r = go->GetComponent<RectTransform>();
        ASSERT_NE(r, nullptr) << path << " has no RectTransform";
        tapAt(r->center());
    }
    void tapAt(Vector2 screen) {
        rt().ui.pointerDown(screen);
        rt().ui.pointerUp(screen);
        step();
    }

    // The show/hide state of the banner view at that corner; false when there is none.
    bool bannerShown(MobileAds::AdPosition corner) {
        const auto& banners = adNetworks().banners();
        for (auto b = banners.rbegin(); b != banners.rend(); ++b) {
            if (b->position == corner && !b->destroyed) return b->shown;
        }
        return false;
    }
    bool bottomLeftShown() { return bannerShown(MobileAds::AdPosition::BottomLeft); }

    int clicks() { return rt().audio.count("click"); }
    std::string lastUrl() {
        const auto& urls = rt().app.openedUrls();
        return urls.empty() ? std::string() : urls.back();
    }
    std::string scene() { return rt().scenes.activeName(); }

    // Frames run until the active scene is `name`, or -1 after `limit` frames.
    int framesUntilScene(std::string_view name, int limit) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (scene() == name) return i;
        }
        return -1;
    }
};
