// The fight's effects in the window, on real screenshots: a pistol shot into the ground of
// Green 3 bursts into dust at the point it hit within two frames, and the burst is gone once
// its life is over, leaving only the small hole in the middle. The screenshots are kept in
// "effects-screenshots" under the test's working folder. The pictures are compared on
// the ground plane, so the view's kick between them moves nothing that is measured.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;

constexpr int kLevel = 3;
constexpr float kFieldOfView = 60;
constexpr double kFrame = 1.0 / 60;
constexpr int kChanged = 45;  // summed RGB difference that counts as a change

// Pixels around where `p` (on the flat ground at its height) shows in `after`, between `inner`
// and `outer` metres of it on the ground, compared with where the same ground point shows in
// `before`; the crosshair's lines through the view's centre left out.
struct GroundChange {
    int pixels = 0, changed = 0;
    Vector3 centroid;  // of the changed ones, on the ground
    double share() const { return pixels ? static_cast<double>(changed) / pixels : 0; }
};
GroundChange groundChange(const Picture& before, const View& was, const Picture& after, const View& is, Vector3 p,
                          float inner, float outer) {
    GroundChange out;
    const auto centre = is.project(p);
    if (!centre) return out;
    const float reach = outer / is.metresPerPixel(p) * 2;  // in pixels, with room for the ground's slant
    for (int y = static_cast<int>(centre->y - reach); y <= static_cast<int>(centre->y + reach); ++y) {
        for (int x = static_cast<int>(centre->x - reach); x <= static_cast<int>(centre->x + reach); ++x) {
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
            if (std::abs(x - kWidth / 2) < 6 || std::abs(y - kHeight / 2) < 6) continue;
            const Vector3 ray = is.rayThrough(x + 0.5f, y + 0.5f);
            if (ray.y > -1e-3f) continue;
            const Vector3 ground = is.eye + ray * ((p.y - is.eye.y) / ray.y);
            const float d = (ground - p).magnitude();
            if (d < inner || d > outer) continue;
            const auto then = was.project(ground);
            if (!then || then->x < 0 || then->y < 0 || then->x >= kWidth || then->y >= kHeight) continue;
            const uint8_t* a = before.at(static_cast<int>(then->x), static_cast<int>(then->y));
            const uint8_t* b = after.at(x, y);
            // The HUD stays where it is on the screen while the kick moves the ground under it:
            // only a place that showed this ground before too is compared.
            const uint8_t* here = before.at(x, y);
            if (std::abs(a[0] - here[0]) + std::abs(a[1] - here[1]) + std::abs(a[2] - here[2]) >= kChanged) continue;
            ++out.pixels;
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < kChanged) continue;
            ++out.changed;
            out.centroid += ground;
        }
    }
    if (out.changed) out.centroid = out.centroid * (1.0f / static_cast<float>(out.changed));
    return out;
}

class EffectsWindowTest : public WindowTest {
protected:
    void enterLevel() {
        startGame({"--prefs", file("effects.sqlite3")});
        if (HasFatalFailure()) return;
        ASSERT_EQ(ask(json{{"op", "statics"}, {"set", {{"LevelSelection.Gareen", kLevel}, {"LevelSelection.snow", 0}, {"LevelSelection.desert", 0}}}}
                          .dump())["ok"],
                  true);
        const std::string scene = "lv-" + std::to_string(kLevel);
        ASSERT_EQ(ask(json{{"op", "load"}, {"scene", scene}}.dump())["scene"], scene);
        ASSERT_TRUE(waitForNoAd(12)) << "the ad overlay is still up";
        steps(90);
    }
    // The screenshot, kept in "effects-screenshots" of the working folder to look at.
    Picture shot(const std::string& name) {
        Picture p = screenshot(name);
        keep(name);
        return p;
    }
    void keep(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::current_path() / "effects-screenshots";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::filesystem::copy_file(file(name), dir / name, std::filesystem::copy_options::overwrite_existing, ec);
    }
    long steps(int frames) { return ask(json{{"op", "step"}, {"frames", frames}, {"dt", kFrame}}.dump()).value("frame", -1L); }
};

TEST_F(EffectsWindowTest, AShotsImpactShowsAtItsHitPointWithinTwoFramesAndIsGoneWithinItsLife) {
    enterLevel();
    if (HasFatalFailure()) return;
    ask(R"({"op":"look","dx":0,"dy":-40,"frames":1})");
    steps(30);  // the look settles
    const View was = cameraView(kFieldOfView);
    const json hits = ask(json{{"op", "raycast"}, {"from", {was.eye.x, was.eye.y, was.eye.z}},
                               {"direction", {was.forward.x, was.forward.y, was.forward.z}}, {"distance", 12}}.dump())["hits"];
    ASSERT_FALSE(hits.empty()) << "the ground in front of the player";
    ASSERT_NE(hits[0]["path"].get<std::string>().find("Ground"), std::string::npos) << hits[0];
    const Vector3 hit = vec3(hits[0]["point"]);
    const Picture quiet = shot("impact-before.png");

    // The shot, the screenshot and the frame count sent at once, so the window runs no frame
    // of its own between them.
    const std::string burstFile = file("impact-burst.png");
    const std::string lines = json{{"op", "step"}, {"frames", 0}}.dump() + "\n" + json{{"op", "key"}, {"key", "Fire"}, {"frames", 1}}.dump() + "\n" +
                              json{{"op", "step"}, {"frames", 1}, {"dt", kFrame}}.dump() + "\n" +
                              json{{"op", "screenshot"}, {"file", burstFile}}.dump() + "\n" + json{{"op", "step"}, {"frames", 0}}.dump();
    const long before = json::parse(game_->ask(lines)).value("frame", -1L);
    ASSERT_EQ(json::parse(game_->ask("")).value("ok", false), true) << "the shot";
    ASSERT_EQ(json::parse(game_->ask("")).value("ok", false), true) << "the frame after it";
    ASSERT_EQ(json::parse(game_->ask("")).value("ok", false), true) << "the screenshot";
    const long shown = json::parse(game_->ask("")).value("frame", -1L);
    EXPECT_LE(shown - before, 2) << "the shot's frame and the next, and no other";
    Picture burst;
    ASSERT_TRUE(readPng(burstFile, burst));
    keep("impact-burst.png");
    const View is = cameraView(kFieldOfView);
    // The pistol's cone is 1 degree: the hit lies within 8 cm of the aim's.
    const GroundChange near = groundChange(quiet, was, burst, is, hit, 0, 0.3f);
    ASSERT_GT(near.pixels, 500) << "the ground round the hit point in view";
    EXPECT_GT(near.share(), 0.15) << near.changed << " of " << near.pixels << " pixels changed round the hit point";
    // The dust rises off the ground, which the ground plane reads a little beyond the hit.
    EXPECT_LT((near.centroid - hit).magnitude(), 0.2f) << "the burst's middle, on the ground";

    steps(60);  // its longest particle lives 0.8 s
    const Picture after = shot("impact-after.png");
    const View settled = cameraView(kFieldOfView);
    const GroundChange gone = groundChange(quiet, was, after, settled, hit, 0.13f, 0.3f);
    EXPECT_LT(gone.share(), 0.03) << gone.changed << " of " << gone.pixels << " pixels still changed round the hole";
    EXPECT_EQ(ask(R"({"op":"quit"})")["ok"], true);
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

}  // namespace
