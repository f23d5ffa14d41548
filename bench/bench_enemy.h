#pragma once
// An enemy as the levels build one, for the enemy benchmarks: capsule, agent, a gun that
// does no damage (so fights go on for ever), damage component, the soldier clips and AI.
// Left switched off, so a caller can finish it and choose when it comes to life.

#include <string>

#include "actors/ai.h"
#include "engine/core/world.h"
#include "platform/animation.h"
#include "platform/kit.h"
#include "platform/kit_npc_weapon.h"
#include "platform/navigation.h"
#include "platform/physics.h"

inline AI* addBenchEnemy(engine::World& w, Transform* parent, const std::string& name, Vector3 feet, int32_t faction,
                         const AudioClip* footstep) {
    GameObject* go = w.createObject(name, parent);
    go->SetActive(false);
    go->setTag("Enemy");
    go->setLayer(LayerMask::kEnemies);
    go->transform().setPosition(feet);
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->radius = 0.4f;
    cap->height = 1.8f;
    cap->center = {0, 0.9f, 0};
    go->AddComponent<NavMeshAgent>();
    go->AddComponent<NPCAttack>()->damage = 0;
    go->AddComponent<DamageReceiver>();
    go->AddComponent<Animation>()->clips = {"idle", "walk", "run", "shoot"};
    AI* ai = go->AddComponent<AI>();
    ai->footSteps = {footstep};
    ai->factionNum = faction;
    return ai;
}
