// The touch buttons in a level of each environment, in the real window: every icon stands
// out from the scene behind it, and the layout's transparency fades the seven layout buttons.
// The scene behind them is the same level loaded again with those seven at transparency 0,
// shot before the enemies spawn (1 s after the load), so nothing but the buttons changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/touch.h"
#include "platform/ui.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using nlohmann::json;


// Mean of the channels' difference between two pictures over a disc's pixels.
double meanDiff(const Picture& a, const Picture& b, const Disc& d) {
    long sum = 0, n = 0;
    for (int y = static_cast<int>(d.y - d.r); y <= static_cast<int>(d.y + d.r); ++y) {
        for (int x = static_cast<int>(d.x - d.r); x <= static_cast<int>(d.x + d.r); ++x) {
            if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) > d.r * d.r) continue;
            if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
            sum += sumDiff(a.at(x, y), b.at(x, y));
            ++n;
        }
    }
    return n ? static_cast<double>(sum) / static_cast<double>(n) : 0;
}

class TouchIconsWindowTest : public WindowTest {
protected:
    // The level of that mode with the seven layout buttons at transparency `alpha`.
    Picture shot(const char* statics, float alpha, const std::string& name) {
        json floats = {{"Choice", 0}};
        for (int k = 0; k < 7; ++k) {
            floats["t" + std::to_string(k)] = alpha;
            floats["t" + std::to_string(k) + std::to_string(k)] = 1;
        }
        EXPECT_EQ(ask(json{{"op", "prefs"}, {"set", {{"float", floats}}}}.dump())["ok"], true);
        json set = {{"LevelSelection.Gareen", 0}, {"LevelSelection.snow", 0}, {"LevelSelection.desert", 0}};
        set[statics] = 1;
        EXPECT_EQ(ask(json{{"op", "statics"}, {"set", set}}.dump())["ok"], true);
        EXPECT_EQ(ask(R"({"op":"load","scene":"lv-1"})")["scene"], "lv-1");
        // Frames of a fixed length only, from the load on: the same scene in each shot
        // (enemies where they were), however slowly a loaded machine runs the game.
        bool adGone = false;
        for (int i = 0; i < 40 && !adGone; ++i) {
            ask(R"({"op":"step","frames":15,"dt":0.02})");
            adGone = ask(R"({"op":"ads"})")["overlay"].is_null();
        }
        EXPECT_TRUE(adGone) << "the ad overlay is still up";
        ask(R"({"op":"step","frames":15,"dt":0.02})");
        Picture p = screenshot(name);
        if (std::getenv("WINDOW_TEST_KEEP")) {
            std::filesystem::copy_file(file(name), "/tmp/wt-" + name, std::filesystem::copy_options::overwrite_existing);
        }
        return p;
    }

    // Where the level's touch buttons and the pause button are drawn.
    std::vector<Disc> discs(std::vector<Disc>* layoutButtons) {
        load("lv-1");
        std::vector<Disc> out;
        auto add = [&](GameObject* go) {
            const Rect r = go->GetComponent<RectTransform>()->screenRect();
            out.push_back({go->name(), r.x + r.width / 2, kHeight - (r.y + r.height / 2), std::min(r.width, r.height) / 2});
        };
        const auto* layout = rt().world.findByPath("Canvas/G44/HUD/WeaponsPanel")->GetComponent<TouchLayout>();
        for (int i = 0; i < layout->zoneCount(); ++i) {
            const TouchZone* z = layout->zone(i);
            if (!z || !z->drawn() || !z->GetComponent<Image>()) continue;
            add(z->gameObject());
            if (i >= touchzones::kFirstLayoutButton && i < touchzones::kFirstLayoutButton + 7) layoutButtons->push_back(out.back());
        }
        add(rt().world.findByPath("Canvas/G11/pausebtn"));
        return out;
    }
};

TEST_F(TouchIconsWindowTest, EveryIconStandsOutInEachModeAndTransparencyFadesIt) {
    startGame({"--prefs", file("game.sqlite3")});
    std::vector<Disc> layoutButtons;
    const std::vector<Disc> all = discs(&layoutButtons);
    ASSERT_EQ(all.size(), 14u) << "stick, twelve buttons and pause";
    ASSERT_EQ(layoutButtons.size(), 7u);
    for (const char* mode : {"LevelSelection.Gareen", "LevelSelection.snow", "LevelSelection.desert"}) {
        SCOPED_TRACE(mode);
        const std::string tag = std::string(mode).substr(15);
        const Picture hidden = shot(mode, 0, tag + "-hidden.png");
        const Picture shown = shot(mode, 1, tag + "-shown.png");
        const Picture faded = shot(mode, 0.3f, tag + "-faded.png");
        for (const Disc& d : layoutButtons) {
            const double full = meanDiff(shown, hidden, d), weak = meanDiff(faded, hidden, d);
            EXPECT_GT(full, 100) << d.name << ": the icon over the scene behind it";
            EXPECT_GT(weak, 20) << d.name << ": still there at 0.3";
            EXPECT_LT(weak, full * 0.5) << d.name << ": fainter at 0.3";
        }
        // Over a dark building only the ring and the pictogram stand out: a fifth of the disc.
        for (const Disc& d : all) EXPECT_GT(standsOut(shown, d), 0.2) << d.name << " against the scene around it";
    }
    ask(R"({"op":"quit"})");
    EXPECT_EQ(game_->finish(), 0) << game_->err();
}

}  // namespace
