#pragma once
// Movers built in code on a physics world with no gravity and no ground, stepped by frames
// of the fixture's 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/runtime/runtime.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

namespace actorstest {

constexpr float kFrame = 1.0f / 60.0f;
inline int frames(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

inline void expectNear(Vector3 got, Vector3 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Rotations compared as rotations, whatever their Euler spelling.
inline void expectSameRotation(Quaternion got, Quaternion want, float tolDegrees = 0.01f) {
    EXPECT_LT(Quaternion::Angle(got, want), tolDegrees);
}

class ActorsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        Physics::setGravity(Vector3::zero());
    }

    GameObject* point(const std::string& name, Vector3 pos, GameObject* parent = nullptr) {
        GameObject* go = make(name, parent);
        go->transform().setPosition(pos);
        return go;
    }
    // A dynamic body the walkers steer: a small sphere, so it moves with the physics step.
    Rigidbody* body(const std::string& name, Vector3 pos) {
        GameObject* go = point(name, pos);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->freezeRotation = true;
        go->AddComponent<SphereCollider>()->radius = 0.25f;
        return rb;
    }
    GameObject* box(const std::string& name, Vector3 pos, int layer = 0) {
        GameObject* go = point(name, pos);
        go->setLayer(layer);
        go->AddComponent<BoxCollider>();
        return go;
    }
    // Texts of the info lines since the last call.
    std::vector<std::string> infoLines() {
        std::vector<std::string> out;
        for (const auto& line : rt().log.take()) {
            if (line.level == engine::LogLevel::Info) out.push_back(line.text);
        }
        return out;
    }
};

}  // namespace actorstest
