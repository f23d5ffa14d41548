// The names the game stores its preferences and loads its levels under.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "flow/pref_keys.h"
#include "flow/scene_names.h"

namespace {

TEST(PrefKeysTest, BuildersSpellTheStoredNames) {
    struct Case {
        std::string actual, expected;
    };
    // The expected names are written out in full because saved preferences are found by exact
    // spelling: a changed builder would lose what players have stored. The marker names repeat the
    // index, so button 4 gives "ButtonX4" plus "4", or "ButtonX44".
    const Case cases[] = {
        {prefkeys::levelClearedKey(Mode::Green, 1), "g1"},
        {prefkeys::levelClearedKey(Mode::Snow, 3), "s3"},
        {prefkeys::levelClearedKey(Mode::Desert, 7), "d7"},
        {prefkeys::ownedGunKey(2), "gun2"},
        {prefkeys::buttonX(5), "ButtonX5"},
        {prefkeys::buttonY(0), "ButtonY0"},
        {prefkeys::buttonZ(6), "ButtonZ6"},
        {prefkeys::buttonMarker(4), "ButtonX44"},
        {prefkeys::buttonDefaultX(0), "ButtonRX0"},
        {prefkeys::buttonDefaultY(3), "ButtonRY3"},
        {prefkeys::buttonDefaultZ(1), "ButtonRZ1"},
        {prefkeys::buttonScale(2), "s2"},
        {prefkeys::buttonScaleMarker(6), "s66"},
        {prefkeys::buttonAlpha(1), "t1"},
        {prefkeys::buttonAlphaMarker(5), "t55"},
        {scenes::levelScene(3), "lv-3"},
        {scenes::levelScene(8), "lv-8"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// Eleven float keys per button plus "Choice" and "Reset": no two may share a name, or one
// button's setting would overwrite another's.
TEST(PrefKeysTest, LayoutKeysAreAllDistinct) {
    std::vector<std::string> keys{std::string(prefkeys::kChoice), std::string(prefkeys::kReset)};
    for (int i = 0; i < prefkeys::kLayoutButtons; ++i) {
        // All builders share one signature, which lets the braced list hold them as function
        // pointers and call each with the same index.
        for (auto build : {prefkeys::buttonX, prefkeys::buttonY, prefkeys::buttonZ, prefkeys::buttonMarker,
                           prefkeys::buttonDefaultX, prefkeys::buttonDefaultY, prefkeys::buttonDefaultZ,
                           prefkeys::buttonScale, prefkeys::buttonScaleMarker, prefkeys::buttonAlpha,
                           prefkeys::buttonAlphaMarker}) {
            keys.push_back(build(i));
        }
    }
    // Seven buttons with eleven keys each plus the two single names make 79. A change in the
    // number of buttons stops here, before the comparison.
    ASSERT_EQ(keys.size(), 7u * 11u + 2u);
    // A set keeps one copy of each name, so two equal keys would make it smaller than the vector.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
}

}  // namespace
