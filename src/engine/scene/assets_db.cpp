/*
 * Loads the materials, clips and meshes declared in a JSON asset file and finds them by name.
 * load() empties the tables, then reads the three sections in that order, measuring clips from
 * their WAV data and taking a mesh either inline or from its own file. An error in a section
 * clears what was already read and reports the file, with the entry at fault where there is one.
 * The add functions put entries into the same tables from code, and they raise generation_ just as
 * load() does.
 */
#include "engine/scene/assets_db.h"
#include "engine/scene/surface_textures.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/core/content_file.h"
#include "engine/core/core.h"
#include "engine/scene/world_bound.h"

namespace engine {

AssetsDb& AssetsDb::current() { return Core::current().service<AssetsDb>(); }

AssetsDb* AssetsDb::currentOrNull() { return currentService<AssetsDb>(); }

namespace {
bool fail(std::string* error, const std::string& msg) {
    if (error) *error = msg;
    return false;
}
// Reads {"vertices": [[x,y,z], ...], "triangles": [i, ...]} into `out`; says what is wrong.
bool parseMesh(const nlohmann::json& j, MeshAsset& out, std::string* why) {
    // The keys are tested before they are indexed because nlohmann's operator[] on a const object
    // requires the key to exist.
    if (!j.is_object() || !j.contains("vertices") || !j["vertices"].is_array() || !j.contains("triangles") ||
        !j["triangles"].is_array()) {
        return fail(why, "needs \"vertices\" and \"triangles\" lists");
    }
    for (const auto& v : j["vertices"]) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            return fail(why, "every vertex must be [x, y, z]");
        }
        // Beyond the world bound (1e39 would even read as infinity) every cast of the level misses.
        for (int axis = 0; axis < 3; ++axis) {
            const double x = v[axis].get<double>();
            // Written as a negated <= so that a NaN would be refused too.
            if (!(std::abs(x) <= kWorldBound)) {
                // The vertex is not stored yet, so the current size of the list is its zero-based
                // index.
                return fail(why, "vertex " + std::to_string(out.vertices.size()) + " has " + v[axis].dump() +
                                     ", beyond the world bound of " + std::to_string(int(kWorldBound)) + " m");
            }
        }
        out.vertices.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
    }
    const auto& t = j["triangles"];
    // Seven indexes leave a remainder of 1 and are refused. An empty list passes and gives a mesh
    // without triangles.
    if (t.size() % 3 != 0) return fail(why, "\"triangles\" must hold three vertex indexes per triangle");
    for (const auto& i : t) {
        // The vertices must all be read by now, since their count is the limit: with 4 vertices, 0
        // to 3 pass while -1 and 4 fail. Comparing as 64-bit values keeps a large number from
        // being narrowed into a valid index.
        if (!i.is_number_integer() || i.get<int64_t>() < 0 || i.get<int64_t>() >= static_cast<int64_t>(out.vertices.size())) {
            return fail(why, "triangle index out of the vertex list");
        }
        out.triangles.push_back(i.get<int32_t>());
    }
    return true;
}

// Little-endian read, lowest byte first: 44 AC 00 00 in hex gives 44100. The top byte is made
// unsigned before the shift because 0x80 or more would not fit a signed int.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

// RIFF/WAVE, PCM only: walks the chunks for "fmt " and "data" and never trusts a size
// beyond the bytes actually in the file.
bool readWavLength(const std::string& file, float* seconds, std::string* why) {
    std::string text;
    if (!readContentFile(file, text, why)) return false;
    // Copied to unsigned bytes because plain char may be signed, and a negative byte would spoil
    // the sums in le16 and le32.
    const std::vector<unsigned char> b(text.begin(), text.end());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail(why, "not a WAV file");
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    // Chunks begin after the 12-byte RIFF header. The condition guarantees a whole 8-byte chunk
    // header, so the id and size can be read.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(&b[at + 4]);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap, whereas
        // body + size could where size_t has 32 bits.
        if (size > b.size() - body) return fail(why, "truncated chunk");
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            if (size < 16) return fail(why, "short format chunk");
            format = le16(&b[body]);
            channels = le16(&b[body + 2]);
            rate = le32(&b[body + 4]);
            bits = le16(&b[body + 14]);
            haveFmt = true;
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            if (!haveFmt) return fail(why, "data before its format");
            // Also keeps the divisions below from dividing by zero: frameBytes is at least 1 and
            // rate is nonzero.
            if (format != 1 || channels == 0 || rate == 0 || (bits != 8 && bits != 16))
                return fail(why, "not 8- or 16-bit PCM");
            // For 16-bit stereo a frame is 2 * 2 = 4 bytes, so 176400 bytes at 44100 Hz are 44100
            // frames, or 1 second. The integer division drops an incomplete last frame.
            const uint32_t frameBytes = channels * (bits / 8u);
            *seconds = static_cast<float>(static_cast<double>(size / frameBytes) / rate);
            return true;
        }
        // A 5-byte chunk whose body starts at 20 is followed by the next header at 26, not 25.
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    return fail(why, "no sound data");
}

bool AssetsDb::load(const std::string& path, std::string* error) {
    // Raised before anything can fail, because the old contents are dropped even when the load
    // does not succeed.
    ++generation_;
    materials_.clear();
    clips_.clear();
    meshes_.clear();
    std::string text, why;
    if (!readContentFile(path, text, &why)) return fail(error, path + ": " + why);
    // With exceptions turned off, a syntax error comes back as a discarded value, tested on the
    // next line.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail(error, path + ": not a JSON object");
    if (j.contains("materials")) {
        if (!j["materials"].is_object()) return fail(error, path + ": \"materials\" must be an object");
        for (auto& [name, m] : j["materials"].items()) {
            // value() throws on anything but an object, hence the test first. A missing colour
            // becomes null and fails the array check below.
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
            Material material{name, col};
            if (m.contains("texture")) {
                const auto& t = m["texture"];
                // A texture that is not a string gets -1 as well, so it shares the error path of
                // an unknown name.
                const int index = t.is_string() ? surfaceTextureIndex(t.get<std::string>()) : -1;
                if (index < 0) {
                    materials_.clear();
                    std::string known;
                    for (std::string_view k : kSurfaceTextures) known += (known.empty() ? "" : ", ") + std::string(k);
                    return fail(error, path + ": material \"" + name + "\": texture " + t.dump() +
                                           " is not one of the surface textures (" + known + ")");
                }
                material.texture = t.get<std::string>();
                material.textureIndex = index;
            }
            materials_[name] = std::move(material);
        }
    }
    if (j.contains("clips")) {
        if (!j["clips"].is_object()) {
            materials_.clear();
            return fail(error, path + ": \"clips\" must be an object");
        }
        // Sound files are named relative to the folder of the asset file, not the working
        // directory.
        const std::filesystem::path dir = std::filesystem::path(path).parent_path();
        for (auto& [name, c] : j["clips"].items()) {
            const auto& file = c.is_object() ? c.value("file", nlohmann::json()) : nlohmann::json();
            std::string why;
            float length = 0;
            if (!file.is_string()) {
                why = "\"file\" must name a sound file";
            } else if (!readWavLength((dir / file.get<std::string>()).string(), &length, &why)) {
                why = "\"" + file.get<std::string>() + "\": " + why;
            }
            // An empty text means success; both kinds of failure above meet here.
            if (!why.empty()) {
                materials_.clear();
                clips_.clear();
                return fail(error, path + ": clip \"" + name + "\": " + why);
            }
            clips_[name] = AudioClip{name, length, (dir / file.get<std::string>()).string()};
        }
    }
    if (j.contains("meshes")) {
        // Materials and clips are already filled by this point, so a bad mesh has to clear all
        // three tables.
        auto bad = [&](const std::string& msg) {
            materials_.clear();
            clips_.clear();
            meshes_.clear();
            return fail(error, msg);
        };
        if (!j["meshes"].is_object()) return bad(path + ": \"meshes\" must be an object");
        const std::filesystem::path dir = std::filesystem::path(path).parent_path();
        for (auto& [name, m] : j["meshes"].items()) {
            std::string where = path + ": mesh \"" + name + "\"";
            // The entry itself is the mesh data unless it names a file, whose contents then
            // replace it.
            nlohmann::json data = m;
            if (m.is_object() && m.contains("file")) {
                if (!m["file"].is_string()) return bad(where + ": \"file\" must be a path");
                const std::string file = (dir / m["file"].get<std::string>()).string();
                std::string text, why;
                if (!readContentFile(file, text, &why)) return bad(where + ": " + file + ": " + why);
                data = nlohmann::json::parse(text, nullptr, false);
                if (data.is_discarded()) return bad(where + ": " + file + " is not JSON");
                where = file;
            }
            MeshAsset mesh;
            mesh.name = name;
            std::string why;
            if (!parseMesh(data, mesh, &why)) return bad(where + ": " + why);
            meshes_[name] = std::move(mesh);
        }
    }
    return true;
}

// The result points into the table and is null for an unknown name. load() clears the table, so do
// not keep the pointer across a load.
const MeshAsset* AssetsDb::mesh(std::string_view name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : &it->second;
}

const MeshAsset* AssetsDb::addMesh(std::string name, std::vector<Vector3> vertices, std::vector<int32_t> triangles) {
    ++generation_;
    auto& m = meshes_[name];
    // An existing name is overwritten in place, so pointers to that entry now show the new mesh.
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

const Material* AssetsDb::addMaterial(std::string name, Color color, std::string_view texture) {
    ++generation_;
    auto& m = materials_[name];
    m = Material{name, color};
    // Unlike load(), a name that is not a surface texture is no error: the texture fields keep
    // their defaults.
    if (const int index = surfaceTextureIndex(texture); index >= 0) {
        m.texture = std::string(texture);
        m.textureIndex = index;
    }
    return &m;
}

const AudioClip* AssetsDb::addClip(std::string name, float length) {
    ++generation_;
    auto& c = clips_[name];
    // The length comes from the caller and no sound file is read, so the path that load() stores
    // is left out.
    c = AudioClip{name, length};
    return &c;
}

}  // namespace engine
