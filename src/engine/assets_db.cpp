#include "engine/assets_db.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
bool fail(std::string* error, const std::string& msg) {
    if (error) *error = msg;
    return false;
}
}  // namespace

bool AssetsDb::load(const std::string& path, std::string* error) {
    materials_.clear();
    clips_.clear();
    std::ifstream in(path);
    if (!in) return fail(error, path + ": cannot be read");
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail(error, path + ": not a JSON object");
    if (j.contains("materials")) {
        if (!j["materials"].is_object()) return fail(error, path + ": \"materials\" must be an object");
        for (auto& [name, m] : j["materials"].items()) {
            const auto& c = m.is_object() ? m.value("color", nlohmann::json()) : nlohmann::json();
            if (!c.is_array() || c.size() < 3 || c.size() > 4) {
                materials_.clear();
                return fail(error, path + ": material \"" + name + "\": \"color\" must be [r, g, b] or [r, g, b, a]");
            }
            for (const auto& v : c) {
                if (!v.is_number()) {
                    materials_.clear();
                    return fail(error, path + ": material \"" + name + "\": colour components must be numbers");
                }
            }
            Color col(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() == 4 ? c[3].get<float>() : 1.0f);
            materials_[name] = Material{name, col};
        }
    }
    if (j.contains("clips")) {
        if (!j["clips"].is_object()) {
            materials_.clear();
            return fail(error, path + ": \"clips\" must be an object");
        }
        for (auto& [name, c] : j["clips"].items()) {
            const auto& len = c.is_object() ? c.value("length", nlohmann::json()) : nlohmann::json();
            if (!len.is_number() || len.get<float>() < 0) {
                materials_.clear();
                clips_.clear();
                return fail(error, path + ": clip \"" + name + "\": \"length\" must be a number of seconds");
            }
            clips_[name] = AudioClip{name, len.get<float>()};
        }
    }
    return true;
}

const Material* AssetsDb::material(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : &it->second;
}

const AudioClip* AssetsDb::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

const Material* AssetsDb::addMaterial(std::string name, Color color) {
    auto& m = materials_[name];
    m = Material{name, color};
    return &m;
}

const AudioClip* AssetsDb::addClip(std::string name, float length) {
    auto& c = clips_[name];
    c = AudioClip{name, length};
    return &c;
}

}  // namespace engine
