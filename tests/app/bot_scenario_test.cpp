// The autoplay bot through the real binary: it clears Green level 1 within a bounded number
// of frames, the same run gives the same bytes, and --bot turns it on at the first level.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/run_game.h"
#include "support/scenario_fixture.h"

namespace {

using nlohmann::json;

// Every run starts from no preference file, so runs compare byte for byte.
class BotScenarioTest : public ScenarioTest {
protected:
    GameRun run(const std::vector<std::string>& script, std::vector<std::string> extra = {}) {
        std::filesystem::remove(prefs());
        return ScenarioTest::run(script, std::move(extra));
    }
};

TEST_F(BotScenarioTest, ClearsGreenOneWithinTwoMinutesTheSameWayEveryRun) {
    const auto lines = readScript("bot.jsonl");
    const GameRun first = run(lines, {"--seed", "7"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.lines.size(), lines.size()) << first.err;
    std::vector<json> a = answers(first);
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i]["ok"].get<bool>()) << lines[i] << " -> " << first.lines[i];

    EXPECT_EQ(a[2]["on"], true);
    EXPECT_EQ(a[4]["on"], true);
    EXPECT_TRUE(a[4]["target"].is_string());
    EXPECT_TRUE(a[4]["pathCorners"].is_array());
    // The first state answer after the clear: off by itself, every enemy shot.
    int clearedAt = -1;
    bool walkedAPath = false;
    for (std::size_t i = 4; i < a.size() && clearedAt < 0; ++i) {
        if (lines[i] != R"({"op":"bot"})") continue;
        walkedAPath = walkedAPath || !a[i]["pathCorners"].empty();
        if (a[i]["stopped"] == "cleared") clearedAt = static_cast<int>(i);
    }
    EXPECT_TRUE(walkedAPath);
    ASSERT_GT(clearedAt, 0) << "not cleared within 7200 frames";
    EXPECT_EQ(a[static_cast<std::size_t>(clearedAt)]["on"], false);
    EXPECT_GE(a[static_cast<std::size_t>(clearedAt)]["shots"].get<int>(), 4);
    const std::size_t end = a.size() - 5;
    EXPECT_EQ(a[end]["paths"], json::array());
    EXPECT_EQ(a[end + 1]["activeSelf"], true);
    EXPECT_GT(a[end + 2]["hitPoints"].get<double>(), 0);
    EXPECT_EQ(a[end + 3]["int"]["g1"], 1);
    EXPECT_EQ(a[end + 3]["int"]["TotalScore"], 1500);

    const GameRun second = run(lines, {"--seed", "7"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.lines, first.lines);
}

// The typical event: Green 3 chosen on the level selection, the interstitial pause, the
// level; the bot clears it with real shots, "g3" is written and 1500 coins are paid. The same
// seed gives the same bytes, another seed another fight.
TEST_F(BotScenarioTest, GreenThreeFromTheLevelSelectionIsClearedByTheBot) {
    const auto lines = readScript("green3_bot.jsonl");
    GameRun r = run(lines, {"--seed", "7"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), lines.size()) << r.err;
    std::vector<json> a = answers(r);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << lines[i] << " -> " << r.lines[i];

    EXPECT_EQ(a[6]["scene"], "lv-3");
    const std::size_t enemies = a[7]["paths"].size();
    EXPECT_GT(enemies, 0u);
    std::string stopped;
    int shots = 0;
    for (std::size_t i = 9; i + 6 < a.size(); ++i) {
        if (!a[i].contains("stopped")) continue;
        shots = a[i]["shots"].get<int>();
        if (a[i]["stopped"].is_string()) {
            stopped = a[i]["stopped"].get<std::string>();
            break;
        }
    }
    EXPECT_EQ(stopped, "cleared");
    EXPECT_GE(static_cast<std::size_t>(shots), enemies) << "cleared with real shots";
    const std::size_t n = a.size();
    EXPECT_EQ(a[n - 6]["paths"], json::array());
    EXPECT_EQ(a[n - 4]["activeSelf"], true) << "cleared panel";
    EXPECT_EQ(a[n - 2]["int"]["g3"], 1);
    EXPECT_EQ(a[n - 2]["int"]["TotalScore"], 1500);

    EXPECT_EQ(run(lines, {"--seed", "7"}).lines, r.lines);
    EXPECT_NE(run(lines, {"--seed", "8"}).lines, r.lines) << "another seed, another fight";
}

TEST_F(BotScenarioTest, BotFlagTurnsItOnAtTheFirstGameplayScene) {
    const GameRun r = run({R"({"op":"step","frames":3})", R"({"op":"bot"})",
                           R"({"op":"statics","set":{"LevelSelection.Gareen":1}})", R"({"op":"load","scene":"lv-1"})",
                           R"({"op":"step"})", R"({"op":"bot"})", R"({"op":"quit"})"},
                          {"--bot"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 7u) << r.err;
    EXPECT_EQ(json::parse(r.lines[1])["on"], false) << "on the boot screen";
    const json inLevel = json::parse(r.lines[5]);
    EXPECT_EQ(inLevel["on"], true);
    EXPECT_TRUE(inLevel["target"].is_string()) << inLevel;
}

}  // namespace
