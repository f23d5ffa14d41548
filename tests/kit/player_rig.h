#pragma once
// The player rig of the levels, built in code on a bare ground slab: body on the capsule with
// walker, ironsights, head bob, health and controls, the lean object, the camera rig and the
// main camera with the camera step. Controls are held through the game's control service.

#include <gtest/gtest.h>

#include "camera/camera_kick.h"
#include "engine/runtime/runtime.h"
#include "kit/control_input.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_controls.h"
#include "platform/kit_player.h"
#include "platform/physics.h"
#include "support/engine_fixture.h"

class PlayerRigTest : public EngineTest {
protected:
    void TearDown() override {
        // A death reported here must not reach the next test.
        if (PlayerHealth::deathReport) *PlayerHealth::deathReport = false;
        EngineTest::TearDown();
    }

    // A 60 x 1 x 60 slab whose top is at y = 0.
    GameObject* box(const std::string& name, Vector3 center, Vector3 size, int layer = 10) {
        GameObject* go = make(name);
        go->setLayer(layer);
        go->transform().setPosition(center);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    void ground() { box("Ground", {0, -0.5f, 0}, {60, 1, 60}, 20); }

    // The rig with its feet at `feet`, facing `yaw`. With `capsule` false the body has no
    // capsule, so a test sets the walker's fields by hand and nothing overwrites them.
    // Several rigs may stand side by side; the members point at the last one made.
    GameObject* rig(Vector3 feet = {0, 0, 0}, float yaw = 0, bool capsule = true) {
        root = make("Player Rig");
        body = make("Player", root);
        // Built switched off: the components wake, with their fields set, when it goes on.
        body->SetActive(false);
        body->setTag("Player");
        body->setLayer(11);
        body->transform().setPosition(feet);
        body->transform().setEulerAngles({0, yaw, 0});
        lean = make("Lean", body);
        lean->setLayer(12);
        lean->transform().setLocalPosition({0, 0.7f, 0});
        lean->AddComponent<SphereCollider>()->radius = 0.25f;
        if (capsule) {
            auto* cc = body->AddComponent<CharacterController>();
            cc->radius = 0.4f;
            cc->height = 1.8f;
        }
        controls = body->AddComponent<PlayerControls>();
        health = body->AddComponent<PlayerHealth>();
        walker = body->AddComponent<PlayerWalker>();
        sights = body->AddComponent<Ironsights>();
        bob = body->AddComponent<HeadBob>();
        cameraRig = make("Camera Rig", root);
        camera = make("Main Camera", cameraRig);
        camera->SetActive(false);
        camera->setTag("MainCamera");
        cam = camera->AddComponent<Camera>();
        kick = camera->AddComponent<CameraKick>();
        kick->playerObj = body;
        kick->dampOriginY = 0.7f;  // eye 1.6 m above the feet
        walker->mainObj = root;
        walker->leanObj = lean;
        walker->cameraRig = &cameraRig->transform();
        camera->SetActive(true);
        body->SetActive(true);
        return body;
    }

    kit::ControlInput& input() { return rt().service<kit::ControlInput>(); }
    void hold(kit::Control c, bool held = true) { input().set(c, held); }
    // Holds the control for `frames` frames and lets go.
    void press(kit::Control c, int frames = 1) {
        hold(c);
        step(frames);
        hold(c, false);
    }
    void run(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // The bottom of the capsule, from the pivot (half a standing height below its top).
    Vector3 feet() const {
        Vector3 p = pivot();
        if (const CharacterController* cc = capsule()) p.y += walker->standHeight * 0.5f - cc->height;
        return p;
    }
    Vector3 pivot() const { return body->transform().position(); }
    CharacterController* capsule() const { return body->GetComponent<CharacterController>(); }

    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* lean = nullptr;
    GameObject* cameraRig = nullptr;
    GameObject* camera = nullptr;
    PlayerControls* controls = nullptr;
    PlayerHealth* health = nullptr;
    PlayerWalker* walker = nullptr;
    Ironsights* sights = nullptr;
    HeadBob* bob = nullptr;
    Camera* cam = nullptr;
    CameraKick* kick = nullptr;
};
