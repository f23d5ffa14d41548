/*
 * Takes the program from its command line to its exit code. Options are parsed and checked first,
 * then the runtime is built and its content loaded, and then a shared start step opens the
 * preferences and loads the first scene. A headless run calls that step itself and then feeds JSON
 * lines to the automation, while a windowed run hands it to the window loop. Once started, both
 * ways end in the same shutdown: the world is destroyed, then the preferences are committed and
 * closed.
 */
#include "app/game_main.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/automation.h"
#include "app/autoplay_bot.h"
#include "app/content_dir.h"
#include "app/register_all.h"
#include "app/subsystems.h"
#include "app/window_run.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/runtime.h"
#include "platform/log.h"

namespace {

constexpr const char* kGameName = "commando";

// The command line as given. The text fields for screen, GL dialect, vsync, frame cap and quality
// are checked after parsing, so that each can answer a bad value with its own message.
struct Options {
    bool headless = false;
    bool play = false;
    std::string prefsPath;
    uint32_t seed = 0;
    double dt = 1.0 / 60.0;
    std::string scene;
    std::string script;
    std::string record;
    std::string screen = "1280x720";
    std::string contentDir;  // empty: defaultContentDir()
    bool logToStderr = false;
    bool bot = false;
    bool gizmos = false;
    std::string gl = front::glDialectName(front::kDefaultGlDialect);
    bool fullscreen = false;
    std::string vsync = "on";
    std::string fpsCap = "0";
    bool showFps = false;
    std::string quality;  // empty: the player's option (high until one is stored)
};

// Frames a second the window may be capped at: 0 (no cap) or 1..1000, whole numbers.
bool parseFpsCap(const std::string& s, int& out) {
    // At most four digits reach stoi, so it can neither throw nor overflow, and signs, spaces and
    // decimals are refused. "0060" passes as 60; "1001" gets this far and fails the limit below.
    // On that last failure `out` has already been written.
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return out <= 1000;
}

// Splits at the first 'x' and requires each half to be consumed whole: in "1280x720" stoi uses 4
// and then 3 characters, matching both halves, while "1280x720p" uses 3 of 4 and is refused. The
// outputs may hold partial values when this returns false.
bool parseScreen(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t used = 0;
        w = std::stoi(s.substr(0, x), &used);
        if (used != x) return false;
        h = std::stoi(s.substr(x + 1), &used);
        if (used != s.size() - x - 1) return false;
    } catch (...) {
        // stoi throws when a half has no number or one too large for an int; both count as a
        // malformed size.
        return false;
    }
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

void printDriveHelp() {
    std::fprintf(stderr,
                 "%s %s, headless: drive it with one JSON command per line on standard input, for example:\n"
                 "  {\"op\":\"scene\"}\n"
                 "  {\"op\":\"step\",\"frames\":60}\n"
                 "  {\"op\":\"object\",\"path\":\"Player\"}\n"
                 "  {\"op\":\"load\",\"scene\":\"lv-1\"}\n"
                 "  {\"op\":\"quit\"}\n"
                 "Every op is listed in the README. Ctrl-D quits too.\n",
                 kGameName, GAME_VERSION);
}

// Runs the automation protocol over a stream until quit or end of input.
int runScript(engine::Runtime& rt, std::istream& in) {
    Automation automation(rt);
    std::string line;
    // The finished test comes first, so after a quit no further line is read from a stream that
    // may still be open.
    while (!automation.finished() && std::getline(in, line)) {
        // Blank lines are skipped without an answer, so a driver that pairs answers with commands
        // must not count them.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string answer = automation.handleLine(line);
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed after each answer, as piped output is buffered and a driver waiting for the
        // reply before its next command would otherwise hang.
        std::fflush(stdout);
    }
    // The result is 0 whatever the answers said; a driver learns of a failed command from the
    // answer itself.
    return 0;
}

// False when the file is not ours to use: the game must not start on it.
bool openPrefs(const std::string& path) {
    // An error from creating the folder is not examined here; what counts is the result of opening
    // the store. A bare file name has no parent and skips the step.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    engine::PrefsOpenResult res = engine::prefs().open(path);
    // Tells both the game's log and standard error, so the notice reaches a terminal even when log
    // echo is off.
    auto report = [](bool error, const std::string& msg) {
        if (error) {
            Debug::LogError(msg);
        } else {
            Debug::LogWarning(msg);
        }
        std::fprintf(stderr, "%s: %s\n", kGameName, msg.c_str());
    };
    // Refusal is the one outcome that stops the start. Every other one below returns true, at
    // worst with a message, and the game runs on.
    if (res.refused) {
        std::fprintf(stderr, "%s: %s; the game does not start\n", kGameName, res.message.c_str());
        return false;
    }
    // The cases run from the most specific to the plainest and at most one is reported: a file
    // moved aside, then a read-only store, then a failed open, and last a note on an open that
    // succeeded.
    if (!res.movedAsideTo.empty()) {
        report(true, "the preference file " + path + " could not be read (" + res.message + "); it was moved to " +
                         res.movedAsideTo + " and the game starts from defaults");
    } else if (res.readOnly) {
        report(false, res.message);
    } else if (!res.ok) {
        report(true, "preferences kept in memory only: " + res.message);
    } else if (!res.message.empty()) {
        report(false, "preference file " + path + ": " + res.message);
    }
    return true;
}

}  // namespace

// Returns 2 for a bad option, broken content or a failed headless start, and 0 for help, version
// and a completed headless script. With a window the code comes from the window run.
int gameMain(int argc, char** argv) {
    Options opt;
    CLI::App app{"A first-person shooter. Without a window it runs headless, driven by JSON lines.", kGameName};
    app.set_version_flag("--version", std::string(kGameName) + " " + GAME_VERSION);
    app.add_flag("--headless", opt.headless, "Run without a window (for tests and automation)");
    app.add_flag("--play", opt.play, "Start the game for a person (in the window; with --headless, JSON lines on stdin)");
    app.add_option("--prefs", opt.prefsPath, "Preference file (default: $XDG_DATA_HOME/commando/prefs.sqlite3)");
    app.add_option("--seed", opt.seed, "Seed of the random numbers");
    // The range check belongs to the parser, so a value outside it is a parse error and ends below
    // with 2.
    app.add_option("--dt", opt.dt, "Seconds per frame of a headless run (the window measures its own)")->check(CLI::Range(0.0001, 1.0));
    app.add_option("--scene", opt.scene, "Scene to start in (default: the first of the build)");
    app.add_option("--script", opt.script, "Automation script: a file of JSON lines, or - for standard input");
    app.add_option("--record", opt.record, "Write the input of the game played in the window to FILE, as a script");
    app.add_option("--screen", opt.screen, "Screen size in pixels, WxH")->capture_default_str();
    app.add_option("--content", opt.contentDir, "Content folder (default: ../share/commando beside the binary, else " GAME_CONTENT_DIR ")");
    app.add_flag("--log-stderr", opt.logToStderr, "Echo log lines to standard error");
    app.add_flag("--bot", opt.bot, "The autoplay bot plays, from the first gameplay scene on");
    app.add_flag("--gizmos", opt.gizmos, "Start the window with the enemies' debug drawing on (F3 toggles it)");
    app.add_option("--gl", opt.gl, "GL dialect of the window: core (OpenGL 3.3 core) or es (OpenGL ES 3.0)")
        ->capture_default_str();
    app.add_flag("--fullscreen", opt.fullscreen, "Start the window in desktop fullscreen (F11 and Alt+Enter toggle it)");
    app.add_option("--vsync", opt.vsync, "Swap at the display's pace: on (adaptive where offered) or off")
        ->capture_default_str();
    app.add_option("--fps-cap", opt.fpsCap, "The most frames a second of the window, 1 to 1000; 0: no cap")
        ->capture_default_str();
    app.add_flag("--show-fps", opt.showFps, "Show the frame rate and the frame time in the window");
    app.add_option("--quality", opt.quality,
                   "Look of the window for this run: low (no shadows, no multisampling), medium or high; "
                   "unset: the graphics option of the settings");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end with 0; every usage error with 2, as the game's own checks do.
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (opt.contentDir.empty()) opt.contentDir = defaultContentDir();

    engine::RuntimeConfig config;
    config.contentDir = opt.contentDir;
    config.seed = opt.seed;
    config.frameSeconds = opt.dt;
    config.echoLog = opt.logToStderr;
    const std::optional<front::GlDialect> dialect = front::parseGlDialect(opt.gl);
    if (!dialect) {
        std::fprintf(stderr, "%s: --gl must be core or es (got \"%s\")\n", kGameName, opt.gl.c_str());
        return 2;
    }
    // An absent --quality stays an empty optional, distinct from a named level, and is passed to
    // the window as such.
    const std::optional<front::Quality> quality = opt.quality.empty() ? std::optional<front::Quality>() : front::parseQuality(opt.quality);
    if (!opt.quality.empty() && !quality) {
        std::fprintf(stderr, "%s: --quality must be low, medium or high (got \"%s\")\n", kGameName, opt.quality.c_str());
        return 2;
    }
    if (opt.vsync != "on" && opt.vsync != "off") {
        std::fprintf(stderr, "%s: --vsync must be on or off (got \"%s\")\n", kGameName, opt.vsync.c_str());
        return 2;
    }
    int fpsCap = 0;
    if (!parseFpsCap(opt.fpsCap, fpsCap)) {
        std::fprintf(stderr, "%s: --fps-cap must be a whole number of frames a second from 0 (no cap) to 1000 (got \"%s\")\n",
                     kGameName, opt.fpsCap.c_str());
        return 2;
    }
    if (!parseScreen(opt.screen, config.screenWidth, config.screenHeight)) {
        std::fprintf(stderr, "%s: --screen must be WxH in pixels, for example 1280x720 (got \"%s\")\n", kGameName,
                     opt.screen.c_str());
        return 2;
    }
    // True for any windowed run and for --headless --play. It turns on the log echo and, when
    // commands come from standard input, the printed help.
    const bool interactive = !opt.headless || opt.play;
    if (opt.headless && !opt.record.empty()) {
        std::fprintf(stderr, "%s: --record records a game played in the window; it cannot go with --headless\n", kGameName);
        return 2;
    }
    if (opt.headless && opt.script.empty()) {
        std::fprintf(stderr, "%s: --headless needs --script FILE (or - for standard input)\n", kGameName);
        return 2;
    }

    registerAllTypes();
    // Reached after all the option checks, so a bad command line ends before content is loaded or
    // the preferences are opened.
    engine::Runtime rt(config);
    installSubsystems(rt);
    if (opt.bot) rt.service<AutoplayBot>().turnOnAtFirstLevel();
    if (interactive) rt.log.setEcho(true);
    // A person at the keyboard gets the browser; a headless run (even with --play) only
    // records the address.
    rt.app.setLaunchBrowser(!opt.headless);
    // Shared by the content load, the start step, which captures it by reference, and the final
    // commit. It must therefore outlive the window run.
    std::string error;
    if (!rt.loadContent(&error)) {
        std::fprintf(stderr, "%s: broken content: %s\n", kGameName, error.c_str());
        return 2;
    }
    // The preferences and the first scene; in the window, only once it is up.
    bool started = false;
    // Gives 0 when the game is ready, otherwise the exit code, having printed the reason itself.
    // The preferences open before the scene loads, so the scene's scripts can find them ready.
    auto start = [&]() -> int {
        if (!openPrefs(opt.prefsPath.empty() ? engine::defaultPrefsPath(kGameName) : opt.prefsPath)) return 2;

        const std::string first = opt.scene.empty() ? (rt.scenes.buildScenes().empty() ? "" : rt.scenes.buildScenes()[0])
                                                    : opt.scene;
        // A scene named by --scene must also be in the build list. Checking here gives an unknown
        // name its own message, apart from a listed scene that fails to load.
        if (rt.scenes.buildIndexOf(first) < 0) {
            std::fprintf(stderr, "%s: unknown scene \"%s\" (the scenes are those of %s/build.json)\n", kGameName,
                         first.c_str(), opt.contentDir.c_str());
            return 2;
        }
        if (!rt.scenes.loadNow(first, &error)) {
            std::fprintf(stderr, "%s: %s\n", kGameName, error.c_str());
            return 2;
        }
        // Set last, once the store is open and the scene is loaded; the shutdown at the end relies
        // on both.
        started = true;
        return 0;
    };

    int rc = 0;
    if (!opt.headless) {
        WindowRunOptions window{opt.script, opt.record, opt.gizmos, *dialect};
        window.fullscreen = opt.fullscreen;
        window.vsync = opt.vsync == "on";
        window.fpsCap = fpsCap;
        window.showFps = opt.showFps;
        window.quality = quality;
        rc = runWindow(rt, window, start);
    } else if (const int failed = start()) {
        // A nonzero start code ends a headless run here. On zero the chain continues to the script
        // branches, with the scene already loaded.
        return failed;
    } else if (!opt.script.empty() && opt.script != "-") {
        // Relative script paths resolve against the working directory, not the content folder.
        std::ifstream in(opt.script);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read the script %s\n", kGameName, opt.script.c_str());
            return 2;
        }
        rc = runScript(rt, in);
    } else {
        // Printed to standard error, which leaves standard output to the JSON answers alone.
        if (interactive) printDriveHelp();
        rc = runScript(rt, std::cin);
    }

    // No window, or a store or scene that would not open: nothing to commit.
    if (!started) return rc;
    // The scene ends before the last commit, so what its OnDisable and OnDestroy write is kept.
    rt.world.destroyAll();
    // A failed commit is reported but does not change the exit code, so a caller cannot detect it
    // from the code alone.
    if (!engine::prefs().commit(&error)) std::fprintf(stderr, "%s: preferences not saved: %s\n", kGameName, error.c_str());
    engine::prefs().close();
    return rc;
}
