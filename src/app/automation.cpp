/*
 * Answers a line of JSON with a line of JSON, to drive and inspect the running game. A line is
 * parsed, matched by its op to a table row that lists the allowed arguments, and handed to that
 * row's method. Argument helpers throw on bad input, and one place turns this into an error
 * answer. Some ops run frames themselves while others just leave input for a later step, so the
 * order of requests decides what the game sees. Window features come through optional callbacks;
 * without them an op falls back to the runtime or fails.
 */
#include "app/automation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>

#include "actors/ai.h"
#include "adsdk/ads_report.h"
#include "app/autoplay_bot.h"
#include "app/device_pause.h"
#include "app/input_actions.h"
#include "app/object_paths.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/json_reader.h"
#include "front/canvas_map.h"
#include "kit/control_input.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_controls.h"
#include "platform/kit_player.h"
#include "platform/kit_weapons.h"
#include "platform/key_bindings.h"
#include "platform/audio.h"
#include "platform/options.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

using Json = nlohmann::json;

// A request that cannot be carried out; its message becomes the answer's "error".
struct RequestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Does not return, so the code after a failed test may use the checked value without an else
// branch.
[[noreturn]] void fail(const std::string& msg) { throw RequestError(msg); }

// Floats as their shortest decimal form, so 5.6f reads 5.6 and answers stay byte-stable.
Json num(float v) {
    // JSON has no NaN or infinity, so such a value is answered as null.
    if (!std::isfinite(v)) return Json(nullptr);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // Going through text matters: 5.6f cast straight to double would print as 5.599999904632568.
    // to_chars adds no terminating zero, hence the string cut at res.ptr.
    return Json(std::strtod(std::string(buf, res.ptr).c_str(), nullptr));
}

// What --screen takes.
constexpr long kMinScreenSide = 1, kMaxScreenSide = 16384;

Json vec(Vector3 v) { return Json::array({num(v.x), num(v.y), num(v.z)}); }
Json pixelRect(const front::PixelRect& r) { return Json::array({r.x, r.y, r.width, r.height}); }

// The window size is passed in because a real window need not have the size in the runtime's
// config.
front::CanvasMap canvasMap(const engine::Runtime& rt, std::pair<int, int> window) {
    return front::CanvasMap::of(rt.canvas().width, rt.canvas().height, window.first, window.second);
}
Json col(Color c) { return Json::array({num(c.r), num(c.g), num(c.b), num(c.a)}); }

// The reference points into the request, so it is valid as long as `r` is. Reading "op" for the
// message is fine since handleLine() has checked that it is a string.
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

// The JSON integer as a 64-bit signed value, if it is one (a huge unsigned one is not).
std::optional<int64_t> integerOf(const Json& v) {
    // The unsigned test must come first: is_number_integer() is true for unsigned values too, and
    // 2^64-1 read as int64_t would become -1.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    // A number written with a fraction, even 2.0, is stored as a float and does not count as an
    // integer.
    return std::nullopt;
}

bool isInt32(const Json& v) {
    const auto i = integerOf(v);
    return i && *i >= std::numeric_limits<int32_t>::min() && *i <= std::numeric_limits<int32_t>::max();
}

// The JSON number as a float, if a float can hold it (1e300 would turn into infinity).
std::optional<float> floatOf(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

// The fallback stands in for an absent key only; a key that is present with null or a wrong type
// is still an error. The fallback itself is not checked against the range.
long intArg(const Json& r, const char* name, long lo, long hi, std::optional<long> fallback = std::nullopt) {
    if (fallback && !r.contains(name)) return *fallback;
    const auto v = integerOf(arg(r, name));
    if (!v || *v < lo || *v > hi) {
        fail(r["op"].get<std::string>() + ": \"" + name + "\" must be an integer from " + std::to_string(lo) + " to " +
             std::to_string(hi));
    }
    // Cannot lose anything: the value lies between two longs.
    return static_cast<long>(*v);
}

float numberArg(const Json& r, const char* name) {
    const auto v = floatOf(arg(r, name));
    if (!v) fail(r["op"].get<std::string>() + ": \"" + name + "\" must be a number within the range of a float");
    return *v;
}

Vector3 vectorArg(const Json& r, const char* name) {
    const Json& v = arg(r, name);
    // These stay empty when the shape is wrong, so the one test below covers a non-array, a wrong
    // length and a bad number alike.
    std::optional<float> x, y, z;
    if (v.is_array() && v.size() == 3) {
        x = floatOf(v[0]);
        y = floatOf(v[1]);
        z = floatOf(v[2]);
    }
    if (!x || !y || !z) fail(r["op"].get<std::string>() + ": \"" + name + "\" must be [x, y, z] in the range of a float");
    return {*x, *y, *z};
}

// A request is a flat object with at most two levels of arguments (`prefs` `set`); the id
// may nest, but not so deep that copying or printing it could exhaust the stack.
constexpr std::size_t kMaxLineDepth = 64;

// Headless runs advance a fixed frame time; this absorbs the rounding of adding it up.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

bool Automation::finished() const { return quit_ || rt_.quitRequested(); }

// Gives an answer for malformed input too. Bad requests and JSON exceptions become error answers;
// exceptions of other kinds pass on to the caller.
std::string Automation::handleLine(std::string_view line) {
    Json answer;
    Json request;
    engine::JsonFault fault;
    // Kept for later, because the id can be copied into the answer only if the line was parsed.
    const bool parsed = engine::readJson(line, kMaxLineDepth, request, fault);
    if (!parsed) {
        // Stays as it is for a plain syntax fault; the other kinds replace it.
        std::string why = "not JSON";
        if (fault.kind == engine::JsonFault::Kind::NumberRange) why = "a number is out of range";
        if (fault.kind == engine::JsonFault::Kind::TooDeep) why = "nested deeper than " + std::to_string(kMaxLineDepth) + " levels";
        if (fault.kind == engine::JsonFault::Kind::NulByte) why = "holds a NUL byte";
        answer = {{"ok", false}, {"error", "malformed line: " + why}};
    } else if (!request.is_object()) {
        answer = {{"ok", false}, {"error", "malformed line: expected a JSON object"}};
    } else if (!request.contains("op") || !request["op"].is_string()) {
        answer = {{"ok", false}, {"error", "malformed line: \"op\" must be a string"}};
    } else {
        try {
            answer = dispatch(request);
            // Handlers that return {} give a JSON null, which this access turns into an object. It
            // has to follow dispatch(), whose result replaces the whole answer.
            answer["ok"] = true;
        } catch (const RequestError& e) {
            // Drops whatever was in the answer. What the handler had already done to the game,
            // such as frames it ran, is not undone.
            answer = {{"ok", false}, {"error", e.what()}};
        } catch (const Json::exception& e) {
            // Arguments are checked before they are read; this keeps a missed check from ending the run.
            answer = {{"ok", false}, {"error", std::string("request failed: ") + e.what()}};
        }
    }
    // Copied for failed requests as well, so a sender can match errors to requests. The id may be
    // any JSON value.
    if (parsed && request.is_object() && request.contains("id")) answer["id"] = request["id"];
    // "ok" first, then the fields in name order: the same answer is always the same bytes.
    std::string out = "{\"ok\":" + std::string(answer["ok"].get<bool>() ? "true" : "false");
    for (auto& [k, v] : answer.items()) {
        if (k == "ok") continue;
        // Broken UTF-8, say in an object's name, is replaced and does not throw; that matters
        // because this runs outside the try. The indent of -1 keeps the value on one line.
        out += ",\"" + k + "\":" + v.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return out + "}";
}

// Finds the op's row, refuses arguments the row does not list, then calls the method. The methods
// can thus take any key they see as one they know, and check just its value.
Automation::Json Automation::dispatch(const Json& r) {
    struct Op {
        const char* name;
        // Holds five names at most; an op with more arguments needs a longer array here.
        std::array<std::string_view, 5> args;  // unused places stay empty
        Json (Automation::*run)(const Json&);
    };
    // Built once and shared by all instances, since the rows hold member pointers and no objects.
    static const Op kOps[] = {
        {"step", {"frames", "dt"}, &Automation::opStep},
        {"wait", {"seconds"}, &Automation::opWait},
        {"tap", {"path"}, &Automation::opTap},
        {"down", {"path"}, &Automation::opDown},
        {"up", {"path"}, &Automation::opUp},
        {"drag", {"path", "dx", "dy", "steps"}, &Automation::opDrag},
        {"slider", {"path", "value"}, &Automation::opSlider},
        {"key", {"key", "frames"}, &Automation::opKey},
        {"look", {"dx", "dy", "frames"}, &Automation::opLook},
        {"player", {}, &Automation::opPlayer},
        {"axis", {"name", "value", "frames"}, &Automation::opAxis},
        {"load", {"scene"}, &Automation::opLoad},
        {"scene", {}, &Automation::opScene},
        {"object", {"path"}, &Automation::opObject},
        {"find", {"tag"}, &Automation::opFind},
        {"prefs", {"set"}, &Automation::opPrefs},
        {"statics", {"set"}, &Automation::opStatics},
        {"log", {}, &Automation::opLog},
        {"ads", {}, &Automation::opAds},
        {"kill", {"path", "tag"}, &Automation::opKill},
        {"hurt", {"amount"}, &Automation::opHurt},
        {"raycast", {"from", "direction", "distance", "mask"}, &Automation::opRaycast},
        {"ai", {"path"}, &Automation::opAi},
        {"bot", {"on"}, &Automation::opBot},
        {"screenshot", {"file"}, &Automation::opScreenshot},
        {"quit", {}, &Automation::opQuit},
        {"pointer", {"action", "x", "y", "finger"}, &Automation::opPointer},
        {"press", {"key"}, &Automation::opPress},
        {"release", {"key"}, &Automation::opRelease},
        {"turn", {"dx", "dy"}, &Automation::opTurn},
        {"background", {}, &Automation::opBackground},
        {"foreground", {}, &Automation::opForeground},
        {"audio", {}, &Automation::opAudio},
        {"options", {"set"}, &Automation::opOptions},
        {"bindings", {"bind", "reset", "capture"}, &Automation::opBindings},
        {"resize", {"width", "height"}, &Automation::opResize},
        {"recorded", {"seed", "screen", "scene", "dt", "bot"}, &Automation::opRecorded},
        {"finger", {"action", "fingerId", "x", "y"}, &Automation::opFinger},
        {"pad", {"action", "button", "axis", "value", "down"}, &Automation::opPad},
        {"window", {"fullscreen", "showFps"}, &Automation::opWindow},
    };
    const std::string op = r["op"].get<std::string>();
    for (const Op& o : kOps) {
        if (op != o.name) continue;
        for (const auto& [key, value] : r.items()) {
            if (key == "op" || key == "id") continue;
            // An empty key is refused by itself because it would match the empty places at the end
            // of `args`.
            if (key.empty() || std::find(o.args.begin(), o.args.end(), key) == o.args.end()) {
                fail(op + ": unknown argument \"" + key + "\"");
            }
        }
        return (this->*o.run)(r);
    }
    fail("unknown op \"" + op + "\"");
}

// A dt of 0 means the usual frame time. The loop ends early once the game asks to quit, so fewer
// frames than asked for may run. A frame runner, if set, takes over the whole frame and is given
// dt as it is, 0 included.
void Automation::runFrames(long frames, double dt) {
    for (long i = 0; i < frames && !rt_.quitRequested(); ++i) {
        if (frameRunner_) {
            frameRunner_(dt);
        } else if (dt > 0) {
            rt_.runFrame(dt);
        } else {
            rt_.runFrame();
        }
    }
}

// Zero frames is a valid request: nothing runs and the answer tells the current frame number.
Automation::Json Automation::opStep(const Json& r) {
    const long frames = intArg(r, "frames", 0, maxFrames_, 1);
    double dt = 0;
    if (r.contains("dt")) {
        // Read as double: a recorded frame time must come back to the last bit.
        const Json& v = r["dt"];
        if (!v.is_number() || !(v.get<double>() >= 0.0001 && v.get<double>() <= 1.0)) {
            fail("step: \"dt\" must be a number of seconds from 0.0001 to 1");
        }
        dt = v.get<double>();
    }
    runFrames(frames, dt);
    return {{"frame", Time::frameCount()}};
}

// Runs whole frames until the unscaled clock has reached the asked time: 0.05 s at 0.02 s a frame
// takes three frames, and 0 s takes none.
Automation::Json Automation::opWait(const Json& r) {
    // Read as double: 0.1 as a float is a hair above 0.1 and would cost a seventh frame.
    const Json& v = arg(r, "seconds");
    if (!v.is_number() || !std::isfinite(v.get<double>())) fail("wait: \"seconds\" must be a number");
    const double seconds = v.get<double>();
    if (seconds < 0) fail("wait: \"seconds\" must not be negative");
    // Bounds the loop before it starts: 10 s at 0.02 s a frame is 500 frames, and that number must
    // not exceed maxFrames_.
    if (seconds / rt_.config().frameSeconds > maxFrames_) fail("wait: too long");
    // Unscaled time: a paused game (time scale 0) still lets the wait end.
    const double until = rt_.clock.unscaledTime() + seconds;
    while (!rt_.quitRequested() && rt_.clock.unscaledTime() + kTimeEpsilon < until) runFrames(1);
    return {{"frame", Time::frameCount()}};
}

namespace {
// The centre of the active UI object the request names: where a finger would touch it.
Vector2 uiCentre(engine::World& world, const Json& r) {
    std::string error;
    GameObject* go = resolveObjectPath(world, stringArg(r, "path"), &error);
    if (!go) fail(r["op"].get<std::string>() + ": " + error);
    // Looks at the parents too: an object that is itself switched on under an inactive parent is
    // refused.
    if (!go->activeInHierarchy()) fail(r["op"].get<std::string>() + ": \"" + go->path() + "\" is not active");
    auto* rect = go->GetComponent<RectTransform>();
    if (!rect) fail(r["op"].get<std::string>() + ": \"" + go->path() + "\" is not a UI object");
    // In canvas units, which the pointer calls of the UI take.
    return rect->center();
}
}  // namespace

Automation::Json Automation::opTap(const Json& r) {
    // Worked out once before the press, so both events land on the same point.
    const Vector2 c = uiCentre(rt_.world, r);
    // Down and up in one frame at the object's centre; whatever lies on top there gets it,
    // as it would under a finger.
    rt_.ui.pointerDown(c);
    rt_.ui.pointerUp(c);
    // Gives the game a frame to react, so that the next request sees the result.
    runFrames(1);
    return {};
}

// The finger stays down after the answer, until an `up` or another release of the pointer.
Automation::Json Automation::opDown(const Json& r) {
    rt_.ui.pointerDown(uiCentre(rt_.world, r));
    runFrames(1);
    return {};
}

Automation::Json Automation::opUp(const Json& r) {
    // The centre is taken anew, so an object that moved since `down` is released where it is now.
    rt_.ui.pointerUp(uiCentre(rt_.world, r));
    runFrames(1);
    return {};
}

// Presses, moves and releases with a frame after each event: `steps` 4 with dx 100 moves to 25,
// 50, 75 and 100 and takes 6 frames in all.
Automation::Json Automation::opDrag(const Json& r) {
    const Vector2 c = uiCentre(rt_.world, r);
    // All arguments are read before the press, so a bad one cannot leave the finger down.
    const float dx = numberArg(r, "dx");
    const float dy = numberArg(r, "dy");
    const long steps = intArg(r, "steps", 1, std::min(10000L, maxFrames_), 1);
    rt_.ui.pointerDown(c);
    runFrames(1);
    for (long i = 1; i <= steps; ++i) {
        // Each position is measured from the start and not added to the last one, so rounding does
        // not pile up and the last move, with f = 1, ends at the full offset.
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        rt_.ui.pointerMove(c + Vector2(dx * f, dy * f));
        runFrames(1);
    }
    rt_.ui.pointerUp(c + Vector2(dx, dy));
    runFrames(1);
    return {};
}

// Sets the value on the component itself, with no pointer events, so something lying on top of the
// slider does not matter.
Automation::Json Automation::opSlider(const Json& r) {
    std::string error;
    GameObject* go = resolveObjectPath(rt_.world, stringArg(r, "path"), &error);
    if (!go) fail("slider: " + error);
    auto* slider = go->GetComponent<Slider>();
    if (!slider) fail("slider: \"" + go->path() + "\" has no slider");
    if (!go->activeInHierarchy() || !slider->interactable) fail("slider: \"" + go->path() + "\" cannot be moved now");
    slider->setValue(numberArg(r, "value"));
    runFrames(1);
    // Read back after the frame: this is what the slider holds then, which need not be the number
    // asked for.
    return {{"value", num(slider->value())}};
}

Automation::Json Automation::opKey(const Json& r) {
    const std::string name = stringArg(r, "key");
    KeyCode key;
    kit::Control control;
    // Key names are tried first, so a name known to both tables means the key.
    const bool isKey = engine::InputState::keyFromName(name, key);
    // The player's controls by name press what the touch zone or the window's key presses.
    if (!isKey && !kit::controlFromName(name, control)) fail("key: unknown key \"" + name + "\"");
    const long frames = intArg(r, "frames", 1, maxFrames_, 1);
    kit::ControlInput* controls = rt_.services().find<kit::ControlInput>();
    // Checked before anything is pressed; a plain key works without player controls.
    if (!isKey && !controls) fail("key: this game has no player controls");
    // Set once and held through all the frames, not pressed anew in each.
    if (isKey) rt_.input.setKey(key, true);
    else controls->set(control, true);
    runFrames(frames);
    // No frame follows the release, so the game meets it in the next request that runs one.
    if (isKey) rt_.input.setKey(key, false);
    else controls->set(control, false);
    return {};
}

// A missing dx or dy counts as 0, so a turn about one axis needs just one of them.
Automation::Json Automation::opLook(const Json& r) {
    const float dx = r.contains("dx") ? numberArg(r, "dx") : 0.0f;
    const float dy = r.contains("dy") ? numberArg(r, "dy") : 0.0f;
    const long frames = intArg(r, "frames", 1, std::min(10000L, maxFrames_), 1);
    // Tested before queueLook(), which is static and takes no runtime: a game without controls
    // gets an error and nothing is queued.
    if (!rt_.services().find<kit::ControlInput>()) fail("look: this game has no player controls");
    PlayerControls::queueLook(dx, dy, static_cast<int>(frames));
    // Runs as many frames as the turn was queued for.
    runFrames(frames);
    return {};
}

namespace {
// The walker of the player's body: the first active one from the roots.
PlayerWalker* findWalker(engine::World& world) {
    // Searches root by root, and returns the first match in that order.
    for (Transform* root : world.roots()) {
        if (auto* w = root->gameObject()->GetComponentInChildren<PlayerWalker>()) return w;
    }
    return nullptr;
}

// The weapons' part of the `player` answer: current weapon index, rounds in reserve and in
// the magazine. Null until the kit's weapons sit under the camera; filled here, in one place.
void playerWeaponFields(const PlayerWalker&, Json& out) {
    // Set first so that the three keys are in the answer whichever way the function is left.
    out["weapon"] = nullptr;
    out["ammo"] = nullptr;
    out["magazine"] = nullptr;
    Camera* cam = Camera::main();
    PlayerWeapons* weapons = cam ? cam->gameObject()->GetComponentInChildren<PlayerWeapons>() : nullptr;
    if (!weapons) return;
    // Weapons may be there with none in hand; the fields then stay null.
    if (const Weapon* w = weapons->current()) {
        out["weapon"] = weapons->currentWeapon();
        out["ammo"] = w->ammo;
        out["magazine"] = w->bulletsLeft;
    }
}
}  // namespace

Automation::Json Automation::opPlayer(const Json&) {
    PlayerWalker* walker = findWalker(rt_.world);
    if (!walker) fail("player: no active player in this scene");
    Transform& body = walker->transform();
    // The view is split over two objects: the body gives the turn to the side, the rig the tilt.
    // Without a rig the tilt is answered as 0.
    const Transform* rig = walker->cameraRig.get();
    // May be null: hitPoints is then null and zoomed false.
    auto* health = walker->GetComponent<PlayerHealth>();
    Json out = {{"position", vec(body.position())},
                {"rotation", Json::array({num(body.eulerAngles().y), num(rig ? rig->eulerAngles().x : 0.0f)})},
                {"hitPoints", health ? num(health->hitPoints) : Json(nullptr)},
                {"grounded", walker->grounded},
                {"crouched", walker->crouched},
                {"prone", walker->prone},
                {"lean", num(walker->leanAmt)},
                {"zoomed", health && health->zoomed},
                {"sprinting", walker->sprintActive}};
    playerWeaponFields(*walker, out);
    return out;
}

// Holds an axis for some frames. Only the two movement axes can be set, from -1 to 1.
Automation::Json Automation::opAxis(const Json& r) {
    const std::string name = stringArg(r, "name");
    if (name != "Horizontal" && name != "Vertical") fail("axis: unknown axis \"" + name + "\"");
    const float value = numberArg(r, "value");
    if (value < -1 || value > 1) fail("axis: \"value\" must be from -1 to 1");
    const long frames = intArg(r, "frames", 1, maxFrames_, 1);
    rt_.input.setAxis(name, value);
    runFrames(frames);
    // Goes back to 0 and not to an earlier value, so the axis does not stay pushed after the
    // answer.
    rt_.input.setAxis(name, 0);
    return {};
}

// Asks for a scene, runs the frame that loads it and answers as `scene` does.
Automation::Json Automation::opLoad(const Json& r) {
    const std::string name = stringArg(r, "scene");
    if (rt_.scenes.buildIndexOf(name) < 0) fail("load: unknown scene \"" + name + "\"");
    // Must be read before the request, or there would be nothing to compare with after the frame.
    const uint64_t loadsBefore = rt_.scenes.loadCount();
    rt_.scenes.request(name);
    // The load happens at the end of this frame, as when the game asks for it. The count
    // tells a refused reload of the current scene from a done one.
    runFrames(1);
    // Both tests are needed: an unchanged count means that nothing was loaded, even if the name
    // already fits; another name means that a different scene was loaded in that frame.
    if (rt_.scenes.loadCount() == loadsBefore || rt_.scenes.activeName() != name) {
        fail("load: scene \"" + name + "\" was not loaded (see log); the scene is \"" + rt_.scenes.activeName() + "\"");
    }
    return opScene(r);
}

Automation::Json Automation::opScene(const Json&) {
    const Material* sky = rt_.scenes.sky();
    return {{"scene", rt_.scenes.activeName()},
            {"index", rt_.scenes.activeIndex()},
            {"sky", sky ? Json(sky->name) : Json(nullptr)}};
}

// The first five fields are given for any object; the rest appear only if the object has the
// component they come from.
Automation::Json Automation::opObject(const Json& r) {
    std::string error;
    GameObject* go = resolveObjectPath(rt_.world, stringArg(r, "path"), &error);
    if (!go) fail("object: " + error);
    Transform& t = go->transform();
    Json out = {{"activeSelf", go->activeSelf()},
                {"activeInHierarchy", go->activeInHierarchy()},
                {"position", vec(t.position())},
                {"rotation", vec(t.eulerAngles())},
                {"scale", vec(t.localScale())}};
    if (auto* rect = go->GetComponent<RectTransform>()) {
        // The bounds of the world corners, in the window as the renderer maps the canvas.
        const front::CanvasMap map = canvasMap(rt_, windowSize());
        const Rect b = rect->screenRect();
        // The canvas counts y upwards and the window downwards, so the upper canvas edge, y +
        // height, gives the top of the pixel rectangle.
        out["rect"] = pixelRect(front::roundedRect(map.x(b.x), map.y(b.y + b.height), map.x(b.x + b.width), map.y(b.y)));
    }
    if (auto* text = go->GetComponent<Text>()) {
        out["text"] = text->text;
        out["color"] = col(text->color);
    }
    // Shares the "color" key with the text above: for an object that has both, the image's colour
    // is the one answered.
    if (auto* image = go->GetComponent<Image>()) {
        out["fill"] = num(image->fillAmount());
        out["color"] = col(image->color);
    }
    if (auto* slider = go->GetComponent<Slider>()) out["value"] = num(slider->value());
    // The first of the three found gives the velocity, so a rigid body wins over a character
    // controller, and that over an agent.
    if (auto* body = go->GetComponent<Rigidbody>()) {
        out["velocity"] = vec(body->velocity());
    } else if (auto* walker = go->GetComponent<CharacterController>()) {
        out["velocity"] = vec(walker->velocity());
    } else if (auto* agent = go->GetComponent<NavMeshAgent>()) {
        out["velocity"] = vec(agent->velocity());
    }
    if (auto* animation = go->GetComponent<Animation>()) {
        Json playing = Json::array();
        for (const AnimationState& st : animation->states()) {
            // Only states that are switched on are listed, so "playing" can be empty.
            if (!st.enabled) continue;
            playing.push_back({{"clip", st.name}, {"time", num(st.time)}, {"weight", num(st.weight)}, {"layer", st.layer}});
        }
        out["animation"] = {{"isPlaying", animation->isPlaying()}, {"playing", playing}};
    }
    if (auto* animator = go->GetComponent<Animator>()) {
        Json bools = Json::object();
        for (const auto& b : animator->bools()) bools[b.name] = b.value;
        out["animator"] = {{"state", animator->currentStateName()},
                           {"normalizedTime", num(animator->currentNormalizedTime())},
                           {"next", animator->IsInTransition() ? Json(animator->nextStateName()) : Json(nullptr)},
                           {"bools", bools}};
    }
    return out;
}

// Every hit along the ray, nearest first, as the game's own all-hits cast returns them.
Automation::Json Automation::opRaycast(const Json& r) {
    // The answer may hold an empty list; hitting nothing is no error.
    const Vector3 from = vectorArg(r, "from");
    const Vector3 direction = vectorArg(r, "direction");
    // A zero vector gives no direction to cast along.
    if (direction.magnitude() <= 0) fail("raycast: \"direction\" must not be zero");
    const float distance = numberArg(r, "distance");
    if (distance <= 0) fail("raycast: \"distance\" must be above 0");
    uint32_t mask = LayerMask::kDefaultRaycastLayers;
    if (r.contains("mask")) {
        const auto m = integerOf(r["mask"]);
        // One bit for each layer, hence the 32-bit range: a mask of 5 means layers 0 and 2.
        if (!m || *m < 0 || *m > int64_t{UINT32_MAX}) fail("raycast: \"mask\" must be an integer from 0 to 4294967295");
        mask = static_cast<uint32_t>(*m);
    }
    Json hits = Json::array();
    for (const RaycastHit& h : Physics::RaycastAll(from, direction, distance, mask)) {
        // A hit may come without an object and then has a null path, but still its point and
        // distance.
        hits.push_back({{"path", h.gameObject ? Json(h.gameObject->path()) : Json(nullptr)},
                        {"point", vec(h.point)},
                        {"distance", num(h.distance)}});
    }
    return {{"hits", hits}};
}

// With "on": switches the bot; without: what it is doing, read after the last frame.
Automation::Json Automation::opBot(const Json& r) {
    AutoplayBot* bot = rt_.services().find<AutoplayBot>();
    if (!bot) fail("bot: this game has no autoplay bot");
    if (r.contains("on")) {
        if (!r["on"].is_boolean()) fail("bot: \"on\" must be true or false");
        // Takes effect on the bot at once; no frame is run, so what the bot then does shows after
        // the next step.
        bot->setOn(r["on"].get<bool>());
        return {{"on", bot->on()}};
    }
    Json corners = Json::array();
    for (Vector3 c : bot->pathCorners()) corners.push_back(vec(c));
    const GameObject* target = bot->target();
    return {{"on", bot->on()},
            {"target", target ? Json(target->path()) : Json(nullptr)},
            {"pathCorners", corners},
            {"shots", bot->shots()},
            {"stopped", bot->stopped() == BotStop::None ? Json(nullptr) : Json(botStopName(bot->stopped()))}};
}

Automation::Json Automation::opFind(const Json& r) {
    const std::string tag = stringArg(r, "tag");
    // Filled by the search; when nothing has the tag, the answer is an empty list and no error.
    std::vector<GameObject*> found;
    rt_.world.findWithTag(tag, found);
    Json paths = Json::array();
    for (GameObject* go : found) paths.push_back(go->path());
    return {{"paths", paths}};
}

// Answers with the whole store, read after any writes, so a `set` shows its own result. Without
// "set" nothing is changed.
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
                // An int must be a whole number in 32 bits. A float may be written without a
                // fraction, so 3 is fine for both kinds.
                const bool ok = kind == "int" ? isInt32(v) : floatOf(v).has_value();
                if (!ok || key.empty()) fail("prefs: " + kind + " \"" + key + "\" has a bad value");
            }
        }
        for (auto& [kind, values] : set.items()) {
            for (auto& [key, v] : values.items()) {
                if (kind == "int") {
                    store.setInt(key, v.get<int32_t>());
                } else {
                    // The optional cannot be empty here, as the first pass refused values that do
                    // not fit.
                    store.setFloat(key, *floatOf(v));
                }
            }
        }
    }
    Json ints = Json::object(), floats = Json::object();
    for (const auto& [k, v] : store.ints()) ints[k] = v;
    for (const auto& [k, v] : store.floats()) floats[k] = num(v);
    return {{"int", ints}, {"float", floats}};
}

// Reads and writes registered static fields through their raw addresses, with the time scale added
// under a name of its own. As with `prefs`, a first pass checks all the values and a second one
// writes them.
Automation::Json Automation::opStatics(const Json& r) {
    const TypeRegistry& reg = TypeRegistry::instance();
    if (r.contains("set")) {
        const Json& set = r["set"];
        if (!set.is_object()) fail("statics: \"set\" must be an object of \"Class.field\": value");
        for (auto& [key, v] : set.items()) {
            // Not a registered field, so it is handled apart in both passes; findStatic() would
            // not be asked for it.
            if (key == "timeScale") {
                if (!floatOf(v) || *floatOf(v) < 0) fail("statics: \"timeScale\" must be a number of at least 0");
                continue;
            }
            const StaticField* f = reg.findStatic(key);
            if (!f) fail("statics: unknown field \"" + key + "\"");
            // The kinds must be told apart here just as in the switches below: Bool, Int, and
            // anything else as a float. The casts there rely on it.
            const bool ok = f->kind == FieldKind::Bool  ? v.is_boolean()
                            : f->kind == FieldKind::Int ? isInt32(v)
                                                        : floatOf(v).has_value();
            if (!ok) fail("statics: \"" + key + "\" must be " + (f->kind == FieldKind::Bool ? "a boolean" : f->kind == FieldKind::Int ? "an integer" : "a number"));
        }
        for (auto& [key, v] : set.items()) {
            if (key == "timeScale") {
                Time::setTimeScale(*floatOf(v));
                continue;
            }
            const StaticField* f = reg.findStatic(key);
            // The field is known to exist, since the first pass looked up the same key.
            switch (f->kind) {
                case FieldKind::Bool: *static_cast<bool*>(f->address) = v.get<bool>(); break;
                case FieldKind::Int: *static_cast<int32_t*>(f->address) = v.get<int32_t>(); break;
                default: *static_cast<float*>(f->address) = *floatOf(v); break;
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

Automation::Json Automation::opAds(const Json&) {
    const auto& ads = rt_.service<adsdk::AdNetworks>();
    // The report covers the networks' own state; the pixel rectangles are added here, where the
    // window is known.
    Json out = adsdk::adsReport(ads);
    const front::CanvasMap map = canvasMap(rt_, windowSize());
    const float cw = rt_.canvas().width, ch = rt_.canvas().height;
    Json& banners = out["mobileAds"]["banners"];
    // Pairs report entries with banners by index, so adsReport() has to list them in the order of
    // banners(). Both sizes bound the loop.
    for (std::size_t i = 0; i < ads.banners().size() && i < banners.size(); ++i) {
        const adsdk::BannerState& b = ads.banners()[i];
        if (!b.onScreen()) {
            // A banner that is not on screen still gets the key, with null, so that a reader finds
            // it in each entry.
            banners[i]["rect"] = nullptr;
            continue;
        }
        const adsdk::BannerPlacement p = adsdk::bannerPlacement(b, cw, ch);
        banners[i]["rect"] =
            pixelRect(front::roundedRect(map.x(p.x), map.y(p.y + p.height), map.x(p.x + p.width), map.y(p.y)));
    }
    return out;
}

// The live size where a window has supplied a callback, otherwise the configured one. Callers take
// it anew for each request, since `resize` can change it.
std::pair<int, int> Automation::windowSize() const {
    if (windowSize_) return windowSize_();
    return {rt_.config().screenWidth, rt_.config().screenHeight};
}

// The kit's parts are found in the scene, as the game's own code would find them.
Automation::Json Automation::opKill(const Json& r) {
    // The two are equal when both or neither are given, so exactly one of them gets through.
    if (r.contains("path") == r.contains("tag")) fail("kill: give either \"path\" or \"tag\"");
    std::vector<GameObject*> targets;
    if (r.contains("path")) {
        std::string error;
        GameObject* go = resolveObjectPath(rt_.world, stringArg(r, "path"), &error);
        if (!go) fail("kill: " + error);
        // A named object without the component is an error, while objects found by tag that lack
        // it are passed over below.
        if (!go->GetComponent<DamageReceiver>()) fail("kill: \"" + go->path() + "\" has no damage component");
        targets.push_back(go);
    } else {
        rt_.world.findWithTag(stringArg(r, "tag"), targets);
    }
    Json killed = Json::array(), bodies = Json::array();
    for (GameObject* go : targets) {
        auto* damage = go->GetComponent<DamageReceiver>();
        if (!damage) continue;
        // Taken before the kill, because the object may not be there to ask afterwards.
        const std::string path = go->path();
        // A null body means that this call killed nothing, and the object is left out of both
        // lists. They are filled together, so killed[i] belongs to bodies[i].
        if (GameObject* body = damage->Kill()) {
            killed.push_back(path);
            bodies.push_back(body->path());
        }
    }
    return {{"killed", killed}, {"bodies", bodies}};
}

// Applies the damage directly and runs no frame; the answer holds the values right after the hit.
Automation::Json Automation::opHurt(const Json& r) {
    const float amount = numberArg(r, "amount");
    if (amount < 0) fail("hurt: \"amount\" must not be negative");
    PlayerHealth* health = nullptr;
    for (Transform* root : rt_.world.roots()) {
        // The assignment is meant: it keeps the component found and ends the search at the first
        // root that has one.
        if ((health = root->gameObject()->GetComponentInChildren<PlayerHealth>())) break;
    }
    if (!health) fail("hurt: no active player health in this scene");
    health->ApplyDamage(amount);
    return {{"hitPoints", num(health->hitPoints)}, {"dead", health->dead()}};
}

// The enemy behaviour's state and the fields its decisions turn on, with its agent.
Automation::Json Automation::opAi(const Json& r) {
    std::string error;
    GameObject* go = resolveObjectPath(rt_.world, stringArg(r, "path"), &error);
    if (!go) fail("ai: " + error);
    const AI* ai = go->GetComponent<AI>();
    if (!ai) fail("ai: \"" + go->path() + "\" has no AI");
    // Null while the enemy has no target, and answered as null.
    const Transform* target = ai->target.get();
    Json out = {{"state", AI::stateName(ai->state())},
                {"target", target ? Json(target->gameObject()->path()) : Json(nullptr)},
                {"heardPlayer", ai->heardPlayer},
                {"timeout", num(ai->timeout)},
                {"speedAmt", num(ai->speedAmt)},
                {"attackFinished", ai->attackFinished},
                {"attackRangeAmt", num(ai->attackRangeAmt)},
                {"sightBlocked", ai->sightBlocked},
                {"factionNum", static_cast<int32_t>(ai->factionNum)},
                {"curWayPoint", ai->curWayPoint ? Json(ai->curWayPoint->gameObject()->path()) : Json(nullptr)},
                {"lastVisibleTargetPosition", vec(ai->lastVisibleTargetPosition)}};
    // What a shot did to it: the hit points its damage component has left.
    const DamageReceiver* damage = go->GetComponent<DamageReceiver>();
    out["hitPoints"] = damage ? num(damage->hitPoints) : Json(nullptr);
    // The agent is optional; without one the key is still there, as null.
    if (const NavMeshAgent* agent = ai->agent.get()) {
        out["agent"] = {{"destination", vec(agent->destination())},
                        {"stopped", agent->isStopped()},
                        {"speed", num(agent->speed)},
                        {"onNavMesh", agent->isOnNavMesh()}};
    } else {
        out["agent"] = nullptr;
    }
    return out;
}

Automation::Json Automation::opScreenshot(const Json& r) {
    if (!screenshotter_) fail("screenshot: not available in a headless run");
    const std::string file = stringArg(r, "file");
    // An empty string means success, anything else is the reason for the failure. The resizer
    // aside, the window callbacks that report a result as text follow the same rule.
    const std::string why = screenshotter_(file);
    if (!why.empty()) fail("screenshot: " + why);
    return {{"file", file}};
}

// The recorder's actions: each queues or holds input for the next step and runs no frame.
Automation::Json Automation::opPointer(const Json& r) {
    const std::string name = stringArg(r, "action");
    PointerAction action;
    if (!pointerActionFromName(name, action)) fail("pointer: \"action\" must be \"down\", \"move\" or \"up\"");
    // Without "finger" pointer 0 is used; the highest index is one below the number of pointers
    // the UI keeps.
    const long pointer = intArg(r, "finger", 0, engine::UiEvents::kMaxPointers - 1, 0);
    // The position is handed on as it came, in canvas units, unlike `finger`, which takes window
    // pixels and converts them.
    applyPointer(rt_, action, {numberArg(r, "x"), numberArg(r, "y")}, static_cast<int>(pointer));
    return {};
}

// The key stays down over any number of steps until `release` names it.
Automation::Json Automation::opPress(const Json& r) {
    const std::string key = stringArg(r, "key");
    if (!applyKey(rt_, key, true)) fail("press: unknown key \"" + key + "\"");
    return {};
}

Automation::Json Automation::opRelease(const Json& r) {
    const std::string key = stringArg(r, "key");
    if (!applyKey(rt_, key, false)) fail("release: unknown key \"" + key + "\"");
    return {};
}

// Both amounts are required here, unlike in `look`, and no frame is run.
Automation::Json Automation::opTurn(const Json& r) {
    applyTurn(rt_, numberArg(r, "dx"), numberArg(r, "dy"));
    return {};
}

// The window lost the focus or the app went to the background, between two frames as there.
// The pause it may press is the game's; whether the preferences were saved is the answer.
Automation::Json Automation::opBackground(const Json&) {
    std::string error;
    // A failed save is still an answered request: "ok" stays true, and "saved" with its reason
    // tells the outcome.
    if (appToBackground(rt_, &error)) return {{"saved", true}};
    return {{"saved", false}, {"reason", error}};
}

// Back in front, between two frames: the audio is heard again; a pause stays.
Automation::Json Automation::opForeground(const Json&) {
    appToForeground(rt_);
    return {};
}

Automation::Json Automation::opAudio(const Json&) {
    Json out = {{"silenced", rt_.audio.silenced()}};
    // Present only if the run has an audio output to ask, so a reader must expect the key to be
    // absent.
    if (outputGain_) out["outputGain"] = num(outputGain_());
    return out;
}

// The player's options as in use, and what the engine has of them; `set` writes some first
// through the same path as the options page.
Automation::Json Automation::opOptions(const Json& r) {
    if (r.contains("set")) {
        const Json& set = r["set"];
        if (!set.is_object()) fail("options: \"set\" must be an object of key: number");
        // Checks all keys and values first, so one bad entry leaves all the options as they were.
        for (auto& [key, v] : set.items()) {
            Option o;
            if (!Options::fromKey(key, o)) fail("options: unknown option \"" + key + "\"");
            if (!floatOf(v)) fail("options: \"" + key + "\" must be a number within the range of a float");
        }
        for (auto& [key, v] : set.items()) {
            Option o;
            // The result is not tested again: the same key was accepted in the loop above.
            Options::fromKey(key, o);
            Options::set(o, *floatOf(v));
        }
    }
    Json values = Json::object();
    // Relies on the options being numbered from 0 to kOptionCount - 1 without gaps.
    for (int i = 0; i < kOptionCount; ++i) {
        const Option o = static_cast<Option>(i);
        values[std::string(Options::info(o).key)] = num(Options::get(o));
    }
    const Camera* cam = Camera::main();
    // The first group is what the options hold, the second what the audio and the camera are
    // using, so the two can be compared.
    return {{"options", values},
            {"applied",
             {{"masterVolume", num(AudioListener::masterVolume())},
              {"musicVolume", num(AudioListener::mixVolume(AudioMix::Music))},
              {"effectsVolume", num(AudioListener::mixVolume(AudioMix::Effects))},
              {"listenerVolume", num(AudioListener::volume())},
              {"cameraFieldOfView", cam ? num(cam->fieldOfView) : Json(nullptr)}}}};
}

// The player's key bindings; `bind` ({action: key}) binds as the keys page does, `reset`
// puts the defaults back, `capture` (an action) waits for the next key pressed.
Automation::Json Automation::opBindings(const Json& r) {
    // Turns a name into the action's index or fails, so the code below does not meet a negative
    // index.
    auto action = [](const std::string& name) {
        const int a = KeyBindings::actionFromName(name);
        if (a < 0) fail("bindings: unknown action \"" + name + "\"");
        return a;
    };
    // The three parts run in a fixed order, reset, bind, capture, wherever they stand in the
    // request. One request can thus restore the defaults and then change single keys.
    if (r.contains("reset")) {
        if (!r["reset"].is_boolean()) fail("bindings: \"reset\" must be true or false");
        if (r["reset"].get<bool>()) KeyBindings::resetToDefaults();
    }
    if (r.contains("bind")) {
        const Json& bind = r["bind"];
        if (!bind.is_object()) fail("bindings: \"bind\" must be an object of action: key");
        for (auto& [name, key] : bind.items()) {
            // Called for its check alone; the index is looked up again when binding.
            action(name);
            if (!key.is_string() || !KeyBindings::isBindable(key.get<std::string>())) {
                fail("bindings: \"" + name + "\" cannot have the key " + key.dump());
            }
        }
        // Starts after all the pairs have passed. A JSON object is walked in name order, so
        // bindings are made in the order of the action names and not as they were written.
        for (auto& [name, key] : bind.items()) KeyBindings::bind(action(name), key.get<std::string>());
    }
    if (r.contains("capture")) {
        if (!r["capture"].is_string()) fail("bindings: \"capture\" must be an action's name");
        KeyBindings::beginCapture(action(r["capture"].get<std::string>()));
    }
    Json keys = Json::object();
    for (int a = 0; a < KeyBindings::actionCount(); ++a) {
        const std::string_view k = KeyBindings::keyOf(a);
        // An action can be without a key, which is answered as null.
        keys[std::string(KeyBindings::actionName(a))] = k.empty() ? Json(nullptr) : Json(std::string(k));
    }
    // A negative index means that there is no such action at the moment.
    auto nameOr = [](int a) { return a < 0 ? Json(nullptr) : Json(std::string(KeyBindings::actionName(a))); };
    return {{"bindings", keys},
            {"capturing", nameOr(KeyBindings::capturing())},
            {"lastBound", nameOr(KeyBindings::lastBound())},
            {"lastDisplaced", nameOr(KeyBindings::lastDisplaced())}};
}

// The screen turned or the window resized: the canvas and its anchored UI follow.
Automation::Json Automation::opResize(const Json& r) {
    const auto width = static_cast<int>(intArg(r, "width", kMinScreenSide, kMaxScreenSide));
    const auto height = static_cast<int>(intArg(r, "height", kMinScreenSide, kMaxScreenSide));
    // With a window the request goes to the window itself; headless, the runtime is resized
    // directly.
    if (windowResizer_) {
        windowResizer_(width, height);
    } else {
        rt_.resizeScreen(width, height);
    }
    // Read after the resize, so the answer shows the new canvas.
    const engine::Canvas& c = rt_.canvas();
    return {{"screen", {rt_.config().screenWidth, rt_.config().screenHeight}}, {"canvas", {num(c.width), num(c.height)}}};
}

// A recording's first line: the run that replays it must start as the recorded one did.
Automation::Json Automation::opRecorded(const Json& r) {
    const long seed = intArg(r, "seed", 0, UINT32_MAX);
    const Json& screen = arg(r, "screen");
    if (!screen.is_array() || screen.size() != 2 || !isInt32(screen[0]) || !isInt32(screen[1])) {
        fail("recorded: \"screen\" must be [width, height]");
    }
    // The screen is compared with the config, so this line belongs before any `resize`.
    const engine::RuntimeConfig& c = rt_.config();
    if (static_cast<uint32_t>(seed) != c.seed) {
        fail("recorded with --seed " + std::to_string(seed) + ", this run has --seed " + std::to_string(c.seed));
    }
    if (screen[0].get<int>() != c.screenWidth || screen[1].get<int>() != c.screenHeight) {
        fail("recorded with --screen " + std::to_string(screen[0].get<int>()) + "x" + std::to_string(screen[1].get<int>()) +
             ", this run has --screen " + std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
    }
    // The fixed frame time: the frames of the script's own requests ran at it.
    if (r.contains("dt") && !(r["dt"].is_number() && r["dt"].get<double>() == c.frameSeconds)) {
        // dump() prints a double in the shortest form that reads back to the same value, so a
        // difference found by the exact comparison also shows in the message.
        fail("recorded with --dt " + r["dt"].dump() + ", this run has --dt " + Json(c.frameSeconds).dump());
    }
    // The bot takes over the first level: without the same --bot the run goes elsewhere.
    if (r.contains("bot")) {
        if (!r["bot"].is_boolean()) fail("recorded: \"bot\" must be true or false");
        const AutoplayBot* bot = rt_.services().find<AutoplayBot>();
        // A bot that exists but was not set to run from the first level counts as none.
        const bool here = bot && bot->fromFirstLevel();
        if (r["bot"].get<bool>() != here) {
            fail(here ? "recorded without --bot, this run has --bot" : "recorded with --bot, this run has none");
        }
    }
    // Where the recording began: a replay must start in the same scene (--scene).
    const std::string scene = stringArg(r, "scene");
    if (scene != rt_.scenes.activeName()) {
        fail("recorded in the scene \"" + scene + "\", this run is in \"" + rt_.scenes.activeName() + "\"");
    }
    return {};
}

// A finger on the touch screen, at window pixels. In the window it goes into the window's
// own event queue and comes back as a touch screen's finger does, to be recorded as the
// pointer it became; headless it takes its pointer slot here. Either way it is delivered by
// the next step, and a finger past the last free slot, or moving before it is down, is not.
Automation::Json Automation::opFinger(const Json& r) {
    const std::string name = stringArg(r, "action");
    PointerAction action;
    if (!pointerActionFromName(name, action)) fail("finger: \"action\" must be \"down\", \"move\" or \"up\"");
    const int64_t id = intArg(r, "fingerId", 0, std::numeric_limits<int32_t>::max());
    // One size serves both the range check and the conversion below, so they cannot disagree.
    const auto [w, h] = windowSize();
    const float x = numberArg(r, "x"), y = numberArg(r, "y");
    // Both edges are allowed, so x equal to the width passes.
    if (x < 0 || x > static_cast<float>(w)) fail("finger: \"x\" must be within the window, 0 to " + std::to_string(w));
    if (y < 0 || y > static_cast<float>(h)) fail("finger: \"y\" must be within the window, 0 to " + std::to_string(h));
    // The sender takes the raw finger id and window pixels; the slots and the conversion below are
    // for runs without one.
    if (fingerSender_) {
        if (const std::string why = fingerSender_(action, id, x, y); !why.empty()) fail("finger: " + why);
        return {};
    }
    // Slots tie a finger's id to a UI pointer: down takes one, move looks it up, and up gives it
    // back.
    int slot = -1;
    switch (action) {
        case PointerAction::Down: slot = fingers_.down(id, false); break;
        case PointerAction::Move: slot = fingers_.find(id); break;
        case PointerAction::Up: slot = fingers_.up(id); break;
    }
    // Answered as a success although no pointer event is made.
    if (slot < 0) return {};
    const front::CanvasMap map = canvasMap(rt_, {w, h});
    // Window pixels become canvas units with y turned round: at a scale of 2 and a canvas height
    // of 540, the pixel (100, 80) is the point (50, 500).
    applyPointer(rt_, action, {x / map.sx, map.canvasH - y / map.sy}, slot);
    return {};
}

// The window's virtual game pad: {"action":"connect"}, {"action":"button","button":"A",
// "down":true}, {"action":"axis","axis":"LeftX","value":0.8}, {"action":"disconnect"}; no
// action reads its state. The change reaches the game in the next frame's events, as a real
// pad's would.
Automation::Json Automation::opPad(const Json& r) {
    // `status` stands for the whole driver: the other callbacks are used below without a test, so
    // they must be set together with it.
    if (!padDriver_.status) fail("pad: a game pad needs the window (this run is headless)");
    if (!r.contains("action")) return padDriver_.status();
    const std::string action = stringArg(r, "action");
    std::string why;
    if (action == "connect") {
        why = padDriver_.connect();
    } else if (action == "disconnect") {
        why = padDriver_.disconnect();
    } else if (action == "button") {
        front::PadButton button;
        const std::string name = stringArg(r, "button");
        if (!front::padButtonFromName(name, button)) fail("pad: unknown button \"" + name + "\"");
        const Json& down = arg(r, "down");
        if (!down.is_boolean()) fail("pad: \"down\" must be true or false");
        why = padDriver_.button(button, down.get<bool>());
    } else if (action == "axis") {
        front::PadAxis axis;
        const std::string name = stringArg(r, "axis");
        if (!front::padAxisFromName(name, axis)) fail("pad: unknown axis \"" + name + "\"");
        const float value = numberArg(r, "value");
        // Triggers rest at 0 and go one way, sticks go both ways, hence the two lower limits.
        const bool trigger = axis == front::PadAxis::LeftTrigger || axis == front::PadAxis::RightTrigger;
        if (value < (trigger ? 0 : -1) || value > 1) {
            fail(std::string("pad: \"value\" of ") + name + " must be from " + (trigger ? "0" : "-1") + " to 1");
        }
        why = padDriver_.axis(axis, value);
    } else {
        // Does not return, so past this point `why` holds the driver's answer from one of the four
        // branches.
        fail("pad: \"action\" must be \"connect\", \"button\", \"axis\" or \"disconnect\"");
    }
    if (!why.empty()) fail("pad: " + why);
    return {};
}

Automation::Json Automation::opWindow(const Json& r) {
    if (!windowControl_) fail("window: there is no window (this run is headless)");
    // Places for the values. Whether they were given is told by the request, not by these
    // defaults.
    bool fullscreen = false, showFps = false;
    for (auto [name, out] : {std::pair{"fullscreen", &fullscreen}, std::pair{"showFps", &showFps}}) {
        if (!r.contains(name)) continue;
        if (!r[name].is_boolean()) fail(std::string("window: \"") + name + "\" must be true or false");
        *out = r[name].get<bool>();
    }
    // A null pointer means that the setting was not named and is to be left alone, which a plain
    // false could not tell. The callback's result is the answer.
    return windowControl_(r.contains("fullscreen") ? &fullscreen : nullptr, r.contains("showFps") ? &showFps : nullptr);
}

Automation::Json Automation::opQuit(const Json&) {
    // Only sets the flag that finished() reads, so this request still gets its answer.
    quit_ = true;
    return {};
}
