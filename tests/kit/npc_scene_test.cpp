// The NPC side of the kit as scene data: a manager, a route, a template and a spawner load
// and work together; broken fields are refused naming file, object and field.

#include <gmock/gmock.h>

#include "engine/scene/field_limits.h"
#include "engine/scene/scene_loader.h"
#include "npc_fixture.h"
#include "platform/kit_npc_weapon.h"
#include "platform/kit_spawner.h"

namespace kittest {
namespace {

using ::testing::HasSubstr;

// Feeds scene text through the loader and then either brings the result to life or reads the
// refusal. The good scene is instantiated in the fixture's world and run for two frames, so the
// spawner, the route and the registry have to find each other without help from the test. The
// broken scenes stop at the description, and no object is made from them. Both go through the same
// helper, which parses and then checks the field limits, so a refusal may come from either stage.
class NpcSceneTest : public NpcTest {
protected:
    // The limits are checked only when parsing succeeded, so error carries the message of the
    // stage that failed. The text comes from the argument; the path is what messages are expected
    // to name.
    bool parse(const std::string& text, engine::SceneDesc& desc, std::string& error) {
        return engine::SceneLoader::parseText("scenes/Test.json", text, rt().assets, desc, &error) &&
               engine::checkFieldLimits(desc, &error);
    }
};

TEST_F(NpcSceneTest, ASpawnerInAScenePutsATemplateCopyOnItsRoute) {
    // The fixture's own manager would be found first.
    GameObject::Destroy(registry->gameObject());
    // A destroyed object lasts until the end of its frame, so one frame passes before the scene
    // brings its own manager.
    step();
    // The route lists B before A, against the order of the children, so finding B at index 0 shows
    // that the field decides the order. The template is inactive and must not count as an NPC
    // itself: the registry ends up with one entry, the copy.
    const std::string text = R"({"objects": [
        {"name": "NPC Manager", "components": [{"type": "NPCRegistry"}]},
        {"name": "Env", "children": [
            {"name": "Route", "components": [{"type": "WaypointGroup",
                "fields": {"wayPoints": ["Env/Route/B", "Env/Route/A"]}}],
             "children": [{"name": "A", "position": [1, 0, 0]}, {"name": "B", "position": [2, 0, 0]}]},
            {"name": "Soldier", "tag": "Enemy", "layer": 13, "active": false, "components": [
                {"type": "CapsuleCollider"},
                {"type": "DamageReceiver", "fields": {"hitPoints": 60}},
                {"type": "NPCAttack", "fields": {"burstShots": 5, "fireSounds": ["gunshot"], "muzzle": "Env/Soldier/Gun"}},
                {"type": "KitTestNpc", "fields": {"factionNum": 2, "spawned": true}}],
             "children": [{"name": "Gun", "position": [0, 1.2, 0.3]}]},
            {"name": "Spawner", "position": [3, 0, 3], "components": [{"type": "NPCSpawner",
                "fields": {"NPCPrefab": "Env/Soldier", "waypointGroup": "Env/Route", "firstWaypoint": 2,
                           "huntPlayer": true}}]}]}]})";
    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(parse(text, desc, error)) << error;
    engine::SceneLoader::instantiate(desc, rt().world);
    step(2);

    // The copy stands beside its template under Env, with a number added to the template's name.
    GameObject* soldier = GameObject::Find("Env/Soldier 1");
    ASSERT_NE(soldier, nullptr);
    auto* n = soldier->GetComponent<StandInNpc>();
    auto* route = GameObject::Find("Env/Route")->GetComponent<WaypointGroup>();
    EXPECT_EQ(n->waypointGroup.get(), route);
    EXPECT_EQ(route->at(0)->gameObject()->name(), "B");
    EXPECT_EQ(n->firstWaypoint, 2);
    EXPECT_TRUE(n->huntPlayer);
    EXPECT_EQ(n->factionNum, 2);
    EXPECT_EQ(n->spawnStarts, 1);
    ASSERT_NE(NPCRegistry::find(), nullptr);
    ASSERT_EQ(NPCRegistry::find()->Npcs().size(), 1u);
    EXPECT_EQ(NPCRegistry::find()->Npcs()[0].get(), n);
    auto* gun = soldier->GetComponent<NPCAttack>();
    EXPECT_EQ(gun->burstShots, 5);
    ASSERT_EQ(gun->fireSounds.size(), 1u);
    // The field names the template's Gun by its path, so the reference has to be redirected to the
    // matching child of the copy; carried over unchanged it would still point into the template.
    EXPECT_EQ(gun->muzzle.get(), soldier->transform().Find("Gun")) << "the copy's own muzzle";
    EXPECT_FLOAT_EQ(soldier->GetComponent<DamageReceiver>()->hitPoints, 60);
}

TEST_F(NpcSceneTest, BrokenFieldsAreRefusedNamingFileObjectAndField) {
    struct Case {
        std::string type, fields, field;
    };
    // One bad field per case, of three kinds: a number out of its range, a sound that does not
    // exist, and a path to an object that is not in the scene.
    const Case cases[] = {
        {"NPCAttack", R"({"burstShots": 0})", "burstShots"},
        {"NPCAttack", R"({"fireRate": -0.1})", "fireRate"},
        {"NPCAttack", R"({"range": 0})", "range"},
        {"NPCAttack", R"({"magazineSize": 0})", "magazineSize"},
        {"NPCAttack", R"({"fireSounds": ["nothing"]})", "fireSounds"},
        {"NPCSpawner", R"({"spawnAtStart": -1})", "spawnAtStart"},
        {"NPCSpawner", R"({"NPCPrefab": "Level/Nowhere"})", "NPCPrefab"},
        {"WaypointGroup", R"({"wayPoints": ["Level/Nowhere"]})", "wayPoints"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // The fields string is already a JSON object with its braces, so it is spliced in without
        // quotes. Thing sits under Level so that the message has to give the whole path.
        const std::string text = R"({"objects": [{"name": "Level", "children": [{"name": "Thing",
            "components": [{"type": ")" + c.type + R"(", "fields": )" + c.fields + "}]}]}]}";
        engine::SceneDesc desc;
        std::string error;
        EXPECT_FALSE(parse(text, desc, error));
        EXPECT_THAT(error, HasSubstr("scenes/Test.json"));
        EXPECT_THAT(error, HasSubstr("\"Level/Thing\""));
        EXPECT_THAT(error, HasSubstr("field \"" + c.field + "\""));
    }
}

}  // namespace
}  // namespace kittest
