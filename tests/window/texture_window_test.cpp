// The ground of a green level in the real window is textured: inside a patch of grass near
// the feet and one further off, the luminance varies as a texture's does, where a flat colour
// under the one light would give a single shade.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;

class TextureWindowTest : public WindowTest {};

struct Patch {
    int x, y, w, h;  // window pixels, top-left
    const char* where;
};

TEST_F(TextureWindowTest, TheGroundsLuminanceVariesInsideAPatch) {
    startGame({"--prefs", file("game.sqlite3")});
    ASSERT_EQ(ask(json{{"op", "statics"}, {"set", {{"LevelSelection.Gareen", 1}}}}.dump())["ok"], true);
    ASSERT_EQ(ask(R"({"op":"load","scene":"lv-1"})")["scene"], "lv-1");
    ASSERT_TRUE(waitForNoAd(8)) << ask(R"({"op":"ads"})");
    ask(R"({"op":"look","dx":0,"dy":-12,"frames":1})");
    wait(0.3);
    const Picture shot = screenshot("ground.png");
    if (std::getenv("WINDOW_TEST_KEEP")) {
        std::filesystem::copy_file(file("ground.png"), "/tmp/wt-ground.png", std::filesystem::copy_options::overwrite_existing);
    }
    // Clear of the stick (lower left), the buttons and the gun (right) and the crosshair.
    const Patch patches[] = {{400, 620, 160, 80, "near the feet"}, {380, 420, 200, 50, "some 10 m off"}};
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.where);
        double sum = 0, squares = 0;
        int grass = 0, n = 0;
        for (int y = p.y; y < p.y + p.h; ++y) {
            for (int x = p.x; x < p.x + p.w; ++x, ++n) {
                const uint8_t* px = shot.at(x, y);
                const double l = 0.2126 * px[0] + 0.7152 * px[1] + 0.0722 * px[2];
                sum += l;
                squares += l * l;
                if (px[1] > px[0] && px[1] > px[2]) ++grass;
            }
        }
        EXPECT_GT(grass, n * 9 / 10) << "the patch is grass: green above red and blue";
        const double mean = sum / n, spread = std::sqrt(std::max(0.0, squares / n - mean * mean));
        EXPECT_GT(spread, 4.0) << "luminance " << mean << " +- " << spread << ": a flat colour, not a texture";
        EXPECT_LT(spread, 40.0) << "noise, not grass";
        EXPECT_GT(mean, 40.0) << "lit, not in the dark";
    }
    EXPECT_EQ(ask(R"({"op":"quit"})")["ok"], true);
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

}  // namespace
