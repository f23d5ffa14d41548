// The quality levels in the real window (`--quality`): Green 1 at high quality shows the sun's
// shadows, which at low quality are lit ground, whether --quality or the settings say low; a
// quality the game does not know is refused.

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "window_fixture.h"

namespace windowtest {
namespace {

class QualityWindowTest : public WindowTest {
protected:
    // The level a moment after it started, from a game of its own at that quality: by
    // --quality, or with `option` by the settings' graphics option (0 low .. 2 high) set as
    // the level starts.
    Picture shot(const std::string& quality, int option = -1) {
        std::vector<std::string> args = {"--scene", "lv-1", "--prefs", file("prefs-" + quality + ".sqlite3")};
        if (option < 0) args.insert(args.begin(), {"--quality", quality});
        startGame(args);
        if (HasFatalFailure()) return {};
        if (option >= 0) {
            const json set = {{"op", "options"}, {"set", {{"options.graphicsQuality", option}}}};
            EXPECT_EQ(ask(set.dump())["ok"], true);
        }
        EXPECT_EQ(ask(R"({"op":"step","frames":20,"dt":0.016666})")["ok"], true);
        Picture p = screenshot("lv-1-" + quality + ".png");
        if (std::getenv("WINDOW_TEST_KEEP")) {
            std::filesystem::copy_file(file("lv-1-" + quality + ".png"), "/tmp/wt-lv-1-" + quality + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        EXPECT_EQ(ask(R"({"op":"quit"})")["ok"], true);
        EXPECT_EQ(game_->finish(), 0) << game_->err();
        window_.clear();
        return p;
    }
};

float luminance(const uint8_t* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

// Pixels of the lower half (the ground) that `a` shows at most `share` as bright as `b`, where
// `b` is flat around them: edges, which multisampling blends at one quality and not at the
// other, do not count.
int darkerIn(const Picture& a, const Picture& b, float share) {
    int n = 0;
    for (int y = a.height / 2; y < a.height - 2; ++y) {
        for (int x = 2; x < a.width - 2; ++x) {
            const float lb = luminance(b.at(x, y));
            if (lb <= 20 || luminance(a.at(x, y)) > share * lb) continue;
            float lo = lb, hi = lb;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const float l = luminance(b.at(x + dx, y + dy));
                    lo = std::min(lo, l), hi = std::max(hi, l);
                }
            }
            n += hi - lo < 12;
        }
    }
    return n;
}

TEST_F(QualityWindowTest, HighQualityShadowsTheGroundWhereLowQualityDrawsNoShadow) {
    const Picture high = shot("high");
    const Picture low = shot("low");
    ASSERT_EQ(high.rgba.size(), low.rgba.size());
    ASSERT_FALSE(high.rgba.empty());
    // Ground at least 25% darker in the shadows of the buildings and cover than the same
    // ground lit at low quality; the other way round only where an enemy moved between the
    // two real-time runs.
    const int shadows = darkerIn(high, low, 0.75f);
    EXPECT_GE(shadows, 1000) << "shadow pixels at high quality";
    EXPECT_LT(darkerIn(low, high, 0.75f), shadows / 10) << "low quality darkens the ground somewhere";
}

// Without --quality the settings' graphics option chooses, and a change applies at once.
TEST_F(QualityWindowTest, TheGraphicsOptionTurnsTheShadowsOffWithoutTheCommandLine) {
    const Picture high = shot("high");
    const Picture option = shot("option-low", 0);
    ASSERT_EQ(high.rgba.size(), option.rgba.size());
    ASSERT_FALSE(option.rgba.empty());
    EXPECT_GE(darkerIn(high, option, 0.75f), 1000) << "the shadows of high quality, gone at the option's low";
}

TEST(QualityOptionTest, AnUnknownQualityIsAUsageErrorNamingTheChoices) {
    const GameRun r = runGame({"--quality", "ultra", "--headless", "--script", "-"}, {});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--quality must be low, medium or high (got \"ultra\")"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace windowtest
