#pragma once
// content/config/banner_slots.json, the table the screen generators keep every element out
// of: the four banner slots on the 1280 x 720 layout and which of them each scene can show
// (tools/banner_slots.py says how a scene's entry reads).

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct BannerSlotState {
    std::string object;  // empty: at any time; else while this object is active
    std::vector<std::string> shows, hides;
    bool operator==(const BannerSlotState&) const = default;
};

struct BannerSlotTable {
    int screenWidth = 0, screenHeight = 0;
    std::map<std::string, std::array<float, 4>> rect;  // canvas pixels, origin bottom-left
    std::map<std::string, std::string> size;           // "Banner" or "MediumRectangle"
    std::map<std::string, std::vector<BannerSlotState>> scenes;
};

inline BannerSlotTable readBannerSlots() {
    BannerSlotTable t;
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/config/banner_slots.json");
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        ADD_FAILURE() << "banner_slots.json does not parse";
        return t;
    }
    t.screenWidth = j["screen"][0];
    t.screenHeight = j["screen"][1];
    for (const auto& [name, slot] : j["slots"].items()) {
        t.rect[name] = slot["rect"].get<std::array<float, 4>>();
        t.size[name] = slot["size"];
    }
    for (const auto& [name, value] : j["scenes"].items()) {
        const nlohmann::json& entry = value.is_string() ? j["shared"][value.get<std::string>()] : value;
        std::vector<BannerSlotState>& states = t.scenes[name];
        states.push_back({"", entry["shows"], {}});
        for (const auto& s : entry.value("while", nlohmann::json::array())) {
            states.push_back({s["object"], s["shows"], s.value("hides", std::vector<std::string>{})});
        }
    }
    return t;
}
