// Every screen of the real binary walked with its banners loaded: boot and consent, menu with
// its exit question and settings, the layout editor, the three shops, both level selections
// with each mode, and a level with its pause, failed and cleared panels. At each stop no
// button, slider, touch control, radar or label on screen lies under a banner on screen, and
// the banners on screen are those content/config/banner_slots.json gives the scene (and each
// slot it gives is seen), so the screen generators lay the scenes out around the real slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/banner_slots.h"
#include "support/xvfb.h"

namespace {

using nlohmann::json;

// The UI objects of a scene file that take input or show text: buttons, sliders, the layout
// editor's drag targets, touch controls (not the look area behind them), the radar, labels.
std::vector<std::string> controlsAndLabels(const std::string& scene) {
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/scenes/" + scene + ".json");
    const json j = json::parse(in);
    std::vector<std::string> out;
    const std::set<std::string> kinds = {"Button", "Slider", "EventTrigger", "TouchZone", "Radar", "Text"};
    auto walk = [&](auto& self, const json& o, const std::string& path) -> void {
        bool rect = false, shown = false;
        for (const auto& c : o.value("components", json::array())) {
            const std::string type = c["type"];
            rect = rect || type == "RectTransform";
            const bool look = type == "TouchZone" && c["fields"].value("kind", "") == "look";
            shown = shown || (kinds.count(type) && !look);
        }
        if (rect && shown) out.push_back(path);
        for (const auto& child : o.value("children", json::array())) {
            self(self, child, path + "/" + child["name"].get<std::string>());
        }
    };
    for (const auto& o : j["objects"]) walk(walk, o, o["name"]);
    return out;
}

std::string slotName(std::string position) {  // "topLeft" -> "TopLeft"
    position[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(position[0])));
    return position;
}

bool overlaps(const json& a, const json& b) {  // [x, y, w, h], window pixels
    const float ax = a[0], ay = a[1], aw = a[2], ah = a[3], bx = b[0], by = b[1], bw = b[2], bh = b[3];
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

class BannerWalk : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "commando-banners-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ASSERT_TRUE(game_.start("", {"--headless", "--seed", "1", "--prefs", dir_ + "/prefs.sqlite3"}));
    }
    void TearDown() override {
        game_.finish();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    json ask(const json& request) {
        const std::string answer = game_.ask(request.dump());
        if (answer.empty()) {
            ADD_FAILURE() << "no answer to " << request << ": " << game_.err();
            return json{{"ok", false}};
        }
        json a = json::parse(answer);
        if (getenv("BANNER_WALK_ECHO")) fprintf(stderr, "%s -> %.200s\n", request.dump().c_str(), answer.c_str());
        EXPECT_EQ(a["ok"], true) << request << " -> " << a;
        return a;
    }
    void tap(const std::string& path) { ask({{"op", "tap"}, {"path", path}}); }
    void wait(double seconds) { ask({{"op", "wait"}, {"seconds", seconds}}); }
    std::string scene() { return ask({{"op", "scene"}})["scene"]; }
    bool active(const std::string& path) {
        const std::string answer = game_.ask(json{{"op", "object"}, {"path", path}}.dump());
        const json a = json::parse(answer.empty() ? "{}" : answer);
        return a.value("activeInHierarchy", false);
    }
    // Runs frames until no full-screen ad is up (an interstitial the walk triggered).
    void waitForNoAd() {
        for (int i = 0; i < 80 && !ask({{"op", "ads"}})["overlay"].is_null(); ++i) wait(0.25);
    }

    // Runs frames until the banner of that corner ("bottomLeft") is on screen.
    void waitForBanner(const std::string& position) {
        auto shown = [&] {
            const json ads = ask({{"op", "ads"}});
            for (const auto& b : ads["mobileAds"]["banners"]) {
                if (b["position"] == position && !b["rect"].is_null()) return true;
            }
            return false;
        };
        for (int i = 0; i < 80 && !shown(); ++i) wait(0.25);
        EXPECT_TRUE(shown()) << position;
    }

    // One stop of the walk: what is on screen now.
    void stop(const std::string& what, const std::string& expectScene) {
        SCOPED_TRACE(what);
        const std::string name = scene();
        ASSERT_EQ(name, expectScene);
        ASSERT_TRUE(table_.scenes.count(name)) << name;
        std::vector<std::pair<std::string, json>> banners;
        const json ads = ask({{"op", "ads"}});
        for (const auto& b : ads["mobileAds"]["banners"]) {
            if (!b["rect"].is_null()) banners.emplace_back(slotName(b["position"]), b["rect"]);
        }
        // What the table lets this scene show now.
        std::set<std::string> allowed;
        for (const BannerSlotState& s : table_.scenes.at(name)) {
            if (!s.object.empty() && !active(s.object)) continue;
            allowed.insert(s.shows.begin(), s.shows.end());
            for (const std::string& h : s.hides) EXPECT_FALSE(active(h)) << h << " on screen while " << s.object;
        }
        for (const auto& [slot, rect] : banners) {
            EXPECT_TRUE(allowed.count(slot)) << name << " shows the " << slot << " banner, which banner_slots.json does not give it";
            seen_[name].insert(slot);
        }
        const json window = json::array({0, 0, 1280, 720});
        int checked = 0;
        for (const std::string& path : controlsAndLabels(name)) {
            const json o = ask({{"op", "object"}, {"path", path}});
            if (o.value("activeInHierarchy", false) != true || !o.contains("rect") || o["rect"] == window) continue;
            ++checked;
            for (const auto& [slot, rect] : banners) {
                EXPECT_FALSE(overlaps(o["rect"], rect))
                    << name << ": " << path << " " << o["rect"] << " lies under the " << slot << " banner " << rect;
            }
        }
        EXPECT_GT(checked, 0) << "nothing on screen to check";
        ++stops_;
    }

    WindowedGame game_;
    std::string dir_;
    BannerSlotTable table_ = readBannerSlots();
    std::map<std::string, std::set<std::string>> seen_;  // scene -> banner slots seen on screen
    int stops_ = 0;
};

TEST_F(BannerWalk, NoControlOrLabelLiesUnderABannerOnAnyScreenAndEachScreenShowsItsTableSlots) {
    stop("boot, before the consent", "Boot");
    tap("Canvas/permissionpannel/acceptpermission");
    wait(1);  // the top banners loaded
    stop("loading, top banners", "Boot");
    wait(1.5);
    stop("loading, all four banners", "Boot");
    wait(6);
    wait(0.6);
    stop("menu", "Startmenu");
    tap("Canvas/Menu/buttons/exited");
    wait(0.1);
    stop("exit question", "Startmenu");
    tap("Canvas/exitPanel/no");
    tap("Canvas/Menu/buttons/setting");
    wait(0.6);
    stop("settings", "Startmenu");
    tap("Canvas/settingPanel/controls");
    wait(0.6);
    stop("layout editor", "Controls");
    tap("Canvas/Back");
    wait(0.1);
    stop("menu again", "Startmenu");
    tap("Canvas/Menu/buttons/setting");
    tap("Canvas/settingPanel/options");
    wait(0.6);
    stop("options", "Options");
    tap("Canvas/keys");
    wait(0.1);
    stop("keys", "Keys");
    tap("Canvas/Back");
    tap("Canvas/Back");
    wait(0.1);
    stop("menu from the options", "Startmenu");

    tap("Canvas/Menu/buttons/play");
    stop("gun shop", "GunSelection");
    tap("Canvas/gun preview");
    stop("gun preview", "GunPreview");
    tap("Canvas/btnlvlselection");
    const char* modes[][2] = {{"greenLevelSelection", "greenPanel"},
                              {"snowLevelSelection", "snowPanel"},
                              {"desertLevelSelection", "desertPanel"}};
    for (const std::string selection : {"lvlselection", "Levels"}) {
        stop(selection + ", modes", selection);
        for (const auto& [op, panel] : modes) {
            tap(std::string("Canvas/modeChoice/") + op);
            stop(selection + ", " + panel, selection);
            tap(std::string("Canvas/") + panel + "/BackToMode");
        }
        if (selection == "lvlselection") {
            ask({{"op", "load"}, {"scene", "GunCarousel"}});
            stop("carousel shop", "GunCarousel");
            ask({{"op", "load"}, {"scene", "GunSelection"}});
            tap("Canvas/playbtn");
        }
    }

    tap("Canvas/modeChoice/greenLevelSelection");
    tap("Canvas/greenPanel/Green1");
    wait(2.2);
    waitForNoAd();
    stop("level played", "lv-1");
    tap("Canvas/G11/pausebtn");
    waitForBanner("bottomLeft");
    waitForNoAd();
    stop("paused", "lv-1");
    tap("Canvas/paused/resume");
    stop("played again", "lv-1");
    ask({{"op", "hurt"}, {"amount", 1000}});
    waitForBanner("bottomLeft");
    waitForNoAd();
    stop("failed", "lv-1");
    tap("Canvas/failed/restart");
    wait(0.2);
    ask({{"op", "kill"}, {"tag", "Enemy"}});
    waitForBanner("bottomLeft");
    waitForNoAd();
    stop("cleared", "lv-1");
    tap("Canvas/cleared/next");
    wait(0.2);
    stop("level selection after the level", "Levels");
    EXPECT_GT(stops_, 20);

    // Every slot the table gives a walked scene is seen there: the table is not wider than
    // the game. The levels not walked run the same controller, so they share level 1's entry.
    for (const auto& [name, states] : table_.scenes) {
        if (name.rfind("lv-", 0) == 0) {
            EXPECT_EQ(states, table_.scenes.at("lv-1")) << name;
            continue;
        }
        for (const BannerSlotState& s : states) {
            for (const std::string& slot : s.shows) EXPECT_TRUE(seen_[name].count(slot)) << name << " never showed " << slot;
        }
    }
}

}  // namespace
