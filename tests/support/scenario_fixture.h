#pragma once
// Scenario scripts run through the real binary: reading a script of tests/scenario, a
// private folder for the run's preference file, and the answers as JSON.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_game.h"

// The lines of a script in tests/scenario (GAME_SCENARIO_DIR is the app tests' definition).
inline std::vector<std::string> readScript(const std::string& name) {
    std::ifstream in(std::string(GAME_SCENARIO_DIR) + "/" + name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

inline std::vector<nlohmann::json> answers(const GameRun& r) {
    std::vector<nlohmann::json> out;
    for (const auto& l : r.lines) out.push_back(nlohmann::json::parse(l));
    return out;
}

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "commando-scenario-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string prefs() const { return dir_ + "/prefs.sqlite3"; }
    GameRun run(const std::vector<std::string>& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--prefs", prefs(), "--script", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runGame(args, script);
    }
    std::string dir_;
};
