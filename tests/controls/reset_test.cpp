// The layout reset: the default layout shown at once, only the mode changed in the store.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "controls/faded_image.h"
#include "flow/pref_keys.h"
#include "layout_fixture.h"

namespace {

using namespace prefkeys;

// The reset has to show within the tap's own frame, while the keys saved beforehand must still
// hold their values 30 frames later.
TEST_F(LayoutTest, ResetShowsTheDefaultLayoutAndKeepsTheCustomKeys) {
    openEditor();
    step(70);
    // The drag comes before the sliders because it also chooses button 2: after 70 frames only the
    // chosen pair stores what it reads.
    drag(button(2), {-90, 60}, 3);
    slider("Scale", 2)->setValue(0.8f);
    slider("Alpha", 2)->setValue(0.3f);
    step();
    ASSERT_EQ(f(buttonMarker(2)), 1);
    // The place is read back from the store, since the first of the three moves only starts the
    // drag and the button ends short of (-90, 60).
    const std::map<std::string, float> custom = {
        {buttonX(2), f(buttonX(2))},  {buttonY(2), f(buttonY(2))},  {buttonMarker(2), 1},
        {buttonScale(2), 0.8f},       {buttonScaleMarker(2), 1},    {buttonAlpha(2), 0.3f},
        {buttonAlphaMarker(2), 1}};

    tap(at("Canvas/resetButton"));
    EXPECT_EQ(f(std::string(kChoice)), 2);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_VEC3_NEAR(pos(button(k)), kPlaces[k]);
        EXPECT_VEC3_NEAR(scale(button(k)), Vector3(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(fadedImage(button(k), k)->color, Color::white());
        EXPECT_FLOAT_EQ(slider("Alpha", k)->value(), 1);
        EXPECT_FLOAT_EQ(slider("Scale", k)->value(), 0.5f);
    }
    step(30);  // the shown pair stores nothing in the default layout
    for (const auto& [key, value] : custom) EXPECT_FLOAT_EQ(f(key), value) << key;
}

// Opening with this marker value captures no default places, so the reset has nowhere to send the
// buttons: button 1 stays where the drag left it.
TEST_F(LayoutTest, ResetWithoutCapturedDefaultsOnlySwitchesTheMode) {
    PlayerPrefs::SetFloat(std::string(kReset), 0.5f);  // neither absent nor 1
    openEditor();
    EXPECT_EQ(logCount("Nothing"), 1);
    EXPECT_FALSE(stored(buttonDefaultX(0)));
    step(70);
    drag(button(1), {-50, -50}, 2);
    const Vector3 moved = pos(button(1));
    tap(at("Canvas/resetButton"));
    EXPECT_EQ(f(std::string(kChoice)), 2);
    EXPECT_VEC3_NEAR(pos(button(1)), moved);
}

}  // namespace
