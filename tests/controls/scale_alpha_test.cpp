// The scale and transparency sliders of the layout editor.

#include <gtest/gtest.h>

#include <string>

#include "controls/faded_image.h"
#include "flow/pref_keys.h"
#include "layout_fixture.h"

namespace {

using namespace prefkeys;

class SliderTest : public LayoutTest {
protected:
    // Opens the editor past its first second, when only the chosen pair is shown.
    void openSettled() {
        openEditor();
        step(70);
    }
    Image* ownImage(int k) { return button(k)->GetComponent<Image>(); }
};

TEST_F(SliderTest, ScaleSliderScalesTheButtonAndStoresInThatFrame) {
    openSettled();
    tap(button(4));
    slider("Scale", 4)->setValue(0.7f);
    step();
    EXPECT_VEC3_NEAR(scale(button(4)), Vector3(0.7f, 0.7f, 0.5f));
    EXPECT_FLOAT_EQ(f(buttonScale(4)), 0.7f);
    EXPECT_EQ(f(buttonScaleMarker(4)), 1);
}

TEST_F(SliderTest, TransparencyOfButtonSixGoesToThePictureBelowIt) {
    openSettled();
    tap(button(6));
    slider("Alpha", 6)->setValue(0.4f);
    step();
    Image* picture = at("Canvas/Button6/Icon/Picture")->GetComponent<Image>();
    EXPECT_EQ(fadedImage(button(6), 6), picture);
    EXPECT_EQ(picture->color, Color(1, 1, 1, 0.4f));
    EXPECT_EQ(ownImage(6)->color, Color::white());
    EXPECT_FLOAT_EQ(f(buttonAlpha(6)), 0.4f);
    EXPECT_EQ(f(buttonAlphaMarker(6)), 1);

    // Buttons 0 to 5 fade their own image.
    tap(button(5));
    slider("Alpha", 5)->setValue(0.6f);
    step();
    EXPECT_EQ(ownImage(5)->color, Color(1, 1, 1, 0.6f));
}

// Each slider pair drives its own button and keys, and no other button's.
TEST_F(SliderTest, EachPairDrivesItsOwnButtonAndKeys) {
    openSettled();
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        tap(button(k));
        const float s = 0.6f + 0.05f * static_cast<float>(k);
        const float a = 0.3f + 0.1f * static_cast<float>(k);
        slider("Scale", k)->setValue(s);
        slider("Alpha", k)->setValue(a);
        step();
        for (int other = 0; other < 7; ++other) {
            const bool mine = other <= k;  // earlier buttons keep what their own pair set
            const float os = 0.6f + 0.05f * static_cast<float>(other);
            const float oa = 0.3f + 0.1f * static_cast<float>(other);
            EXPECT_VEC3_NEAR(scale(button(other)), mine ? Vector3(os, os, 0.5f) : Vector3(0.5f, 0.5f, 0.5f));
            EXPECT_EQ(fadedImage(button(other), other)->color, Color(1, 1, 1, mine ? oa : 1)) << other;
            EXPECT_FLOAT_EQ(f(buttonScale(other)), mine ? os : 0.5f) << other;
            EXPECT_FLOAT_EQ(f(buttonAlpha(other)), mine ? oa : 1) << other;
        }
    }
}

// Until the first pair is chosen every shown slider stores, the screen's value where nothing
// was stored; afterwards a hidden slider stores nothing.
TEST_F(SliderTest, EverySliderStoresInTheFirstSecondOnlyTheShownPairAfter) {
    openEditor();
    for (int k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(f(buttonScale(k)), 0.5f) << k;
        EXPECT_EQ(f(buttonScaleMarker(k)), 1) << k;
        EXPECT_FLOAT_EQ(f(buttonAlpha(k)), 1) << k;
        EXPECT_EQ(f(buttonAlphaMarker(k)), 1) << k;
    }
    step(70);
    slider("Scale", 3)->setValue(0.9f);  // hidden now
    step();
    EXPECT_FLOAT_EQ(f(buttonScale(3)), 0.5f);
    EXPECT_VEC3_NEAR(scale(button(3)), Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(SliderTest, ReopeningShowsTheStoredValueAsTheSliderReadsIt) {
    struct Case {
        float storedScale, storedAlpha, expectScale, expectAlpha;
    };
    // The editor's ranges: scale 0.3 to 1, transparency 0.2 to 1.
    const Case cases[] = {
        {0.9f, 0.5f, 0.9f, 0.5f},
        {5.0f, 0.05f, 1.0f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedScale);
        PlayerPrefs::SetFloat(buttonScale(1), c.storedScale);
        PlayerPrefs::SetFloat(buttonScaleMarker(1), 1);
        PlayerPrefs::SetFloat(buttonAlpha(1), c.storedAlpha);
        PlayerPrefs::SetFloat(buttonAlphaMarker(1), 1);
        load("Controls");
        step();
        EXPECT_FLOAT_EQ(slider("Scale", 1)->value(), c.expectScale);
        EXPECT_VEC3_NEAR(scale(button(1)), Vector3(c.expectScale, c.expectScale, 0.5f));
        EXPECT_FLOAT_EQ(slider("Alpha", 1)->value(), c.expectAlpha);
        EXPECT_EQ(ownImage(1)->color, Color(1, 1, 1, c.expectAlpha));
    }
}

TEST_F(SliderTest, DefaultLayoutOpeningShowsHalfScaleOpaqueAndStoresNothing) {
    openSettled();
    tap(button(3));
    slider("Scale", 3)->setValue(0.8f);
    slider("Alpha", 3)->setValue(0.3f);
    step();
    tap(at("Canvas/resetButton"));
    rt().log.take();

    const auto before = engine::prefs().floats();
    openEditor();
    step(90);
    EXPECT_EQ(engine::prefs().floats(), before);
    for (int k = 0; k < 7; ++k) {
        EXPECT_VEC3_NEAR(scale(button(k)), Vector3(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(fadedImage(button(k), k)->color, Color::white()) << k;
    }
    EXPECT_EQ(logCount("NothingScaleing"), 7);
    EXPECT_EQ(logCount("NothingAlpha"), 7);
    EXPECT_FLOAT_EQ(f(buttonScale(3)), 0.8f);
    EXPECT_FLOAT_EQ(f(buttonAlpha(3)), 0.3f);

    // The first press puts the custom layout back in force; from that frame the shown pair
    // stores what its sliders read.
    tap(button(3));
    EXPECT_FLOAT_EQ(f(buttonScale(3)), slider("Scale", 3)->value());
    EXPECT_FLOAT_EQ(f(buttonAlpha(3)), slider("Alpha", 3)->value());
}

}  // namespace
