/*
 * Turns the text of an ads settings file into an AdsConfig, or into a message that names the file
 * and the first fault found. The file is read as text, parsed into JSON, and walked section by
 * section with one shared Checker, which tests the key set of an object before its values are
 * fetched. Values gather in a local config that replaces the caller's as the last step, so a
 * failed call leaves the caller's settings as they were.
 */
#include "adsdk/ads_config.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/content_file.h"
#include "engine/scene/json_reader.h"

namespace adsdk {

namespace {

using Json = nlohmann::json;

// An hour is far beyond any real ad; a bigger number is a typo, not a setting.
constexpr double kMaxSeconds = 3600;

// Walks the file and stops at the first fault, keeping its message.
class Checker {
public:
    // Keeps a reference and a bare pointer, no copies, so the file name and the error string must
    // outlive the checker. `error` may be null.
    Checker(const std::string& file, std::string* error) : file_(file), error_(error) {}

    // Returns false so that a caller can report and leave in one statement. A missing banner
    // latency reads: file, then "mobileAds.banner.latency" is missing.
    bool fail(const std::string& key, const std::string& what) {
        if (error_) *error_ = file_ + ": \"" + key + "\" " + what;
        return false;
    }

    // `obj` at `path` must be an object with exactly these keys.
    bool object(const Json& obj, const std::string& path, std::initializer_list<const char*> keys) {
        if (!obj.is_object()) return fail(path, "must be an object");
        // Missing keys are looked for before unknown ones, so a misspelt "latncy" is reported as
        // "latency" missing.
        for (const char* k : keys) {
            if (!obj.contains(k)) return fail(join(path, k), "is missing");
        }
        for (auto& [k, v] : obj.items()) {
            bool known = false;
            for (const char* allowed : keys) known = known || k == allowed;
            if (!known) return fail(join(path, k), "is not a known key");
        }
        return true;
    }

    // Both limits are allowed values, and `out` is written only on success. The key must have been
    // checked by object() before, since at() throws when it is absent.
    bool number(const Json& obj, const std::string& path, const char* key, double lo, double hi, double& out) {
        const Json& v = obj.at(key);
        // The type test comes first because get<double>() throws on a string; `true` is no number
        // here, so it does not pass as 1.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
            std::ostringstream range;
            range << "must be a number from " << lo << " to " << hi;
            return fail(join(path, key), range.str());
        }
        out = v.get<double>();
        return true;
    }

    bool seconds(const Json& obj, const std::string& path, const char* key, double& out) {
        return number(obj, path, key, 0, kMaxSeconds, out);
    }
    bool rate(const Json& obj, const std::string& path, const char* key, double& out) {
        return number(obj, path, key, 0, 1, out);
    }

    // Numbers are refused: 0 and 1 do not stand for false and true.
    bool boolean(const Json& obj, const std::string& path, const char* key, bool& out) {
        const Json& v = obj.at(key);
        if (!v.is_boolean()) return fail(join(path, key), "must be true or false");
        out = v.get<bool>();
        return true;
    }

    bool text(const Json& obj, const std::string& path, const char* key, std::string& out) {
        const Json& v = obj.at(key);
        if (!v.is_string() || v.get<std::string>().empty()) return fail(join(path, key), "must be a non-empty string");
        out = v.get<std::string>();
        return true;
    }

    // The && stops at the first fault, so a later check cannot overwrite its message.
    bool load(const Json& obj, const std::string& path, LoadRule& out) {
        return seconds(obj, path, "latency", out.latency) && rate(obj, path, "fillRate", out.fillRate);
    }
    // The rule goes to load() as its LoadRule base, which fills the two inherited fields; the
    // duration is added here.
    bool fullScreen(const Json& obj, const std::string& path, FullScreenRule& out) {
        return load(obj, path, out) && seconds(obj, path, "duration", out.duration);
    }

    // At the top level the path is empty and the key stands alone: "seed", not ".seed".
    static std::string join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

private:
    const std::string& file_;
    std::string* error_;
};

// Each object() call has to come before the [] reads of that object: on a const JSON value, []
// with a missing key is undefined behaviour.
bool readMobileAds(Checker& c, const Json& j, AdsConfig& out) {
    const std::string p = "mobileAds";
    if (!c.object(j, p, {"banner", "interstitial", "rewarded"})) return false;

    const Json& banner = j["banner"];
    if (!c.object(banner, p + ".banner", {"latency", "fillRate"}) || !c.load(banner, p + ".banner", out.banner)) {
        return false;
    }
    const Json& inter = j["interstitial"];
    if (!c.object(inter, p + ".interstitial", {"latency", "fillRate", "duration"}) ||
        !c.fullScreen(inter, p + ".interstitial", out.interstitial)) {
        return false;
    }
    const std::string rp = p + ".rewarded";
    const Json& rew = j["rewarded"];
    // Here "reward" is only known to be present; its type and its own keys are checked further
    // down.
    if (!c.object(rew, rp, {"latency", "fillRate", "duration", "leaveRate", "reward"}) ||
        !c.fullScreen(rew, rp, out.rewarded) || !c.rate(rew, rp, "leaveRate", out.rewarded.leaveRate)) {
        return false;
    }
    const Json& reward = rew["reward"];
    return c.object(reward, rp + ".reward", {"amount", "type"}) &&
           c.number(reward, rp + ".reward", "amount", 0, 1e9, out.rewarded.rewardAmount) &&
           c.text(reward, rp + ".reward", "type", out.rewarded.rewardType);
}

bool readVideoAds(Checker& c, const Json& j, AdsConfig& out) {
    const std::string p = "videoAds";
    if (!c.object(j, p, {"supported", "placements"}) || !c.boolean(j, p, "supported", out.videoSupported)) return false;
    const Json& placements = j["placements"];
    // The ids are free names, so object() with its fixed key list does not fit. An empty object
    // passes and gives no placements.
    if (!placements.is_object()) return c.fail(p + ".placements", "must be an object of placement id: rules");
    out.placements.clear();
    for (auto& [id, rule] : placements.items()) {
        const std::string pp = p + ".placements." + id;
        if (id.empty()) return c.fail(pp, "needs a placement id");
        // A fresh rule for each id, stored once all five fields have been read, so nothing carries
        // over from the placement before.
        PlacementRule r;
        if (!c.object(rule, pp, {"showable", "latency", "fillRate", "duration", "skipRate"}) ||
            !c.boolean(rule, pp, "showable", r.showable) || !c.seconds(rule, pp, "latency", r.latency) ||
            !c.rate(rule, pp, "fillRate", r.fillRate) || !c.seconds(rule, pp, "duration", r.duration) ||
            !c.rate(rule, pp, "skipRate", r.skipRate)) {
            return false;
        }
        out.placements[id] = r;
    }
    return true;
}

}  // namespace

namespace {
// The file is a handful of flat sections.
constexpr std::size_t kMaxDepth = 16;

bool readConfig(const std::string& file, const Json& j, AdsConfig& out, std::string* error) {
    Checker c(file, error);
    if (!j.is_object()) {
        // Written by hand because the checker would quote an empty key for the top level.
        if (error) *error = file + ": must be a JSON object";
        return false;
    }
    if (!c.object(j, "", {"seed", "mobileAds", "videoAds", "testIds"})) return false;

    AdsConfig cfg;
    const Json& seed = j["seed"];
    // An unsigned number of 2^63 or more turns negative as int64_t and falls to the < 0 test. 7.0
    // is stored as a float and is refused as well.
    if (!seed.is_number_integer() || seed.get<int64_t>() < 0 || seed.get<int64_t>() > int64_t{UINT32_MAX}) {
        return c.fail("seed", "must be an integer from 0 to 4294967295");
    }
    cfg.seed = static_cast<uint32_t>(seed.get<int64_t>());
    if (!readMobileAds(c, j["mobileAds"], cfg) || !readVideoAds(c, j["videoAds"], cfg)) return false;

    const Json& ids = j["testIds"];
    if (!ids.is_object()) return c.fail("testIds", "must be an object of name: id");
    for (auto& [name, v] : ids.items()) {
        if (!v.is_string() || v.get<std::string>().empty()) return c.fail("testIds." + name, "must be a non-empty string");
        cfg.testIds[name] = v.get<std::string>();
    }
    // The one write to the caller's config, reached after the last check has passed.
    out = std::move(cfg);
    return true;
}
}  // namespace

namespace {
bool parseConfig(const std::string& file, const std::string& text, AdsConfig& out, std::string* error);
}  // namespace

// Wraps the parser so that the one-line rule covers the messages of all its failure paths in one
// place.
bool parseAdsConfig(const std::string& file, const std::string& text, AdsConfig& out, std::string* error) {
    if (parseConfig(file, text, out, error)) return true;
    // Keys quoted from the file may hold line breaks; the message stays one line.
    if (error) *error = engine::oneLine(*error);
    return false;
}

namespace {
bool parseConfig(const std::string& file, const std::string& text, AdsConfig& out, std::string* error) {
    Json j;
    engine::JsonFault fault;
    if (!engine::readJson(text, kMaxDepth, j, fault)) {
        // Without an error string there is no one to tell, so the position is not worked out.
        if (!error) return false;
        const std::string at = " at " + fault.lineAndColumn(text);
        switch (fault.kind) {
            case engine::JsonFault::Kind::Syntax: *error = file + ": not valid JSON: " + fault.detail; break;
            case engine::JsonFault::Kind::NumberRange:
                *error = file + ": \"" + fault.keyPath() + "\" number out of range" + at;
                break;
            case engine::JsonFault::Kind::TooDeep:
                *error = file + ": nested deeper than " + std::to_string(kMaxDepth) + " levels" + at;
                break;
            case engine::JsonFault::Kind::NulByte: *error = file + ": NUL byte" + at; break;
        }
        return false;
    }
    try {
        // Only JSON exceptions are caught here; others, such as a failed allocation, pass on to
        // the caller.
        return readConfig(file, j, out, error);
    } catch (const Json::exception& e) {
        // Every value is checked before it is read; this keeps a missed check from ending the game.
        if (error) *error = file + ": unexpected value: " + e.what();
        return false;
    }
}
}  // namespace

bool loadAdsConfig(const std::string& path, AdsConfig& out, std::string* error) {
    std::string text, why;
    // The reason goes into a local string first, so the path can be put before it and a null
    // `error` needs no care here.
    if (!engine::readContentFile(path, text, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return parseAdsConfig(path, text, out, error);
}

}  // namespace adsdk
