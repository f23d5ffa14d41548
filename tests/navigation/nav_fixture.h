#pragma once
// A small walled yard built in code: a 40 x 40 m ground, optional walls and platforms,
// each a NavigationStatic box under one environment root.

#include <string>
#include <vector>

#include "engine/navigation/navigation.h"
#include "engine/runtime/runtime.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "support/engine_fixture.h"

class NavTest : public EngineTest {
protected:
    engine::Navigation& navigation() { return rt().service<engine::Navigation>(); }
    GameObject* env() {
        if (!env_) env_ = make("Yard");
        return env_;
    }
    // A static box of that size, its centre at `centre`.
    GameObject* box(const std::string& name, Vector3 centre, Vector3 size) {
        GameObject* go = make(name, env());
        go->transform().setPosition(centre);
        go->transform().setLocalScale(size);
        go->AddComponent<NavigationStatic>();
        return go;
    }
    void ground() { box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    NavMeshAgent* agent(const std::string& name, Vector3 at, GameObject* parent = nullptr) {
        GameObject* go = make(name, parent ? parent : env());
        go->transform().setPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    // Physics steps of 0.02 s, run through whole frames as the game does.
    void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }
    int warningsAbout(const std::string& what) {
        int n = 0;
        for (const auto& line : rt().log.lines()) {
            if (line.text.find(what) != std::string::npos) ++n;
        }
        return n;
    }

private:
    GameObject* env_ = nullptr;
};
