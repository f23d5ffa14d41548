// The game in its window on OpenGL 3.3 core and on OpenGL ES 3.0 (`--gl`): the same screen
// and the same level look the same on both, and a dialect the game does not know is refused.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "window_fixture.h"

namespace windowtest {
namespace {

class GlDialectWindowTest : public WindowTest {
protected:
    // The scene a moment after it started, on that dialect, from a game of its own.
    Picture shot(const std::string& gl, const std::string& sceneName) {
        startGame({"--gl", gl, "--scene", sceneName, "--prefs", file("prefs-" + gl + ".sqlite3")});
        if (HasFatalFailure()) return {};
        EXPECT_EQ(ask(R"({"op":"step","frames":20,"dt":0.016666})")["ok"], true);
        Picture p = screenshot(sceneName + "-" + gl + ".png");
        EXPECT_EQ(game_->finish(), 0) << game_->err();
        window_.clear();
        return p;
    }
};

// A menu and a level, a game on each dialect: the pixels agree within the drivers' rounding
// (and the little the enemies moved between two real-time runs).
TEST_F(GlDialectWindowTest, AMenuAndALevelLookTheSameOnCoreAndEs) {
    if (const char* gl = std::getenv("COMMANDO_GL"); gl && std::string(gl) == "es") {
        GTEST_SKIP() << "names both dialects itself; runs in the first pass";
    }
    for (const std::string sceneName : {"Startmenu", "lv-1"}) {
        const Picture core = shot("core", sceneName);
        const Picture es = shot("es", sceneName);
        ASSERT_EQ(core.width, kWidth) << sceneName;
        ASSERT_EQ(es.width, core.width) << sceneName;
        ASSERT_EQ(es.rgba.size(), core.rgba.size()) << sceneName;
        long sum = 0, over = 0, channels = 0;
        for (std::size_t i = 0; i < core.rgba.size(); ++i) {
            if (i % 4 == 3) continue;
            const int d = std::abs(core.rgba[i] - es.rgba[i]);
            sum += d;
            over += d > 8;
            ++channels;
        }
        EXPECT_LT(static_cast<double>(sum) / channels, 2.0) << sceneName << ": mean difference per channel";
        // Two games on the real clock: the menu's pulsing Play button and the level's movers are
        // caught at other moments, so a little more than the offscreen test's 1% may move.
        EXPECT_LT(static_cast<double>(over) / channels, 0.03) << sceneName << ": share more than 8/255 apart";
    }
}

// A driver that cannot give the asked dialect (Mesa told to offer less): the game ends with
// a message naming the dialect and the option, before it touches the preference file.
TEST(GlDialectOptionTest, AContextThatCannotBeHadIsNamedAndNothingIsWritten) {
    XvfbDisplay display;
    std::string why;
    if (!display.start(640, 360, &why)) GTEST_SKIP() << "needs Xvfb: " << why;
    struct Case {
        const char* gl;
        const char* cap;  // caps the driver's version of that API below what we ask
        const char* message;
    };
    const Case cases[] = {{"es", "MESA_GLES_VERSION_OVERRIDE=2.0", "no OpenGL ES 3.0 context (--gl es)"},
                          {"core", "MESA_GL_VERSION_OVERRIDE=3.1", "no OpenGL 3.3 core context (--gl core)"}};
    for (const Case& c : cases) {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("gl-refused-" + std::to_string(getpid()) + "-" + c.gl);
        const GameRun r = runGame({"--gl", c.gl, "--prefs", (dir / "prefs.sqlite3").string(), "--script", "-"},
                                  {R"({"op":"scene"})"}, {"DISPLAY=" + display.name(), "ALSOFT_DRIVERS=null", c.cap});
        const bool prefsMade = std::filesystem::exists(dir / "prefs.sqlite3");
        std::filesystem::remove_all(dir);
        EXPECT_EQ(r.exitCode, 2) << c.gl << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(prefsMade) << c.gl;
    }
}

TEST(GlDialectOptionTest, AnUnknownDialectIsAUsageErrorNamingTheChoices) {
    const GameRun r = runGame({"--gl", "gles2", "--headless", "--script", "-"}, {});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--gl must be core or es (got \"gles2\")"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace windowtest
