// A real fight in Green 3, in the window: the player's pistol shots on an enemy, aimed with the
// look and fired with the fire control, show the hit marker and then the red kill marker round
// the view's centre, and the ammunition count drops; an enemy's shot that hurts the player
// shows the red edge and an arrow on the shooter's side of the view, as the player turns too.
// The screenshots are kept in "fight-screenshots" under the test's working folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;

constexpr int kLevel = 3;
constexpr float kFieldOfView = 60;  // the level camera's, unzoomed
constexpr double kFrame = 1.0 / 60;

// Colour classes of the feedback's own pixels, wide enough for its fade and the scene under it.
bool whiteInk(const uint8_t* px) {
    return std::min({px[0], px[1], px[2]}) >= 200 && std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]}) <= 40;
}
// The kill marker's and the arrow's red; the reddest faction's jacket, lit in full, stays below.
bool redInk(const uint8_t* px) { return px[0] >= 190 && px[1] <= 100 && px[2] <= 90 && px[0] - px[1] >= 110; }
// The ammunition counter's light text over its dark plate.
bool lightInk(const uint8_t* px) { return std::min({px[0], px[1], px[2]}) >= 170; }

// Pixels of a class along one diagonal of the view's centre, from `inner` to `outer` pixels
// out (dx, dy: ±1), a couple of pixels either side of the line.
template <class Ink>
int alongDiagonal(const Picture& p, int dx, int dy, float inner, float outer, Ink ink) {
    const float cx = p.width / 2.0f, cy = p.height / 2.0f;
    int n = 0;
    for (float t = inner; t <= outer; t += 1) {
        const float along = t * 0.7071f;
        for (int side = -2; side <= 2; ++side) {
            const int x = static_cast<int>(std::lround(cx + dx * along + side * 0.7071f));
            const int y = static_cast<int>(std::lround(cy + dy * along - dx * dy * side * 0.7071f));
            if (x >= 0 && y >= 0 && x < p.width && y < p.height && ink(p.at(x, y))) ++n;
        }
    }
    return n;
}
// The fewest pixels of a class on any of the four diagonals: a marker has all four arms.
template <class Ink>
int fewestOnDiagonals(const Picture& p, float inner, float outer, Ink ink) {
    int fewest = 1 << 30;
    for (int d = 0; d < 4; ++d) fewest = std::min(fewest, alongDiagonal(p, d & 1 ? 1 : -1, d & 2 ? 1 : -1, inner, outer, ink));
    return fewest;
}

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};
PixelRect rectOf(const json& object) {
    const json& r = object["rect"];
    return {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}
int lightIn(const Picture& p, PixelRect r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) n += x >= 0 && y >= 0 && x < p.width && y < p.height && lightInk(p.at(x, y));
    }
    return n;
}
// Pixels light in one picture and not in the other: text that changed.
int lightChanged(const Picture& a, const Picture& b, PixelRect r) {
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(a.height, r.y + r.h); ++y) {
        for (int x = std::max(0, r.x); x < std::min(a.width, r.x + r.w); ++x) n += lightInk(a.at(x, y)) != lightInk(b.at(x, y));
    }
    return n;
}

// The red pixels of a ring round the view's centre, where the damage arrows stand: how many,
// and their mean bearing in degrees (0 up, clockwise, as the view's ahead and right).
struct RingRed {
    int count = 0;
    float bearing = 0;
};
RingRed redInRing(const Picture& p, float inner, float outer) {
    const float cx = p.width / 2.0f, cy = p.height / 2.0f;
    double sx = 0, sy = 0;
    RingRed out;
    for (int y = static_cast<int>(cy - outer); y <= static_cast<int>(cy + outer); ++y) {
        for (int x = static_cast<int>(cx - outer); x <= static_cast<int>(cx + outer); ++x) {
            const float r = std::hypot(x - cx, y - cy);
            if (r < inner || r > outer || x < 0 || y < 0 || x >= p.width || y >= p.height || !redInk(p.at(x, y))) continue;
            const double b = std::atan2(x - cx, cy - y);
            sx += std::sin(b), sy += std::cos(b);
            ++out.count;
        }
    }
    out.bearing = static_cast<float>(std::atan2(sx, sy) * Mathf::Rad2Deg);
    return out;
}

// Mean of red over the other channels along the screen's left and right edges.
double edgeRedness(const Picture& p) {
    double sum = 0;
    int n = 0;
    for (int y = p.height / 4; y < p.height * 3 / 4; ++y) {
        for (int x : {0, 1, 2, 3, p.width - 4, p.width - 3, p.width - 2, p.width - 1}) {
            const uint8_t* px = p.at(x, y);
            sum += px[0] - (px[1] + px[2]) / 2.0;
            ++n;
        }
    }
    return sum / n;
}

// Where the shooter lies from the view, as the arrow reads it: 0 ahead, right positive.
float bearingOf(const View& v, Vector3 shooter) {
    Vector3 f(v.forward.x, 0, v.forward.z);
    f = f.normalized();
    const Vector3 r(f.z, 0, -f.x);
    const Vector3 d = shooter - v.eye;
    return std::atan2(Vector3::Dot(d, r), Vector3::Dot(d, f)) * Mathf::Rad2Deg;
}

class FightWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        shots_ = std::filesystem::current_path() / "fight-screenshots";
        std::filesystem::create_directories(shots_);
    }

    // Green 3 as the level selection chooses it, played once the ad before it is gone, in
    // frames of a fixed length.
    void enterLevel() {
        // Low quality: the markers fade in real frames between two requests, and under a loaded
        // software rasterizer the cheapest frames keep that gap short.
        startGame({"--quality", "low", "--prefs", file("fight.sqlite3")});
        if (HasFatalFailure()) return;
        ASSERT_EQ(ask(json{{"op", "statics"}, {"set", {{"LevelSelection.Gareen", kLevel}, {"LevelSelection.snow", 0}, {"LevelSelection.desert", 0}}}}
                          .dump())["ok"],
                  true);
        const std::string scene = "lv-" + std::to_string(kLevel);
        ASSERT_EQ(ask(json{{"op", "load"}, {"scene", scene}}.dump())["scene"], scene);
        bool adGone = false;
        for (int i = 0; i < 40 && !adGone; ++i) {
            steps(15);
            adGone = ask(R"({"op":"ads"})")["overlay"].is_null();
        }
        ASSERT_TRUE(adGone) << "the ad overlay is still up";
        steps(90);  // the enemies spawn 1 s after the load
    }
    void steps(int frames) { ask(json{{"op", "step"}, {"frames", frames}, {"dt", kFrame}}.dump()); }

    // The screenshot, kept with the test's others.
    Picture shot(const std::string& name) {
        Picture p = screenshot(name);
        std::error_code ec;
        std::filesystem::copy_file(file(name), shots_ / name, std::filesystem::copy_options::overwrite_existing, ec);
        EXPECT_FALSE(ec) << "keeping " << name << ": " << ec.message();
        return p;
    }

    View view() { return cameraView(kFieldOfView); }
    json ai(const std::string& path) { return ask(json{{"op", "ai"}, {"path", path}}.dump()); }
    Vector3 chestOf(const std::string& path) {
        return vec3(ask(json{{"op", "object"}, {"path", path}}.dump())["position"]) + Vector3(0, 1.15f, 0);
    }
    // The first thing a ray from the eye meets, by its path.
    std::string firstHit(Vector3 from, Vector3 direction, float distance) {
        const json hits = ask(json{{"op", "raycast"}, {"from", {from.x, from.y, from.z}}, {"direction", {direction.x, direction.y, direction.z}},
                                   {"distance", distance}}.dump())["hits"];
        return hits.empty() ? "" : hits[0]["path"].get<std::string>();
    }
    static bool onEnemy(const std::string& hit, const std::string& enemy) { return hit.rfind(enemy, 0) == 0; }

    // The nearest living enemy the eye sees within `maxDistance`, hostile to the player if asked.
    std::optional<std::string> nearestInSight(float maxDistance, bool hostile) {
        const View v = view();
        std::optional<std::string> best;
        float bestDistance = maxDistance;
        const json enemies = ask(R"({"op":"find","tag":"Enemy"})");
        for (const json& path : enemies["paths"]) {
            const json a = ai(path);
            if (a.value("state", "dead") == "dead" || (hostile && a.value("factionNum", 1) == 1)) continue;
            const Vector3 chest = chestOf(path);
            const float distance = (chest - v.eye).magnitude();
            const std::string seen = firstHit(v.eye, chest - v.eye, distance + 1);
            if (distance >= bestDistance || !onEnemy(seen, path)) continue;
            best = path.get<std::string>();
            bestDistance = distance;
        }
        return best;
    }

    // Turns the view onto a point in one frame.
    void aimAt(Vector3 point) {
        const View v = view();
        const Vector3 d = (point - v.eye).normalized();
        const float wantYaw = Mathf::Rad2Deg * std::atan2(d.x, d.z), haveYaw = Mathf::Rad2Deg * std::atan2(v.forward.x, v.forward.z);
        const float wantUp = Mathf::Rad2Deg * std::asin(d.y), haveUp = Mathf::Rad2Deg * std::asin(v.forward.y);
        ask(json{{"op", "look"}, {"dx", Mathf::DeltaAngle(haveYaw, wantYaw)}, {"dy", wantUp - haveUp}, {"frames", 1}}.dump());
    }

    void quit() {
        EXPECT_EQ(ask(R"({"op":"quit"})")["ok"], true);
        EXPECT_EQ(game_->finish(), 0) << game_->err();
    }

    std::filesystem::path shots_;
};

// Shot after shot at the nearest enemy in sight until it falls: the screenshot right after a
// shot that took hit points shows the white marker's four arms, the one after the killing shot
// the red one's, longer; before the first shot there is neither. The counter's light text
// holds "12 / 60" at first and fewer rounds after the shots.
TEST_F(FightWindowTest, ShotsThatHitAndKillShowTheirMarkersAndTheAmmunitionCountDrops) {
    enterLevel();
    if (HasFatalFailure()) return;
    const PixelRect ammo = rectOf(ask(R"({"op":"object","path":"Canvas/G55/ammo"})"));
    ASSERT_GT(ammo.w * ammo.h, 100) << "the ammunition counter's rect";
    const json before = ask(R"({"op":"player"})");
    ASSERT_EQ(before["magazine"], 12) << before;
    const Picture quiet = shot("fight-before.png");
    EXPECT_GE(lightIn(quiet, ammo), 60) << "the weapon's name and its rounds in light text";
    EXPECT_LT(fewestOnDiagonals(quiet, 9, 29, whiteInk), 3) << "no hit marker before a shot";
    EXPECT_LT(fewestOnDiagonals(quiet, 9, 29, redInk), 3) << "no kill marker before a shot";

    const auto enemy = nearestInSight(40, false);
    ASSERT_TRUE(enemy) << "no enemy in sight from " << ask(R"({"op":"player"})");
    std::optional<Picture> hit, kill;
    int fired = 0;
    for (int attempt = 0; attempt < 40 && !kill; ++attempt) {
        const json was = ai(*enemy);
        ASSERT_EQ(was["ok"], true) << *enemy << " went without the player's shot";
        aimAt(chestOf(*enemy));
        const View v = view();
        if (!onEnemy(firstHit(v.eye, v.forward, 100), *enemy)) {
            steps(5);  // behind something for now, or the aim lags a moving enemy
            continue;
        }
        ask(R"({"op":"key","key":"Fire","frames":1})");
        const Picture p = screenshot("fight-shot.png");
        ++fired;
        const json now = ai(*enemy);
        if (now["ok"] != true || now["state"] == "dead") {
            kill = p;
            std::filesystem::copy_file(file("fight-shot.png"), shots_ / "fight-kill.png", std::filesystem::copy_options::overwrite_existing);
        } else if (now["hitPoints"].get<double>() < was["hitPoints"].get<double>()) {
            if (!hit) std::filesystem::copy_file(file("fight-shot.png"), shots_ / "fight-hit.png", std::filesystem::copy_options::overwrite_existing);
            if (!hit) hit = p;
        }
        steps(18);  // past the hit marker's life and the pistol's rate of fire
    }
    ASSERT_TRUE(hit) << "no shot of " << fired << " took hit points from " << *enemy << ": " << ai(*enemy);
    ASSERT_TRUE(kill) << "no shot of " << fired << " killed " << *enemy << ": " << ai(*enemy);
    EXPECT_GE(fewestOnDiagonals(*hit, 11, 19, whiteInk), 6) << "the hit marker's four white arms";
    EXPECT_LT(fewestOnDiagonals(*hit, 9, 29, redInk), 3) << "a hit is not a kill";
    EXPECT_GE(fewestOnDiagonals(*kill, 15, 29, redInk), 8) << "the kill marker's four red arms";
    EXPECT_GE(fewestOnDiagonals(*kill, 22, 29, redInk), 3) << "reaching past the hit marker's";

    const json after = ask(R"({"op":"player"})");
    EXPECT_LT(after["magazine"].get<int>(), 12) << after;
    EXPECT_GE(lightIn(*kill, ammo), 60) << "the counter still reads";
    // The count, below the weapon's name, changed; the name did not.
    const int split = ammo.h * 38 / 100;
    EXPECT_GE(lightChanged(quiet, *kill, {ammo.x, ammo.y + split, ammo.w, ammo.h - split}), 15) << "the rounds' figures changed";
    if (after["magazine"].get<int>() > 0) {
        // A few edge pixels of the letters may cross the light mark as the shot's smoke passes
        // behind the box's see-through backing; another name changes dozens.
        EXPECT_LE(lightChanged(quiet, *kill, {ammo.x, ammo.y, ammo.w, split}), 8) << "the name stays";
    }
    quit();
}

// One hostile enemy left in sight, the player standing in its view until one of its shots
// takes hit points: the screenshot then shows the red edge and a red arrow round the centre
// on the shooter's side; with the view turned away, the next hurt's arrow points round to
// the shooter's new side.
TEST_F(FightWindowTest, AnEnemyShotThatHurtsShowsTheRedEdgeAndAnArrowTowardsTheShooter) {
    enterLevel();
    if (HasFatalFailure()) return;
    const auto shooter = nearestInSight(40, true);
    ASSERT_TRUE(shooter) << "no hostile enemy in sight from " << ask(R"({"op":"player"})");
    const json enemies = ask(R"({"op":"find","tag":"Enemy"})");
    for (const json& other : enemies["paths"]) {
        if (other != *shooter) ask(json{{"op", "kill"}, {"path", other}}.dump());
    }
    steps(2);
    const Picture calm = shot("hurt-before.png");
    EXPECT_LT(redInRing(calm, 140, 200).count, 20) << "no arrow before a hurt";

    const double start = ask(R"({"op":"player"})")["hitPoints"].get<double>();
    bool hurt = false;
    for (int i = 0; i < 600 && !hurt; ++i) {  // 20 s of play at most: several shot cycles
        steps(2);
        hurt = ask(R"({"op":"player"})")["hitPoints"].get<double>() < start;
    }
    ASSERT_TRUE(hurt) << *shooter << " never hurt the player: " << ai(*shooter);
    const Picture ahead = shot("hurt-arrow.png");
    const View seen = view();
    // The shot leaves from the shooter's gun, a little above its position.
    const Vector3 from = vec3(ask(json{{"op", "object"}, {"path", *shooter}}.dump())["position"]) + Vector3(0, 1.4f, 0);
    EXPECT_GT(edgeRedness(ahead), edgeRedness(calm) + 30) << "the red edge";
    const RingRed arrow = redInRing(ahead, 140, 200);
    EXPECT_GE(arrow.count, 150) << "an arrow's red";
    const float want = bearingOf(seen, from);
    EXPECT_LE(std::abs(Mathf::DeltaAngle(want, arrow.bearing)), 30) << "arrow at " << arrow.bearing << "°, shooter at " << want << "°";

    // Turned so the shooter lies behind on the other side, shot again there: the window runs
    // on between requests, and a loaded machine can outlast the first arrow's life.
    const float turn = want > 0 ? want + 130 : want - 130;
    ask(json{{"op", "look"}, {"dx", turn}, {"dy", 0}, {"frames", 1}}.dump());
    const double before = ask(R"({"op":"player"})")["hitPoints"].get<double>();
    bool again = false;
    for (int i = 0; i < 600 && !again; ++i) {
        steps(2);
        again = ask(R"({"op":"player"})")["hitPoints"].get<double>() < before;
    }
    ASSERT_TRUE(again) << *shooter << " stopped hurting the player once turned away: " << ai(*shooter);
    const Picture turned = shot("hurt-arrow-turned.png");
    const View now = view();
    const RingRed moved = redInRing(turned, 140, 200);
    EXPECT_GE(moved.count, 150) << "the arrow, still";
    const float wantNow = bearingOf(now, from);
    EXPECT_GT(std::abs(Mathf::DeltaAngle(want, wantNow)), 90) << "the view turned";
    EXPECT_LE(std::abs(Mathf::DeltaAngle(wantNow, moved.bearing)), 30) << "arrow at " << moved.bearing << "°, shooter at " << wantNow << "°";
    quit();
}

}  // namespace
