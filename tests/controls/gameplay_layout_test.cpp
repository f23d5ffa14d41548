// The stored layout applied to the live controls of a gameplay HUD, and the weapon selector
// that opens the HUD's weapon-selection zones.

#include <gtest/gtest.h>

#include <string>

#include "flow/pref_keys.h"
#include "layout_fixture.h"
#include "platform/touch.h"

namespace {

using namespace prefkeys;

// Reads position, scale and colour back from the seven live controls, so each test can compare
// them with the stored values or with the scene's own layout. expectSceneLayout is the baseline
// for a control the store must not have touched: its place in kPlaces, scale 0.5 on every axis and
// a white neutral colour.
class GameplayLayoutTest : public LayoutTest {
protected:
    SpriteAnimator* animator(int k) { return control(k)->GetComponentInChildren<SpriteAnimator>(true); }
    Color neutral(int k) { return animator(k)->neutralColor; }
    // Spreads the default places along one row, 150 apart: k = 0 lands at x = 100, k = 3 at 550, k
    // = 6 at 1000. kReset at 1 is the state the editor leaves behind once it has captured its
    // defaults.
    void setDefaults() {
        for (int k = 0; k < 7; ++k) {
            PlayerPrefs::SetFloat(buttonDefaultX(k), 100.0f + 150.0f * static_cast<float>(k));
            PlayerPrefs::SetFloat(buttonDefaultY(k), 300);
            PlayerPrefs::SetFloat(buttonDefaultZ(k), 0);
        }
        PlayerPrefs::SetFloat(std::string(kReset), 1);
    }
    void expectSceneLayout(int k) {
        SCOPED_TRACE(k);
        EXPECT_VEC3_NEAR(pos(control(k)), kPlaces[k]);
        EXPECT_VEC3_NEAR(scale(control(k)), Vector3(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(neutral(k), Color::white());
    }
};

TEST_F(GameplayLayoutTest, EmptyStoreKeepsTheScenesLayout) {
    openHud();
    for (int k = 0; k < 7; ++k) expectSceneLayout(k);
    // Unlike the editor's first opening, which captures default positions, opening the HUD must
    // leave an empty store empty.
    EXPECT_TRUE(engine::prefs().floats().empty());  // it only reads
}

TEST_F(GameplayLayoutTest, EachStoredPropertyAppliesOnlyWithItsMarkerAtOne) {
    struct Case {
        const char* what;
        int k;
        std::string valueKey, markerKey;
        float value, marker;
        bool applies;
    };
    // Each property is tried once with its marker at 1 and once with another non-zero marker, so a
    // test for "not zero" in place of "equal to 1" would fail here.
    const Case cases[] = {
        {"transparency", 2, buttonAlpha(2), buttonAlphaMarker(2), 0.3f, 1, true},
        {"scale", 5, buttonScale(5), buttonScaleMarker(5), 0.8f, 1, true},
        {"transparency, marker 2", 2, buttonAlpha(2), buttonAlphaMarker(2), 0.3f, 2, false},
        {"scale, marker 0.5", 5, buttonScale(5), buttonScaleMarker(5), 0.8f, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::prefs().close();  // a fresh store per case
        // The file name is the case's index, taken from its address in the array. This needs c to
        // be a reference; the address of a copy would give no valid index.
        ASSERT_TRUE(engine::prefs().open(tempDir() + "/" + std::to_string(&c - cases) + ".sqlite3").ok);
        PlayerPrefs::SetFloat(c.valueKey, c.value);
        PlayerPrefs::SetFloat(c.markerKey, c.marker);
        openHud();
        for (int k = 0; k < 7; ++k) {
            // The other six controls must keep the scene's layout, which catches a value applied
            // to the wrong index. When the marker does not count, all seven are checked.
            if (k == c.k && c.applies) continue;
            expectSceneLayout(k);
        }
        if (!c.applies) continue;
        if (c.k == 2) {
            EXPECT_EQ(neutral(2), Color(1, 1, 1, 0.3f));
            EXPECT_EQ(control(2)->GetComponent<Image>()->color, Color(1, 1, 1, 0.3f));  // shown at once
            EXPECT_EQ(animator(2)->pressedColor, Color(0.75f, 0.75f, 0.75f, 1));        // pressed look untouched
            EXPECT_VEC3_NEAR(pos(control(2)), kPlaces[2]);
        } else {
            // One stored float sets both x and y; z does not come from the store.
            EXPECT_VEC3_NEAR(scale(control(5)), Vector3(0.8f, 0.8f, 0.4166667f));
            EXPECT_EQ(neutral(5), Color::white());
        }
    }
}

TEST_F(GameplayLayoutTest, CustomPositionMovesTheControl) {
    // Every button, the first and the last too, goes to its own stored place.
    auto place = [](int k) { return k == 3 ? Vector3(1040, 340, 0) : Vector3(150.0f + 120.0f * static_cast<float>(k), 520, 0); };
    for (int k = 0; k < 7; ++k) {
        PlayerPrefs::SetFloat(buttonX(k), place(k).x);
        PlayerPrefs::SetFloat(buttonY(k), place(k).y);
        PlayerPrefs::SetFloat(buttonZ(k), 0);
        PlayerPrefs::SetFloat(buttonMarker(k), 1);
    }
    openHud();
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_VEC3_NEAR(pos(control(k)), place(k));
    }
    // The touch layer follows: the control takes the finger at its new place.
    down({1040, 340});
    EXPECT_TRUE(Touch::GetButton("Reload"));
    up({1040, 340});
}

TEST_F(GameplayLayoutTest, DefaultLayoutOverridesEveryCustomValueAndKeepsThem) {
    setDefaults();
    for (int k = 0; k < 7; ++k) {
        PlayerPrefs::SetFloat(buttonX(k), 700);
        PlayerPrefs::SetFloat(buttonMarker(k), 1);
        PlayerPrefs::SetFloat(buttonScale(k), 0.9f);
        PlayerPrefs::SetFloat(buttonScaleMarker(k), 1);
        PlayerPrefs::SetFloat(buttonAlpha(k), 0.4f);
        PlayerPrefs::SetFloat(buttonAlphaMarker(k), 1);
    }
    PlayerPrefs::SetFloat(std::string(kChoice), 2);
    // A copy taken after the setup and before the HUD opens, so a custom value erased or rewritten
    // by the default layout shows up in the comparison below.
    const auto before = engine::prefs().floats();
    openHud();
    EXPECT_EQ(logCount("choice 2"), 1);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_VEC3_NEAR(pos(control(k)), Vector3(100.0f + 150.0f * static_cast<float>(k), 300, 0));
        EXPECT_VEC3_NEAR(scale(control(k)), Vector3(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(neutral(k), Color::white());
    }
    EXPECT_EQ(engine::prefs().floats(), before);

    // Any other mode leaves the scene's layout.
    PlayerPrefs::SetFloat(std::string(kChoice), 1);
    // The custom markers are still 1 and the defaults are still stored, so mode 1 has to ignore
    // both sets.
    openHud();
    for (int k = 0; k < 7; ++k) expectSceneLayout(k);
}

// A reset switches the mode only: one press in the editor afterwards brings every stored
// custom value back to the level, the pressed button's and every other one's.
TEST_F(GameplayLayoutTest, PressAfterAResetBringsEveryCustomValueBackToTheLevel) {
    openEditor();
    // Lets the editor's first second of game time pass, when it switches to slider pair 6, before
    // button 2's pair is brought up.
    step(70);
    tap(button(2));
    slider("Alpha", 2)->setValue(0.5f);
    step();
    drag(button(2), {-60, -40}, 2);
    // Read back rather than computed, because the first move of a drag only starts it: of the
    // (-60, -40) asked for in two moves, the button travels (-30, -20).
    const Vector3 custom = pos(button(2));
    tap(at("Canvas/resetButton"));
    openHud();
    EXPECT_VEC3_NEAR(pos(control(2)), kPlaces[2]);
    EXPECT_EQ(neutral(2), Color::white());

    openEditor();
    // Deliberately not the customised button: the press sets the mode back to 0 for the whole
    // layout, so button 2's values return as well.
    tap(button(5));
    openHud();
    EXPECT_VEC3_NEAR(pos(control(2)), custom);
    EXPECT_EQ(neutral(2), Color(1, 1, 1, 0.5f));
}

// The editor shows scale z 0.5; the HUD's custom layout uses 0.4166667.
TEST_F(GameplayLayoutTest, ScaleZDiffersBetweenEditorAndGameplay) {
    openEditor();
    step(70);
    tap(button(4));
    slider("Scale", 4)->setValue(0.7f);
    step();
    EXPECT_VEC3_NEAR(scale(button(4)), Vector3(0.7f, 0.7f, 0.5f));
    openHud();
    EXPECT_VEC3_NEAR(scale(control(4)), Vector3(0.7f, 0.7f, 0.4166667f));
}

TEST_F(GameplayLayoutTest, EveryEnablingAppliesTheStoreAgain) {
    openHud();
    GameObject* applier = at("HUD/buttonsetGamePlay");
    applier->SetActive(false);
    // Written while the applier is inactive, so only the enabling that follows can bring the value
    // to the control.
    PlayerPrefs::SetFloat(buttonScale(3), 0.6f);
    PlayerPrefs::SetFloat(buttonScaleMarker(3), 1);
    applier->SetActive(true);
    EXPECT_VEC3_NEAR(scale(control(3)), Vector3(0.6f, 0.6f, 0.4166667f));

    // The same store twice gives the same layout twice.
    control(3)->transform().setLocalScale({1, 1, 1});
    // The scale was just set to 1 by hand, so finding 0.6 again proves that this enabling wrote it
    // and that it is not left over from the last one.
    applier->SetActive(false);
    applier->SetActive(true);
    EXPECT_VEC3_NEAR(scale(control(3)), Vector3(0.6f, 0.6f, 0.4166667f));

    // Hiding the whole HUD group and showing it again does the same.
    setDefaults();
    PlayerPrefs::SetFloat(std::string(kChoice), 2);
    // Only the parent is switched here; the applier's own active flag stays on, and it must still
    // react.
    at("HUD")->SetActive(false);
    at("HUD")->SetActive(true);
    EXPECT_VEC3_NEAR(pos(control(0)), Vector3(100, 300, 0));
}

TEST_F(GameplayLayoutTest, WeaponButtonOpensAndClosesTheWeaponSelectionZones) {
    openHud();
    auto* layout = at("HUD/WeaponsPanel")->GetComponent<TouchLayout>();
    ASSERT_EQ(layout->zoneCount(), touchzones::kHudZoneCount);
    // The layout buttons take consecutive zones from kFirstLayoutButton on, in the order of their
    // indices.
    EXPECT_EQ(layout->zone(touchzones::kFirstLayoutButton + 3)->gameObject(), control(3));
    GameObject* slot = at("HUD/WeaponsPanel/Weapon1");
    // Closed means that neither slot's zone is drawn or takes touches and that the first slot's
    // image is off. A zone that is hidden but still reporting counts as open.
    auto closed = [&] {
        for (int z : {touchzones::kWeaponSlot1, touchzones::kWeaponSlot2}) {
            if (layout->zoneDrawn(z) || layout->zoneReporting(z)) return false;
        }
        return !slot->GetComponent<Image>()->enabled();
    };
    EXPECT_TRUE(closed());

    tap(control(6));  // the Weapon control
    EXPECT_TRUE(layout->zoneDrawn(touchzones::kWeaponSlot1));
    EXPECT_TRUE(layout->zoneReporting(touchzones::kWeaponSlot2));
    EXPECT_TRUE(slot->GetComponent<Image>()->enabled());
    down(centre(slot));
    EXPECT_TRUE(Touch::GetButton("Weapon1"));
    up({640, 360});  // lifted off it: no click, so no weapon picked

    tap(control(6));
    EXPECT_TRUE(closed());
    // Pressing where the slot was must report nothing once the zones are closed.
    down(centre(slot));
    EXPECT_FALSE(Touch::GetButton("Weapon1"));
    up(centre(slot));

    // Picking a weapon hides the panel, whichever it was.
    tap(control(6));
    tap(slot);
    EXPECT_FALSE(at("HUD/WeaponsPanel")->activeSelf());
}

TEST_F(GameplayLayoutTest, HudZonesAnswerTheInputQueries) {
    openHud();
    // The stick's centre is at (200, 200), so 65 px being half way puts full deflection at 130 px.
    down({200 + 65, 200});  // half way to the right on the move stick
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5);
    up({265, 200});
    down(centre(control(0)));
    // Asked straight after the press, since GetButtonDown reports the moment of pressing and not
    // the hold.
    EXPECT_TRUE(Touch::GetButtonDown("Fire"));
    up(centre(control(0)));
    rt().input.setKey(KeyCode::Space, true);
    // The key state is set directly on the input, so a frame has to run before the query. Space
    // then answers under the same name as a touch button.
    step();
    EXPECT_TRUE(Touch::GetButton("Jump"));
    rt().input.setKey(KeyCode::Space, false);
}

}  // namespace
