// Drives the real binary through the automation protocol, as CI and people do.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/math.h"
#include "support/run_game.h"
#include "support/scenario_fixture.h"
#include "support/xvfb.h"

namespace {

using nlohmann::json;

TEST_F(ScenarioTest, SnowLevelTwoComesUpAtItsStartWithItsSky) {
    const auto script = readScript("level_setup.jsonl");
    GameRun r = run(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), script.size()) << r.err;
    auto a = answers(r);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << script[i] << " -> " << r.lines[i];

    EXPECT_EQ(a[0]["scene"], "Boot");
    EXPECT_EQ(a[0]["index"], 0);
    EXPECT_EQ(a[1]["int"], json::object());  // fresh store

    EXPECT_EQ(a[4]["scene"], "lv-2");
    EXPECT_EQ(a[4]["sky"], "sky7");
    const json& player = a[5];
    EXPECT_EQ(player["position"], json::array({37.2, 0, 6.36}));  // before the first frame
    EXPECT_NEAR(player["rotation"][1].get<double>(), 312.12, 1e-3);
    EXPECT_NEAR(player["rotation"][0].get<double>(), 0, 1e-3);
    EXPECT_EQ(a[6]["activeSelf"], true);
    EXPECT_EQ(a[7]["activeSelf"], false);
    EXPECT_EQ(a[8]["Gamecontroller.fromSnow"], true);
    EXPECT_EQ(a[8]["Gamecontroller.fromGreen"], false);
    EXPECT_EQ(a[8]["LevelSelection.snow"], 2);
    // At start the walker stands its capsule on the point; nothing else moves it yet.
    EXPECT_EQ(a[10]["position"], json::array({37.2, 0.9, 6.36}));
}

TEST_F(ScenarioTest, SameScriptAndSeedGiveByteIdenticalAnswers) {
    const auto script = readScript("level_setup.jsonl");
    GameRun first = run(script, {"--seed", "42"});
    std::filesystem::remove(prefs());
    GameRun second = run(script, {"--seed", "42"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.lines, second.lines);
}

// The shipped content with the test scenes of tests/scenario/scenes added to its build, in
// `dir`: everything else is linked, so the game reads the real assets.
std::string contentWithTestScenes(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path content = GAME_CONTENT_DIR;
    fs::create_directories(dir / "scenes");
    for (const auto& e : fs::directory_iterator(content)) {
        const std::string name = e.path().filename().string();
        if (name != "scenes" && name != "build.json") fs::create_symlink(e.path(), dir / name);
    }
    for (const auto& e : fs::directory_iterator(content / "scenes")) fs::create_symlink(e.path(), dir / "scenes" / e.path().filename());
    json build = json::parse(std::ifstream(content / "build.json"));
    for (const auto& e : fs::directory_iterator(fs::path(GAME_SCENARIO_DIR) / "scenes")) {
        fs::create_symlink(e.path(), dir / "scenes" / e.path().filename());
        build["scenes"].push_back(e.path().stem().string());
    }
    std::ofstream(dir / "build.json") << build.dump();
    return dir.string();
}

Vector3 at(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// Crates fall and tumble onto the ground, walkers go round a wall: the same script and seed
// give the same answers to the byte in two processes, and the world really moved.
TEST_F(ScenarioTest, FallingCratesAndWalkersRepeatToTheByte) {
    const std::string content = contentWithTestScenes(dir_ + "/content");
    const auto script = readScript("crate_yard.jsonl");
    const std::vector<std::string> args = {"--seed", "42", "--content", content, "--scene", "crate_yard"};
    GameRun first = run(script, args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.lines.size(), script.size()) << first.err;
    std::filesystem::remove(prefs());
    GameRun second = run(script, args);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.lines, second.lines);

    auto a = answers(first);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << script[i] << " -> " << first.lines[i];
    EXPECT_EQ(a[0]["scene"], "crate_yard");
    // Mid-fall after 20 frames: every body on its way down; walkers under way.
    for (std::size_t i = 4; i <= 7; ++i) {
        EXPECT_LT(a[i]["velocity"][1].get<double>(), -1.0) << first.lines[i];
    }
    EXPECT_LT(a[4]["position"][1].get<double>(), a[1]["position"][1].get<double>() - 0.5);
    for (std::size_t i : {8u, 9u}) EXPECT_GT((at(a[i]["velocity"])).magnitude(), 1.0f) << first.lines[i];
    EXPECT_GT(Vector3::Distance(at(a[8]["position"]), at(a[2]["position"])), 0.3f);
    // The ray down through the first crates finds them above the ground, nearest first.
    const json& hits = a[10]["hits"];
    ASSERT_GE(hits.size(), 2u) << first.lines[10];
    EXPECT_EQ(hits[0]["path"], "Yard/Crate 2");
    EXPECT_EQ(hits.back()["path"], "Yard/Ground");
    // 10 s on: the bodies rest on the ground or on each other; the walkers went round the wall.
    for (std::size_t i = 12; i <= 15; ++i) {
        EXPECT_LT(a[i]["position"][1].get<double>(), 2.0) << first.lines[i];
        EXPECT_GT(a[i]["position"][1].get<double>(), 0.1) << first.lines[i];
    }
    const Vector3 goals[] = {{4, 0, 10}, {-6, 0, 9}};  // the walkers' destinations in the scene
    for (std::size_t w = 0; w < 2; ++w) {
        Vector3 p = at(a[16 + w]["position"]);
        p.y = 0;
        EXPECT_LT(Vector3::Distance(p, goals[w]), 0.5f) << first.lines[16 + w];
    }
}

TEST_F(ScenarioTest, PlayerWalksJumpsCrouchesAndLooksRepeatably) {
    const auto script = readScript("player.jsonl");
    GameRun r = run(script, {"--seed", "7"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), script.size()) << r.err;
    auto a = answers(r);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << script[i] << " -> " << r.lines[i];

    const json& start = a[3];
    EXPECT_EQ(start["position"], json::array({18.8, 0.9, 86.6})) << "the capsule stands on the start point";
    EXPECT_EQ(start["grounded"], true);
    const json& walked = a[5];
    EXPECT_NEAR(walked["position"][2].get<double>(), 86.6 - 4, 0.2) << "a second forward at a heading of 180";
    const json& jumped = a[8];
    EXPECT_EQ(jumped["grounded"], false);
    EXPECT_GT(jumped["position"][1].get<double>(), 0.9 + 0.3);
    const json& crouched = a[12];
    EXPECT_EQ(crouched["crouched"], true);
    EXPECT_EQ(crouched["grounded"], true);
    EXPECT_EQ(a[14]["rotation"], json::array({270, 20}));
    // The eye, a crouch above the ground, behind the body it follows.
    EXPECT_NEAR(a[15]["position"][1].get<double>(), 1.0, 0.05);

    std::filesystem::remove(prefs());
    GameRun again = run(script, {"--seed", "7"});
    EXPECT_EQ(again.lines, r.lines);
}

// Bought in the shop, carried into Green 1, walked with the stick, aimed with the look and
// fired for real: the shotgun kills the enemy it was aimed at, and the level clears as ever.
TEST_F(ScenarioTest, AShotgunBoughtInTheShopKillsAnEnemyInGreenOneWithRealShots) {
    const auto script = readScript("green1_shootout.jsonl");
    GameRun r = run(script, {"--seed", "7"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), script.size()) << r.err;
    auto a = answers(r);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << script[i] << " -> " << r.lines[i];

    const json& near = a[12];
    EXPECT_EQ(near["weapon"], 3) << "the shotgun in hand";
    EXPECT_EQ(near["magazine"], 6);
    // Off the hill at (-70.72, 20.91) and across to Guard 3's post at (-36.95, 36.38), which
    // the guard has left to come for the player.
    EXPECT_GT(near["position"][0].get<double>(), -70.72 + 15) << "walked down the hill towards Guard 3";
    EXPECT_GT(near["position"][2].get<double>(), 20.91 + 5);
    EXPECT_EQ(a[17]["paths"], json::array({"GreenScene/Guard 1", "GreenScene/Guard 2", "GreenScene/Patrol 1"}))
        << "Guard 3 fell to the shots";
    EXPECT_EQ(a[18]["magazine"], 4) << "two shells spent";
    EXPECT_EQ(a[21]["activeSelf"], true) << "cleared panel";
    EXPECT_EQ(a[22]["int"]["g1"], 1);
    EXPECT_EQ(a[22]["int"]["TotalScore"], 1000 + 1500);

    std::filesystem::remove(prefs());
    EXPECT_EQ(run(script, {"--seed", "7"}).lines, r.lines);
}

// The player's death and the last enemy's removal between the same two frames: the level
// is failed, with no unlock key and no reward.
TEST_F(ScenarioTest, DeathBesideTheLastKillFailsTheLevelWithoutReward) {
    const auto script = readScript("same_frame_death.jsonl");
    GameRun r = run(script, {"--seed", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), script.size()) << r.err;
    auto a = answers(r);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << script[i] << " -> " << r.lines[i];

    ASSERT_EQ(a[9]["dead"], true) << "the second hurt kills";
    ASSERT_EQ(a[11]["paths"], json::array()) << "no enemy left";
    EXPECT_EQ(a[13]["activeSelf"], true) << "failed panel";
    EXPECT_EQ(a[14]["activeSelf"], false) << "no cleared panel";
    EXPECT_EQ(a[15]["int"], json::object()) << "neither \"g1\" nor a reward";
    for (const json& line : a[16]["lines"]) EXPECT_NE(line["text"], "clear");
}

TEST_F(ScenarioTest, MalformedLinesAreAnsweredAndTheRunGoesOn) {
    const std::vector<std::string> script = {
        "not json",
        "[1,2]",
        R"({"frames":3})",
        R"({"op":"fly"})",
        R"({"op":"step","frames":-1})",
        R"({"op":"load","scene":"nowhere"})",
        R"({"op":"object","path":"No/Such"})",
        R"({"op":"statics","set":{"LevelSelection.Gareen":"three"}})",
        R"({"op":"prefs","set":{"int":{"TotalScore":1.5}}})",
        R"({"op":"step","frames":2,"id":7})",
        R"({"op":"quit"})",
    };
    GameRun r = run(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), script.size());
    auto a = answers(r);
    for (std::size_t i = 0; i + 2 < a.size(); ++i) {
        EXPECT_FALSE(a[i]["ok"].get<bool>()) << script[i];
        EXPECT_FALSE(a[i]["error"].get<std::string>().empty()) << script[i];
    }
    EXPECT_NE(a[3]["error"].get<std::string>().find("fly"), std::string::npos);
    EXPECT_NE(a[5]["error"].get<std::string>().find("nowhere"), std::string::npos);
    EXPECT_TRUE(a[9]["ok"].get<bool>());
    EXPECT_EQ(a[9]["id"], 7);
    EXPECT_EQ(a[9]["frame"], 2);
}

TEST_F(ScenarioTest, PreferencesSurviveARestartOfTheGame) {
    GameRun w = run({R"({"op":"prefs","set":{"int":{"TotalScore":1500,"s1":1},"float":{"s1":0.75}}})", R"({"op":"quit"})"});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    GameRun r = run({R"({"op":"prefs"})"});  // standard input closing ends the run as quit does
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    json a = json::parse(r.lines[0]);
    EXPECT_EQ(a["int"]["TotalScore"], 1500);
    EXPECT_EQ(a["int"]["s1"], 1);
    EXPECT_EQ(a["float"]["s1"], 0.75);
}

// The class-wide fields that carry state between scenes, as a fresh run starts them.
TEST_F(ScenarioTest, StaticsListEveryClassWideFieldWithItsInitialValue) {
    GameRun r = run({R"({"op":"statics"})"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    const json a = json::parse(r.lines[0]);
    const json want = {{"LevelSelection.Gareen", 0},       {"LevelSelection.snow", 0},
                       {"LevelSelection.desert", 0},       {"Gamecontroller.fromGreen", false},
                       {"Gamecontroller.fromDesert", false}, {"Gamecontroller.fromSnow", false},
                       {"Gamecontroller.lvlfailled", false}, {"GunSelection.Counter", 1},
                       {"Gun_Selection.Counter", 1},       {"Gunselection.i", 0},
                       {"buttonIndex.i", 0},               {"buttonset.move", false},
                       {"AdsManager.isInitialized", false}, {"timeScale", 1.0}};
    for (const auto& [key, value] : want.items()) {
        ASSERT_TRUE(a.contains(key)) << key << " is not listed: " << r.lines[0];
        EXPECT_EQ(a[key], value) << key;
        EXPECT_EQ(a[key].is_boolean(), value.is_boolean()) << key << " has the wrong type";
    }
}

// Whatever follows `quit` is never read, however long; the harness must not die of it.
TEST_F(ScenarioTest, QuitEndsTheRunAndLeavesTheRestUnread) {
    std::vector<std::string> script = {R"({"op":"prefs","set":{"int":{"TotalScore":7}}})", R"({"op":"quit"})"};
    script.insert(script.end(), 20000, R"({"op":"step","frames":1000})");
    GameRun r = run(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.lines.size(), 2u);
    GameRun again = run({R"({"op":"prefs"})"});
    ASSERT_EQ(again.lines.size(), 1u);
    EXPECT_EQ(json::parse(again.lines[0])["int"]["TotalScore"], 7);
}

TEST_F(ScenarioTest, BadStartsAreRefusedWithAClearMessage) {
    GameRun unknownScene = run({}, {"--scene", "lv-9"});
    EXPECT_EQ(unknownScene.exitCode, 2);
    EXPECT_NE(unknownScene.err.find("unknown scene \"lv-9\""), std::string::npos) << unknownScene.err;

    GameRun noScript = runGame({"--headless", "--prefs", prefs()}, {});
    EXPECT_EQ(noScript.exitCode, 2);
    EXPECT_NE(noScript.err.find("--script"), std::string::npos);

    // Usage errors of every kind end with 2, as the game's own checks do.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--seed", "many"}, {"--dt", "5"}, {"--no-such-flag"}, {"--prefs"}}) {
        GameRun bad = runGame(args, {});
        EXPECT_EQ(bad.exitCode, 2) << args[0] << ": " << bad.err;
        EXPECT_FALSE(bad.err.empty()) << args[0];
    }

    GameRun version = runGame({"--version"}, {});
    EXPECT_EQ(version.exitCode, 0);
    ASSERT_FALSE(version.lines.empty());
    EXPECT_EQ(version.lines[0].rfind("commando ", 0), 0u);
}

// The level's geometry as the game's all-hits cast sees it: nearest first, one hit a
// collider, and nothing on a layer outside the mask even when it is nearer.
TEST_F(ScenarioTest, RaycastSeesTheLevelGeometryNearestFirst) {
    GameRun r = run({R"({"op":"load","scene":"lv-1"})",
                     R"({"op":"raycast","from":[-58.16,1,75],"direction":[0,0,-1],"distance":60})",
                     R"({"op":"raycast","from":[-58.16,1,75],"direction":[0,0,-2],"distance":60,"mask":1024})",
                     R"({"op":"raycast","from":[0,50,35],"direction":[0,-1,0],"distance":100,"mask":1048576})",
                     R"({"op":"raycast","from":[0,50,35],"direction":[0,-1,0],"distance":40})",
                     R"({"op":"raycast","from":[0,50,35],"direction":[0,0,0],"distance":40})",
                     R"({"op":"raycast","from":[0,50],"direction":[0,-1,0],"distance":40})"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto a = answers(r);
    ASSERT_EQ(a.size(), 7u);
    auto paths = [](const json& answer) {
        std::vector<std::string> out;
        for (const auto& h : answer["hits"]) out.push_back(h["path"]);
        return out;
    };
    // Green 1's Guard 2 stands 9.7 m down the ray in front of the Barn's north wall.
    ASSERT_EQ(paths(a[1]), (std::vector<std::string>{"GreenScene/Guard 2", "GreenScene/Barn"}));
    EXPECT_LT(a[1]["hits"][0]["distance"], a[1]["hits"][1]["distance"]);
    EXPECT_NEAR(a[1]["hits"][0]["distance"].get<double>(), 75 - 65.32 - 0.4, 1e-3) << "the capsule's front";
    EXPECT_NEAR(a[1]["hits"][1]["distance"].get<double>(), 75 - (53.17 + 9.48 / 2), 1e-3);
    EXPECT_EQ(paths(a[2]), (std::vector<std::string>{"GreenScene/Barn"})) << "the enemy's layer 13 is not in the mask";
    ASSERT_EQ(paths(a[3]), (std::vector<std::string>{"GreenScene/Ground"}));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[3]["hits"][0]["point"][i].get<double>(), (json::array({0, 0, 35}))[i].get<double>(), 1e-4);
    EXPECT_EQ(a[4]["hits"], json::array()) << "the ground is 50 m down, beyond the ray";
    EXPECT_EQ(a[5]["error"], "raycast: \"direction\" must not be zero");
    EXPECT_EQ(a[6]["error"], "raycast: \"from\" must be [x, y, z] in the range of a float");
}

// A headless run only records the address, with --play too; a run for a person (no
// --headless) hands it to the launcher. The launcher here is a stand-in found on PATH.
TEST_F(ScenarioTest, HeadlessRunsNeverStartTheBrowser) {
    const std::string bin = dir_ + "/bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << dir_ << "/opened'\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string path = "PATH=" + bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    const std::vector<std::string> script = {R"({"op":"tap","path":"Canvas/Menu/buttons/PP"})", R"({"op":"wait","seconds":0.5})",
                                             R"({"op":"quit"})"};
    auto opened = [&] { return std::filesystem::exists(dir_ + "/opened"); };

    for (const char* mode : {"--headless", "--play"}) {
        GameRun r = runGame({"--headless", mode, "--prefs", prefs(), "--scene", "Startmenu", "--script", "-"}, script, {path});
        EXPECT_EQ(r.exitCode, 0) << mode << r.err;
        EXPECT_FALSE(opened()) << mode;
    }
    // A person's run is the window's.
    XvfbDisplay display;
    std::string why;
    if (!display.start(1280, 720, &why)) GTEST_SKIP() << "the window's part needs Xvfb: " << why;
    GameRun person = runGame({"--play", "--prefs", prefs(), "--scene", "Startmenu", "--script", "-"}, script,
                             {path, "DISPLAY=" + display.name(), "ALSOFT_DRIVERS=null"});
    EXPECT_EQ(person.exitCode, 0) << person.err;
    for (int i = 0; i < 200 && !opened(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(opened()) << "the stand-in launcher is what a person's run starts";
}

TEST_F(ScenarioTest, CorruptPreferenceFileIsMovedAsideAndTheGameStartsFresh) {
    {
        std::ofstream junk(prefs(), std::ios::binary);
        junk << "this is not a database, it is a shopping list";
    }
    GameRun r = run({R"({"op":"prefs"})", R"({"op":"log"})", R"({"op":"quit"})"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("moved to"), std::string::npos) << r.err;
    auto a = answers(r);
    EXPECT_EQ(a[0]["int"], json::object());
    bool reported = false;
    for (const auto& l : a[1]["lines"]) reported = reported || l["level"] == "error";
    EXPECT_TRUE(reported);
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++aside;
    }
    EXPECT_EQ(aside, 1);
}

}  // namespace

TEST_F(ScenarioTest, AGunBoughtInTheShopIsSelectedAndFiredInTheLevel) {
    const auto script = readScript("weapons.jsonl");
    GameRun r = run(script, {"--seed", "7"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), script.size()) << r.err;
    auto a = answers(r);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << script[i] << " -> " << r.lines[i];

    EXPECT_EQ(a[4]["int"]["ShootGun"], 1);
    EXPECT_EQ(a[4]["int"]["TotalScore"], 1000);
    EXPECT_EQ(a[9]["weapon"], 2) << "the pistol first";
    EXPECT_EQ(a[9]["magazine"], 12);
    EXPECT_EQ(a[11]["weapon"], 2) << "the sub-machine gun is not owned";
    EXPECT_EQ(a[14]["weapon"], 3);
    EXPECT_EQ(a[14]["magazine"], 6);
    EXPECT_EQ(a[16]["magazine"], 5) << "Fire spent a round";
    EXPECT_EQ(a[16]["ammo"], 30);
    EXPECT_EQ(a[17]["animation"]["playing"][0]["clip"], "kick_shotgun");
    EXPECT_EQ(a[19]["animation"]["isPlaying"], false);
    EXPECT_EQ(a[23]["weapon"], 3) << "the carousel's second gun in hand from the start";
    EXPECT_EQ(a[23]["magazine"], 6) << "a new level, a full magazine";

    std::filesystem::remove(prefs());
    EXPECT_EQ(run(script, {"--seed", "7"}).lines, r.lines) << "the same shots for the same seed";
}
