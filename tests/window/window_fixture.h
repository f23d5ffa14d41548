#pragma once
// The game in its window on a private Xvfb for the window tests: start it, ask it script
// lines, click and type with xdotool, and read its screenshots back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "front/sky_table.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/run_game.h"
#include "support/xvfb.h"

namespace windowtest {

using nlohmann::json;

constexpr int kWidth = 1280, kHeight = 720;

// Why the window tests cannot run in this build, or null (set by tests/CMakeLists.txt).
#ifdef GAME_WINDOW_SKIP
inline const char* const kWindowSkip = GAME_WINDOW_SKIP;
#else
inline const char* const kWindowSkip = nullptr;
#endif

inline Vector3 vec3(const json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

// The main camera as the window drew it: where a world point lands in window pixels (origin
// top-left), and the ray through a pixel.
struct View {
    Vector3 eye, forward, right, up;
    float tanHalfFov = 0, aspect = 1;

    std::optional<Vector2> project(Vector3 p) const {
        const Vector3 d = p - eye;
        const float z = Vector3::Dot(d, forward);
        if (z < 0.2f) return std::nullopt;
        const float nx = Vector3::Dot(d, right) / z / (tanHalfFov * aspect);
        const float ny = Vector3::Dot(d, up) / z / tanHalfFov;
        return Vector2{(nx + 1) / 2 * kWidth, (1 - ny) / 2 * kHeight};
    }
    Vector3 rayThrough(float x, float y) const {
        const float nx = x / kWidth * 2 - 1, ny = 1 - y / kHeight * 2;
        return (forward + right * (nx * tanHalfFov * aspect) + up * (ny * tanHalfFov)).normalized();
    }
    // Metres per pixel at a point's distance.
    float metresPerPixel(Vector3 p) const {
        return Vector3::Dot(p - eye, forward) * tanHalfFov * 2 / kHeight;
    }
};

class WindowTest : public EngineTest {
protected:
    static void SetUpTestSuite() {
        display_ = std::make_unique<XvfbDisplay>();
        if (!display_->start(kWidth, kHeight, &why_)) display_.reset();
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        if (kWindowSkip) GTEST_SKIP() << kWindowSkip;
        if (!display_) GTEST_SKIP() << "window tests need Xvfb: " << why_;
        EngineTest::SetUp();
    }

    std::string file(const std::string& name) const { return tempDir() + "/" + name; }

    // Starts the game in its window and finds the window.
    void startGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
        game_ = std::make_unique<WindowedGame>();
        std::vector<std::string> all = {"--seed", "1", "--screen", std::to_string(kWidth) + "x" + std::to_string(kHeight)};
        all.insert(all.end(), args.begin(), args.end());
        ASSERT_TRUE(game_->start(display_->name(), all, extraEnv));
        // The window exists once the game answers: the script starts after it opened.
        const json first = ask(R"({"op":"scene"})");
        if (first["ok"] != true) {
            game_->finish(1);
            FAIL() << "the game did not answer: " << first << " " << game_->err();
        }
        for (int i = 0; i < 50 && window_.empty(); ++i) {
            window_ = display_->xdotool({"search", "--name", "^Commando$"});
            if (const auto nl = window_.find('\n'); nl != std::string::npos) window_.resize(nl);
            if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_FALSE(window_.empty()) << "no window named Commando on " << display_->name();
    }

    json ask(const std::string& line) {
        const std::string answer = game_->ask(line);
        if (answer.empty()) return json{{"ok", false}, {"error", "no answer: " + game_->err()}};
        history_.emplace_back(json::parse(line), json::parse(answer));
        return history_.back().second;
    }
    void wait(double seconds) { ask(json{{"op", "wait"}, {"seconds", seconds}}.dump()); }
    std::string scene() { return ask(R"({"op":"scene"})").value("scene", ""); }
    bool waitForScene(const std::string& name, double seconds) {
        for (double t = 0; t < seconds; t += 0.25) {
            if (scene() == name) return true;
            wait(0.25);
        }
        return scene() == name;
    }

    bool waitForNoAd(double seconds) {
        for (double t = 0; t < seconds; t += 0.25) {
            if (ask(R"({"op":"ads"})")["overlay"].is_null()) return true;
            wait(0.25);
        }
        return false;
    }

    // Where a finger would touch the UI object of that scene: its RectTransform's centre on
    // the canvas, in window pixels (the window's origin is its top-left corner).
    std::pair<int, int> pixelOf(const std::string& sceneName, const std::string& path) {
        load(sceneName);
        GameObject* go = rt().world.findByPath(path);
        EXPECT_NE(go, nullptr) << path;
        const RectTransform* rect = go ? go->GetComponent<RectTransform>() : nullptr;
        EXPECT_NE(rect, nullptr) << path;
        const Vector2 c = rect ? rect->center() : Vector2();
        return {static_cast<int>(c.x), kHeight - static_cast<int>(c.y)};
    }
    // A real click: the X pointer moves there and the left button goes down and up.
    void click(const std::string& sceneName, const std::string& path) {
        const auto [x, y] = pixelOf(sceneName, path);
        display_->xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y), "click", "1"});
        wait(0.2);
    }
    void keys(const std::vector<std::string>& args) {
        std::vector<std::string> a = {"key", "--window", window_};
        a.insert(a.end(), args.begin(), args.end());
        display_->xdotool(a);
    }

    Picture screenshot(const std::string& name) {
        const std::string path = file(name);
        const json a = ask(json{{"op", "screenshot"}, {"file", path}}.dump());
        EXPECT_EQ(a["ok"], true) << a;
        Picture p;
        EXPECT_TRUE(readPng(path, p)) << path;
        return p;
    }

    // The recording made with --record, replayed headless (`args`: the run's start, as the
    // window's) twice from fresh preferences: the same bytes both times, and every question
    // the window answered answered alike at the same frame. The number of them compared.
    std::size_t expectReplayGivesTheWindowsAnswers(const std::string& record, const std::vector<std::string>& args) {
        std::ifstream in(record);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        EXPECT_GT(lines.size(), 20u);
        lines.push_back(R"({"op":"quit"})");
        std::vector<GameRun> replays;
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> all = {"--headless", "--prefs", file("replay" + std::to_string(i) + ".sqlite3"), "--script", "-"};
            all.insert(all.end(), args.begin(), args.end());
            replays.push_back(runGame(all, lines));
            if (replays.back().exitCode != 0) {
                ADD_FAILURE() << replays.back().err;
                return 0;
            }
        }
        EXPECT_EQ(replays[0].lines, replays[1].lines);
        if (replays[0].lines.size() != lines.size()) {
            ADD_FAILURE() << "answers: " << replays[0].lines.size() << ", lines: " << lines.size();
            return 0;
        }
        EXPECT_EQ(json::parse(replays[0].lines[0]), (json{{"ok", true}})) << "the replay starts as the recording did";
        const std::vector<std::string> inputs = {"recorded", "step", "pointer", "press", "release", "turn", "background",
                                                 "foreground", "resize", "quit"};
        std::size_t compared = 0, h = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const json request = json::parse(lines[i]);
            if (std::find(inputs.begin(), inputs.end(), request["op"].get<std::string>()) != inputs.end()) continue;
            while (h < history_.size() && history_[h].first != request) ++h;
            if (h >= history_.size()) {
                ADD_FAILURE() << "not asked of the window: " << request;
                return compared;
            }
            EXPECT_EQ(json::parse(replays[0].lines[i]), history_[h].second) << request;
            ++compared;
            ++h;
        }
        return compared;
    }

    // The main camera's pose as the game answers it, seen through that field of view.
    View cameraView(float fieldOfView) {
        const json found = ask(R"({"op":"find","tag":"MainCamera"})");
        EXPECT_EQ(found["paths"].size(), 1u) << found;
        const json cam = ask(json{{"op", "object"}, {"path", found["paths"][0]}}.dump());
        View v;
        v.eye = vec3(cam["position"]);
        const Quaternion q = Quaternion::Euler(vec3(cam["rotation"]));
        v.forward = q * Vector3::forward();
        v.right = q * Vector3::right();
        v.up = q * Vector3::up();
        v.tanHalfFov = std::tan(fieldOfView * Mathf::Deg2Rad / 2);
        v.aspect = static_cast<float>(kWidth) / kHeight;
        return v;
    }

    // The sky material's colour as the scene op names it.
    Color skyColour(const std::string& material) {
        const Material* m = rt().assets.material(material);
        EXPECT_NE(m, nullptr) << material;
        return m ? Color(m->color.r, m->color.g, m->color.b, 1) : Color();
    }

    // The content's sky table: each mode's sun and each sky's dome.
    const front::SkyTable& skyTable() {
        if (!skyTableRead_) {
            std::string error;
            EXPECT_TRUE(front::loadSkyTable(rt().config().contentDir + "/config/skies.json", skyTable_, error)) << error;
            skyTableRead_ = true;
        }
        return skyTable_;
    }
    // The sun of the mode whose environment root that is.
    front::SunLight sunOf(const std::string& root) {
        for (const front::ModeLook& mode : skyTable().modes) {
            if (mode.root == root) return mode.sun;
        }
        ADD_FAILURE() << "no mode of the sky table has the root " << root;
        return {};
    }
    // Each channel of the pixel between the sky's horizon and its zenith: the dome above the
    // horizon, away from the sun.
    ::testing::AssertionResult looksLikeSky(const Picture& p, int x, int y, const std::string& material) {
        const Color h = skyColour(material);
        const front::SkyLook* look = skyTable().sky(material);
        if (!look) return ::testing::AssertionFailure() << material << " has no dome in the sky table";
        const uint8_t* px = p.at(x, y);
        const float lo[3] = {std::min(h.r, look->zenith.r), std::min(h.g, look->zenith.g), std::min(h.b, look->zenith.b)};
        const float hi[3] = {std::max(h.r, look->zenith.r), std::max(h.g, look->zenith.g), std::max(h.b, look->zenith.b)};
        for (int i = 0; i < 3; ++i) {
            if (px[i] < lo[i] * 255 - 8 || px[i] > hi[i] * 255 + 8) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(px[0]) << " " << int(px[1]) << " "
                                                     << int(px[2]) << ", not between " << material << "'s horizon and zenith";
            }
        }
        return ::testing::AssertionSuccess();
    }

    inline static std::unique_ptr<XvfbDisplay> display_;
    inline static std::string why_;
    std::unique_ptr<WindowedGame> game_;
    std::string window_;
    std::vector<std::pair<json, json>> history_;  // every request to the window and its answer
    front::SkyTable skyTable_;
    bool skyTableRead_ = false;
};

// Each channel within `tolerance` of the colour.
inline ::testing::AssertionResult looksLike(const Picture& p, int x, int y, Color c, int tolerance = 8) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return ::testing::AssertionFailure() << "off the picture";
    const uint8_t* px = p.at(x, y);
    const float want[3] = {c.r * 255, c.g * 255, c.b * 255};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(px[i] - want[i]) > tolerance) {
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(px[0]) << " " << int(px[1])
                                                 << " " << int(px[2]) << ", not " << want[0] << " " << want[1] << " " << want[2];
        }
    }
    return ::testing::AssertionSuccess();
}

// A touch button's light ring: some pixel straight below its centre (x, y, window pixels),
// where the ring of a button `half` pixels across runs, is near white.
inline bool ringBelow(const Picture& p, int x, int y, float half) {
    for (int d = static_cast<int>(half * 0.8f); d <= static_cast<int>(half * 0.96f) + 1; ++d) {
        if (looksLike(p, x, y + d, Color::white(), 40)) return true;
    }
    return false;
}

// How many distinct colours a picture has: a blank or cleared frame has one or two.
inline int colourCount(const Picture& p) {
    std::vector<uint32_t> seen;
    for (int y = 0; y < p.height; y += 4) {
        for (int x = 0; x < p.width; x += 4) {
            const uint8_t* px = p.at(x, y);
            const uint32_t c = (px[0] << 16) | (px[1] << 8) | px[2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            if (seen.size() > 64) return static_cast<int>(seen.size());
        }
    }
    return static_cast<int>(seen.size());
}

// Pixels of a canvas rectangle close to a colour (a text's glyphs in its own colour).
inline int pixelsLike(const Picture& p, Rect canvasRect, Color c) {
    int n = 0;
    const Rect& r = canvasRect;
    for (int y = static_cast<int>(kHeight - (r.y + r.height)); y < kHeight - r.y; ++y) {
        for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x) {
            if (looksLike(p, x, y, c, 40)) ++n;
        }
    }
    return n;
}

// A window-pixel circle (origin top-left).
struct Disc {
    std::string name;
    float x, y, r;
};

inline int sumDiff(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The share of a disc's pixels that differ from the middle colour (per channel median) of
// a band around it by more than a glance would miss: the icon against the scene beside it.
inline double standsOut(const Picture& p, const Disc& d) {
    std::vector<int> around[3];
    for (int y = static_cast<int>(d.y - d.r * 1.4f); y <= static_cast<int>(d.y + d.r * 1.4f); ++y) {
        for (int x = static_cast<int>(d.x - d.r * 1.4f); x <= static_cast<int>(d.x + d.r * 1.4f); ++x) {
            const float q = (x - d.x) * (x - d.x) + (y - d.y) * (y - d.y);
            if (q < d.r * d.r * 1.2f * 1.2f || q > d.r * d.r * 1.4f * 1.4f) continue;
            if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
            for (int c = 0; c < 3; ++c) around[c].push_back(p.at(x, y)[c]);
        }
    }
    if (around[0].empty()) return 0;
    uint8_t mid[3];
    for (int c = 0; c < 3; ++c) {
        std::nth_element(around[c].begin(), around[c].begin() + around[c].size() / 2, around[c].end());
        mid[c] = static_cast<uint8_t>(around[c][around[c].size() / 2]);
    }
    long differ = 0, n = 0;
    for (int y = static_cast<int>(d.y - d.r); y <= static_cast<int>(d.y + d.r); ++y) {
        for (int x = static_cast<int>(d.x - d.r); x <= static_cast<int>(d.x + d.r); ++x) {
            if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) > d.r * d.r) continue;
            if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
            differ += sumDiff(p.at(x, y), mid) > 45;
            ++n;
        }
    }
    return n ? static_cast<double>(differ) / static_cast<double>(n) : 0;
}

}  // namespace windowtest
