/*
 * Turns the sky configuration's JSON into a SkyTable and computes the sky's colour on the CPU.
 * loadSkyTable reads the file and hands its text to parseSkyTable, which checks the outer object
 * and passes each entry to readMode or readSky; these share the small helpers for colours, vectors
 * and permitted keys. The first problem ends the parse: the helper writes a message that starts
 * with the key's path, and false travels back up. The caller's table is replaced only when the
 * whole document is valid. skyColourAt stands apart from the parsing and repeats the sky shader's
 * arithmetic.
 */
#include "front/sky_table.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/scene/json_reader.h"

namespace front {

// The map's transparent comparator lets find() take the string_view without building a string. The
// pointer refers into the map, so it lasts only until the entry or the table is replaced or
// destroyed.
const SkyLook* SkyTable::sky(std::string_view material) const {
    auto it = skies.find(material);
    return it == skies.end() ? nullptr : &it->second;
}

namespace {

using nlohmann::json;

// Three finite numbers, colours within 0..1 (a direction only not all zero).
bool readVec3(const json& v, const std::string& where, bool colour, float out[3], std::string& error) {
    if (!v.is_array() || v.size() != 3) {
        error = where + ": needs three numbers";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>())) {
            error = where + ": needs three numbers";
            return false;
        }
        out[i] = v[i].get<float>();
        if (colour && (out[i] < 0 || out[i] > 1)) {
            error = where + ": colour channels lie between 0 and 1";
            return false;
        }
    }
    // A zero vector has no length to divide by, so it is refused before readMode normalises it.
    if (!colour && out[0] == 0 && out[1] == 0 && out[2] == 0) {
        error = where + ": a direction cannot be zero";
        return false;
    }
    return true;
}

// Alpha is not part of the file's format and is set to 1. On failure `out` keeps its old value.
bool readColour(const json& obj, const std::string& where, const char* key, Color& out, std::string& error) {
    if (!obj.contains(key)) {
        error = where + "." + key + ": missing";
        return false;
    }
    float c[3];
    if (!readVec3(obj[key], where + "." + key, true, c, error)) return false;
    out = Color(c[0], c[1], c[2], 1);
    return true;
}

// Refusing unknown keys catches misspellings. Without this, a mistyped optional key such as
// "sunDisc" would silently leave the default in place.
bool onlyKeys(const json& obj, const std::string& where, std::initializer_list<const char*> keys, std::string& error) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
            error = where + "." + engine::oneLine(it.key()) + ": not a key of this table";
            return false;
        }
    }
    return true;
}

// On failure `out` may be partly filled; parseSkyTable then drops it along with the rest of the
// table.
bool readMode(const std::string& name, const json& m, ModeLook& out, std::string& error) {
    const std::string where = "modes." + engine::oneLine(name);
    if (!m.is_object()) {
        error = where + ": needs an object";
        return false;
    }
    if (!onlyKeys(m, where, {"root", "sunDirection", "sunColor", "skyAmbient", "groundAmbient"}, error)) return false;
    out.name = name;
    if (!m.contains("root") || !m["root"].is_string() || m["root"].get<std::string>().empty()) {
        error = where + ".root: needs the name of the environment's root object";
        return false;
    }
    out.root = m["root"].get<std::string>();
    if (!m.contains("sunDirection")) {
        error = where + ".sunDirection: missing";
        return false;
    }
    float d[3];
    if (!readVec3(m["sunDirection"], where + ".sunDirection", false, d, error)) return false;
    if (d[1] >= 0) {
        error = where + ".sunDirection: the sun must shine downwards (y below 0)";
        return false;
    }
    // The file may give a vector of any length: (0, -2, 0) is stored as (0, -1, 0).
    out.sun.direction = Vector3(d[0], d[1], d[2]).normalized();
    // && stops at the first colour that fails, so `error` describes that one and is not
    // overwritten by a later one.
    return readColour(m, where, "sunColor", out.sun.color, error) &&
           readColour(m, where, "skyAmbient", out.sun.skyAmbient, error) &&
           readColour(m, where, "groundAmbient", out.sun.groundAmbient, error);
}

bool readSky(const std::string& name, const json& s, SkyLook& out, std::string& error) {
    const std::string where = "skies." + engine::oneLine(name);
    if (!s.is_object()) {
        error = where + ": needs an object";
        return false;
    }
    if (!onlyKeys(s, where, {"zenith", "sunDisc"}, error)) return false;
    if (!readColour(s, where, "zenith", out.zenith, error)) return false;
    // "sunDisc" is optional; without it SkyLook's default of 2.5 degrees stays.
    if (s.contains("sunDisc")) {
        const json& d = s["sunDisc"];
        if (!d.is_number() || !(d.get<double>() > 0 && d.get<double>() <= 20)) {
            error = where + ".sunDisc: degrees across, more than 0 and at most 20";
            return false;
        }
        out.sunDiscDegrees = d.get<float>();
    }
    return true;
}

}  // namespace

bool parseSkyTable(std::string_view text, SkyTable& out, std::string& error) {
    json doc;
    engine::JsonFault fault;
    if (!engine::readJson(text, 8, doc, fault)) {
        error = fault.what() + " at " + fault.lineAndColumn(text);
        return false;
    }
    if (!doc.is_object() || !onlyKeys(doc, "", {"modes", "skies"}, error)) {
        if (error.empty()) error = "needs an object of \"modes\" and \"skies\"";
        return false;
    }
    // Everything is gathered in a local table, so a failure further down leaves `out` as the
    // caller had it.
    SkyTable table;
    if (!doc.contains("modes") || !doc["modes"].is_object() || doc["modes"].empty()) {
        error = "modes: needs an object of at least one mode";
        return false;
    }
    // nlohmann's default object keeps its keys sorted, so modes are stored in order of name, not
    // in the order the file lists them.
    for (auto it = doc["modes"].begin(); it != doc["modes"].end(); ++it) {
        ModeLook mode;
        if (!readMode(it.key(), it.value(), mode, error)) return false;
        // A mode is chosen by its root, so two modes sharing one would leave the choice ambiguous.
        for (const ModeLook& other : table.modes) {
            if (other.root == mode.root) {
                error = "modes." + mode.name + ".root: \"" + mode.root + "\" is " + other.name + "'s root too";
                return false;
            }
        }
        table.modes.push_back(std::move(mode));
    }
    if (!doc.contains("skies") || !doc["skies"].is_object()) {
        error = "skies: needs an object of sky materials";
        return false;
    }
    for (auto it = doc["skies"].begin(); it != doc["skies"].end(); ++it) {
        SkyLook sky;
        if (!readSky(it.key(), it.value(), sky, error)) return false;
        table.skies.emplace(it.key(), sky);
    }
    out = std::move(table);
    return true;
}

bool loadSkyTable(const std::string& path, SkyTable& out, std::string& error) {
    // Binary mode keeps the line endings as they are in the file, so the parser sees its exact
    // bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (!parseSkyTable(s.str(), out, error)) {
        // Puts the path before the parser's message, as in "<path>: modes.Green.root: needs the
        // name of...".
        error = path + ": " + error;
        return false;
    }
    return true;
}

// `dir` must have unit length: the shader normalises its ray, but here the vector is used as
// given, and a longer one would shift both the gradient and the angle to the sun.
Color skyColourAt(Color horizon, const SkyLook& sky, Vector3 sunDirection, Vector3 dir) {
    // Mirrors kSkyFragment in sky_dome.cpp.
    const float up = std::pow(std::clamp(dir.y, 0.0f, 1.0f), 0.6f);
    // The exponent of 0.6 brings the zenith colour in early: at dir.y = 0.5 the blend is already
    // about 0.66 of the way there.
    Color c(horizon.r + (sky.zenith.r - horizon.r) * up, horizon.g + (sky.zenith.g - horizon.g) * up,
            horizon.b + (sky.zenith.b - horizon.b) * up, 1);
    const Vector3 toSun = -sunDirection.normalized();
    const float cosAngle = Vector3::Dot(dir, toSun);
    // Half the width is the disc's radius, and the 0.4 below is 80% of that radius, matching the
    // `half * 0.8f` that SkyDome::draw sends to the shader.
    const float edge = std::cos(sky.sunDiscDegrees * 0.5f * 3.14159265f / 180.0f);
    const float inner = std::cos(sky.sunDiscDegrees * 0.4f * 3.14159265f / 180.0f);
    // For a very small disc the two cosines can round to the same float; the floor of 1e-6
    // prevents a division by zero.
    float disc = std::clamp((cosAngle - edge) / std::max(inner - edge, 1e-6f), 0.0f, 1.0f);
    disc = disc * disc * (3 - 2 * disc);
    // A soft halo round the disc, at most a quarter of the way to white. Ten degrees from the sun
    // it has dropped to about 0.09.
    const float glow = 0.25f * std::pow(std::max(cosAngle, 0.0f), 64.0f);
    // Disc and halo are not added: the stronger one sets how far the channel moves towards white.
    auto mix = [&](float a) { return std::min(1.0f, a + (1.0f - a) * std::max(disc, glow)); };
    return Color(mix(c.r), mix(c.g), mix(c.b), 1);
}

}  // namespace front
