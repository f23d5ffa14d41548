// The touch HUD of every level as the scenes carry it: the zone order that the weapon
// selector and the layout rely on, and the live controls in the editor's own places.

#include <gtest/gtest.h>

#include <string>

#include "controls/buttonset_game_play.h"
#include "engine/prefs/prefs_store.h"
#include "layout_fixture.h"
#include "platform/touch.h"
#include "shop/weapon_selector.h"

namespace {

struct Geometry {
    Vector3 position, scale;
    Vector2 size;
};

Geometry geometry(GameObject* go) {
    return {go->transform().position(), go->transform().localScale(), go->GetComponent<RectTransform>()->size};
}

TEST_F(LayoutTest, EveryLevelHudFollowsTheZoneOrderAndTheEditorsPlaces) {
    openEditor();
    Geometry editor[7];
    for (int k = 0; k < 7; ++k) editor[k] = geometry(button(k));
    // The editor's first second stores every scale; the levels are to show their own layout.
    engine::prefs().close();
    ASSERT_TRUE(engine::prefs().open(tempDir() + "/empty.sqlite3").ok);

    for (int level = 1; level <= 8; ++level) {
        SCOPED_TRACE("lv-" + std::to_string(level));
        load("lv-" + std::to_string(level));
        step();
        const std::string hud = "Canvas/G44/HUD/";
        GameObject* panel = at(hud + "WeaponsPanel");
        ASSERT_NE(panel, nullptr);
        auto* layout = panel->GetComponent<TouchLayout>();
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->zoneCount(), touchzones::kHudZoneCount);
        EXPECT_EQ(layout->zone(touchzones::kMoveStick)->zoneKind(), TouchZoneKind::Stick);
        EXPECT_EQ(layout->zone(touchzones::kLook)->zoneKind(), TouchZoneKind::Look);

        // Layout button k is zone 2 + k, and sits where editable button k does.
        const auto* applier = at(hud + "buttonsetGamePlay")->GetComponent<buttonsetGamePlay>();
        ASSERT_EQ(applier->btn.size(), 7u);
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE(k);
            GameObject* c = applier->btn[static_cast<std::size_t>(k)].get();
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(layout->zone(touchzones::kFirstLayoutButton + k)->gameObject(), c);
            EXPECT_NE(c->GetComponentInChildren<SpriteAnimator>(true), nullptr);
            const Geometry g = geometry(c);
            EXPECT_VEC3_NEAR(g.position, editor[k].position);
            EXPECT_VEC3_NEAR(g.scale, editor[k].scale);
            EXPECT_EQ(g.size, editor[k].size);
        }

        // The weapon selector drives this layout's zones 14 and 15, closed at first.
        EXPECT_EQ(at(hud + "WeaponSelector")->GetComponent<WeaponSelector>()->WeaponsPanel.get(), panel);
        auto open = [&](bool expected) {
            for (int z : {touchzones::kWeaponSlot1, touchzones::kWeaponSlot2}) {
                EXPECT_EQ(layout->zoneDrawn(z), expected) << z;
                EXPECT_EQ(layout->zoneReporting(z), expected) << z;
            }
        };
        open(false);
        GameObject* weapon = applier->btn[6].get();
        tap(weapon);
        open(true);
        tap(weapon);
        open(false);
    }
}

}  // namespace
