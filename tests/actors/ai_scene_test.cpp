// AI as scene files give it: the fuzzer's seed scene (a guard on the legacy clips, a
// patroller on the animator, both after the player) builds and runs, and broken fields
// are refused by name.

#include <fstream>
#include <sstream>
#include <string>

#include "actors/ai.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/field_limits.h"
#include "engine/scene/scene_loader.h"
#include "support/engine_fixture.h"

namespace {

// Sends scene text through parseText and then checkFieldLimits; only text that passes both is
// instantiated and run. The && in parse stops at the first refusal, so error holds the message of
// the stage that failed. The good scene is read from the fuzz corpus on disk, while the refused
// ones are short inline texts that never become objects.
class AiSceneTest : public EngineTest {
protected:
    bool parse(const std::string& text, engine::SceneDesc& desc, std::string& error) {
        return engine::SceneLoader::parseText("scenes/Enemies.json", text, rt().assets, desc, &error) &&
               engine::checkFieldLimits(desc, &error);
    }
    static std::string seed() {
        std::ifstream in(std::string(GAME_SCENARIO_DIR) + "/../fuzz/corpus/fuzz_scene/ai.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(AiSceneTest, TheSeedSceneBuildsAGuardAndAPatroller) {
    const std::string text = seed();
    // A file that cannot be opened gives an empty string, so a wrong path stops here and not as a
    // puzzling parse error.
    ASSERT_FALSE(text.empty());
    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(parse(text, desc, error)) << error;
    engine::SceneLoader::instantiate(desc, rt().world);
    // Three seconds take both enemies past spawning, so the guard has had time to get its target
    // and attack.
    rt().runFrames(60 * 3);

    AI* guard = GameObject::Find("Env/Guard")->GetComponent<AI>();
    AI* patroller = GameObject::Find("Env/Patroller")->GetComponent<AI>();
    EXPECT_EQ(guard->factionNum, 2);
    ASSERT_EQ(guard->footSteps.size(), 1u);
    EXPECT_TRUE(guard->drawDebugGizmos);
    EXPECT_EQ(guard->FPSWalker.get(), GameObject::Find("Player Rig/Player")->GetComponent<PlayerWalker>());
    EXPECT_TRUE(guard->PlayerWeaponsComponent);
    EXPECT_TRUE(patroller->useMecanim);
    EXPECT_TRUE(patroller->AnimatorComponent);
    ASSERT_TRUE(patroller->curWayPoint);
    EXPECT_EQ(patroller->curWayPoint->gameObject()->name(), "B");
    EXPECT_FALSE(patroller->walkOnPatrol);
    // The player stands 8.5 units from the guard: the registry hands it over.
    EXPECT_EQ(guard->target.get(), &GameObject::Find("Player Rig/Player")->transform());
    EXPECT_EQ(guard->state(), AI::State::Attacking);
}

TEST_F(AiSceneTest, BrokenFieldsAreRefusedNamingFileObjectAndField) {
    struct Case {
        std::string fields, field;
    };
    // Covers different kinds of fault: negative numbers, text in place of a number, an unknown
    // clip, a reference to no object and a field name that is not accepted. Which of the two
    // stages refuses does not matter here.
    const Case cases[] = {
        {R"({"runSpeed": -1})", "runSpeed"},
        {R"({"attackRange": -5})", "attackRange"},
        {R"({"randomSpawnChance": -0.5})", "randomSpawnChance"},
        {R"({"factionNum": "two"})", "factionNum"},
        {R"({"footSteps": ["nothing"]})", "footSteps"},
        {R"({"waypointGroup": "Nowhere"})", "waypointGroup"},
        {R"({"shootAngel": 3})", "shootAngel"},
    };
    for (const Case& c : cases) {
        // The fields are spliced in as a whole JSON object. Soldier sits below Env so that the
        // message has to give the full path, not just the name.
        const std::string text = R"({"objects": [{"name": "Env", "children": [{"name": "Soldier", "components": [
            {"type": "AI", "fields": )" + c.fields + "}]}]}]}";
        engine::SceneDesc desc;
        std::string error;
        EXPECT_FALSE(parse(text, desc, error)) << c.fields;
        EXPECT_NE(error.find("scenes/Enemies.json"), std::string::npos) << error;
        EXPECT_NE(error.find("Env/Soldier"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

}  // namespace
