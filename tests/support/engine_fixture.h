#pragma once
// A fresh game per test: its own runtime, the real content folder, every type registered
// and an empty preference store on a file of its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "adsdk/ad_networks.h"
#include "engine/runtime/runtime.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Runtime& rt() { return *runtime_; }
    adsdk::AdNetworks& adNetworks() { return runtime_->service<adsdk::AdNetworks>(); }
    // A step of the test's own at `phase`, after the game's; remove it with rt().phases().
    engine::StepId probeAt(engine::Phase phase, engine::PhaseFn fn) {
        return runtime_->phases().add(phase, 1000000, "test probe", std::move(fn));
    }
    void step(int frames = 1) { runtime_->runFrames(frames); }
    // A root object, or a child of `parent`.
    GameObject* make(const std::string& name, GameObject* parent = nullptr);
    // Loads a scene of the build at once, as at start-up.
    void load(const std::string& scene);
    // One pointer action, delivered in the next frame as a finger's would be.
    void down(Vector2 p) {
        runtime_->ui.pointerDown(p);
        step();
    }
    void moveTo(Vector2 p) {
        runtime_->ui.pointerMove(p);
        step();
    }
    void up(Vector2 p) {
        runtime_->ui.pointerUp(p);
        step();
    }
    // A folder of this test's own, removed afterwards.
    const std::string& tempDir() const { return tempDir_; }

private:
    std::unique_ptr<engine::Runtime> runtime_;
    std::string tempDir_;
};
