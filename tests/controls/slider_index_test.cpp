// A scale or transparency slider whose button index lies outside the layout's seven.

#include <gtest/gtest.h>

#include "controls/button_alpha.h"
#include "controls/button_scale.h"
#include "flow/pref_keys.h"
#include "layout_fixture.h"

namespace {

class SliderIndexTest : public LayoutTest {};

TEST_F(SliderIndexTest, ASliderWithAnIndexOutsideTheLayoutStoresNothing) {
    openEditor();
    step(70);
    tap(button(4));
    step();
    buttonScale* scaler = slider("Scale", 4)->gameObject()->GetComponent<buttonScale>();
    buttonAlpha* fader = slider("Alpha", 4)->gameObject()->GetComponent<buttonAlpha>();
    ASSERT_TRUE(scaler && fader);
    for (const int32_t bad : {-1, 7}) {
        SCOPED_TRACE(bad);
        scaler->j = bad;
        fader->j = bad;
        const auto before = engine::prefs().floats();
        slider("Scale", 4)->setValue(bad > 0 ? 0.7f : 0.6f);
        slider("Alpha", 4)->setValue(bad > 0 ? 0.6f : 0.5f);
        step(2);
        EXPECT_EQ(engine::prefs().floats(), before);
    }
    // The same sliders with their own index store again.
    scaler->j = 4;
    fader->j = 4;
    step();
    EXPECT_FLOAT_EQ(f(prefkeys::buttonScale(4)), 0.7f);
    EXPECT_FLOAT_EQ(f(prefkeys::buttonAlpha(4)), 0.6f);
}

}  // namespace
