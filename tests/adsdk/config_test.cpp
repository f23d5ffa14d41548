// The ad configuration file: the shipped one loads, broken ones are refused with the file
// and the key named, at start-up too, and the same seeds give the same fills.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "adsdk/ads_config.h"
#include "platform/ads.h"
#include "sdk_fixture.h"
#include "support/run_game.h"

namespace {

using nlohmann::json;

const std::string kShipped = std::string(GAME_CONTENT_DIR) + "/config/ads.json";

// Parses the file anew on each call, so a caller can damage its copy without affecting the next
// one.
json shipped() {
    std::ifstream in(kShipped);
    return json::parse(in);
}

// The shipped file with the banner's fill rate past the range of a double, which the JSON
// library refuses while parsing.
std::string pastADouble() {
    json j = shipped();
    j["mobileAds"]["banner"]["fillRate"] = 123456.5;
    std::string text = j.dump();
    text.replace(text.find("123456.5"), 8, "1e400");
    return text;
}

TEST(AdsConfig, ShippedFileLoadsWithPlaceholderIds) {
    adsdk::AdsConfig cfg;
    std::string error;
    ASSERT_TRUE(adsdk::loadAdsConfig(kShipped, cfg, &error)) << error;
    EXPECT_TRUE(cfg.placements.count("video"));
    EXPECT_TRUE(cfg.placements.count("rewardedVideo"));
    EXPECT_FALSE(cfg.testIds.empty());
}

TEST(AdsConfig, BrokenFileIsRefusedNamingTheFileAndTheKey) {
    struct Case {
        const char* pointer;  // JSON pointer of the value to change; null: remove `key`
        json value;
        const char* removeKey;
        const char* message;  // expected after "ads.json: "
    };
    // A row either sets the value at `pointer` or, when that is null, erases `removeKey`. Messages
    // may be cut short, since only the start of the error is compared.
    const Case cases[] = {
        {"/mobileAds/banner/fillRate", 1.5, nullptr, "\"mobileAds.banner.fillRate\" must be a number from 0 to 1"},
        {"/mobileAds/rewarded/latency", "1", nullptr, "\"mobileAds.rewarded.latency\" must be a number from 0 to 3600"},
        {"/mobileAds/interstitial/duration", -1, nullptr, "\"mobileAds.interstitial.duration\" must be a number"},
        {nullptr, nullptr, "/mobileAds/interstitial/duration", "\"mobileAds.interstitial.duration\" is missing"},
        {"/videoAds/placements/video/fillrate", 1, nullptr, "\"videoAds.placements.video.fillrate\" is not a known key"},
        {"/videoAds/supported", "yes", nullptr, "\"videoAds.supported\" must be true or false"},
        {"/videoAds/placements", json::array(), nullptr, "\"videoAds.placements\" must be an object"},
        {"/mobileAds/rewarded/reward/type", "", nullptr, "\"mobileAds.rewarded.reward.type\" must be a non-empty string"},
        {"/seed", -1, nullptr, "\"seed\" must be an integer"},
        {"/testIds/appId", 5, nullptr, "\"testIds.appId\" must be a non-empty string"},
    };
    // Every case begins with the intact file, so the one change is the only thing that can be
    // refused.
    for (const Case& c : cases) {
        json j = shipped();
        if (c.pointer) {
            // Indexing with a JSON pointer creates a member that is not there. That is how the
            // misspelt "fillrate" gets in beside the correct "fillRate" and is reported as an
            // unknown key.
            j[json::json_pointer(c.pointer)] = c.value;
        } else {
            // A member can only be erased through the object that holds it, so the pointer is
            // split into parent and last key.
            const json::json_pointer p(c.removeKey);
            j[p.parent_pointer()].erase(p.back());
        }
        adsdk::AdsConfig cfg;
        std::string error;
        EXPECT_FALSE(adsdk::parseAdsConfig("ads.json", j.dump(), cfg, &error)) << c.message;
        // rfind with position 0 matches only at the start of the string, so this is a prefix test.
        EXPECT_EQ(error.rfind(std::string("ads.json: ") + c.message, 0), 0u) << error;
    }

    adsdk::AdsConfig cfg;
    std::string error;
    EXPECT_FALSE(adsdk::parseAdsConfig("ads.json", pastADouble(), cfg, &error));
    // The column is left open because it depends on how long the dumped text is before the number.
    EXPECT_EQ(error.rfind("ads.json: \"mobileAds.banner.fillRate\" number out of range at line 1, column ", 0), 0u)
        << error;
    json stray = shipped();
    // The key holds a real line break, while the message must show a backslash and an n, so that
    // an error stays on one line.
    stray["mobileAds"]["ban\nner"] = 1;
    EXPECT_FALSE(adsdk::parseAdsConfig("ads.json", stray.dump(), cfg, &error));
    EXPECT_EQ(error, "ads.json: \"mobileAds.ban\\nner\" is not a known key") << "one line, the break escaped";
    EXPECT_FALSE(adsdk::parseAdsConfig("ads.json", "{\"seed\": 1,", cfg, &error));
    EXPECT_NE(error.find("ads.json: not valid JSON"), std::string::npos) << error;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_FALSE(adsdk::loadAdsConfig("/nonexistent/ads.json", cfg, &error));
    EXPECT_EQ(error, "/nonexistent/ads.json: cannot be read (no such file)");
}

// Runs the game on a damaged copy of the content and expects exit code 2, with the error output
// naming the full path of the file and the key.
TEST(AdsConfig, BrokenFileFailsStartUp) {
    json wrongType = shipped();
    wrongType["mobileAds"]["banner"]["fillRate"] = "full";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {{wrongType.dump(), "\"mobileAds.banner.fillRate\" must be a number"},
                 {pastADouble(), "\"mobileAds.banner.fillRate\" number out of range"}};
    for (const auto& c : cases) {
        std::string dir = (std::filesystem::temp_directory_path() / "commando-ads-XXXXXX").string();
        // mkdtemp writes the generated name over the X characters in place, so it needs the
        // string's own writable buffer.
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        // The whole content folder is copied so that ads.json is the only difference from a normal
        // start.
        std::filesystem::copy(GAME_CONTENT_DIR, dir + "/content", std::filesystem::copy_options::recursive);
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before the game reads it.
        std::ofstream(dir + "/content/config/ads.json") << c.text;

        // The quit command ends a game that wrongly starts, so the test then fails on the exit
        // code instead of waiting.
        const GameRun run = runGame({"--headless", "--prefs", dir + "/prefs.sqlite3", "--content", dir + "/content",
                                     "--script", "-"},
                                    {R"({"op":"quit"})"});
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.lines.empty());
        EXPECT_NE(run.err.find(dir + "/content/config/ads.json: " + c.message), std::string::npos) << run.err;
        // With an error_code, remove_all reports a failure instead of throwing, so a cleanup
        // problem does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

using SeedTest = SdkTest;

TEST_F(SeedTest, SameSeedsGiveTheSameFills) {
    cfg.interstitial.fillRate = 0.5;
    // Restarts the networks on the two seeds, loads 32 interstitials in a fixed order and returns
    // one character for each, 1 for filled and 0 for not. At a rate of 0.5 two unrelated patterns
    // would agree by chance about once in 2^32.
    auto fills = [&](uint32_t configSeed, uint32_t runSeed) {
        cfg.seed = configSeed;
        ads().configure(cfg, runSeed);
        std::vector<MobileAds::InterstitialAd> ads_;
        for (int i = 0; i < 32; ++i) {
            ads_.push_back(MobileAds::InterstitialAd::Create("unit-i"));
            ads_.back().LoadAd(MobileAds::AdRequest{});
        }
        // One second is the fixture's interstitial latency, so each request has its answer before
        // the pattern is read.
        step(frames(1));
        std::string pattern;
        for (const auto& a : ads_) pattern += a.IsLoaded() ? '1' : '0';
        return pattern;
    };
    const std::string base = fills(1, 7);
    EXPECT_EQ(fills(1, 7), base);
    EXPECT_NE(fills(1, 8), base) << "the run's --seed counts";
    EXPECT_NE(fills(2, 7), base) << "the file's seed counts";
    // Both digits must occur. A pattern of one digit alone would mean the 0.5 rate had no effect
    // on the fills.
    EXPECT_NE(base.find('0'), std::string::npos);
    EXPECT_NE(base.find('1'), std::string::npos);
}

}  // namespace
