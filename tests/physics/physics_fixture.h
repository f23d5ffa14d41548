#pragma once
// Scenes built in code for the physics tests: boxes, spheres and bodies on chosen layers.

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "support/engine_fixture.h"

namespace physicstest {

inline void expectNear(Vector3 got, Vector3 want, float tol = 1e-3f, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

class PhysicsTest : public EngineTest {
protected:
    GameObject* box(const std::string& name, Vector3 pos, Vector3 size = Vector3::one(), int layer = 0) {
        GameObject* go = make(name);
        go->setLayer(layer);
        go->transform().setPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    GameObject* sphere(const std::string& name, Vector3 pos, float radius, int layer = 0) {
        GameObject* go = make(name);
        go->setLayer(layer);
        go->transform().setPosition(pos);
        auto* s = go->AddComponent<SphereCollider>();
        s->radius = radius;
        return go;
    }
    // A dynamic unit box; the body comes first so the collider joins it at once.
    Rigidbody* body(const std::string& name, Vector3 pos, int layer = 0) {
        GameObject* go = make(name);
        go->setLayer(layer);
        go->transform().setPosition(pos);
        auto* rb = go->AddComponent<Rigidbody>();
        go->AddComponent<BoxCollider>();
        return rb;
    }
    // 40 x 1 x 40 slab whose top is at y = 0.
    GameObject* ground(int layer = 20) { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}, layer); }

    static std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.gameObject->name());
        return out;
    }
    // Runs frames until `seconds` of game time have passed.
    void run(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

}  // namespace physicstest
