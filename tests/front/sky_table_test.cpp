// The sky table (content/config/skies.json): every level's sky and mode are in it, and a
// broken table is refused with the key that is wrong.

#include <gtest/gtest.h>

#include <string>

#include "front/sky_table.h"
#include "levels/level_selection.h"
#include "support/engine_fixture.h"

namespace fronttest {
namespace {

// Checks the sky table from two sides: the shipped file against the levels the engine really
// loads, and the parser against small JSON texts built in place. The first test needs the engine
// fixture, because it loads each level and then looks up the scene's sky and the mode's root
// object in the table. The parser test runs without the fixture and starts from one good table,
// which each refused text must leave with its single mode.
class SkyTableTest : public EngineTest {};

TEST_F(SkyTableTest, EveryLevelOfEveryModeHasItsSkyAndItsSunInTheShippedTable) {
    front::SkyTable table;
    std::string error;
    ASSERT_TRUE(front::loadSkyTable(rt().config().contentDir + "/config/skies.json", table, error)) << error;
    struct Mode {
        int32_t* field;
        const char* name;
    };
    const Mode modes[] = {{&LevelSelection::Gareen, "Green"}, {&LevelSelection::snow, "Snow"}, {&LevelSelection::desert, "Desert"}};
    for (const Mode& m : modes) {
        const front::ModeLook* look = nullptr;
        // Look stays null when no mode has the name, and the assertion below then stops the test
        // before look->root is read.
        for (const front::ModeLook& l : table.modes) look = l.name == m.name ? &l : look;
        ASSERT_NE(look, nullptr) << m.name;
        // The mode fields are static, so a value outlives the load. Each is set just for its own
        // load and put back to 0, so that a Snow load never sees a leftover Green level.
        for (int level = 1; level <= 8; ++level) {
            SCOPED_TRACE(std::string(m.name) + " " + std::to_string(level));
            *m.field = level;
            load("lv-" + std::to_string(level));
            *m.field = 0;
            // Fatal on null, since the next line reads the sky's name.
            ASSERT_NE(rt().scenes.sky(), nullptr);
            EXPECT_NE(table.sky(rt().scenes.sky()->name), nullptr) << rt().scenes.sky()->name << " has no dome";
            const GameObject* root = GameObject::Find(look->root);
            EXPECT_TRUE(root && root->activeSelf()) << look->root << " is the mode's environment";
        }
    }
}

TEST(SkyTableParseTest, ABrokenTableIsRefusedNamingTheKey) {
    // A bare member without outer braces, so the cases can splice it into a modes object alone or
    // with a second mode after it.
    const std::string mode = R"("Green": {"root": "GreenScene", "sunDirection": [0, -1, 0], "sunColor": [1, 1, 1], "skyAmbient": [0.4, 0.4, 0.4], "groundAmbient": [0.3, 0.3, 0.3]})";
    front::SkyTable ok;
    std::string error;
    // The text gives no sunDisc, which is what lets the default of 2.5 degrees be checked below.
    ASSERT_TRUE(front::parseSkyTable(R"({"modes": {)" + mode + R"(}, "skies": {"a": {"zenith": [0, 0, 1]}}})", ok, error)) << error;
    EXPECT_EQ(ok.modes.size(), 1u);
    EXPECT_FLOAT_EQ(ok.sky("a")->sunDiscDegrees, 2.5f) << "the disc's default";

    struct Case {
        std::string text;
        const char* names;  // what the error must say
    };
    // Where the skies are empty too, the error must still name the fault in the modes.
    const Case cases[] = {
        {"{\"modes\": ", "line 1"},
        {R"({"modes": {}, "skies": {}})", "modes: needs"},
        {R"({"modes": {)" + mode + R"(}})", "skies: needs"},
        {R"({"modes": {)" + mode + R"(}, "skies": {"a": {"zenith": [0, 0, 2]}}})", "skies.a.zenith: colour channels"},
        {R"({"modes": {)" + mode + R"(}, "skies": {"a": {"zenith": [0, 0]}}})", "skies.a.zenith: needs three numbers"},
        {R"({"modes": {)" + mode + R"(}, "skies": {"a": {"zenit": [0, 0, 1]}}})", "skies.a.zenit: not a key"},
        {R"({"modes": {)" + mode + R"(}, "skies": {"a": {"zenith": [0, 0, 1], "sunDisc": 0}}})", "skies.a.sunDisc"},
        {R"({"modes": {"Snow": {"root": "s", "sunDirection": [0, 1, 0], "sunColor": [1, 1, 1], "skyAmbient": [0, 0, 0], "groundAmbient": [0, 0, 0]}}, "skies": {}})",
         "modes.Snow.sunDirection: the sun must shine downwards"},
        {R"({"modes": {"Snow": {"root": "s", "sunDirection": [0, -1, 0], "skyAmbient": [0, 0, 0], "groundAmbient": [0, 0, 0]}}, "skies": {}})",
         "modes.Snow.sunColor: missing"},
        {R"({"modes": {)" + mode + R"(, "Snow": {"root": "GreenScene", "sunDirection": [0, -1, 0], "sunColor": [1, 1, 1], "skyAmbient": [0, 0, 0], "groundAmbient": [0, 0, 0]}}, "skies": {}})",
         "modes.Snow.root: \"GreenScene\" is Green's root too"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case: the Green and Snow text would show two modes if it were
        // stored despite the refusal.
        front::SkyTable table = ok;
        // Without this, a message from the case before could satisfy the search.
        error.clear();
        EXPECT_FALSE(front::parseSkyTable(c.text, table, error)) << c.text;
        EXPECT_NE(error.find(c.names), std::string::npos) << "got: " << error;
        EXPECT_EQ(table.modes.size(), 1u) << "a refused table leaves the last good one";
    }
    EXPECT_FALSE(front::loadSkyTable("/nonexistent/skies.json", ok, error));
    EXPECT_NE(error.find("/nonexistent/skies.json: cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace fronttest
