#pragma once
// Driving a screen scene as a finger would: taps on objects by path, the back key, and what
// was heard and logged.

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/runtime.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

class ScreenTest : public EngineTest {
protected:
    // By path, so switched-off objects are found too.
    GameObject* object(const std::string& path) { return rt().world.findByPath(path); }
    bool shown(const std::string& path) {
        GameObject* go = object(path);
        return go && go->activeInHierarchy();
    }
    Vector2 centre(const std::string& path) {
        GameObject* go = object(path);
        RectTransform* r = go ? go->GetComponent<RectTransform>() : nullptr;
        EXPECT_NE(r, nullptr) << path;
        return r ? r->center() : Vector2{};
    }
    // Pointer down and up on the object's centre, delivered in the next frame.
    void tap(const std::string& path) {
        const Vector2 at = centre(path);
        rt().ui.pointerDown(at);
        rt().ui.pointerUp(at);
        step();
    }
    void holdBack(int frames) {
        rt().input.setKey(KeyCode::Escape, true);
        step(frames);
        rt().input.setKey(KeyCode::Escape, false);
    }
    int clicks() { return rt().audio.count("click"); }
    std::string scene() { return rt().scenes.activeName(); }
    bool logged(engine::LogLevel level, const std::string& text) {
        for (const auto& line : rt().log.lines()) {
            if (line.level == level && line.text == text) return true;
        }
        return false;
    }
};
