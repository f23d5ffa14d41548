// The touch layout through the real binary: edited in one process, applied in the next.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

using nlohmann::json;

// The script's runs, each ending with its quit; every run is a new process on the same store.
std::vector<std::vector<std::string>> readRuns(const std::string& name) {
    std::ifstream in(std::string(GAME_SCENARIO_DIR) + "/" + name);
    std::vector<std::vector<std::string>> runs(1);
    for (std::string l; std::getline(in, l);) {
        if (l.empty()) continue;
        runs.back().push_back(l);
        if (json::parse(l).value("op", "") == "quit") runs.emplace_back();
    }
    if (runs.back().empty()) runs.pop_back();
    return runs;
}

std::vector<json> play(const std::vector<std::string>& script, const std::string& prefs) {
    GameRun r = runGame({"--headless", "--prefs", prefs, "--script", "-"}, script);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.lines.size(), script.size()) << r.err;
    std::vector<json> out;
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        out.push_back(json::parse(r.lines[i]));
        EXPECT_TRUE(out.back().value("ok", false)) << script[i] << " -> " << r.lines[i];
    }
    return out;
}

void expectNear(const json& actual, std::vector<double> expected, const std::string& what) {
    ASSERT_TRUE(actual.is_array()) << what << ": " << actual;
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].get<double>(), expected[i], 1e-4) << what << "[" << i << "]";
    }
}

TEST(LayoutScenario, EditedLayoutReachesTheNextProcessAndResetRestoresTheDefaults) {
    std::string dir = (std::filesystem::temp_directory_path() / "commando-layout-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string prefs = dir + "/prefs.sqlite3";
    const auto runs = readRuns("layout.jsonl");
    ASSERT_EQ(runs.size(), 3u);

    // 1. The editor: Button3 dragged, Scale4 and Alpha6 moved.
    const auto edit = play(runs[0], prefs);
    ASSERT_EQ(edit.size(), runs[0].size());
    const json& floats = edit[8].at("float");
    const json button3 = edit[3].value("position", json());
    ASSERT_TRUE(button3.is_array()) << edit[3];
    // Five moves of (20, 10); the first one starts the drag and moves nothing.
    expectNear(button3, {960 + 80, 300 + 40, 0}, "Button3");
    expectNear(json::array({floats.at("ButtonX3"), floats.at("ButtonY3"), floats.at("ButtonZ3")}), button3.get<std::vector<double>>(),
               "stored Button3");
    EXPECT_EQ(floats.at("ButtonX33"), 1);
    EXPECT_NEAR(floats.at("s4").get<double>(), 0.7, 1e-6);
    EXPECT_NEAR(floats.at("t6").get<double>(), 0.4, 1e-6);

    // 2. A level in a new process shows them.
    const auto level = play(runs[1], prefs);
    ASSERT_EQ(level.size(), runs[1].size());
    expectNear(level[1].value("position", json()), button3.get<std::vector<double>>(), "Control3");
    expectNear(level[2].value("scale", json()), {0.7, 0.7, 0.4166667}, "Control4 scale");
    expectNear(level[3].value("color", json()), {1, 1, 1, 0.4}, "Control6 neutral colour");

    // 3. A reset in the editor: every control at its default place, half scale, opaque white.
    const auto reset = play(runs[2], prefs);
    ASSERT_EQ(reset.size(), runs[2].size());
    const json& after = reset[10].at("float");
    EXPECT_EQ(after.at("Choice"), 2);
    for (int k = 0; k < 7; ++k) {
        const std::string i = std::to_string(k);
        const json& control = reset[3 + static_cast<std::size_t>(k)];
        expectNear(control.value("position", json()),
                   {after.at("ButtonRX" + i).get<double>(), after.at("ButtonRY" + i).get<double>(),
                    after.at("ButtonRZ" + i).get<double>()},
                   "Control" + i);
        expectNear(control.value("scale", json()), {0.5, 0.5, 0.5}, "Control" + i + " scale");
        expectNear(control.value("color", json()), {1, 1, 1, 1}, "Control" + i + " colour");
    }
    // The custom values stay stored for the next time the custom layout is in force.
    EXPECT_EQ(after.at("ButtonX3"), floats.at("ButtonX3"));
    EXPECT_EQ(after.at("s44"), 1);

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
