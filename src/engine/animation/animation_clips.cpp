/*
 * Turns JSON text into the clips and controllers of an AnimationLibrary, and samples and looks up
 * what was loaded. Text first goes through stage, which parses and checks it into a Staged holder,
 * then through commit, which compares the holder with the library's two maps, ties controller
 * states to clips and moves everything in. A failure returns false with a message, and the holder
 * is dropped. Component types must be registered before loading, because a curve on a component
 * field is resolved while it is parsed.
 */
#include "engine/animation/animation_clips.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/content_file.h"
#include "platform/reflect.h"

using json = nlohmann::json;

// Holds the first value before the first key and the last value after the last one; an empty curve
// gives 0. Angles are blended as plain numbers too: halfway from 350 to 10 is 180.
float AnimationCurve::sample(float t) const {
    if (times.empty()) return 0;
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    // The returns above keep hi between 1 and the last index. With times 0, 0.5 and 1 and t = 0.5,
    // the first later key is hi = 2, so lo = 1 and u = 0, which gives the middle key's own value.
    // span is above 0 because parseCurve refuses times that do not rise.
    const auto hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const std::size_t lo = hi - 1;
    const float span = times[hi] - times[lo];
    const float u = (t - times[lo]) / span;
    if (!smooth) return values[lo] + (values[hi] - values[lo]) * u;
    // Cubic Hermite between the two keys.
    const float u2 = u * u, u3 = u2 * u;
    // Tangents are slopes per second, so each is multiplied by span to match u, which runs from 0
    // to 1. With both tangents 0 and values 0 and 10, u = 0.25 gives 1.5625, where a straight line
    // gives 2.5. parseCurve fills tangents for smooth curves only, so this must stay behind the
    // check above.
    return (2 * u3 - 3 * u2 + 1) * values[lo] + (u3 - 2 * u2 + u) * span * tangents[lo] +
           (-2 * u3 + 3 * u2) * values[hi] + (u3 - u2) * span * tangents[hi];
}

int AnimatorController::state(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::parameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

namespace engine {

namespace {

// What one or more files hold before it is checked against each other and committed.
struct Staged {
    // clipNames runs parallel to ctrl->states, with an entry even for a state without a clip. The
    // names wait here because a clip may come from a file read later; commit turns them into
    // pointers.
    struct Controller {
        std::string file;
        std::unique_ptr<AnimatorController> ctrl;
        std::vector<std::string> clipNames;  // per state, "" for none
    };
    std::vector<std::pair<std::string, std::unique_ptr<AnimationClip>>> clips;  // file, clip
    std::vector<Controller> controllers;
};

bool fail(std::string* error, const std::string& msg) {
    if (error) *error = msg;
    return false;
}

// The counterpart of fail for parseCurve, which does not know its own place in the file: parseClip
// puts the file, clip and curve number in front of the reason.
bool no(std::string& why, std::string msg) {
    why = std::move(msg);
    return false;
}

// Each get follows a type check, since get throws on a wrong type, and the object test comes first
// because value throws on anything but an object. On false the curve may be half filled; parseClip
// then discards it.
bool parseCurve(const json& c, AnimationCurve& curve, float length, std::string& why) {
    if (!c.is_object()) return no(why, "must be an object");
    if (c.contains("path")) {
        if (!c["path"].is_string()) return no(why, "\"path\" must be a string");
        curve.path = c["path"].get<std::string>();
    }
    // Either key alone selects this branch, and then both are required; a property given beside
    // them is not read.
    if (c.contains("component") || c.contains("field")) {
        if (!c.value("component", json()).is_string() || !c.value("field", json()).is_string())
            return no(why, "\"component\" and \"field\" must both name one");
        const std::string type = c["component"].get<std::string>(), field = c["field"].get<std::string>();
        curve.component = TypeRegistry::instance().find(type);
        if (!curve.component) return no(why, "field \"" + type + "." + field + "\": unknown component type");
        curve.field = curve.component->field(field);
        if (!curve.field) return no(why, "field \"" + type + "." + field + "\" does not exist");
        if (curve.field->kind != FieldKind::Float)
            return no(why, "field \"" + type + "." + field + "\" is not a float (it holds " +
                               fieldKindName(curve.field->kind) + ")");
        curve.target = AnimationCurve::Target::Float;
    } else {
        const json& p = c.value("property", json());
        static const std::pair<const char*, AnimationCurve::Target> kProps[] = {
            {"localPosition.", AnimationCurve::Target::LocalPosition},
            {"localEulerAngles.", AnimationCurve::Target::LocalEuler},
        };
        bool known = false;
        if (p.is_string()) {
            const std::string s = p.get<std::string>();
            for (const auto& [prefix, target] : kProps) {
                const std::string pre = prefix;
                // The length test comes first, so back() is read on a string that is not empty and
                // exactly one letter follows the prefix. "localPosition.y" has 14 + 1 characters
                // and gives axis 'y' - 'x' = 1; "localPosition.xy" is refused.
                if (s.size() == pre.size() + 1 && s.compare(0, pre.size(), pre) == 0 && s.back() >= 'x' &&
                    s.back() <= 'z') {
                    curve.target = target;
                    curve.axis = s.back() - 'x';
                    known = true;
                }
            }
        }
        if (!known)
            return no(why, "field \"property\" must be localPosition.x|y|z or localEulerAngles.x|y|z, or the curve "
                          "must name a component and field");
    }
    const json& keys = c.value("keys", json());
    if (!keys.is_array() || keys.empty()) return no(why, "field \"keys\" must be a list of [time, value]");
    for (const json& k : keys) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
            return no(why, "field \"keys\": each key must be [time, value]");
        const float t = k[0].get<float>();
        if (t < 0 || t > length) return no(why, "field \"keys\": time " + k[0].dump() + " is outside the clip");
        // sample relies on strictly rising times: its binary search needs the order, and an equal
        // pair would make span 0. A jump in value therefore needs two close but different times.
        if (!curve.times.empty() && t <= curve.times.back())
            return no(why, "field \"keys\": times must rise");
        curve.times.push_back(t);
        curve.values.push_back(k[1].get<float>());
    }
    if (c.contains("smooth")) {
        if (!c["smooth"].is_boolean()) return no(why, "field \"smooth\" must be true or false");
        curve.smooth = c["smooth"].get<bool>();
    }
    if (curve.smooth) {
        // Catmull-Rom-like slopes from the neighbours; flat at the ends.
        const std::size_t n = curve.times.size();
        // Keys [0, 0], [1, 4] and [3, 3] give the slopes 0, 1 and 0, the middle one being (3 - 0)
        // / (3 - 0). With one or two keys the loop does not run and all slopes stay flat, so a
        // smooth curve of two keys eases in and out.
        curve.tangents.assign(n, 0);
        for (std::size_t i = 1; i + 1 < n; ++i)
            curve.tangents[i] =
                (curve.values[i + 1] - curve.values[i - 1]) / (curve.times[i + 1] - curve.times[i - 1]);
    }
    return true;
}

bool parseClip(const std::string& where, const json& j, AnimationClip& clip, std::string* error) {
    if (!j.is_object()) return fail(error, where + ": must be an object");
    const json& len = j.value("length", json());
    // A missing length arrives as null and is reported like a wrong one. It is compared as a
    // float, so a number that rounds to 0 is refused as well. It has to be read before the curves,
    // whose key times are checked against it.
    if (!len.is_number() || !(len.get<float>() > 0)) return fail(error, where + ": field \"length\" must be seconds above 0");
    clip.length = len.get<float>();
    if (j.contains("wrap")) {
        const json& w = j["wrap"];
        if (w == "once") {
            clip.wrap = WrapMode::Once;
        } else if (w == "loop") {
            clip.wrap = WrapMode::Loop;
        } else {
            return fail(error, where + ": field \"wrap\" must be \"once\" or \"loop\"");
        }
    }
    const json& curves = j.value("curves", json::array());
    if (!curves.is_array()) return fail(error, where + ": field \"curves\" must be a list");
    for (std::size_t i = 0; i < curves.size(); ++i) {
        AnimationCurve curve;
        std::string why;
        if (!parseCurve(curves[i], curve, clip.length, why))
            return fail(error, where + ": curve " + std::to_string(i) + ": " + why);
        clip.curves.push_back(std::move(curve));
    }
    return true;
}

// Parameters and states are read before the default and the transitions, which refer to them by
// name and are turned into indices on the spot. out.ctrl must already point to a controller.
bool parseController(const std::string& where, const json& j, Staged::Controller& out, std::string* error) {
    if (!j.is_object()) return fail(error, where + ": must be an object");
    AnimatorController& c = *out.ctrl;
    const json& params = j.value("parameters", json::object());
    if (!params.is_object()) return fail(error, where + ": field \"parameters\" must map names to true or false");
    for (const auto& [name, v] : params.items()) {
        if (!v.is_boolean()) return fail(error, where + ": parameter \"" + name + "\" must be true or false");
        c.parameters.push_back({name, v.get<bool>()});
    }
    const json& states = j.value("states", json());
    if (!states.is_object() || states.empty()) return fail(error, where + ": field \"states\" must name at least one state");
    // nlohmann::json keeps object keys sorted, so state indices follow the sorted names, not the
    // order in the file.
    for (const auto& [name, s] : states.items()) {
        const std::string at = where + ": state \"" + name + "\"";
        if (!s.is_object()) return fail(error, at + ": must be an object");
        AnimatorController::State st;
        st.name = name;
        std::string clipName;
        if (s.contains("clip")) {
            if (!s["clip"].is_string()) return fail(error, at + ": field \"clip\" must be a clip name");
            clipName = s["clip"].get<std::string>();
        }
        if (s.contains("speed")) {
            if (!s["speed"].is_number()) return fail(error, at + ": field \"speed\" must be a number");
            st.speed = s["speed"].get<float>();
        }
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean()) return fail(error, at + ": field \"loop\" must be true or false");
            st.loop = s["loop"].get<bool>();
        }
        c.states.push_back(std::move(st));
        out.clipNames.push_back(std::move(clipName));
    }
    const json& def = j.value("default", json());
    c.defaultState = def.is_string() ? c.state(def.get<std::string>()) : -1;
    if (c.defaultState < 0) return fail(error, where + ": field \"default\" must name one of its states");
    const json& transitions = j.value("transitions", json::array());
    if (!transitions.is_array()) return fail(error, where + ": field \"transitions\" must be a list");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const json& t = transitions[i];
        const std::string at = where + ": transition " + std::to_string(i);
        if (!t.is_object()) return fail(error, at + ": must be an object");
        AnimatorController::Transition tr;
        const json& from = t.value("from", json());
        const json& to = t.value("to", json());
        // The name is checked before it becomes an index: state returns -1 for an unknown name,
        // and -1 in tr.from stands for "any", so an unchecked typo would turn into a transition
        // from any state.
        if (!from.is_string() || (from != "any" && c.state(from.get<std::string>()) < 0))
            return fail(error, at + ": field \"from\" must name a state or \"any\"");
        tr.from = from == "any" ? -1 : c.state(from.get<std::string>());
        tr.to = to.is_string() ? c.state(to.get<std::string>()) : -1;
        if (tr.to < 0) return fail(error, at + ": field \"to\" must name a state");
        const json& conds = t.value("conditions", json::object());
        if (!conds.is_object()) return fail(error, at + ": field \"conditions\" must map parameters to true or false");
        for (const auto& [name, v] : conds.items()) {
            const int p = c.parameter(name);
            if (p < 0) return fail(error, at + ": condition on \"" + name + "\", which is not a parameter");
            if (!v.is_boolean()) return fail(error, at + ": condition \"" + name + "\" must be true or false");
            tr.conditions.push_back({p, v.get<bool>()});
        }
        if (t.contains("duration")) {
            if (!t["duration"].is_number() || t["duration"].get<float>() < 0)
                return fail(error, at + ": field \"duration\" must be seconds, 0 or more");
            tr.duration = t["duration"].get<float>();
        }
        c.transitions.push_back(std::move(tr));
    }
    return true;
}

bool stage(const std::string& file, const std::string& text, Staged& staged, std::string* error) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line reports.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail(error, file + ": not a JSON object");
    for (const auto& [key, v] : j.items()) {
        if (key != "clips" && key != "controllers") return fail(error, file + ": unknown field \"" + key + "\"");
        if (!v.is_object()) return fail(error, file + ": \"" + key + "\" must map names to definitions");
    }
    const json clips = j.value("clips", json::object());
    for (const auto& [name, c] : clips.items()) {
        auto clip = std::make_unique<AnimationClip>();
        clip->name = name;
        if (!parseClip(file + ": clip \"" + name + "\"", c, *clip, error)) return false;
        staged.clips.emplace_back(file, std::move(clip));
    }
    const json controllers = j.value("controllers", json::object());
    for (const auto& [name, c] : controllers.items()) {
        Staged::Controller ctrl{file, std::make_unique<AnimatorController>(), {}};
        ctrl.ctrl->name = name;
        if (!parseController(file + ": controller \"" + name + "\"", c, ctrl, error)) return false;
        staged.controllers.push_back(std::move(ctrl));
    }
    return true;
}

}  // namespace

// Everything staged is checked against what is already loaded and against itself before
// anything is kept, so a failure leaves the library as it was.
static bool commit(Staged& staged,
                   std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>>& clips,
                   std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>>& controllers,
                   std::string* error) {
    // Loaded and staged clips share one lookup, so a controller can use either. The raw pointers
    // stay valid after the moves below, as moving a unique_ptr leaves the clip itself where it is.
    std::map<std::string, const AnimationClip*, std::less<>> names;
    for (const auto& [name, c] : clips) names[name] = c.get();
    for (const auto& [file, c] : staged.clips) {
        if (!names.emplace(c->name, c.get()).second)
            return fail(error, file + ": clip \"" + c->name + "\" is defined twice");
    }
    std::map<std::string, bool, std::less<>> ctrlNames;
    for (const auto& [name, c] : controllers) ctrlNames[name] = true;
    for (auto& sc : staged.controllers) {
        if (!ctrlNames.emplace(sc.ctrl->name, true).second)
            return fail(error, sc.file + ": controller \"" + sc.ctrl->name + "\" is defined twice");
        for (std::size_t i = 0; i < sc.clipNames.size(); ++i) {
            if (sc.clipNames[i].empty()) continue;
            auto it = names.find(sc.clipNames[i]);
            if (it == names.end())
                return fail(error, sc.file + ": controller \"" + sc.ctrl->name + "\": state \"" +
                                       sc.ctrl->states[i].name + "\": field \"clip\": unknown clip \"" +
                                       sc.clipNames[i] + "\"");
            sc.ctrl->states[i].clip = it->second;
        }
    }
    // std::move is only a cast here, so c->name is still read before the pointer leaves c.
    // Duplicates were refused above, so no loaded clip is replaced and pointers already handed
    // out, such as the one an AnimationState keeps, stay valid.
    for (auto& [file, c] : staged.clips) clips[c->name] = std::move(c);
    for (auto& sc : staged.controllers) controllers[sc.ctrl->name] = std::move(sc.ctrl);
    return true;
}

bool AnimationLibrary::loadDir(const std::string& dir, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return true;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() == ".json") files.push_back(e.path());
    }
    // When the folder cannot be opened the iterator starts at its end and the loop does not run;
    // ec tells this apart from an empty folder.
    if (ec) return fail(error, dir + ": cannot be listed");
    // Directory order is unspecified; sorting makes the first reported error, and the file named
    // for a duplicate, the same on each run.
    std::sort(files.begin(), files.end());
    Staged staged;
    for (const auto& f : files) {
        std::string text, why;
        if (!readContentFile(f.string(), text, &why)) return fail(error, f.string() + ": " + why);
        if (!stage(f.string(), text, staged, error)) return false;
    }
    // One commit for all files lets a controller name a clip from a file sorted after its own.
    return commit(staged, clips_, controllers_, error);
}

bool AnimationLibrary::addText(const std::string& file, const std::string& text, std::string* error) {
    Staged staged;
    // A failed stage skips commit. Clip names resolve against this text and the clips already
    // loaded.
    return stage(file, text, staged, error) && commit(staged, clips_, controllers_, error);
}

const AnimationClip* AnimationLibrary::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

const AnimatorController* AnimationLibrary::controller(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second.get();
}

}  // namespace engine
