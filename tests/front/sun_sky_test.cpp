// The sun, its shadow, the sky dome, multisampling and the quality levels, on real frames of
// the offscreen renderer: a box's shadow darkens the ground beside it, the low quality draws
// none and a change of quality shows at the next frame, each mode's level and each sky of
// the table looks its own, and multisampling blends the edges that the low quality leaves hard.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "front/msaa_target.h"
#include "front/renderer.h"
#include "front/shadow_map.h"
#include "front/sky_table.h"
#include "gl_context.h"
#include "levels/level_selection.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "support/engine_fixture.h"

namespace fronttest {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Frame {
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4; }
    float luminance(int x, int y) const {
        const uint8_t* p = at(x, y);
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    }
};

bool grey(const uint8_t* p) { return std::abs(p[0] - p[1]) < 14 && std::abs(p[1] - p[2]) < 14; }

class SunSkyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        if (!glAvailable(kWidth, kHeight, &why)) GTEST_SKIP() << "no GL display: " << why;
        std::string error;
        ASSERT_TRUE(renderer_.create(kWidth, kHeight, &error)) << error;
    }

    Frame draw() {
        renderer_.drawFrame(rt());
        Frame f;
        renderer_.readPixels(f.rgba);
        if (const char* dir = std::getenv("RENDER_TEST_PNG")) {
            const std::string file = std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                     "-" + std::to_string(frames_++) + ".png";
            stbi_write_png(file.c_str(), kWidth, kHeight, 4, f.rgba.data(), kWidth * 4);
        }
        return f;
    }

    void camera(Vector3 at, Vector3 euler) {
        GameObject* cam = make("Main Camera");
        cam->setTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform().setPosition(at);
        cam->transform().setEulerAngles(euler);
    }
    GameObject* box(const std::string& name, Vector3 at, Vector3 scale, const Material* m) {
        GameObject* go = make(name);
        go->transform().setPosition(at);
        go->transform().setLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = "box";
        r->material = m;
        return go;
    }

    // Grey ground under a red box 1.5 m up, seen from above at 45 degrees, the definition's
    // sun (no mode): returns the box.
    GameObject* groundAndBox() {
        rt().scenes.setSky(rt().assets.addMaterial("testSky", {0.1f, 0.1f, 0.2f, 1}));
        camera({0, 8, 0}, {45, 0, 0});
        box("Ground", {0, -0.5f, 8}, {40, 1, 40}, rt().assets.addMaterial("testGround", {0.6f, 0.6f, 0.6f, 1}))
            ->GetComponent<MeshRenderer>()->isStatic = true;
        GameObject* b = box("Box", {0, 2, 8}, {1, 1, 1}, rt().assets.addMaterial("testRed", {0.8f, 0.1f, 0.1f, 1}));
        step();
        return b;
    }

    // Ground pixels that the box's presence darkens to at most `share` of their light, and the
    // darkest such ratio: the same pixel without the box is the lit ground beside the shadow.
    struct Shade {
        int pixels = 0;
        float darkest = 1;
    };
    Shade shadowOf(GameObject* b, float share) {
        const Frame with = draw();
        b->SetActive(false);
        const Frame without = draw();
        b->SetActive(true);
        Shade s;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!grey(with.at(x, y)) || !grey(without.at(x, y))) continue;  // the red box itself
                const float ratio = with.luminance(x, y) / std::max(without.luminance(x, y), 1.0f);
                if (ratio <= share) ++s.pixels;
                s.darkest = std::min(s.darkest, ratio);
            }
        }
        return s;
    }

    front::Renderer renderer_;
    int frames_ = 0;
};

TEST_F(SunSkyTest, ABoxShadowsTheGroundAndTheLowQualityDrawsNoShadowFromItsNextFrameOn) {
    GameObject* b = groundAndBox();
    const Shade high = shadowOf(b, 0.75f);
    // A 1 m box 10 m away is about 15 pixels across here; its shadow is a little longer.
    EXPECT_GE(high.pixels, 120) << "ground darkened by at least 25% beside the lit ground; the darkest kept " << high.darkest << " of its light";
    EXPECT_GT(renderer_.stats().shadowDrawCalls, 0);
    EXPECT_EQ(renderer_.stats().msaaSamples, std::min(4, front::multisampleLimit())) << "4x, as far as the driver goes";

    renderer_.setQuality(front::Quality::Low);
    const Shade low = shadowOf(b, 0.97f);
    EXPECT_EQ(low.pixels, 0) << "low quality: the darkest ground pixel kept " << low.darkest << " of its light";
    EXPECT_EQ(renderer_.stats().shadowDrawCalls, 0);
    EXPECT_EQ(renderer_.stats().msaaSamples, 0);

    renderer_.setQuality(front::Quality::Medium);
    EXPECT_GE(shadowOf(b, 0.75f).pixels, 120) << "medium: a smaller map, the same shadow";
    EXPECT_EQ(renderer_.stats().msaaSamples, 0);
}

TEST_F(SunSkyTest, TheShadowMapKeepsItsSizeAsTheViewTurnsAndMovesInWholeTexels) {
    front::ShadowMap map;
    ASSERT_TRUE(map.setSize(1024));
    const Vector3 sun{-0.4f, -1, 0.3f};
    // A world point's place on the map, in texels.
    auto texels = [&](glm::vec3 p) { return glm::vec2(map.matrix() * glm::vec4(p, 1)) * 1024.0f; };
    front::ViewSlice view;
    map.fit(view, sun);
    const glm::vec2 a0 = texels({0, 0, 0}), b0 = texels({10, 0, 3});
    struct Case {
        glm::vec3 eye, forward;
    };
    const Case cases[] = {{{0.013f, 0, 0.27f}, {0, 0, 1}}, {{5.37f, 1.1f, -2.9f}, {0.3f, -0.2f, 0.9f}}, {{-40.2f, 3, 81.77f}, {-1, 0, 0.1f}}};
    for (const Case& c : cases) {
        view.eye = c.eye;
        view.forward = glm::normalize(c.forward);
        map.fit(view, sun);
        const glm::vec2 a = texels({0, 0, 0}), b = texels({10, 0, 3});
        // The same size on the map whichever way the view looks...
        EXPECT_NEAR(glm::length(b - a), glm::length(b0 - a0), 1e-2f);
        // ...and a world point moves by whole texels, so edges do not crawl as the player walks.
        for (int i = 0; i < 2; ++i) {
            const float moved = a[i] - a0[i];
            EXPECT_NEAR(moved, std::round(moved), 2e-2f) << "axis " << i << " eye " << c.eye.x << ", " << c.eye.z;
        }
    }
    map.release();
}

TEST_F(SunSkyTest, EachModesLevelHasItsOwnSkyAndSun) {
    struct Mode {
        int32_t* field;
        const char* name;
    };
    const Mode modes[] = {{&LevelSelection::Gareen, "Green"}, {&LevelSelection::snow, "Snow"}, {&LevelSelection::desert, "Desert"}};
    std::vector<std::array<float, 3>> skies;
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        *m.field = 1;
        load("lv-1");
        step(2);
        *m.field = 0;
        const Frame f = draw();
        EXPECT_EQ(renderer_.stats().mode, m.name);
        EXPECT_TRUE(renderer_.stats().skyDome) << rt().scenes.sky()->name;
        // The mean of the frame's top fifth, HUD and all (the HUD is the same in every mode).
        std::array<float, 3> mean{};
        for (int y = 0; y < kHeight / 5; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int c = 0; c < 3; ++c) mean[c] += f.at(x, y)[c] / float(kWidth * kHeight / 5);
            }
        }
        skies.push_back(mean);
    }
    for (std::size_t i = 0; i < skies.size(); ++i) {
        for (std::size_t j = i + 1; j < skies.size(); ++j) {
            const float d = std::abs(skies[i][0] - skies[j][0]) + std::abs(skies[i][1] - skies[j][1]) + std::abs(skies[i][2] - skies[j][2]);
            EXPECT_GT(d, 20) << modes[i].name << " and " << modes[j].name << " look alike";
        }
    }
}

TEST_F(SunSkyTest, EverySkyOfTheTableIsADomeOfItsOwnAndAnUnknownOneIsFlat) {
    front::SkyTable table;
    std::string error;
    ASSERT_TRUE(front::loadSkyTable(rt().config().contentDir + "/config/skies.json", table, error)) << error;
    camera({0, 1, 0}, {-20, 0, 0});  // 20 degrees up: horizon low in the frame, zenith-ward on top
    step();
    std::set<std::array<int, 6>> looks;
    for (const auto& [name, look] : table.skies) {
        SCOPED_TRACE(name);
        const Material* m = rt().assets.material(name);
        ASSERT_NE(m, nullptr) << "a sky of the table that no material has";
        rt().scenes.setSky(m);
        const Frame f = draw();
        EXPECT_TRUE(renderer_.stats().skyDome);
        const uint8_t* top = f.at(kWidth / 2, 2);
        const uint8_t* low = f.at(kWidth / 2, kHeight - 3);
        looks.insert({top[0] / 8, top[1] / 8, top[2] / 8, low[0] / 8, low[1] / 8, low[2] / 8});
        // Up the frame the dome turns from the horizon's colour towards the zenith's.
        const int towardsZenith = std::abs(top[0] - low[0]) + std::abs(top[1] - low[1]) + std::abs(top[2] - low[2]);
        EXPECT_GT(towardsZenith, 12);
    }
    EXPECT_EQ(looks.size(), table.skies.size()) << "two skies look alike";

    rt().scenes.setSky(rt().assets.addMaterial("testFlat", {0.3f, 0.5f, 0.7f, 1}));
    const Frame flat = draw();
    EXPECT_FALSE(renderer_.stats().skyDome);
    for (int y : {2, kHeight - 3}) {
        const uint8_t* p = flat.at(kWidth / 2, y);
        EXPECT_NEAR(p[0], 77, 2);
        EXPECT_NEAR(p[1], 128, 2);
        EXPECT_NEAR(p[2], 179, 2);
    }
}

// COMMANDO_MAX_SAMPLES caps the driver's samples where it is a number; anything else leaves them.
TEST_F(SunSkyTest, TheEnvironmentCapsTheMultisamplingOnlyWithANumber) {
    const char* was = std::getenv("COMMANDO_MAX_SAMPLES");
    const std::string kept = was ? was : "";
    unsetenv("COMMANDO_MAX_SAMPLES");
    const int driver = front::multisampleLimit();
    const struct {
        const char* cap;
        int limit;
    } cases[] = {{"1", 0}, {"0", 0}, {"2", std::min(2, driver)}, {"999", driver}, {"", driver}, {"4x", driver}, {"-3", driver}};
    for (const auto& c : cases) {
        setenv("COMMANDO_MAX_SAMPLES", c.cap, 1);
        EXPECT_EQ(front::multisampleLimit(), c.limit) << "COMMANDO_MAX_SAMPLES=" << c.cap;
    }
    if (was) {
        setenv("COMMANDO_MAX_SAMPLES", kept.c_str(), 1);
    } else {
        unsetenv("COMMANDO_MAX_SAMPLES");
    }
}

TEST_F(SunSkyTest, MultisamplingBlendsTheEdgesThatTheLowQualityLeavesHard) {
    if (front::multisampleLimit() < 4) GTEST_SKIP() << "the driver multisamples no 4x here (COMMANDO_MAX_SAMPLES caps it)";
    rt().scenes.setSky(rt().assets.addMaterial("testBlack", {0, 0, 0, 1}));
    camera({0, 0, 0}, {0, 0, 0});
    GameObject* b = box("Box", {0, 0, 6}, {2, 2, 2}, rt().assets.addMaterial("testWhite", {1, 1, 1, 1}));
    b->transform().setEulerAngles({0, 0, 30});  // slanted edges
    step();
    // Pixels part face, part sky: neither black nor the face's flat shade.
    auto blended = [&] {
        const Frame f = draw();
        const uint8_t face = f.at(kWidth / 2, kHeight / 2)[0];
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t v = f.at(x, y)[0];
                if (v > 8 && v + 8 < face) ++n;
            }
        }
        return n;
    };
    EXPECT_GT(blended(), 60) << "4x: the edges' pixels in between";
    renderer_.setQuality(front::Quality::Low);
    EXPECT_LT(blended(), 5) << "no multisampling: hard edges";
}

}  // namespace
}  // namespace fronttest
