// The pad's stick shaping and the focus ring's choice of the next button, and the window
// options and requests a headless run refuses, each naming what was wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/pad_focus.h"
#include "app/stick_shape.h"
#include "front/overlay_marks.h"
#include "support/banner_slots.h"
#include "support/run_game.h"

namespace {

float length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

TEST(StickShape, RadialDeadZoneThenPowerCurveKeepingTheDirection) {
    const StickShape shape;  // dead zone 0.15, full from 0.95, power 2
    const struct {
        Vector2 raw;
        float share;
    } cases[] = {
        {{0, 0}, 0},
        {{0.15f, 0}, 0},             // the edge of the dead zone is rest
        {{0.1f, 0.1f}, 0},           // 0.14 long: rest, though neither axis alone is tiny
        {{0.55f, 0}, 0.25f},         // half the travel: a quarter of the effect
        {{0, -0.95f}, 1},
        {{1, 1}, 1},                 // a corner of a square-gated pad is no more than full
        {{0.1f, 0.54f}, 0.249f},      // a diagonal counts by its length, not per axis
    };
    for (const auto& c : cases) {
        const Vector2 out = shapeStick(c.raw, shape);
        EXPECT_NEAR(length(out), c.share, 0.002f) << c.raw.x << ", " << c.raw.y;
        if (c.share > 0) {
            EXPECT_NEAR(out.x * c.raw.y - out.y * c.raw.x, 0, 1e-5f) << "the direction kept";
            EXPECT_GT(out.x * c.raw.x + out.y * c.raw.y, 0);
        }
    }
    // Rising all the way, so a push never turns slower than a smaller one.
    float last = 0;
    for (float m = 0; m <= 1.0f; m += 0.01f) {
        const float now = length(shapeStick({m, 0}, shape));
        EXPECT_GE(now, last) << m;
        last = now;
    }
    // Linear with exponent 1; NaN from a broken driver reads as rest.
    EXPECT_NEAR(length(shapeStick({0.55f, 0}, {0.15f, 0.95f, 1})), 0.5f, 1e-4f);
    EXPECT_EQ(length(shapeStick({NAN, 0.5f}, shape)), 0);
}

TEST(PadFocus, TheNextButtonIsTheNearestThatWayPreferringStraightOverSideways) {
    //        [0]
    //
    //             [1]
    //      from             [2]
    //        [3]
    const std::vector<Vector2> to = {{100, 300}, {180, 180}, {400, 100}, {100, 0}};
    const Vector2 from{100, 100};
    EXPECT_EQ(nearestInDirection(from, to, PadDirection::Up), 0) << "straight up beats a nearer one off to the side";
    EXPECT_EQ(nearestInDirection(from, to, PadDirection::Right), 1) << "within the cone, the nearer wins";
    EXPECT_EQ(nearestInDirection(from, to, PadDirection::Down), 3);
    EXPECT_EQ(nearestInDirection(from, to, PadDirection::Left), -1) << "nothing lies that way";
    EXPECT_EQ(nearestInDirection(from, {}, PadDirection::Up), -1);
    EXPECT_EQ(nearestInDirection(from, {from}, PadDirection::Up), -1) << "itself is no step";
}

TEST(FrameRateDisplay, ItsBoxLiesUnderNoBannerSlot) {
    const BannerSlotTable slots = readBannerSlots();
    const Rect box = front::frameRateBox(static_cast<float>(slots.screenHeight));
    ASSERT_FALSE(slots.rect.empty());
    for (const auto& [name, r] : slots.rect) {
        const bool apart = box.x >= r[0] + r[2] || r[0] >= box.x + box.width || box.y >= r[1] + r[3] || r[1] >= box.y + box.height;
        EXPECT_TRUE(apart) << name;
    }
    EXPECT_EQ(front::frameRateText(59.6f, 16.78f), "60 fps  16.8 ms");
}

TEST(WindowOptions, BadValuesAreUsageErrorsNamingTheValue) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--vsync", "maybe"}, "--vsync must be on or off (got \"maybe\")"},
        {{"--fps-cap=-5"}, "--fps-cap must be a whole number of frames a second from 0 (no cap) to 1000 (got \"-5\")"},
        {{"--fps-cap", "60fps"}, "(got \"60fps\")"},
        {{"--fps-cap", "1001"}, "(got \"1001\")"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--headless", "--script", "-"});
        const GameRun r = runGame(args, {});
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(WindowOptions, PadAndWindowRequestsNeedTheWindow) {
    const GameRun r = runGame({"--headless", "--script", "-"}, {R"({"op":"pad"})", R"({"op":"window","fullscreen":true})"});
    ASSERT_EQ(r.lines.size(), 2u) << r.err;
    EXPECT_NE(r.lines[0].find("\"pad: a game pad needs the window (this run is headless)\""), std::string::npos) << r.lines[0];
    EXPECT_NE(r.lines[1].find("\"window: there is no window (this run is headless)\""), std::string::npos) << r.lines[1];
}

}  // namespace
