#pragma once
// Runs the real game binary with arguments and a script, as a person or CI would.

#include <sys/types.h>

#include <string>
#include <vector>

struct GameRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output, one answer per line
    std::string err;                 // standard error
};

// `args` go after the binary's path; `script` lines are fed on standard input; `extraEnv`
// as for startGame below.
GameRun runGame(const std::vector<std::string>& args, const std::vector<std::string>& script,
                const std::vector<std::string>& extraEnv = {});

// The game binary started with its standard input, output and error on pipes (our ends).
struct GameProcess {
    pid_t pid = -1;  // -1 when it could not be started (every descriptor is then -1)
    int in = -1, out = -1, err = -1;
};

// Starts the game with `args` after the binary's path and the test's environment, where each
// "NAME=value" of `extraEnv` replaces NAME. The test ignores SIGPIPE from then on (a game
// that quits early must not kill it); the game keeps the default action.
GameProcess startGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {});
