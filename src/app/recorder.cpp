#include "app/recorder.h"

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::json;
}

bool Recorder::open(const std::string& path, uint32_t seed, int screenWidth, int screenHeight, const std::string& scene,
                    double frameSeconds, bool bot) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) return false;
    line(Json{{"op", "recorded"}, {"seed", seed}, {"screen", {screenWidth, screenHeight}}, {"scene", scene},
              {"dt", frameSeconds}, {"bot", bot}}
             .dump());
    return true;
}

// Numbers go out as nlohmann writes doubles: the shortest text that reads back to the same bits.
void Recorder::pointer(PointerAction action, Vector2 position, int pointer) {
    if (!active()) return;
    Json j{{"op", "pointer"}, {"action", pointerActionName(action)}, {"x", position.x}, {"y", position.y}};
    // Left out for pointer 0, the mouse or first finger.
    if (pointer != 0) j["finger"] = pointer;
    line(j.dump());
}

void Recorder::key(std::string_view name, bool held) {
    if (!active()) return;
    line(Json{{"op", held ? "press" : "release"}, {"key", name}}.dump());
}

void Recorder::turn(float dx, float dy) {
    if (!active()) return;
    line(Json{{"op", "turn"}, {"dx", dx}, {"dy", dy}}.dump());
}

void Recorder::background() {
    if (!active()) return;
    line(Json{{"op", "background"}}.dump());
    // The process may be killed in the background without a word.
    out_.flush();
    unflushed_ = 0;
}

void Recorder::foreground() {
    if (!active()) return;
    line(Json{{"op", "foreground"}}.dump());
}

void Recorder::resize(int width, int height) {
    if (!active()) return;
    line(Json{{"op", "resize"}, {"width", width}, {"height", height}}.dump());
}

void Recorder::frame(double dt) {
    if (!active()) return;
    line(Json{{"op", "step"}, {"dt", dt}}.dump());
    // A crash or a kill keeps all but the last second or so.
    if (++unflushed_ >= 60) {
        out_.flush();
        unflushed_ = 0;
    }
}

Recorder::Request Recorder::kindOf(const std::string& requestLine) {
    const Json r = Json::parse(requestLine, nullptr, false);
    if (!r.is_object() || !r.contains("op") || !r["op"].is_string()) return Request::Left;
    const std::string op = r["op"].get<std::string>();
    if (op == "step" || op == "wait") return Request::Frames;
    // A finger goes in as the pointer it becomes in the window; `audio` tells of the window's
    // sound device, `pad` and `window` of its pad and its frame, which a replay has not.
    if (op == "screenshot" || op == "log" || op == "quit" || op == "recorded" || op == "finger" || op == "audio" ||
        op == "pad" || op == "window") {
        return Request::Left;
    }
    if ((op == "prefs" || op == "statics") && !r.contains("set")) return Request::Reads;
    for (const char* reader : {"scene", "object", "find", "ads", "player", "ai", "raycast"}) {
        if (op == reader) return Request::Reads;
    }
    return Request::Changes;
}

void Recorder::request(const std::string& requestLine) {
    if (!active()) return;
    // This parse does throw on bad JSON, so pass only lines that were already answered. The dump
    // keeps the request on one line.
    line(Json::parse(requestLine).dump());
}

void Recorder::close() {
    if (active()) out_.close();
}

void Recorder::line(const std::string& text) { out_ << text << '\n'; }
