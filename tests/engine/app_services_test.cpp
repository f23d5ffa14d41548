/*
 * Checks the application services a game calls through Application and Random: which addresses may
 * be opened, how a browser launcher runs beside the frames, what the build configuration supplies,
 * and how random ranges behave. The address rule is first tried alone as a static check, then
 * through OpenURL, whose effects are read back from the fixture's log and list of opened
 * addresses. The launcher test uses a real child process, so it depends on stepping frames while
 * that child runs and after it ends.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/app_services.h"
#include "platform/app.h"
#include "platform/random.h"
#include "support/engine_fixture.h"

namespace {

TEST(UrlOpener, AcceptsOnlyHttpAndHttpsAddressesWithAHost) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c&d=e", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--new-window", false},
        {"--help", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::AppServices::isOpenableUrl(c.url), c.ok) << c.url;
}

class AppServicesTest : public EngineTest {};

TEST_F(AppServicesTest, RefusedAddressIsLoggedAndNotOpened) {
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_TRUE(rt().app.openedUrls().empty());
    ASSERT_FALSE(rt().log.lines().empty());
    EXPECT_EQ(rt().log.lines().back().level, engine::LogLevel::Warning);

    // The list was empty after the refusal, so a size of one shows that only the accepted address
    // was recorded.
    EXPECT_TRUE(Application::OpenURL(Application::link("privacyPolicy")));
    ASSERT_EQ(rt().app.openedUrls().size(), 1u);
    EXPECT_EQ(rt().app.openedUrls()[0], Application::link("privacyPolicy"));
}

// A launcher that waits for the browser to close must not hold the frame loop, and is
// collected once it ends, leaving no zombie behind.
TEST_F(AppServicesTest, LinkOpensWithoutWaitingForTheLauncher) {
    const std::string go = tempDir() + "/go";
    const std::string launcher = tempDir() + "/launcher";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before it is made executable and run. It loops until the go file exists, which lets the test
    // decide when the launcher ends.
    std::ofstream(launcher) << "#!/bin/sh\nwhile [ ! -e '" << go << "' ]; do sleep 0.01; done\n";
    ASSERT_EQ(chmod(launcher.c_str(), 0700), 0);
    rt().app.setLaunchBrowser(true);
    rt().app.setBrowserProgram(launcher);

    EXPECT_TRUE(Application::OpenURL("https://example.org/store"));
    step(3);
    EXPECT_EQ(rt().app.runningChildren(), 1u) << "the launcher is still running and the frames went on";

    std::ofstream(go) << "";
    // Waits at most 500 pauses of 10 ms, about five seconds, and steps a frame after each so the
    // engine can notice the ended child.
    for (int i = 0; i < 500 && rt().app.runningChildren() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        step();
    }
    EXPECT_EQ(rt().app.runningChildren(), 0u) << "reaped once it ended";
}

TEST_F(AppServicesTest, BuildConfigurationGivesIdentifierAndLinks) {
    EXPECT_EQ(Application::identifier(), "org.example.commando");
    EXPECT_EQ(Application::link("storeBase").rfind("https://", 0), 0u);
    EXPECT_EQ(Application::link("no such link"), "");
}

TEST_F(AppServicesTest, SameSeedGivesSameNumbersAndRangesAreClosed) {
    Random::InitState(7);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0.5f, 1.25f));
    Random::InitState(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0.5f, 1.25f), first[static_cast<std::size_t>(i)]);
    for (float v : first) {
        EXPECT_GE(v, 0.5f);
        EXPECT_LE(v, 1.25f);
    }
    for (int i = 0; i < 1000; ++i) {
        // Integer ranges leave out the upper bound, so this yields 3, 4 or 5, whereas the float
        // check above admits both ends.
        const int v = Random::Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
    }
    // Equal bounds leave no value in a half-open range; the bound itself is returned.
    EXPECT_EQ(Random::Range(4, 4), 4);
    // The widest range: its span overflows an int.
    for (int i = 0; i < 100; ++i) EXPECT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
    const int low = Random::Range(INT_MIN, INT_MIN + 2);
    EXPECT_TRUE(low == INT_MIN || low == INT_MIN + 1) << low;
}

}  // namespace
