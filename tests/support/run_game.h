#pragma once
// Runs the real game binary with arguments and a script, as a person or CI would.

#include <string>
#include <vector>

struct GameRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output, one answer per line
    std::string err;                 // standard error
};

// `args` go after the binary's path; `script` lines are fed on standard input.
GameRun runGame(const std::vector<std::string>& args, const std::vector<std::string>& script);
