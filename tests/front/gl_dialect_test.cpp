// The renderer on both GL dialects: the same frame on OpenGL 3.3 core and on OpenGL ES 3.0,
// and a renderer asked for one dialect on a context of the other.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "front/gl_dialect.h"
#include "front/renderer.h"
#include "gl_context.h"
#include "levels/level_selection.h"
#include "support/engine_fixture.h"

namespace fronttest {
namespace {

using front::GlDialect;
using ::testing::HasSubstr;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// How far two frames of one scene may differ: rounding in the drivers' two shader
// compilers, never a missing or misplaced shape.
struct Difference {
    double meanPerChannel = 0;  // over every RGB channel, in 0..255
    double shareOver8 = 0;      // of the channels more than 8/255 apart
};

Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    long sum = 0, over = 0, channels = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (i % 4 == 3) continue;  // alpha: the window shows none of it
        const int diff = std::abs(a[i] - b[i]);
        sum += diff;
        over += diff > 8;
        ++channels;
    }
    d.meanPerChannel = channels ? static_cast<double>(sum) / channels : 255;
    d.shareOver8 = channels ? static_cast<double>(over) / channels : 1;
    return d;
}

// A renderer on its own dialect's context, destroyed with that context current.
struct DialectRenderer {
    GlDialect dialect;
    std::unique_ptr<front::Renderer> renderer;

    explicit DialectRenderer(GlDialect d) : dialect(d) {}
    ~DialectRenderer() {
        std::string why;
        if (renderer && glAvailable(kWidth, kHeight, &why, dialect)) renderer.reset();
    }
    bool current() {
        std::string why;
        return glAvailable(kWidth, kHeight, &why, dialect);
    }
};

class GlDialectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (DialectRenderer* r : {&core_, &es_}) {
            std::string why;
            if (!glAvailable(kWidth, kHeight, &why, r->dialect)) GTEST_SKIP() << "no GL display: " << why;
            front::RendererDef def;
            def.dialect = r->dialect;
            r->renderer = std::make_unique<front::Renderer>(def);
            std::string error;
            ASSERT_EQ(r->renderer->create(kWidth, kHeight, &error).status, front::RenderStatus::Ok)
                << front::glDialectName(r->dialect) << ": " << error;
        }
    }

    // The runtime's current frame on one dialect.
    std::vector<uint8_t> frame(DialectRenderer& r, const std::string& name) {
        std::vector<uint8_t> pixels;
        if (!r.current()) return pixels;
        r.renderer->drawFrame(rt());
        r.renderer->readPixels(pixels);
        // RENDER_TEST_PNG=dir keeps both frames, to look at.
        if (const char* dir = std::getenv("RENDER_TEST_PNG")) {
            const std::string file = std::string(dir) + "/dialect-" + name + "-" + front::glDialectName(r.dialect) + ".png";
            stbi_write_png(file.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4);
        }
        return pixels;
    }

    DialectRenderer core_{GlDialect::Core};
    DialectRenderer es_{GlDialect::Es};
};

// Every screen of the build and a level of each environment, its HUD, enemies and scenery,
// drawn on both dialects from the same world state, give the same picture within rounding.
TEST_F(GlDialectTest, EveryScreenAndALevelOfEachEnvironmentLookTheSameOnBothDialects) {
#ifdef GAME_GUN_PICTURES_SKIP
    GTEST_SKIP() << "the shops draw gun models: " << GAME_GUN_PICTURES_SKIP;
#endif
    std::vector<std::string> scenes = rt().scenes.buildScenes();
    ASSERT_FALSE(scenes.empty());
    struct Level {
        int number;
        int32_t* mode;  // the environment the level shows
        const char* modeName;
    };
    const Level levels[] = {{1, &LevelSelection::Gareen, "green"}, {4, &LevelSelection::snow, "snow"},
                            {8, &LevelSelection::desert, "desert"}};
    auto check = [&](const std::string& name) {
        const std::vector<uint8_t> core = frame(core_, name);
        const std::vector<uint8_t> es = frame(es_, name);
        ASSERT_EQ(core.size(), static_cast<std::size_t>(kWidth * kHeight * 4)) << name;
        ASSERT_EQ(es.size(), core.size()) << name;
        const Difference d = compare(core, es);
        EXPECT_LT(d.meanPerChannel, 2.0) << name;
        EXPECT_LT(d.shareOver8, 0.01) << name;
        EXPECT_EQ(core_.renderer->stats().drawCalls, es_.renderer->stats().drawCalls) << name;
    };
    for (const std::string& name : scenes) {
        load(name);
        step(2);
        check(name);
    }
    for (const Level& level : levels) {
        const std::string scene = "lv-" + std::to_string(level.number);
        *level.mode = level.number;
        load(scene);
        step(30);  // the enemies moving, the helicopter circling
        *level.mode = 0;
        check(scene + "-" + level.modeName);
    }
}

// A renderer asked for one dialect on a context of the other does not start, and says which
// it wanted and which it found.
TEST_F(GlDialectTest, ARendererOnTheOtherDialectsContextRefusesAndNamesBoth) {
    struct Case {
        GlDialect asked, context;
        const char* wanted;
        const char* found;
    };
    const Case cases[] = {{GlDialect::Es, GlDialect::Core, "OpenGL ES 3.0", "the current one is 4."},
                          {GlDialect::Core, GlDialect::Es, "OpenGL 3.3 core", "the current one is OpenGL ES"}};
    for (const Case& c : cases) {
        DialectRenderer& on = c.context == GlDialect::Es ? es_ : core_;
        ASSERT_TRUE(on.current());
        front::RendererDef def;
        def.dialect = c.asked;
        front::Renderer wrong(def);
        std::string error;
        EXPECT_EQ(wrong.create(kWidth, kHeight, &error).status, front::RenderStatus::NoContext) << c.wanted;
        EXPECT_THAT(error, HasSubstr(std::string("no current ") + c.wanted + " context"));
        EXPECT_THAT(error, HasSubstr(c.found));
        EXPECT_FALSE(wrong.created());
    }
}

TEST(GlDialectNameTest, OnlyTheTwoNamesParse) {
    EXPECT_EQ(front::parseGlDialect("core"), GlDialect::Core);
    EXPECT_EQ(front::parseGlDialect("es"), GlDialect::Es);
    for (const char* bad : {"", "ES", "gles", "core ", "opengl"}) {
        EXPECT_FALSE(front::parseGlDialect(bad).has_value()) << '"' << bad << '"';
    }
    for (GlDialect d : {GlDialect::Core, GlDialect::Es}) EXPECT_EQ(front::parseGlDialect(front::glDialectName(d)), d);
}

}  // namespace
}  // namespace fronttest
