// A new player's walk through the shops in the real binary: the gun shop's highlight and
// purchase, the preview's offer, and its level button on to a level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/scenario_fixture.h"

namespace {

using nlohmann::json;

class ShopFlow : public ScenarioTest {};

TEST_F(ShopFlow, GunShopThenPreviewThenItsLevelSelectionIntoALevel) {
    const std::vector<std::string> script = {
        R"({"op":"prefs","set":{"int":{"TotalScore":5000}}})",
        R"({"op":"load","scene":"GunSelection"})",
        R"({"op":"tap","path":"Canvas/shotgun"})",
        R"({"op":"object","path":"Canvas/frame1"})",
        R"({"op":"object","path":"Canvas/frame2"})",
        R"({"op":"tap","path":"Canvas/buy"})",
        R"({"op":"object","path":"Canvas/TotalCoins"})",
        R"({"op":"object","path":"Canvas/coinsCaption"})",
        R"({"op":"tap","path":"Canvas/gun preview"})",
        R"({"op":"scene"})",
        R"({"op":"tap","path":"Canvas/btn_n"})",
        R"({"op":"object","path":"Canvas/Buy"})",
        R"({"op":"object","path":"Canvas/ownedNote"})",
        R"({"op":"tap","path":"Canvas/btn_n"})",
        R"({"op":"object","path":"Canvas/Buy"})",
        R"({"op":"tap","path":"Canvas/btnlvlselection"})",
        R"({"op":"scene"})",
        R"({"op":"tap","path":"Canvas/modeChoice/greenLevelSelection"})",
        R"({"op":"tap","path":"Canvas/greenPanel/Green1"})",
        R"({"op":"step","frames":600})",
        R"({"op":"scene"})",
    };
    const GameRun r = run(script, {"--seed", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), script.size()) << r.err;
    const std::vector<json> a = answers(r);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]["ok"], true) << script[i] << " -> " << r.lines[i];
    EXPECT_EQ(r.err.find("couldn't be loaded"), std::string::npos) << r.err;

    // The highlight moved from the pistol to the shotgun, which 5000 coins buy outright.
    EXPECT_EQ(a[3]["activeInHierarchy"], false);
    EXPECT_EQ(a[4]["activeInHierarchy"], true);
    EXPECT_EQ(a[6]["text"], "0");
    EXPECT_EQ(a[7]["text"], "Coins:");
    EXPECT_EQ(a[9]["scene"], "GunPreview");
    // The bought shotgun is not offered again; the MP5, not owned, is.
    EXPECT_EQ(a[11]["activeInHierarchy"], false);
    EXPECT_EQ(a[12]["activeInHierarchy"], true);
    EXPECT_EQ(a[14]["activeInHierarchy"], true);
    // The level button leads to a working level selection, and its first level starts.
    EXPECT_EQ(a[16]["scene"], "lvlselection");
    EXPECT_EQ(a[20]["scene"], "lv-1");
}

}  // namespace
