// The shop's weapon pictures, drawn into a real GL context and read back: each gun tile of
// the shops shows its own weapon over the tile's colour, inside the picture's rect. (That a
// frame drawing them allocates nothing is measured in bench/render_bench.cpp: a counting
// allocator here would meet llvmpipe's own under ASan.)

#include <gtest/gtest.h>

#include <cstdlib>

#include "front/renderer.h"
#include "gl_context.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace fronttest {
namespace {

// Half the canvas: every canvas pixel is half a framebuffer pixel.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Box {
    int x0, y0, x1, y1;  // framebuffer pixels, top row 0, x1 and y1 excluded
};

class GunPicturesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
#ifdef GAME_GUN_PICTURES_SKIP
        GTEST_SKIP() << GAME_GUN_PICTURES_SKIP;
#endif
        std::string why;
        if (!glAvailable(kWidth, kHeight, &why)) GTEST_SKIP() << "no GL display: " << why;
        std::string error;
        ASSERT_EQ(renderer_.create(kWidth, kHeight, &error).status, front::RenderStatus::Ok) << error;
    }

    void draw() {
        renderer_.drawFrame(rt());
        renderer_.readPixels(pixels_);
    }
    // The framebuffer box of a canvas object's rect.
    static Box boxOf(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        if (!go) return {};
        Vector3 w[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(w);
        const float sx = kWidth / 1280.0f, sy = kHeight / 720.0f;
        return {static_cast<int>(w[0].x * sx), static_cast<int>((720 - w[1].y) * sy), static_cast<int>(w[2].x * sx),
                static_cast<int>((720 - w[0].y) * sy)};
    }
    const uint8_t* px(int x, int y) const { return &pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 4]; }
    // Share of the box's pixels that are not the flat colour `c` (0..1 channels).
    double changed(const Box& b, Color c) const {
        int n = 0, total = 0;
        for (int y = b.y0; y < b.y1; ++y) {
            for (int x = b.x0; x < b.x1; ++x) {
                const uint8_t* p = px(x, y);
                const int d = std::abs(p[0] - static_cast<int>(c.r * 255)) + std::abs(p[1] - static_cast<int>(c.g * 255)) +
                              std::abs(p[2] - static_cast<int>(c.b * 255));
                n += d > 30;
                ++total;
            }
        }
        return total ? static_cast<double>(n) / total : 0;
    }
    // Mean difference per channel between two boxes of the same size.
    double difference(const Box& a, const Box& b) const {
        long sum = 0, n = 0;
        for (int y = 0; y < a.y1 - a.y0; ++y) {
            for (int x = 0; x < a.x1 - a.x0; ++x) {
                const uint8_t* p = px(a.x0 + x, a.y0 + y);
                const uint8_t* q = px(b.x0 + x, b.y0 + y);
                for (int k = 0; k < 3; ++k) sum += std::abs(p[k] - q[k]);
                n += 3;
            }
        }
        return n ? static_cast<double>(sum) / static_cast<double>(n) : 0;
    }
    static Color colourOf(const std::string& path) { return GameObject::Find(path)->GetComponent<Image>()->color; }

    front::Renderer renderer_;
    std::vector<uint8_t> pixels_;
};

// Each thumbnail and the large display carry their gun over the tile's own colour, and two
// guns on tiles of the same colour look different; the names above them are still drawn.
TEST_F(GunPicturesTest, EveryShopTileShowsItsOwnGunOverTheTileColour) {
    load("GunSelection");
    step(2);
    draw();
    EXPECT_EQ(renderer_.stats().gunPictures, 6) << "five thumbnails and the viewed gun's display";
    const char* thumbs[] = {"pistol", "shotgun", "mpgun", "akgun", "mgun"};
    for (int n = 1; n <= 5; ++n) {
        const char* t = thumbs[n - 1];
        const std::string tile = std::string("Canvas/") + t;
        // The paid guns' visible tile is their not-owned state, which covers the button.
        const Color flat = n == 1 ? colourOf(tile) : colourOf(tile + "/g" + std::to_string(n) + "btn");
        EXPECT_GT(changed(boxOf(tile + "/Picture"), flat), 0.08) << t << ": the picture shows on the tile";
        // The name's strip above the picture: its text, and no gun.
        const Box caption = boxOf(tile + "/Caption");
        const Box picture = boxOf(tile + "/Picture");
        EXPECT_LE(caption.y1, picture.y0 + 1) << t << ": the picture keeps clear of the name";
        EXPECT_GT(changed(caption, flat), 0.02) << t << ": the name is drawn";
    }
    // Shotgun and AK-47 sit on tiles of the same colour and size.
    EXPECT_GT(difference(boxOf("Canvas/shotgun/Picture"), boxOf("Canvas/akgun/Picture")), 4.0);
    EXPECT_GT(changed(boxOf("Canvas/g1/Picture"), colourOf("Canvas/g1")), 0.15) << "the pistol's display";

    // Viewing another gun puts its picture in the display.
    const Box display = boxOf("Canvas/g1/Picture");
    const std::vector<uint8_t> pistol = pixels_;
    down({860, 90});  // the AK-47's thumbnail
    up({860, 90});
    step(2);
    draw();
    EXPECT_TRUE(GameObject::Find("Canvas/g4")->activeInHierarchy());
    const std::vector<uint8_t> ak = pixels_;
    long diff = 0;
    for (int y = display.y0; y < display.y1; ++y) {
        for (int x = display.x0; x < display.x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            diff += std::abs(pistol[i] - ak[i]) + std::abs(pistol[i + 1] - ak[i + 1]);
        }
    }
    EXPECT_GT(diff, 20L * (display.x1 - display.x0) * (display.y1 - display.y0) / 10) << "the AK-47 replaces the pistol";
}

TEST_F(GunPicturesTest, ThePreviewAndTheCarouselShowTheirGuns) {
    for (const char* scene : {"GunPreview", "GunCarousel"}) {
        load(scene);
        step(2);
        draw();
        EXPECT_EQ(renderer_.stats().gunPictures, 1) << scene << ": the viewed gun only";
        const std::string tile = scene == std::string("GunPreview") ? "Canvas/Gun1" : "Canvas/guns/gun0";
        EXPECT_GT(changed(boxOf(tile + "/Picture"), colourOf(tile)), 0.15) << scene;
    }
}

// The picture keeps its proportions inside its rect and never leaves it; a name that is no
// weapon's model is drawn as any sprite without art, and named in the log once.
TEST_F(GunPicturesTest, APictureStaysInsideItsRectAndUnknownModelsAreNamed) {
    const Color tileColour{0.3f, 0.32f, 0.38f, 1};
    GameObject* tile = make("tile");
    tile->transform().setPosition({400, 360, 0});
    tile->AddComponent<RectTransform>()->size = {300, 600};
    tile->AddComponent<Image>()->color = tileColour;
    GameObject* picture = make("Picture", tile);
    picture->AddComponent<RectTransform>()->size = {200, 400};
    picture->AddComponent<Image>()->sprite = "model:rifle";
    GameObject* other = make("other");
    other->transform().setPosition({1000, 360, 0});
    other->AddComponent<RectTransform>()->size = {200, 100};
    other->AddComponent<Image>()->sprite = "model:bazooka";
    step();
    draw();
    EXPECT_EQ(renderer_.stats().gunPictures, 1);
    const Box r = boxOf("tile/Picture");
    const Box t = boxOf("tile");
    EXPECT_GT(changed(r, tileColour), 0.03);
    // A long rifle in a tall rect: as wide as the rect, so only a band about its middle.
    EXPECT_EQ(changed({r.x0, r.y0, r.x1, r.y0 + (r.y1 - r.y0) / 3}, tileColour), 0) << "above the band";
    EXPECT_EQ(changed({r.x0, r.y1 - (r.y1 - r.y0) / 3, r.x1, r.y1}, tileColour), 0) << "below the band";
    // Beside it, clear of the tile's rounded corners.
    EXPECT_EQ(changed({t.x0, t.y0 + 12, r.x0 - 1, t.y1 - 12}, tileColour), 0) << "left of the rect";
    EXPECT_EQ(changed({r.x1 + 1, t.y0 + 12, t.x1, t.y1 - 12}, tileColour), 0) << "right of the rect";

    const Box o = boxOf("other");
    EXPECT_GT(changed(o, {0, 0, 0, 1}), 0.5) << "an unknown model: the white box of a sprite without art";
    draw();
    int warnings = 0;
    for (const auto& line : rt().log.lines()) warnings += line.text.find("model:bazooka") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace fronttest
