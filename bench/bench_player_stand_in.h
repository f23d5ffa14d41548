#pragma once
// The player the enemy benchmarks fight: a body on the character capsule that cannot die,
// its lean object and walker, and a main camera whose camera step points the enemies at it.

#include "camera/camera_kick.h"
#include "engine/core/world.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_player.h"

inline GameObject* addPlayerStandIn(engine::World& w, Vector3 position) {
    GameObject* body = w.createObject("Player", nullptr);
    body->SetActive(false);
    body->setTag("Player");
    body->setLayer(11);
    body->transform().setPosition(position);
    auto* cc = body->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.8f;
    body->AddComponent<PlayerHealth>()->hitPoints = 1e9f;
    GameObject* lean = w.createObject("Lean", &body->transform());
    lean->setLayer(12);
    lean->AddComponent<SphereCollider>()->radius = 0.25f;
    body->AddComponent<PlayerWalker>()->leanObj = lean;
    GameObject* camera = w.createObject("Main Camera", nullptr);
    camera->setTag("MainCamera");
    camera->AddComponent<Camera>();
    camera->AddComponent<CameraKick>()->playerObj = body;
    body->SetActive(true);
    return body;
}
