// The content folder a binary picks without --content: the installed one beside it when
// that folder is there, else the compile-time one.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/content_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ContentDir, InstalledFolderBesideTheBinaryComesBeforeTheFallback) {
    const fs::path root = fs::path(testing::TempDir()) / "content_dir_test";
    fs::remove_all(root);
    fs::create_directories(root / "usr/bin");
    const std::string exe = (root / "usr/bin/game").string();

    // A build tree: nothing beside the binary.
    EXPECT_EQ(contentDirFor(exe, "../share/commando", "/src/content"), "/src/content");
    // A file of that name is no content folder.
    fs::create_directories(root / "usr/share");
    { std::FILE* f = std::fopen((root / "usr/share/commando").c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    EXPECT_EQ(contentDirFor(exe, "../share/commando", "/src/content"), "/src/content");
    fs::remove(root / "usr/share/commando");
    // Installed: the folder wins, written without the "..".
    fs::create_directories(root / "usr/share/commando");
    EXPECT_EQ(contentDirFor(exe, "../share/commando", "/src/content"), (root / "usr/share/commando").string());
    // No binary path (no /proc) or no relative place: the fallback.
    EXPECT_EQ(contentDirFor("", "../share/commando", "/src/content"), "/src/content");
    EXPECT_EQ(contentDirFor(exe, "", "/src/content"), "/src/content");
    fs::remove_all(root);
}

}  // namespace
