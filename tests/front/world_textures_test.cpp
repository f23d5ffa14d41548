// The surface textures made from seeded noise: the same seed gives the same bytes and another
// seed other ones; each layer is a texture, not a flat colour, and wraps at its edges so the
// tiles of the world meet without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdlib>

#include "engine/scene/surface_textures.h"
#include "front/world_textures.h"

namespace {

TEST(WorldTextures, TheSameSeedGivesTheSameBytesAndAnotherSeedOthers) {
    const front::WorldTexturePixels a = front::makeWorldTextures(7, 64);
    const front::WorldTexturePixels b = front::makeWorldTextures(7, 64);
    const front::WorldTexturePixels c = front::makeWorldTextures(8, 64);
    ASSERT_EQ(a.layers, static_cast<int>(engine::kSurfaceTextures.size()));
    ASSERT_EQ(a.rgba.size(), static_cast<std::size_t>(a.layers) * 64 * 64 * 4);
    EXPECT_EQ(a.rgba, b.rgba);
    const std::size_t layerBytes = 64 * 64 * 4;
    for (int layer = 0; layer < a.layers; ++layer) {
        const auto* pa = a.rgba.data() + layer * layerBytes;
        const auto* pc = c.rgba.data() + layer * layerBytes;
        EXPECT_NE(std::vector<uint8_t>(pa, pa + layerBytes), std::vector<uint8_t>(pc, pc + layerBytes))
            << engine::kSurfaceTextures[static_cast<std::size_t>(layer)] << " ignores the seed";
    }
}

TEST(WorldTextures, EachLayerVariesAndWrapsAtItsEdges) {
    constexpr int kSize = 128;
    const front::WorldTexturePixels t = front::makeWorldTextures(front::kWorldTextureSeed, kSize);
    auto value = [&](int layer, int x, int y) {
        const uint8_t* p = t.rgba.data() + ((static_cast<std::size_t>(layer) * kSize + y) * kSize + x) * 4;
        return (p[0] + p[1] + p[2]) / 3.0;
    };
    for (int layer = 0; layer < t.layers; ++layer) {
        SCOPED_TRACE(std::string(engine::kSurfaceTextures[static_cast<std::size_t>(layer)]));
        // The mean step between neighbouring columns, at the wrap and at each place inside.
        std::vector<double> steps(kSize, 0.0);
        double sum = 0, squares = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const double v = value(layer, x, y);
                sum += v;
                squares += v * v;
                steps[static_cast<std::size_t>(x)] += std::fabs(v - value(layer, (x + 1) % kSize, y)) / kSize;
            }
        }
        const double n = kSize * kSize;
        const double spread = std::sqrt(squares / n - (sum / n) * (sum / n));
        EXPECT_GT(spread, 2.5) << "a flat colour";
        EXPECT_LT(sum / n, 250.0) << "no room left for the tint's light";
        // Across the seam from the last column to the first, no bigger a step than inside
        // (a brick's mortar line is a step inside too).
        const double inside = *std::max_element(steps.begin(), steps.end() - 1);
        EXPECT_LE(steps.back(), inside * 1.1 + 1) << "a seam where the tile wraps";
        const auto& mean = t.meanLinear[static_cast<std::size_t>(layer)];
        for (float m : mean) EXPECT_GT(m, 0.01f);
    }
}

TEST(WorldTextures, AnInstanceColourCarriesItsMaterialsLayer) {
    Material plain{"paint", {0.2f, 0.4f, 0.6f, 1}};
    Material lawn{"lawn", {0.3f, 0.5f, 0.2f, 1}, "snow", 1};
    const Color fallback{0.6f, 0.6f, 0.6f, 1};
    EXPECT_EQ(front::surfaceColor(nullptr, fallback).a, 1);
    EXPECT_EQ(front::surfaceColor(&plain, fallback).a, 1) << "alpha 1: the colour alone";
    const Color c = front::surfaceColor(&lawn, fallback);
    EXPECT_EQ(c.a, -2) << "layer 1 as -1 - 1";
    EXPECT_EQ(c.g, 0.5f);
}

}  // namespace
