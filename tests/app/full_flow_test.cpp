// A player's whole first session through the real binary: consent, loading, menu, gun shop,
// level selection, Green level 1 cleared and paid, Green level 2 open and then failed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/run_game.h"

namespace {

using nlohmann::json;

TEST(FullFlow, FirstSessionFromConsentToAClearedAndAFailedLevel) {
    std::string dir = (std::filesystem::temp_directory_path() / "commando-flow-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::vector<std::string> script;
    {
        std::ifstream in(std::string(GAME_SCENARIO_DIR) + "/full_flow.jsonl");
        for (std::string l; std::getline(in, l);) script.push_back(l);
    }
    GameRun run = runGame({"--headless", "--seed", "3", "--prefs", dir + "/prefs.sqlite3", "--script", "-"}, script);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.lines.size(), script.size()) << run.err;

    std::vector<json> a;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        a.push_back(json::parse(run.lines[i]));
        EXPECT_TRUE(a.back()["ok"].get<bool>()) << script[i] << " -> " << run.lines[i];
    }
    // Answers by what was asked, in script order.
    auto nth = [&](const std::string& needle, int n = 0) -> const json& {
        for (std::size_t i = 0; i < script.size(); ++i) {
            if (script[i].find(needle) != std::string::npos && n-- == 0) return a[i];
        }
        ADD_FAILURE() << "no request " << needle;
        static const json none;
        return none;
    };
    std::vector<std::string> scenes;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] == R"({"op":"scene"})") scenes.push_back(a[i]["scene"]);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Boot", "Startmenu", "GunSelection", "Levels", "lv-1", "Levels", "lv-2"}));

    // Fresh store; consent stored at once, before loading starts.
    EXPECT_EQ(nth(R"({"op":"prefs"})", 0)["int"], json::object());
    EXPECT_EQ(nth(R"("path":"Canvas/permissionpannel"})")["activeSelf"], true);
    EXPECT_EQ(nth(R"({"op":"prefs"})", 1)["int"]["permission"], 1);

    // The menu arrives with the two top banners up and the bottom ones down.
    int topShown = 0, bottomShown = 0;
    for (const auto& b : nth(R"({"op":"ads"})")["mobileAds"]["banners"]) {
        const std::string pos = b["position"];
        if (b["onScreen"] == true) (pos.rfind("top", 0) == 0 ? topShown : bottomShown)++;
    }
    EXPECT_EQ(topShown, 2);
    EXPECT_EQ(bottomShown, 0);

    // Green level 1: four enemies, all killed, cleared 2 s later, paid once, level 2 unlocked.
    EXPECT_EQ(nth(R"({"op":"find","tag":"Enemy"})", 0)["paths"].size(), 4u);
    EXPECT_EQ(nth(R"({"op":"find","tag":"Enemy"})", 1)["paths"].size(), 0u);
    EXPECT_EQ(nth(R"("path":"Canvas/cleared"})", 0)["activeSelf"], true);
    const json& store = nth(R"({"op":"prefs"})", 2)["int"];
    EXPECT_EQ(store["TotalScore"], 1500);
    EXPECT_EQ(store["g1"], 1);
    EXPECT_EQ(nth(R"({"op":"statics"})")["Gamecontroller.fromGreen"], true);
    EXPECT_EQ(nth(R"({"op":"statics"})")["timeScale"], 0.0);

    // Back on the level selection: the Green panel opens by itself, level 2 open, 3 still locked.
    EXPECT_EQ(nth(R"("path":"Canvas/greenPanel"})")["activeInHierarchy"], true);
    EXPECT_EQ(nth(R"("path":"Canvas/greenPanel/g2"})", 1)["activeSelf"], false);
    EXPECT_EQ(nth(R"("path":"Canvas/greenPanel/g3"})")["activeSelf"], true);

    // Green level 2, failed through the kit's damage.
    EXPECT_EQ(nth(R"({"op":"hurt")")["dead"], true);
    EXPECT_EQ(nth(R"("path":"Canvas/failed"})")["activeSelf"], true);
    EXPECT_EQ(nth(R"("path":"Canvas/cleared"})", 1)["activeSelf"], false);
    std::vector<std::string> log;
    for (const auto& l : nth(R"({"op":"log"})")["lines"]) log.push_back(l["text"]);
    EXPECT_NE(std::find(log.begin(), log.end(), "Initializing ads"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "clear"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "loadlevelfailled"), log.end());
}

}  // namespace
