// content/assets.json: a file that fails leaves no assets at all, never half of them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets_db.h"

namespace {

TEST(AssetsDb, ABrokenFileKeepsNoneOfItsAssets) {
    std::string dir = (std::filesystem::temp_directory_path() / "commando-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string good = R"("materials": {"sky": {"color": [0, 0, 1]}})";
    const std::string cases[] = {
        "{" + good + R"(, "clips": 5})",
        "{" + good + R"(, "clips": {"click": {"length": -1}}})",
        "{" + good + R"(, "clips": {"click": {}}})",
    };
    for (const std::string& text : cases) {
        const std::string path = dir + "/assets.json";
        std::ofstream(path) << text;
        engine::AssetsDb db;
        std::string error;
        EXPECT_FALSE(db.load(path, &error)) << text;
        EXPECT_NE(error.find("clip"), std::string::npos) << error;
        EXPECT_EQ(db.material("sky"), nullptr) << text;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
