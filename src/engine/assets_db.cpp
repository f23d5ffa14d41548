/*
 * Loads named materials, audio clips and meshes from one JSON file and hands them out by name.
 * load empties the three tables, then checks and fills them section by section; a refused file
 * leaves them all empty, not half filled. The add methods put in entries made by code, which the
 * next load drops too. Lookups return pointers into the tables, or null for an unknown name, so
 * pointers from before a load must not be used after it.
 */
#include "engine/assets_db.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Returns false so that callers can report and leave in one statement; error may be null.
bool fail(std::string* error, const std::string& msg) {
    if (error) *error = msg;
    return false;
}
// Reads {"vertices": [[x,y,z], ...], "triangles": [i, ...]} into `out`; says what is wrong.
bool parseMesh(const nlohmann::json& j, MeshAsset& out, std::string* why) {
    if (!j.is_object() || !j.contains("vertices") || !j["vertices"].is_array() || !j.contains("triangles") ||
        !j["triangles"].is_array()) {
        return fail(why, "needs \"vertices\" and \"triangles\" lists");
    }
    // Vertices are read first because the triangle indexes are checked against their count. On
    // failure `out` may be partly filled, so the caller has to discard it.
    for (const auto& v : j["vertices"]) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            return fail(why, "every vertex must be [x, y, z]");
        }
        out.vertices.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
    }
    const auto& t = j["triangles"];
    // Six indexes make two triangles and seven are refused. Empty lists pass and give an empty
    // mesh.
    if (t.size() % 3 != 0) return fail(why, "\"triangles\" must hold three vertex indexes per triangle");
    for (const auto& i : t) {
        // With four vertices, 0 to 3 are accepted. Comparing as signed 64-bit keeps -1 negative,
        // where an unsigned comparison would see a huge number.
        if (!i.is_number_integer() || i.get<int64_t>() < 0 || i.get<int64_t>() >= static_cast<int64_t>(out.vertices.size())) {
            return fail(why, "triangle index out of the vertex list");
        }
        out.triangles.push_back(i.get<int32_t>());
    }
    return true;
}
}  // namespace

bool AssetsDb::load(const std::string& path, std::string* error) {
    materials_.clear();
    clips_.clear();
    meshes_.clear();
    std::ifstream in(path);
    if (!in) return fail(error, path + ": cannot be read");
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // refuses.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail(error, path + ": not a JSON object");
    // Every section is optional: a file holding just {} loads and leaves the tables empty.
    if (j.contains("materials")) {
        if (!j["materials"].is_object()) return fail(error, path + ": \"materials\" must be an object");
        for (auto& [name, m] : j["materials"].items()) {
            // A missing colour or an entry that is not an object becomes null, so the array check
            // below covers those cases too.
            const auto& c = m.is_object() ? m.value("color", nlohmann::json()) : nlohmann::json();
            if (!c.is_array() || c.size() < 3 || c.size() > 4) {
                materials_.clear();
                return fail(error, path + ": material \"" + name + "\": \"color\" must be [r, g, b] or [r, g, b, a]");
            }
            // Checked before conversion, because get<float> throws on a value of the wrong type.
            for (const auto& v : c) {
                if (!v.is_number()) {
                    materials_.clear();
                    return fail(error, path + ": material \"" + name + "\": colour components must be numbers");
                }
            }
            // Alpha defaults to 1 when only three components are given.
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
            // A length of 0 is accepted; a missing one arrives here as null and is refused.
            if (!len.is_number() || len.get<float>() < 0) {
                materials_.clear();
                clips_.clear();
                return fail(error, path + ": clip \"" + name + "\": \"length\" must be a number of seconds");
            }
            clips_[name] = AudioClip{name, len.get<float>()};
        }
    }
    if (j.contains("meshes")) {
        // By now the earlier sections are filled, so each mesh error has to empty all three
        // tables.
        auto bad = [&](const std::string& msg) {
            materials_.clear();
            clips_.clear();
            meshes_.clear();
            return fail(error, msg);
        };
        if (!j["meshes"].is_object()) return bad(path + ": \"meshes\" must be an object");
        // Mesh files are found relative to the folder of this JSON file, not the working
        // directory: "a.json" named in "content/db.json" opens "content/a.json". An absolute path
        // is used as it is.
        const std::filesystem::path dir = std::filesystem::path(path).parent_path();
        for (auto& [name, m] : j["meshes"].items()) {
            std::string where = path + ": mesh \"" + name + "\"";
            nlohmann::json data = m;
            // An entry with "file" takes its whole data from there, and any lists written beside
            // it are ignored. From then on messages name the mesh file, where the mistake would
            // be.
            if (m.is_object() && m.contains("file")) {
                if (!m["file"].is_string()) return bad(where + ": \"file\" must be a path");
                const std::string file = (dir / m["file"].get<std::string>()).string();
                std::ifstream mf(file);
                if (!mf) return bad(where + ": " + file + " cannot be read");
                data = nlohmann::json::parse(mf, nullptr, false);
                if (data.is_discarded()) return bad(where + ": " + file + " is not JSON");
                where = file;
            }
            MeshAsset mesh;
            mesh.name = name;
            std::string why;
            if (!parseMesh(data, mesh, &why)) return bad(where + ": " + why);
            // Stored only once fully parsed, so the table never holds a partial mesh.
            meshes_[name] = std::move(mesh);
        }
    }
    return true;
}

const MeshAsset* AssetsDb::mesh(std::string_view name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : &it->second;
}

const MeshAsset* AssetsDb::addMesh(std::string name, std::vector<Vector3> vertices, std::vector<int32_t> triangles) {
    // A name already in use has its entry overwritten in place, so pointers handed out for it then
    // show the new mesh. Unlike load, this does not check the indexes; the caller must keep them
    // within the vertices.
    auto& m = meshes_[name];
    m = MeshAsset{name, std::move(vertices), std::move(triangles)};
    return &m;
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
    // Reusing a name replaces the colour in the existing entry, which holders of its pointer will
    // see.
    auto& m = materials_[name];
    m = Material{name, color};
    return &m;
}

const AudioClip* AssetsDb::addClip(std::string name, float length) {
    // As with materials, an existing clip is overwritten in place. The length is taken unchecked,
    // whereas load refuses negative ones.
    auto& c = clips_[name];
    c = AudioClip{name, length};
    return &c;
}

}  // namespace engine
