// The game binary on a content folder where one file is a directory: every content read
// ends the start with exit code 2 and a message naming the file, never an abort.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;

// The shipped content as a tree of links, so that one file can be swapped for a folder.
void mirror(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        if (e.is_directory()) {
            mirror(e.path(), to / e.path().filename());
        } else {
            fs::create_symlink(e.path(), to / e.path().filename());
        }
    }
}

class BadContentTest : public EngineTest {};

TEST_F(BadContentTest, ADirectoryWhereAContentFileShouldBeIsAMessageAndExitCodeTwo) {
    const char* files[] = {"assets.json", "build.json", "config/app.json", "config/ads.json", "scenes/Boot.json",
                           "animations/soldier.json", "sounds/click.wav"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const fs::path content = fs::path(tempDir()) / "content";
        fs::remove_all(content);
        mirror(GAME_CONTENT_DIR, content);
        fs::remove(content / file);
        fs::create_directory(content / file);
        const fs::path prefs = fs::path(tempDir()) / (fs::path(file).stem().string() + ".sqlite3");
        const GameRun r = runGame({"--headless", "--content", content.string(), "--prefs", prefs.string(), "--script",
                                   "-"},
                                  {R"({"op":"quit"})"});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // A sound clip is named as assets.json names it, beside the clip.
        const std::string why = ": cannot be read (it is a directory, not a file)";
        EXPECT_TRUE(r.err.find(std::string(file) + why) != std::string::npos ||
                    r.err.find(std::string(file) + "\"" + why) != std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
    }
}

}  // namespace
