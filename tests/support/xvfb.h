#pragma once
// Window tests: a private Xvfb server on a free display, a game in a real window on it that
// answers automation lines one at a time, and xdotool's real X events.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Xvfb picks a free display itself (-displayfd). Stopped by the destructor.
class XvfbDisplay {
public:
    ~XvfbDisplay();
    // False with the reason (Xvfb not installed, did not start).
    bool start(int width, int height, std::string* why);
    const std::string& name() const { return name_; }  // ":N"
    // Runs xdotool with these arguments on this display; its standard output.
    std::string xdotool(const std::vector<std::string>& args, int* exitCode = nullptr) const;

private:
    pid_t pid_ = -1;
    std::string name_;
};

// True when the Xvfb program is on the PATH.
bool haveProgram(const std::string& name);

// The game binary in its window with `--script -`: one request line in, its answer out.
class WindowedGame {
public:
    ~WindowedGame();
    // `args` go after the binary; DISPLAY is `display`, the audio is OpenAL's null output;
    // `extraEnv` as for startGame.
    bool start(const std::string& display, const std::vector<std::string>& args,
               const std::vector<std::string>& extraEnv = {});
    // Sends the line and waits (up to `seconds`) for its answer; empty on a timeout or exit.
    std::string ask(const std::string& line, double seconds = 30);
    // Closes standard input and waits for the exit; its code, or -1 after a timeout (killed).
    int finish(double seconds = 20);
    const std::string& err() const { return err_; }
    // Sends `sig` to the game; false when it is not running.
    bool signal(int sig);
    // True once the game has stopped itself (job control), within `seconds`.
    bool waitStopped(double seconds);
    // SIGKILL, as a phone ends an app in the background; true once it died of it.
    bool killNow();

private:
    void drainErr();
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, errFd_ = -1;
    std::string pending_, err_;
};

// A PNG read back: RGBA pixels, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};
bool readPng(const std::string& path, Picture& out);
