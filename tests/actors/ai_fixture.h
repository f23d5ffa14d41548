#pragma once
// Enemies on a navigation-mesh yard beside the player rig of the levels: a 80 x 80 m
// ground (layer 20) marked for the mesh, "NPC Manager" with the registry, the rig with its
// walker, lean object and camera step, and enemies with capsule, agent, NPC weapon, damage
// component and the legacy clips or the soldier animator.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ai.h"
#include "engine/runtime/runtime.h"
#include "kit/player_rig.h"
#include "platform/kit.h"
#include "platform/kit_npc.h"
#include "platform/kit_spawner.h"
#include "platform/kit_waypoints.h"
#include "platform/kit_weapons.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/time.h"

class AiTest : public PlayerRigTest {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        level = make("Level");
        GameObject* g = make("Ground", level);
        g->setLayer(20);
        g->transform().setPosition({0, -0.5f, 0});
        g->transform().setLocalScale({80, 1, 80});
        g->AddComponent<BoxCollider>();
        g->AddComponent<NavigationStatic>();
        registry = make("NPC Manager")->AddComponent<NPCRegistry>();
        rig();
        weapons = make("Weapons", camera);
        kick->weaponObj = weapons;
        // Unarmed, melee and the pistol in hand: enough for the enemies' hearing.
        for (const char* name : {"Unarmed", "Melee", "Pistol"}) {
            pistol = make(name, weapons)->AddComponent<Weapon>();
            pistol->haveWeapon = true;
        }
        playerWeapons = weapons->AddComponent<PlayerWeapons>();
        playerWeapons->playerObj = body;
        step();
    }

    struct EnemyDef {
        Vector3 at;
        float yaw = 0;
        int32_t faction = 2;
        bool spawned = false;   // true: nothing starts SpawnNPC unless the test does
        bool mecanim = false;
        bool huntPlayer = false;
        bool patrolOnce = false;
        bool walkOnPatrol = true;
        WaypointGroup* route = nullptr;
        int32_t firstWaypoint = 1;
        float attackedTime = -100;  // the widened range of the first 6 s would hide range faults
        GameObject* parent = nullptr;
        bool active = true;
    };

    // An enemy whose components wake together when it is switched on (unless `active` is
    // false, as for a spawner's template).
    AI* enemy(const std::string& name, const EnemyDef& d) {
        GameObject* go = make(name, d.parent ? d.parent : level);
        go->SetActive(false);
        go->setTag("Enemy");
        go->setLayer(13);
        go->transform().setPosition(d.at);
        go->transform().setEulerAngles({0, d.yaw, 0});
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->radius = 0.4f;
        cap->height = 1.8f;
        cap->center = {0, 0.9f, 0};
        go->AddComponent<NavMeshAgent>();
        auto* gun = go->AddComponent<NPCAttack>();
        gun->damage = 0;  // the player outlives every test
        gun->burstShots = 1;
        go->AddComponent<DamageReceiver>();
        if (d.mecanim) {
            go->AddComponent<Animator>()->controller = "Soldier";
        } else {
            auto* anim = go->AddComponent<Animation>();
            anim->clips = {"idle", "walk", "run", "shoot"};
            anim->clip = "idle";
        }
        AI* ai = go->AddComponent<AI>();
        ai->factionNum = d.faction;
        ai->spawned = d.spawned;
        ai->useMecanim = d.mecanim;
        ai->huntPlayer = d.huntPlayer;
        ai->patrolOnce = d.patrolOnce;
        ai->walkOnPatrol = d.walkOnPatrol;
        ai->waypointGroup = d.route;
        ai->firstWaypoint = d.firstWaypoint;
        ai->attackedTime = d.attackedTime;
        if (d.active) go->SetActive(true);
        return ai;
    }

    // A route of waypoints at these points, in this order.
    WaypointGroup* route(const std::vector<Vector3>& points) {
        GameObject* go = make("Route", level);
        go->SetActive(false);
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* w = make("WP" + std::to_string(i + 1), go);
            w->transform().setPosition(points[i]);
        }
        auto* g = go->AddComponent<WaypointGroup>();
        go->SetActive(true);
        return g;
    }

    GameObject* wall(Vector3 centre, Vector3 size, int layer = 10, bool navStatic = false) {
        GameObject* go = make("Wall", level);
        go->setLayer(layer);
        go->transform().setPosition(centre);
        go->transform().setLocalScale(size);
        go->AddComponent<BoxCollider>();
        if (navStatic) go->AddComponent<NavigationStatic>();
        return go;
    }

    // The player's feet where the test wants them (its pivot sits above them, by the stance).
    void placePlayer(Vector3 feet) {
        body->transform().setPosition(feet + Vector3(0, pivotAboveFeet(), 0));
        Physics::SyncTransforms();
    }
    float pivotAboveFeet() const { return capsule()->height - walker->standHeight * 0.5f; }

    // Starts the attack as Patrol and StandWatch do.
    SequenceHandle attack(AI* ai) { return ai->startSequence(ai->AttackTarget()); }

    int logLinesWith(const std::string& what) {
        int n = 0;
        for (const auto& line : rt().log.lines()) n += line.text.find(what) != std::string::npos;
        return n;
    }
    static float flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    GameObject* level = nullptr;
    GameObject* weapons = nullptr;  // the camera's weaponObj
    PlayerWeapons* playerWeapons = nullptr;
    Weapon* pistol = nullptr;       // the current weapon
    NPCRegistry* registry = nullptr;
};
