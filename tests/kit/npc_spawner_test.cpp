// The spawner (enemies from a template, set up before they wake) and the waypoint group.

#include <gtest/gtest.h>

#include "npc_fixture.h"
#include "platform/kit_spawner.h"
#include "platform/kit_waypoints.h"

namespace kittest {
namespace {

class NpcSpawnerTest : public NpcTest {
protected:
    // Env/Route (three waypoints as children), Env/Soldier (the inactive template, faction 3),
    // Env/Spawner turned to face +x.
    void SetUp() override {
        NpcTest::SetUp();
        env = make("Env");
        GameObject* routeObj = make("Route", env);
        for (int i = 0; i < 3; ++i) make("WP" + std::to_string(i + 1), routeObj);
        route = routeObj->AddComponent<WaypointGroup>();
        templ = make("Soldier", env);
        templ->setTag("Enemy");
        // Switched off before the behaviour is added, so the template neither wakes nor registers.
        // The later counts of the registry and of tagged objects depend on that.
        templ->SetActive(false);
        templ->AddComponent<DamageReceiver>()->hitPoints = 40;
        auto* n = templ->AddComponent<StandInNpc>();
        n->factionNum = 3;
        n->eyeHeight = 0.6f;
        GameObject* spawnerObj = make("Spawner", env);
        spawnerObj->transform().setPosition({5, 0, -2});
        spawnerObj->transform().setEulerAngles({0, 90, 0});
        spawner = spawnerObj->AddComponent<NPCSpawner>();
        spawner->NPCPrefab = templ;
        spawner->waypointGroup = route;
        spawner->firstWaypoint = 3;
        // With no enemies at start, frames add none of their own and each test decides when
        // Spawn() runs.
        spawner->spawnAtStart = 0;
    }

    GameObject* env = nullptr;
    GameObject* templ = nullptr;
    WaypointGroup* route = nullptr;
    NPCSpawner* spawner = nullptr;
};

// Two spawns from one spawner, so the numbering, the list of spawned enemies and the hunting flag
// are checked across calls. Everything up to the step is true as soon as Spawn() returns: fields
// written, object awake, StartSpawn called once. Registration alone waits for the frame, since it
// happens in the enemy's Start.
TEST_F(NpcSpawnerTest, TheNewEnemyIsSetUpBeforeItWakesStartsItsSpawnAndRegisters) {
    for (const bool hunts : {false, true}) {
        SCOPED_TRACE(hunts ? "hunting spawner" : "patrolling spawner");
        spawner->huntPlayer = hunts;
        GameObject* go = spawner->Spawn();
        ASSERT_NE(go, nullptr);
        auto* n = go->GetComponent<StandInNpc>();
        ASSERT_NE(n, nullptr);
        // The count has already gone up when the name is read, so the copies are "Soldier 1" and
        // "Soldier 2".
        EXPECT_EQ(go->name(), "Soldier " + std::to_string(spawner->spawnCount()));
        EXPECT_EQ(go->transform().parent(), &env->transform());
        EXPECT_EQ(go->transform().position(), (Vector3{5, 0, -2}));
        EXPECT_NEAR(go->transform().eulerAngles().y, 90, 1e-3f);
        EXPECT_TRUE(go->activeInHierarchy());
        EXPECT_EQ(go->tag(), "Enemy");

        EXPECT_TRUE(n->spawned);
        EXPECT_TRUE(n->spawnedAtEnable) << "written before the enemy woke";
        EXPECT_EQ(n->waypointGroup.get(), route);
        EXPECT_EQ(n->firstWaypoint, 3);
        EXPECT_FALSE(n->walkOnPatrol);
        EXPECT_EQ(n->huntPlayer, hunts);
        EXPECT_EQ(n->NPCSpawnerComponent.get(), spawner);
        EXPECT_EQ(n->factionNum, 3) << "the template's own values come along";
        EXPECT_FLOAT_EQ(n->eyeHeight, 0.6f);
        EXPECT_FLOAT_EQ(go->GetComponent<DamageReceiver>()->hitPoints, 40);
        EXPECT_EQ(n->spawnStarts, 1);
        // StartSpawn saw an active object, so the call comes after the waking, while the fields
        // were written before it.
        EXPECT_TRUE(n->activeAtSpawn);
        ASSERT_FALSE(spawner->spawnedNpcs().empty());
        EXPECT_EQ(spawner->spawnedNpcs().back().get(), n);

        step();  // its own start step registers it
        ASSERT_FALSE(registry->Npcs().empty());
        EXPECT_EQ(registry->Npcs().back().get(), n);
    }
    EXPECT_FALSE(templ->activeSelf()) << "the template stays as it was";
    // The spawner writes its settings to the copy. Had it written them to the template, this flag
    // would be true.
    EXPECT_FALSE(templ->GetComponent<StandInNpc>()->spawned);
    EXPECT_EQ(spawner->spawnedNpcs().size(), 2u);
    EXPECT_EQ(registry->Npcs().size(), 2u);
}

TEST_F(NpcSpawnerTest, SpawnsAtStartAndRefusesABrokenTemplate) {
    // Set before the first frame, because the number is read when the spawner starts.
    spawner->spawnAtStart = 2;
    step();
    EXPECT_EQ(spawner->spawnCount(), 2);
    // The template carries the same tag but is inactive, so the search counts the two copies
    // alone.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);

    // Three refusals in turn: an object without an NPC, no template, and a template that contains
    // the spawner, whose copy would bring along another spawner. Each returns null, logs one line
    // of its own and leaves the count at 2.
    spawner->NPCPrefab = make("Crate");
    EXPECT_EQ(spawner->Spawn(), nullptr);
    spawner->NPCPrefab = nullptr;
    EXPECT_EQ(spawner->Spawn(), nullptr);
    spawner->NPCPrefab = env;
    EXPECT_EQ(spawner->Spawn(), nullptr);
    EXPECT_EQ(logLinesWith("has no NPC"), 1);
    EXPECT_EQ(logLinesWith("is missing"), 1);
    EXPECT_EQ(logLinesWith("holds the spawner itself"), 1);
    EXPECT_EQ(spawner->spawnCount(), 2);
    EXPECT_FALSE(spawner->Remove(nullptr));
}

TEST_F(NpcSpawnerTest, SpawnersInTemplatesCannotFillAFrameWithoutEnd) {
    // Two templates, each carrying a spawner of the other that spawns at its own start: every
    // copy starts in the same start pass as the copy that made it.
    GameObject* other = make("Scout", env);
    other->setTag("Enemy");
    other->SetActive(false);
    other->AddComponent<StandInNpc>();
    // The spawner is a child of an inactive template, so it sleeps there and starts only in an
    // active copy.
    auto crossSpawner = [&](GameObject* in, GameObject* of) {
        auto* s = make("Spawner", in)->AddComponent<NPCSpawner>();
        s->NPCPrefab = of;
        s->spawnAtStart = 1;
    };
    crossSpawner(templ, other);
    crossSpawner(other, templ);
    // This copy is made outside the frame. Its inner spawner starts in the step below and makes a
    // Scout, whose spawner makes a Soldier, and so on until the frame's limit of 64 ends the
    // chain. The limit is logged once, not for each refused spawn.
    spawner->Spawn();
    step();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 1u + 64u) << "the first, then one frame's worth";
    EXPECT_EQ(logLinesWith("in one frame"), 1);
}

// Covers both sources of a route: the children when no list is given, and the explicit list
// otherwise. at() and indexOf() are inverse within the route. Outside it they answer null and -1,
// also for an ancestor such as Env.
TEST_F(NpcSpawnerTest, WaypointGroupOrderLookupAndBounds) {
    ASSERT_EQ(route->count(), 3) << "children in child order";
    Transform& routeT = route->transform();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(route->at(i), routeT.GetChild(i));
        EXPECT_EQ(route->indexOf(routeT.GetChild(i)), i);
    }
    EXPECT_EQ(route->at(-1), nullptr);
    EXPECT_EQ(route->at(3), nullptr);
    EXPECT_EQ(route->indexOf(nullptr), -1);
    EXPECT_EQ(route->indexOf(&env->transform()), -1);

    // A list given in the scene wins over the children, in its own order; a gone entry keeps
    // its place and reads as null.
    GameObject* other = make("Other Route");
    GameObject* a = make("A");
    GameObject* b = make("B");
    // The object stays inactive until the list is filled, so the group has its entries when it
    // wakes. The extra child is there to be ignored: falling back to the children would give a
    // count of 1.
    other->SetActive(false);
    auto* explicitRoute = other->AddComponent<WaypointGroup>();
    make("Child", other);
    explicitRoute->wayPoints = {&b->transform(), &a->transform()};
    other->SetActive(true);
    ASSERT_EQ(explicitRoute->count(), 2);
    EXPECT_EQ(explicitRoute->at(0), &b->transform());
    GameObject::Destroy(b);
    step();
    EXPECT_EQ(explicitRoute->count(), 2);
    EXPECT_EQ(explicitRoute->at(0), nullptr);
    // A keeps index 1 after B is gone. Closing the gap would shift the later waypoints and change
    // what a stored index means.
    EXPECT_EQ(explicitRoute->indexOf(&a->transform()), 1);
}

}  // namespace
}  // namespace kittest
