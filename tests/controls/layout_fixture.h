#pragma once
// The layout editor ("Controls") and a gameplay HUD in one fixture: open either, press and
// drag as a finger does, read the store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/button_index.h"
#include "controls/buttonset.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/scene_loader.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

// Where the editor lays out its buttons, and the HUD its controls (screen pixels).
inline constexpr Vector3 kPlaces[7] = {{1140, 200, 0}, {1140, 380, 0}, {980, 120, 0}, {960, 300, 0},
                                       {1000, 480, 0}, {300, 420, 0},  {640, 620, 0}};

// The gameplay HUD of a level: the touch layout on WeaponsPanel with its sixteen zones,
// Control0..Control6 as zones 2..8, the layout application and the weapon selector.
extern const char* const kHudScene;

class LayoutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Class-wide: they outlive a scene, and here a test.
        buttonIndex::i = 0;
        buttonset::move = false;
    }

    // Opens the editor (again) and runs its first frame.
    void openEditor() {
        load("Controls");
        step();
    }
    // Replaces whatever is loaded with the HUD and runs its first frame.
    void openHud() {
        rt().world.unloadScene();
        engine::SceneDesc desc;
        std::string error;
        ASSERT_TRUE(engine::SceneLoader::parseText("hud.json", kHudScene, rt().assets, desc, &error)) << error;
        engine::SceneLoader::instantiate(desc, rt().world);
        step();
    }

    GameObject* at(const std::string& path) {
        GameObject* go = rt().world.findByPath(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    GameObject* button(int k) { return at("Canvas/Button" + std::to_string(k)); }
    GameObject* control(int k) { return at("HUD/WeaponsPanel/Control" + std::to_string(k)); }
    Slider* slider(const char* kind, int k) { return at(std::string("Canvas/") + kind + std::to_string(k))->GetComponent<Slider>(); }
    Vector3 pos(GameObject* go) { return go->transform().position(); }
    Vector3 scale(GameObject* go) { return go->transform().localScale(); }

    Vector2 centre(GameObject* go) { return go->GetComponent<RectTransform>()->center(); }
    void tap(GameObject* go) {
        rt().ui.pointerDown(centre(go));
        rt().ui.pointerUp(centre(go));
        step();
    }
    // As the automation's drag: down, `steps` moves of one frame each, up.
    void drag(GameObject* go, Vector2 d, int steps) {
        const Vector2 c = centre(go);
        down(c);
        for (int i = 1; i <= steps; ++i) moveTo(c + d * (static_cast<float>(i) / static_cast<float>(steps)));
        up(c + d);
    }

    float f(const std::string& key) { return PlayerPrefs::GetFloat(key); }
    bool stored(const std::string& key) { return engine::prefs().floats().count(key) > 0; }
    // Float keys starting with `prefix`.
    std::vector<std::string> floatKeys(const std::string& prefix = "") {
        std::vector<std::string> out;
        for (const auto& [k, v] : engine::prefs().floats()) {
            if (k.rfind(prefix, 0) == 0) out.push_back(k);
        }
        return out;
    }
    int logCount(const std::string& text) {
        int n = 0;
        for (const auto& l : rt().log.lines()) n += l.text == text;
        return n;
    }
};

// Vectors compared within float rounding.
#define EXPECT_VEC3_NEAR(a, b)                                                                   \
    do {                                                                                         \
        const Vector3 va = (a), vb = (b);                                                        \
        EXPECT_NEAR(va.x, vb.x, 1e-4) << "x";                                                    \
        EXPECT_NEAR(va.y, vb.y, 1e-4) << "y";                                                    \
        EXPECT_NEAR(va.z, vb.z, 1e-4) << "z";                                                    \
    } while (0)
