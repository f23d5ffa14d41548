// The world's materials as the renderer draws them offscreen: one with a texture varies
// across a face lit all alike, around its tint; one without draws its own colour, flat, lit
// in linear light; and the textures' memory is counted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "front/renderer.h"
#include "gl_context.h"
#include "platform/render.h"
#include "support/engine_fixture.h"

namespace fronttest {
namespace {

constexpr int kWidth = 320, kHeight = 180;

float toLinear(float c) { return c * c; }  // the renderer's gamma 2
float toDisplay(float c) { return std::sqrt(std::clamp(c, 0.0f, 1.0f)); }

struct Patch {
    double mean[3] = {0, 0, 0};
    double lumaSpread = 0;
};

class SurfaceRenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        if (!glAvailable(kWidth, kHeight, &why)) GTEST_SKIP() << "no GL display: " << why;
        std::string error;
        ASSERT_EQ(renderer_.create(kWidth, kHeight, &error).status, front::RenderStatus::Ok) << error;
    }
    // A wall 8 m wide and 4 m high, 6 m in front of the identity view, its near face towards it.
    void wall(const Material* material, float x) {
        GameObject* go = make("wall");
        go->transform().setPosition({x, 0, 6});
        go->transform().setLocalScale({3.5f, 4, 0.2f});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = "box";
        r->material = material;
    }
    // The colours of a square of pixels round framebuffer pixel (cx, cy).
    Patch patch(int cx, int cy, int half) const {
        Patch p;
        std::vector<double> luma;
        for (int y = cy - half; y <= cy + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) {
                const uint8_t* px = pixels_.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
                for (int i = 0; i < 3; ++i) p.mean[i] += px[i];
                luma.push_back(0.2126 * px[0] + 0.7152 * px[1] + 0.0722 * px[2]);
            }
        }
        double sum = 0, squares = 0;
        for (double l : luma) sum += l, squares += l * l;
        const double n = static_cast<double>(luma.size());
        for (double& m : p.mean) m /= n;
        p.lumaSpread = std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
        return p;
    }

    front::Renderer renderer_;
    std::vector<uint8_t> pixels_;
};

TEST_F(SurfaceRenderTest, ATexturedMaterialVariesAroundItsTintAndAPlainOneDrawsItsColour) {
    rt().scenes.setSky(rt().assets.addMaterial("testSky", {0, 0, 0, 1}));
    const Color tint{0.6f, 0.45f, 0.3f, 1};
    wall(rt().assets.addMaterial("testPlain", tint), -2);
    wall(rt().assets.addMaterial("testPlanks", tint, "planks"), 2);
    step();
    renderer_.drawFrame(rt());
    renderer_.readPixels(pixels_);
    EXPECT_GT(renderer_.stats().worldTextureBytes, 0u);
    EXPECT_LE(renderer_.stats().worldTextureBytes, 64u << 20) << "the textures' budget";

    // The walls' centres: 2 m either side at 6 m, of a 60 degree view 180 pixels high.
    const float pixelsPerMetre = kHeight / (2 * 6 * std::tan(30 * 3.14159265f / 180));
    const int left = static_cast<int>(kWidth / 2 - 2 * pixelsPerMetre), right = static_cast<int>(kWidth / 2 + 2 * pixelsPerMetre);
    const Patch plain = patch(left, kHeight / 2, 12), textured = patch(right, kHeight / 2, 12);

    // The face towards the view: lit by the default light as the renderer lights it, in linear light.
    const front::RendererDef def;
    const float l = std::sqrt(def.lightDirection.x * def.lightDirection.x + def.lightDirection.y * def.lightDirection.y +
                              def.lightDirection.z * def.lightDirection.z);
    const float diffuse = std::max(0.0f, def.lightDirection.z / l);
    const float ambient = def.ambient * def.ambient;
    const float tints[3] = {tint.r, tint.g, tint.b}, light[3] = {def.lightColor.r, def.lightColor.g, def.lightColor.b};
    for (int i = 0; i < 3; ++i) {
        const float want = 255 * toDisplay(toLinear(tints[i]) * (ambient + (1 - ambient) * diffuse * light[i]));
        EXPECT_NEAR(plain.mean[i], want, 2.0) << "channel " << i << " of the plain wall";
        EXPECT_NEAR(textured.mean[i], want, 0.15 * want) << "channel " << i << " of the textured wall, on average its tint";
    }
    EXPECT_LT(plain.lumaSpread, 0.5) << "a plain material is one flat colour";
    EXPECT_GT(textured.lumaSpread, 4.0) << "a texture, not a flat colour";
}

}  // namespace
}  // namespace fronttest
