// A new player's walk through the shops in the real binary: the gun shop's highlight and
// purchase, the preview's offer, and its level button on to a level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

using nlohmann::json;

TEST(ShopFlow, GunShopThenPreviewThenItsLevelSelectionIntoALevel) {
    std::string dir = (std::filesystem::temp_directory_path() / "commando-shop-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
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
    GameRun run = runGame({"--headless", "--seed", "1", "--prefs", dir + "/prefs.sqlite3", "--script", "-"}, script);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.lines.size(), script.size()) << run.err;
    std::vector<json> a;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        a.push_back(json::parse(run.lines[i]));
        EXPECT_TRUE(a.back()["ok"].get<bool>()) << script[i] << " -> " << run.lines[i];
    }
    EXPECT_EQ(run.err.find("couldn't be loaded"), std::string::npos) << run.err;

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
