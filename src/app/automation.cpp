#include "app/automation.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>

#include "adsdk/ads_report.h"
#include "app/object_paths.h"
#include "engine/prefs_store.h"
#include "engine/runtime.h"
#include "platform/kit.h"
#include "platform/reflect.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

using Json = nlohmann::json;

// A request that cannot be carried out; its message becomes the answer's "error".
struct RequestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& msg) { throw RequestError(msg); }

// Floats as their shortest decimal form, so 5.6f reads 5.6 and answers stay byte-stable.
Json num(float v) {
    if (!std::isfinite(v)) return Json(nullptr);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return Json(std::strtod(std::string(buf, res.ptr).c_str(), nullptr));
}

Json vec(Vector3 v) { return Json::array({num(v.x), num(v.y), num(v.z)}); }
Json col(Color c) { return Json::array({num(c.r), num(c.g), num(c.b), num(c.a)}); }

const Json& arg(const Json& r, const char* name) {
    auto it = r.find(name);
    if (it == r.end()) fail(r["op"].get<std::string>() + ": missing \"" + name + "\"");
    return *it;
}

std::string stringArg(const Json& r, const char* name) {
    const Json& v = arg(r, name);
    if (!v.is_string() || v.get<std::string>().empty()) {
        fail(r["op"].get<std::string>() + ": \"" + name + "\" must be a non-empty string");
    }
    return v.get<std::string>();
}

long intArg(const Json& r, const char* name, long lo, long hi, std::optional<long> fallback = std::nullopt) {
    if (fallback && !r.contains(name)) return *fallback;
    const Json& v = arg(r, name);
    if (!v.is_number_integer() || v.get<long>() < lo || v.get<long>() > hi) {
        fail(r["op"].get<std::string>() + ": \"" + name + "\" must be an integer from " + std::to_string(lo) + " to " +
             std::to_string(hi));
    }
    return v.get<long>();
}

float numberArg(const Json& r, const char* name) {
    const Json& v = arg(r, name);
    if (!v.is_number() || !std::isfinite(v.get<double>())) fail(r["op"].get<std::string>() + ": \"" + name + "\" must be a number");
    return v.get<float>();
}

// Long enough for any script, short enough that a typo cannot hang a run for hours.
constexpr long kMaxFrames = 10'000'000;

// The kit's parts are found in the scene, as the game's own code would find them.
Json opHurt(engine::World& world, const Json& r) {
    const float amount = numberArg(r, "amount");
    if (amount < 0) fail("hurt: \"amount\" must not be negative");
    PlayerHealth* health = nullptr;
    for (Transform* root : world.roots()) {
        if ((health = root->gameObject()->GetComponentInChildren<PlayerHealth>())) break;
    }
    if (!health) fail("hurt: no active player health in this scene");
    health->ApplyDamage(amount);
    return {{"hitPoints", num(health->hitPoints)}, {"dead", health->dead()}};
}

Json opKill(engine::World& world, const Json& r) {
    if (r.contains("path") == r.contains("tag")) fail("kill: give either \"path\" or \"tag\"");
    std::vector<GameObject*> targets;
    if (r.contains("path")) {
        std::string error;
        GameObject* go = resolveObjectPath(world, stringArg(r, "path"), &error);
        if (!go) fail("kill: " + error);
        if (!go->GetComponent<DamageReceiver>()) fail("kill: \"" + go->path() + "\" has no damage component");
        targets.push_back(go);
    } else {
        world.findWithTag(stringArg(r, "tag"), targets);
    }
    Json killed = Json::array(), bodies = Json::array();
    for (GameObject* go : targets) {
        auto* damage = go->GetComponent<DamageReceiver>();
        if (!damage) continue;
        const std::string path = go->path();
        if (GameObject* body = damage->Kill()) {
            killed.push_back(path);
            bodies.push_back(body->path());
        }
    }
    return {{"killed", killed}, {"bodies", bodies}};
}

}  // namespace

bool Automation::finished() const { return quit_ || rt_.quitRequested(); }

std::string Automation::handleLine(std::string_view line) {
    Json answer;
    Json request = Json::parse(line.begin(), line.end(), nullptr, false);
    if (request.is_discarded()) {
        answer = {{"ok", false}, {"error", "malformed line: not JSON"}};
    } else if (!request.is_object()) {
        answer = {{"ok", false}, {"error", "malformed line: expected a JSON object"}};
    } else if (!request.contains("op") || !request["op"].is_string()) {
        answer = {{"ok", false}, {"error", "malformed line: \"op\" must be a string"}};
    } else {
        try {
            answer = dispatch(request);
            answer["ok"] = true;
        } catch (const RequestError& e) {
            answer = {{"ok", false}, {"error", e.what()}};
        }
    }
    if (!request.is_discarded() && request.is_object() && request.contains("id")) answer["id"] = request["id"];
    // "ok" first, then the fields in name order: the same answer is always the same bytes.
    std::string out = "{\"ok\":" + std::string(answer["ok"].get<bool>() ? "true" : "false");
    for (auto& [k, v] : answer.items()) {
        if (k == "ok") continue;
        out += ",\"" + k + "\":" + v.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return out + "}";
}

Automation::Json Automation::dispatch(const Json& r) {
    const std::string op = r["op"].get<std::string>();
    if (op == "step") return opStep(r);
    if (op == "wait") return opWait(r);
    if (op == "tap") return opTap(r);
    if (op == "down") return opPointer(r, true);
    if (op == "up") return opPointer(r, false);
    if (op == "drag") return opDrag(r);
    if (op == "slider") return opSlider(r);
    if (op == "key") return opKey(r);
    if (op == "axis") return opAxis(r);
    if (op == "load") return opLoad(r);
    if (op == "scene") return opScene(r);
    if (op == "object") return opObject(r);
    if (op == "find") return opFind(r);
    if (op == "prefs") return opPrefs(r);
    if (op == "statics") return opStatics(r);
    if (op == "log") return opLog(r);
    if (op == "quit") return opQuit(r);
    if (op == "kill") return opKill(rt_.world, r);
    if (op == "hurt") return opHurt(rt_.world, r);
    if (op == "ads") return adsdk::adsReport(rt_.ads);
    if (op == "screenshot") fail("screenshot: not available in a headless run");
    fail("unknown op \"" + op + "\"");
}

void Automation::runFrames(long frames) {
    for (long i = 0; i < frames && !rt_.quitRequested(); ++i) rt_.runFrame();
}

Automation::Json Automation::opStep(const Json& r) {
    runFrames(intArg(r, "frames", 0, kMaxFrames, 1));
    return {{"frame", Time::frameCount()}};
}

Automation::Json Automation::opWait(const Json& r) {
    const float seconds = numberArg(r, "seconds");
    if (seconds < 0) fail("wait: \"seconds\" must not be negative");
    const double dt = rt_.config().frameSeconds;
    const double frames = std::ceil(seconds / dt - 1e-9);
    if (frames > kMaxFrames) fail("wait: too long");
    runFrames(static_cast<long>(frames));
    return {{"frame", Time::frameCount()}};
}

namespace {
GameObject* uiObject(engine::World& world, const Json& r, Vector2& center) {
    std::string error;
    GameObject* go = resolveObjectPath(world, stringArg(r, "path"), &error);
    if (!go) fail(r["op"].get<std::string>() + ": " + error);
    if (!go->activeInHierarchy()) fail(r["op"].get<std::string>() + ": \"" + go->path() + "\" is not active");
    auto* rect = go->GetComponent<RectTransform>();
    if (!rect) fail(r["op"].get<std::string>() + ": \"" + go->path() + "\" is not a UI object");
    center = rect->center();
    return go;
}
}  // namespace

Automation::Json Automation::opTap(const Json& r) {
    Vector2 c;
    uiObject(rt_.world, r, c);
    // Down and up in one frame at the object's centre; whatever lies on top there gets it,
    // as it would under a finger.
    rt_.ui.pointerDown(c);
    rt_.ui.pointerUp(c);
    runFrames(1);
    return {};
}

Automation::Json Automation::opPointer(const Json& r, bool down) {
    Vector2 c;
    uiObject(rt_.world, r, c);
    if (down) {
        rt_.ui.pointerDown(c);
    } else {
        rt_.ui.pointerUp(c);
    }
    runFrames(1);
    return {};
}

Automation::Json Automation::opDrag(const Json& r) {
    Vector2 c;
    uiObject(rt_.world, r, c);
    const float dx = numberArg(r, "dx");
    const float dy = numberArg(r, "dy");
    const long steps = intArg(r, "steps", 1, 10000, 1);
    rt_.ui.pointerDown(c);
    runFrames(1);
    for (long i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        rt_.ui.pointerMove(c + Vector2(dx * f, dy * f));
        runFrames(1);
    }
    rt_.ui.pointerUp(c + Vector2(dx, dy));
    runFrames(1);
    return {};
}

Automation::Json Automation::opSlider(const Json& r) {
    std::string error;
    GameObject* go = resolveObjectPath(rt_.world, stringArg(r, "path"), &error);
    if (!go) fail("slider: " + error);
    auto* slider = go->GetComponent<Slider>();
    if (!slider) fail("slider: \"" + go->path() + "\" has no slider");
    if (!go->activeInHierarchy() || !slider->interactable) fail("slider: \"" + go->path() + "\" cannot be moved now");
    slider->setValue(numberArg(r, "value"));
    runFrames(1);
    return {{"value", num(slider->value())}};
}

Automation::Json Automation::opKey(const Json& r) {
    const std::string name = stringArg(r, "key");
    KeyCode key;
    if (!engine::InputState::keyFromName(name, key)) fail("key: unknown key \"" + name + "\"");
    const long frames = intArg(r, "frames", 1, kMaxFrames, 1);
    rt_.input.setKey(key, true);
    runFrames(frames);
    rt_.input.setKey(key, false);
    return {};
}

Automation::Json Automation::opAxis(const Json& r) {
    const std::string name = stringArg(r, "name");
    if (name != "Horizontal" && name != "Vertical") fail("axis: unknown axis \"" + name + "\"");
    const float value = numberArg(r, "value");
    if (value < -1 || value > 1) fail("axis: \"value\" must be from -1 to 1");
    const long frames = intArg(r, "frames", 1, kMaxFrames, 1);
    rt_.input.setAxis(name, value);
    runFrames(frames);
    rt_.input.setAxis(name, 0);
    return {};
}

Automation::Json Automation::opLoad(const Json& r) {
    const std::string name = stringArg(r, "scene");
    if (rt_.scenes.buildIndexOf(name) < 0) fail("load: unknown scene \"" + name + "\"");
    rt_.scenes.request(name);
    // The load happens at the end of this frame, as when the game asks for it.
    runFrames(1);
    if (rt_.scenes.activeName() != name) fail("load: scene \"" + name + "\" was not loaded (see log)");
    return opScene(r);
}

Automation::Json Automation::opScene(const Json&) {
    const Material* sky = rt_.scenes.sky();
    return {{"scene", rt_.scenes.activeName()},
            {"index", rt_.scenes.activeIndex()},
            {"sky", sky ? Json(sky->name) : Json(nullptr)}};
}

Automation::Json Automation::opObject(const Json& r) {
    std::string error;
    GameObject* go = resolveObjectPath(rt_.world, stringArg(r, "path"), &error);
    if (!go) fail("object: " + error);
    Transform& t = go->transform();
    Json out = {{"path", go->path()},
                {"activeSelf", go->activeSelf()},
                {"activeInHierarchy", go->activeInHierarchy()},
                {"position", vec(t.position())},
                {"rotation", vec(t.eulerAngles())},
                {"scale", vec(t.localScale())}};
    if (auto* text = go->GetComponent<Text>()) {
        out["text"] = text->text;
        out["color"] = col(text->color);
    }
    if (auto* image = go->GetComponent<Image>()) {
        out["fill"] = num(image->fillAmount());
        out["color"] = col(image->color);
    }
    if (auto* slider = go->GetComponent<Slider>()) out["value"] = num(slider->value());
    return out;
}

Automation::Json Automation::opFind(const Json& r) {
    const std::string tag = stringArg(r, "tag");
    std::vector<GameObject*> found;
    rt_.world.findWithTag(tag, found);
    Json paths = Json::array();
    for (GameObject* go : found) paths.push_back(go->path());
    return {{"paths", paths}};
}

Automation::Json Automation::opPrefs(const Json& r) {
    engine::PrefsStore& store = engine::prefs();
    if (r.contains("set")) {
        const Json& set = r["set"];
        if (!set.is_object()) fail("prefs: \"set\" must be {\"int\":{...},\"float\":{...}}");
        // Check everything before writing anything.
        for (auto& [kind, values] : set.items()) {
            if (kind != "int" && kind != "float") fail("prefs: unknown kind \"" + kind + "\" (int or float)");
            if (!values.is_object()) fail("prefs: \"" + kind + "\" must be an object of name: value");
            for (auto& [key, v] : values.items()) {
                const bool ok = kind == "int" ? v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                                                    v.get<int64_t>() <= INT32_MAX
                                              : v.is_number();
                if (!ok || key.empty()) fail("prefs: " + kind + " \"" + key + "\" has a bad value");
            }
        }
        for (auto& [kind, values] : set.items()) {
            for (auto& [key, v] : values.items()) {
                if (kind == "int") {
                    store.setInt(key, v.get<int32_t>());
                } else {
                    store.setFloat(key, v.get<float>());
                }
            }
        }
    }
    Json ints = Json::object(), floats = Json::object();
    for (const auto& [k, v] : store.ints()) ints[k] = v;
    for (const auto& [k, v] : store.floats()) floats[k] = num(v);
    return {{"int", ints}, {"float", floats}};
}

Automation::Json Automation::opStatics(const Json& r) {
    const TypeRegistry& reg = TypeRegistry::instance();
    if (r.contains("set")) {
        const Json& set = r["set"];
        if (!set.is_object()) fail("statics: \"set\" must be an object of \"Class.field\": value");
        for (auto& [key, v] : set.items()) {
            if (key == "timeScale") {
                if (!v.is_number() || v.get<double>() < 0) fail("statics: \"timeScale\" must be a number of at least 0");
                continue;
            }
            const StaticField* f = reg.findStatic(key);
            if (!f) fail("statics: unknown field \"" + key + "\"");
            const bool ok = f->kind == FieldKind::Bool  ? v.is_boolean()
                            : f->kind == FieldKind::Int ? v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                                                              v.get<int64_t>() <= INT32_MAX
                                                        : v.is_number();
            if (!ok) fail("statics: \"" + key + "\" must be " + (f->kind == FieldKind::Bool ? "a boolean" : f->kind == FieldKind::Int ? "an integer" : "a number"));
        }
        for (auto& [key, v] : set.items()) {
            if (key == "timeScale") {
                Time::setTimeScale(v.get<float>());
                continue;
            }
            const StaticField* f = reg.findStatic(key);
            switch (f->kind) {
                case FieldKind::Bool: *static_cast<bool*>(f->address) = v.get<bool>(); break;
                case FieldKind::Int: *static_cast<int32_t*>(f->address) = v.get<int32_t>(); break;
                default: *static_cast<float*>(f->address) = v.get<float>(); break;
            }
        }
    }
    Json out = Json::object();
    for (const StaticField& f : reg.statics()) {
        switch (f.kind) {
            case FieldKind::Bool: out[f.key] = *static_cast<bool*>(f.address); break;
            case FieldKind::Int: out[f.key] = *static_cast<int32_t*>(f.address); break;
            default: out[f.key] = num(*static_cast<float*>(f.address)); break;
        }
    }
    out["timeScale"] = num(Time::timeScale());
    return out;
}

Automation::Json Automation::opLog(const Json&) {
    Json lines = Json::array();
    for (const auto& l : rt_.log.take()) lines.push_back({{"level", engine::logLevelName(l.level)}, {"text", l.text}});
    return {{"lines", lines}};
}

Automation::Json Automation::opQuit(const Json&) {
    quit_ = true;
    return {};
}
