// The banner slot table that the screen generators lay the scenes out around: its four
// slots are where the ads manager's banner views really sit, and it has an entry for every
// scene of the build (which scene shows which slot is checked by walking the game, in test_app).

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ads_fixture.h"
#include "support/banner_slots.h"

namespace {

TEST_F(AdsTest, BannerSlotTableHoldsTheManagersFourViewsWhereTheyAreDrawn) {
    const BannerSlotTable table = readBannerSlots();
    const engine::RuntimeConfig defaults;  // the canvas the scenes are laid out on
    EXPECT_EQ(table.screenWidth, defaults.screenWidth);
    EXPECT_EQ(table.screenHeight, defaults.screenHeight);

    initialize();
    const AdsManager* m = AdsManager::Instance();
    struct View {
        const char* slot;
        uint64_t id;
    };
    const View views[] = {{"TopLeft", m->bannerView1.id()},
                          {"TopRight", m->bannerView2.id()},
                          {"BottomLeft", m->bannerView3.id()},
                          {"BottomRight", m->bannerView4.id()}};
    ASSERT_EQ(table.rect.size(), 4u);
    ASSERT_EQ(ads().banners().size(), 4u);
    for (const View& v : views) {
        SCOPED_TRACE(v.slot);
        ASSERT_TRUE(table.rect.count(v.slot));
        const adsdk::BannerState* banner = nullptr;
        for (const auto& b : ads().banners()) banner = b.id == v.id ? &b : banner;
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(table.size.at(v.slot),
                  banner->size == MobileAds::AdSize::MediumRectangle ? "MediumRectangle" : "Banner");
        const adsdk::BannerPlacement p = adsdk::bannerPlacement(*banner, static_cast<float>(table.screenWidth),
                                                                static_cast<float>(table.screenHeight));
        EXPECT_EQ(table.rect.at(v.slot), (std::array<float, 4>{p.x, p.y, p.width, p.height}));
    }
}

TEST(BannerSlots, EveryBuiltSceneSaysWhichSlotsItCanShowAndNamesOnlyKnownSlots) {
    const BannerSlotTable table = readBannerSlots();
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/build.json");
    const nlohmann::json build = nlohmann::json::parse(in);
    std::size_t scenes = 0;
    for (const std::string name : build["scenes"]) {
        ++scenes;
        ASSERT_TRUE(table.scenes.count(name)) << name;
        for (const BannerSlotState& s : table.scenes.at(name)) {
            for (const std::string& slot : s.shows) EXPECT_TRUE(table.rect.count(slot)) << name << ": " << slot;
        }
    }
    EXPECT_EQ(table.scenes.size(), scenes) << "an entry for a scene the build does not have";
}

}  // namespace
