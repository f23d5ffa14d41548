// "s1".."s6" name both the Snow unlock flags (integers) and the button scales (floats).

#include <gtest/gtest.h>

#include "engine/prefs/prefs_store.h"
#include "flow/mode.h"
#include "flow/pref_keys.h"
#include "layout_fixture.h"

namespace {

TEST_F(LayoutTest, SnowUnlockAndButtonScaleShareANameInOneStore) {
    const std::string key = prefkeys::levelClearedKey(Mode::Snow, 1);
    ASSERT_EQ(key, prefkeys::buttonScale(1));
    openEditor();
    step(70);
    tap(button(1));

    // One frame: Snow level 1 is cleared and button 1 is scaled.
    PlayerPrefs::SetInt(key, 1);
    slider("Scale", 1)->setValue(0.9f);
    step();
    EXPECT_EQ(PlayerPrefs::GetInt(key), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(key), 0.9f);

    // Further scaling leaves the unlock alone, and both survive in the file.
    slider("Scale", 1)->setValue(0.4f);
    step();
    engine::PrefsStore file;
    ASSERT_TRUE(file.open(tempDir() + "/prefs.sqlite3").ok);
    EXPECT_EQ(file.getInt(key), 1);
    EXPECT_FLOAT_EQ(file.getFloat(key), 0.4f);
    EXPECT_EQ(file.getFloat(prefkeys::buttonScaleMarker(1)), 1);
    file.close();

    // And a level opens the same scale for control 1.
    openHud();
    EXPECT_VEC3_NEAR(scale(control(1)), Vector3(0.4f, 0.4f, 0.4166667f));
    EXPECT_EQ(PlayerPrefs::GetInt(key), 1);
}

}  // namespace
