// The level controller's set-up at scene load, checked in the real gameplay scenes.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/scene/scene_loader.h"
#include "flow/scene_names.h"
#include "levels/level_selection.h"
#include "platform/assets.h"
#include "platform/scenes.h"
#include "play/gamecontroller.h"
#include "support/engine_fixture.h"

static std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace {

constexpr float kAngleTol = 1e-3f;

struct Row {
    Mode mode;
    int level;
    Vector3 start;
    float yaw;  // as laid out; read back normalised to [0, 360)
    const char* sky;
};

// The 24 levels, written out here rather than taken from the code's table.
const Row kRows[] = {
    {Mode::Green, 1, {-70.72f, 5.6f, 20.91f}, 0, "skybox17"},
    {Mode::Green, 2, {18.8f, 0, 86.6f}, 180, "skybox8"},
    {Mode::Green, 3, {-3.2f, 0, 99.67f}, 0, "skybox12"},
    {Mode::Green, 4, {88.65f, 0, 124.3f}, -180, "skybox2"},
    {Mode::Green, 5, {71.42f, 0, -46}, 0, "skybox4"},
    {Mode::Green, 6, {21.89f, 0, 64.6f}, 0, "skybox12"},
    {Mode::Green, 7, {87.63f, 0, 82.45f}, -180, "skybox8"},
    {Mode::Green, 8, {-17.7f, 17, 186.71f}, 180, "sky12"},
    {Mode::Snow, 1, {-62.76f, 5.6f, 21.99f}, 0, "skybox15"},
    {Mode::Snow, 2, {37.2f, 0, 6.36f}, 312.12f, "sky7"},
    {Mode::Snow, 3, {40.22f, 0, 35}, 0, "skybox15"},
    {Mode::Snow, 4, {59, 0, 85}, 0, "sky7"},
    {Mode::Snow, 5, {-24, 0, -100}, 0, "skybox10"},
    {Mode::Snow, 6, {-34, 0, 7}, 0, "skybox15"},
    {Mode::Snow, 7, {52, 0, 127.57f}, 180, "sky7"},
    {Mode::Snow, 8, {-12.89f, 17, -29.44f}, 0, "sky10"},
    {Mode::Desert, 1, {-75.78f, 5.6f, 77.72f}, 0, "sky12"},
    {Mode::Desert, 2, {-67.33f, 0, 5.05f}, 30, "sky14"},
    {Mode::Desert, 3, {34.44f, 0, 64.79f}, -80, "sky10"},
    {Mode::Desert, 4, {20, 0, 41}, 0, "sky8"},
    {Mode::Desert, 5, {71.42f, 0, -46}, 0, "sky7"},
    {Mode::Desert, 6, {11, 0, 102}, -80, "sky14"},
    {Mode::Desert, 7, {52, 0, 127.57f}, 180, "sky14"},
    {Mode::Desert, 8, {-10, 17, 30}, -80, "skybox8"},
};

const Row& rowOf(Mode mode, int level) {
    for (const Row& r : kRows) {
        if (r.mode == mode && r.level == level) return r;
    }
    return kRows[0];
}

const char* modeName(Mode mode) {
    switch (mode) {
        case Mode::Green: return "Green";
        case Mode::Snow: return "Snow";
        case Mode::Desert: return "Desert";
    }
    return "?";
}

float normalised(float degrees) {
    const float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

void setInputs(int32_t green, int32_t snow, int32_t desert) {
    LevelSelection::Gareen = green;
    LevelSelection::snow = snow;
    LevelSelection::desert = desert;
}

void setFlags(bool green, bool desert, bool snow) {
    Gamecontroller::fromGreen = green;
    Gamecontroller::fromDesert = desert;
    Gamecontroller::fromSnow = snow;
}

void expectEuler(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kAngleTol) << "euler " << actual;
    EXPECT_NEAR(actual.y, expected.y, kAngleTol) << "euler " << actual;
    EXPECT_NEAR(actual.z, expected.z, kAngleTol) << "euler " << actual;
}

class LevelSetupTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setInputs(0, 0, 0);
        setFlags(false, false, false);
    }
    void TearDown() override {
        setInputs(0, 0, 0);
        setFlags(false, false, false);
        EngineTest::TearDown();
    }

    // By path, so switched-off roots are found too.
    GameObject* object(const std::string& path) { return rt().world.findByPath(path); }
    GameObject* player() { return object("Player Rig/Player"); }

    std::string skyName() {
        const Material* sky = RenderSettings::skybox();
        return sky ? sky->name : "(none)";
    }

    // Everything the set-up leaves behind for a row, in the scene that is loaded now.
    // `lift`: how far the pivot stands above the start point once the walker has started
    // (it stands the capsule on it).
    void expectRowApplied(const Row& row, float lift = 0) {
        SCOPED_TRACE(std::string(modeName(row.mode)) + " level " + std::to_string(row.level));
        GameObject* p = player();
        ASSERT_NE(p, nullptr);
        // Set, not computed: the exact values must arrive.
        EXPECT_EQ(p->transform().position(), row.start + Vector3(0, lift, 0)) << p->transform().position();
        expectEuler(p->transform().eulerAngles(), {0, normalised(row.yaw), 0});

        ASSERT_NE(object("GreenScene"), nullptr);
        ASSERT_NE(object("snowScene"), nullptr);
        ASSERT_NE(object("DesertScene"), nullptr);
        EXPECT_EQ(object("GreenScene")->activeSelf(), row.mode == Mode::Green);
        EXPECT_EQ(object("snowScene")->activeSelf(), row.mode == Mode::Snow);
        EXPECT_EQ(object("DesertScene")->activeSelf(), row.mode == Mode::Desert);

        EXPECT_EQ(skyName(), row.sky);

        EXPECT_EQ(Gamecontroller::fromGreen, row.mode == Mode::Green);
        EXPECT_EQ(Gamecontroller::fromDesert, row.mode == Mode::Desert);
        EXPECT_EQ(Gamecontroller::fromSnow, row.mode == Mode::Snow);
    }
};

// Every row, in the scene of its level number. Nothing steps a frame: the set-up has
// already run by the time the load returns.
class LevelRowTest : public LevelSetupTest, public ::testing::WithParamInterface<Row> {};

TEST_P(LevelRowTest, LoadPlacesPlayerAndSwitchesEnvironmentAndSky) {
    const Row& row = GetParam();
    switch (row.mode) {
        case Mode::Green: setInputs(row.level, 0, 0); break;
        case Mode::Snow: setInputs(0, row.level, 0); break;
        case Mode::Desert: setInputs(0, 0, row.level); break;
    }
    // The opposite of what the row sets, so every flag has to be written.
    setFlags(row.mode != Mode::Green, row.mode != Mode::Desert, row.mode != Mode::Snow);
    load(scenes::levelScene(row.level));
    expectRowApplied(row);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelRowTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(modeName(info.param.mode)) + std::to_string(info.param.level);
                         });

// What the scene file itself says, to compare against when no row applies.
struct Authored {
    Vector3 playerPosition;
    Vector3 playerEuler;
    std::string sky;
    bool green = false, snow = false, desert = false;
};

TEST_F(LevelSetupTest, NoValidInputLeavesSceneAsAuthoredAndFlagsAsTheyWere) {
    struct Case {
        int32_t green, snow, desert;
        int level;
    };
    const Case cases[] = {
        {0, 0, 0, 1},
        {9, -1, 0, 4},
        {-1, 0, 9, 8},
        {INT32_MIN, 9, INT32_MAX, 2},
    };
    for (const Case& c : cases) {
        const std::string scene = scenes::levelScene(c.level);
        SCOPED_TRACE(scene + " with " + std::to_string(c.green) + ", " + std::to_string(c.snow) + ", " +
                     std::to_string(c.desert));

        engine::SceneDesc desc;
        std::string error;
        ASSERT_TRUE(engine::SceneLoader::parse(rt().scenes.scenePath(scene), rt().assets, desc, &error)) << error;
        Authored authored;
        ASSERT_NE(desc.sky, nullptr);
        authored.sky = desc.sky->name;
        for (const auto& root : desc.roots) {
            if (root.name == "Player Rig") {
                for (const auto& child : root.children) {
                    if (child.name != "Player") continue;
                    authored.playerPosition = child.position;
                    authored.playerEuler = child.rotation;
                }
            }
            if (root.name == "GreenScene") authored.green = root.active;
            if (root.name == "snowScene") authored.snow = root.active;
            if (root.name == "DesertScene") authored.desert = root.active;
        }
        // The scenes show Green until a row says otherwise.
        EXPECT_TRUE(authored.green);
        EXPECT_FALSE(authored.snow);
        EXPECT_FALSE(authored.desert);

        setInputs(c.green, c.snow, c.desert);
        // A mix no row would leave, so any write shows.
        setFlags(true, false, true);
        load(scene);

        ASSERT_NE(player(), nullptr);
        EXPECT_EQ(player()->transform().position(), authored.playerPosition);
        expectEuler(player()->transform().eulerAngles(), authored.playerEuler);
        EXPECT_EQ(object("GreenScene")->activeSelf(), authored.green);
        EXPECT_EQ(object("snowScene")->activeSelf(), authored.snow);
        EXPECT_EQ(object("DesertScene")->activeSelf(), authored.desert);
        EXPECT_EQ(skyName(), authored.sky);
        EXPECT_TRUE(Gamecontroller::fromGreen);
        EXPECT_FALSE(Gamecontroller::fromDesert);
        EXPECT_TRUE(Gamecontroller::fromSnow);
    }
}

TEST_F(LevelSetupTest, RowsApplyGreenThenSnowThenDesertAndBadInputsAreSkippedPerMode) {
    struct Case {
        int32_t green, snow, desert;
        Mode winner;
        int level;
    };
    const Case cases[] = {
        {2, 3, 0, Mode::Snow, 3},      // Green then Snow: Snow's row stands
        {2, 0, 4, Mode::Desert, 4},
        {2, 1, 4, Mode::Desert, 4},    // Desert last, whatever Snow held
        {9, 2, 0, Mode::Snow, 2},      // out of range for Green only
        {0, 5, 9, Mode::Snow, 5},      // out of range for Desert only
        {6, -1, 0, Mode::Green, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.green) + ", " + std::to_string(c.snow) + ", " + std::to_string(c.desert));
        setInputs(c.green, c.snow, c.desert);
        setFlags(true, true, true);
        load(scenes::levelScene(c.level));
        expectRowApplied(rowOf(c.winner, c.level));
    }
}

std::string vec(Vector3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A small scene whose controller stands at the given local Euler angles under a parent
// turned by `parent`, and whose player stands in a moved and turned rig: the set-up works
// in world space on both. All three environments start on, so each row has to switch the
// other two off.
std::string tiltedScene(Vector3 controller, Vector3 parent) {
    std::string skies;
    for (const char* sky : {"skybox17", "skybox15", "skybox8", "skybox12", "skybox2", "skybox4", "skybox10", "sky12",
                            "sky7", "sky14", "sky10", "sky8"}) {
        skies += std::string(", \"") + sky + "\": \"" + sky + "\"";
    }
    return R"({"sky": "skybox17", "objects": [
        {"name": "Tilt", "rotation": )" +
           vec(parent) + R"(, "children": [
            {"name": "Gamecontroller", "rotation": )" +
           vec(controller) + R"(,
             "components": [{"type": "Gamecontroller", "fields": {
                 "GreenScene": "GreenScene", "snowScene": "snowScene", "DesertScene": "DesertScene",
                 "playerTag": "Rig/Player")" +
           skies + R"(}}]}]},
        {"name": "GreenScene"},
        {"name": "snowScene"},
        {"name": "DesertScene"},
        {"name": "Rig", "position": [100, 4, -50], "rotation": [0, 30, 0], "children": [
            {"name": "Player", "tag": "Player", "position": [1, 2, 3], "rotation": [30, 60, 90]}]}]})";
}

TEST_F(LevelSetupTest, ControllerPitchAndRollCarryOverWithTheRowsYawAndOtherEnvironmentsGoOff) {
    struct Case {
        Vector3 controller;  // local
        Vector3 parent;      // the controller's parent
        Mode mode;
        int level;
        Vector3 expected;  // the player's read-back world Euler angles
    };
    const Case cases[] = {
        {{10, 45, 5}, {}, Mode::Green, 2, {10, 180, 5}},
        {{10, 45, 5}, {}, Mode::Desert, 3, {10, 280, 5}},
        {{-20, 300, -7}, {}, Mode::Snow, 2, {340, 312.12f, 353}},
        {{0, 90, 0}, {}, Mode::Green, 4, {0, 180, 0}},  // turned but not tilted: upright
        {{5, 0, 0}, {10, 0, 0}, Mode::Snow, 7, {15, 180, 0}},  // the world pitch, not the local one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(modeName(c.mode)) + " level " + std::to_string(c.level) + ", controller at " +
                     vec(c.controller) + " under " + vec(c.parent));
        rt().world.unloadScene();
        setInputs(c.mode == Mode::Green ? c.level : 0, c.mode == Mode::Snow ? c.level : 0,
                  c.mode == Mode::Desert ? c.level : 0);

        engine::SceneDesc desc;
        std::string error;
        ASSERT_TRUE(engine::SceneLoader::parseText("tilted.json", tiltedScene(c.controller, c.parent), rt().assets,
                                                   desc, &error))
            << error;
        engine::SceneLoader::instantiate(desc, rt().world);

        GameObject* p = object("Rig/Player");
        ASSERT_NE(p, nullptr);
        const Vector3 start = rowOf(c.mode, c.level).start;
        const Vector3 at = p->transform().position();
        EXPECT_NEAR(at.x, start.x, 1e-4f) << at;
        EXPECT_NEAR(at.y, start.y, 1e-4f) << at;
        EXPECT_NEAR(at.z, start.z, 1e-4f) << at;
        expectEuler(p->transform().eulerAngles(), c.expected);
        EXPECT_EQ(object("GreenScene")->activeSelf(), c.mode == Mode::Green);
        EXPECT_EQ(object("snowScene")->activeSelf(), c.mode == Mode::Snow);
        EXPECT_EQ(object("DesertScene")->activeSelf(), c.mode == Mode::Desert);
    }
}

TEST_F(LevelSetupTest, SetupIsDoneBeforeTheFirstFrameAndHoldsThroughIt) {
    setInputs(0, 0, 5);
    load("lv-5");
    // Already in place before any Start or Update has run.
    expectRowApplied(rowOf(Mode::Desert, 5));
    step(3);
    expectRowApplied(rowOf(Mode::Desert, 5), 0.9f);  // half the standing capsule
}

TEST_F(LevelSetupTest, ReloadRunsTheSetupAgain) {
    setInputs(3, 0, 0);
    load("lv-3");
    player()->transform().setPosition({5, 0, 5});
    player()->transform().setEulerAngles({0, 45, 0});
    object("snowScene")->SetActive(true);
    RenderSettings::setSkybox(nullptr);
    setFlags(false, true, false);

    SceneManager::ReloadScene();
    step();
    expectRowApplied(rowOf(Mode::Green, 3));
}

}  // namespace
