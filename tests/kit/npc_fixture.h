#pragma once
// Enemies and a player built in code for the NPC side of the kit. The enemy behaviour is a
// stand-in that does only what the kit's contract asks of it: register at start, count its
// spawn starts, run one sequence that the kit's death handling must stop.

#include <gtest/gtest.h>

#include <string>

#include "platform/kit.h"
#include "platform/kit_npc.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sequence.h"
#include "support/engine_fixture.h"

namespace kittest {

class StandInNpc : public NPC {
public:
    int spawnStarts = 0;
    bool activeAtSpawn = false;
    bool spawnedAtEnable = false;  // what the spawner had written when the enemy woke
    int ticks = 0;                 // frames its sequence has run

    void OnEnable() override { spawnedAtEnable = spawned; }
    void Start() override {
        if (NPCRegistry* r = registry()) r->Register(this);
        startSequence(tick());
    }
    void StartSpawn() override {
        ++spawnStarts;
        activeAtSpawn = gameObject()->activeInHierarchy();
    }

    static void reflect(TypeBuilder<StandInNpc>& t) {
        t.field("factionNum", &StandInNpc::factionNum)
            .field("eyeHeight", &StandInNpc::eyeHeight)
            .field("sneakRangeMod", &StandInNpc::sneakRangeMod)
            .field("ignoreFriendlyFire", &StandInNpc::ignoreFriendlyFire)
            .field("spawned", &StandInNpc::spawned)
            .field("huntPlayer", &StandInNpc::huntPlayer)
            .field("walkOnPatrol", &StandInNpc::walkOnPatrol)
            .field("waypointGroup", &StandInNpc::waypointGroup)
            .field("firstWaypoint", &StandInNpc::firstWaypoint);
    }

private:
    Sequence tick() {
        for (;;) {
            co_await nextFrame();
            ++ticks;
        }
    }
};

// The walker's posture, as the player helper's walker will give it.
class StandInPosture : public Component, public PlayerPosture {
public:
    bool crouched = false;
    bool prone = false;
    bool isCrouched() const override { return crouched; }
    bool isProne() const override { return prone; }
};

class NpcTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::instance().add<StandInNpc>("KitTestNpc", &StandInNpc::reflect);
        registry = make("NPC Manager")->AddComponent<NPCRegistry>();
    }

    // The player's body: tag "Player", layer 11, a 2 m capsule (aim height 0.5), health, posture.
    GameObject* player(Vector3 at) {
        GameObject* go = make("Player");
        go->setTag("Player");
        go->setLayer(11);
        go->transform().setPosition(at);
        go->AddComponent<CharacterController>()->height = 2;
        health = go->AddComponent<PlayerHealth>();
        posture = go->AddComponent<StandInPosture>();
        return go;
    }

    // An enemy on layer 13 with a capsule, hit points and the stand-in behaviour.
    StandInNpc* npc(const std::string& name, Vector3 at, int32_t faction = 2) {
        GameObject* go = make(name);
        go->setTag("Enemy");
        go->setLayer(13);
        go->transform().setPosition(at);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        go->AddComponent<DamageReceiver>();
        auto* n = go->AddComponent<StandInNpc>();
        n->factionNum = faction;
        n->NPCRegistryComponent = registry;
        registry->Register(n);
        return n;
    }

    GameObject* wall(Vector3 centre, Vector3 size, int layer = 10) {
        GameObject* go = make("Wall");
        go->setLayer(layer);
        go->transform().setPosition(centre);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }

    int logLinesWith(const std::string& what) {
        int n = 0;
        for (const auto& line : rt().log.lines()) n += line.text.find(what) != std::string::npos;
        return n;
    }

    NPCRegistry* registry = nullptr;
    PlayerHealth* health = nullptr;
    StandInPosture* posture = nullptr;
};

}  // namespace kittest
