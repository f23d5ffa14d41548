// Automation protocol lines from outside: every line gets exactly one JSON answer line,
// {"ok":true,...} or {"ok":false,"error":"..."}, and the run goes on. One input is one or
// more lines ('\n'-separated) played against a game in the main menu.
//
// Loading a scene costs about 10 ms here, most of an input's time, so one game serves
// several inputs, each going on in the scene the last one left: a fresh game in the menu
// comes after FUZZ_RESET inputs (default 50) and after a quit. FUZZ_RESET=1 replays a crash
// input on a fresh game. Class-wide fields, the time scale and the preference store are put
// back before every input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "app/register_all.h"
#include "app/subsystems.h"
#include "engine/runtime/runtime.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kStartScene = "Startmenu";
// A valid long step or wait is not a hang; a few lines of them still fit the time limit.
constexpr long kMaxFrames = 30;
constexpr int kMaxLines = 64;

fuzz::StaticsSnapshot gStatics;

void checkAnswer(std::string_view line, const std::string& answer) {
    auto fault = [&](const char* what) {
        fuzz::die(std::string(what) + "\n  request: " + std::string(line) + "\n  answer: " + answer);
    };
    if (answer.find('\n') != std::string::npos) fault("answer spans more than one line");
    const nlohmann::json a = nlohmann::json::parse(answer, nullptr, false);
    if (!a.is_object()) fault("answer is not a JSON object");
    const auto ok = a.find("ok");
    if (ok == a.end() || !ok->is_boolean()) fault("answer without a boolean \"ok\"");
    if (!ok->get<bool>()) {
        const auto err = a.find("error");
        if (err == a.end() || !err->is_string() || err->get<std::string>().empty()) {
            fault("refusal without an error message");
        }
    }
}

struct Game {
    Game() : rt(makeConfig()), automation(rt) {
        installSubsystems(rt);
        std::string error;
        if (!rt.loadContent(&error) || !rt.scenes.loadNow(kStartScene, &error)) fuzz::die("content: " + error);
        automation.setMaxFrames(kMaxFrames);
    }
    static engine::RuntimeConfig makeConfig() {
        engine::RuntimeConfig config;
        config.contentDir = GAME_CONTENT_DIR;
        return config;
    }
    bool reusable() const { return !automation.finished() && !rt.quitRequested(); }

    engine::Runtime rt;
    Automation automation;
    int inputs = 0;
};

std::unique_ptr<Game> gGame;
bool gEcho = false;  // FUZZ_PROTOCOL_ECHO=1: every request and answer to stderr

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerAllTypes();
    gStatics.take();
    gEcho = std::getenv("FUZZ_PROTOCOL_ECHO") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    gStatics.restore();
    fuzz::resetMemoryPrefs();
    if (!gGame || !gGame->reusable() || gGame->inputs >= fuzz::resetEvery()) {
        gGame.reset();  // the old runtime goes first: only one is current at a time
        gStatics.restore();
        gGame = std::make_unique<Game>();
    }
    ++gGame->inputs;
    engine::Runtime& rt = gGame->rt;
    rt.clock.setTimeScale(1);
    rt.log.take();
    Automation& automation = gGame->automation;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    for (int lines = 0; begin <= input.size() && lines < kMaxLines && !automation.finished(); ++lines) {
        std::size_t end = input.find('\n', begin);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(begin, end - begin);
        begin = end + 1;
        // The game skips blank lines before they reach the protocol.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        const std::string answer = automation.handleLine(line);
        if (gEcho) std::fprintf(stderr, "> %.*s\n< %s\n", static_cast<int>(line.size()), line.data(), answer.c_str());
        checkAnswer(line, answer);
    }
    return 0;
}
