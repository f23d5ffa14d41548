/*
 * Runs the game in a window on a virtual X server of its own and drives it from the test.
 * XvfbDisplay starts the server and learns its display name, which goes to xdotool and to
 * WindowedGame. WindowedGame sends script lines and reads the answers, and can signal, stop or end
 * the process. Both classes set their pid to -1 once the process has been reaped, so that stop()
 * in the destructor leaves it alone.
 */
#include "support/xvfb.h"
#include "support/run_game.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <stb_image.h>

extern char** environ;

namespace {

// Seconds on the steady clock, so a change of the system time cannot stretch or cut a deadline.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Looks args[0] up in PATH and returns -1 when the start fails. Entries of `extraEnv` replace
// inherited ones of the same name, as in startGame; `fa` holds the caller's redirections.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, posix_spawn_file_actions_t* fa) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& e : extraEnv) {
        const std::string key = e.substr(0, e.find('=') + 1);
        std::erase_if(env, [&](const std::string& x) { return x.rfind(key, 0) == 0; });
        env.push_back(e);
    }
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], fa, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Asks with SIGTERM, checks 100 times at 20 ms steps (about two seconds), then kills and waits.
// The pid is cleared either way, so a second call does nothing.
void stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

}  // namespace

// Walks PATH by its colons: in "/bin:/usr/bin" the first entry ends at 4 and the next starts at 5.
// Empty entries are skipped.
bool haveProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    std::size_t start = 0;
    while (start <= p.size()) {
        const std::size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

XvfbDisplay::~XvfbDisplay() { stop(pid_); }

bool XvfbDisplay::start(int width, int height, std::string* why) {
    if (!haveProgram("Xvfb")) {
        *why = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // Only the read end is closed in the child. The write end must stay open under the same
    // number, since that number is what -displayfd is given below.
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                  std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                 {}, &fa);
    posix_spawn_file_actions_destroy(&fa);
    // With our copy gone, an Xvfb that exits early gives end of file, which breaks the loop below
    // before its ten seconds are up.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const double until = now() + 10;
    // Xvfb picks a free display and writes its number and a newline: "99\n" ends the loop with
    // "99" and makes the name ":99". The 200 ms slices let the deadline be checked while nothing
    // arrives.
    while (now() < until && poll(&p, 1, 200) >= 0) {
        char c;
        if (p.revents && read(fds[0], &c, 1) == 1) {
            if (c == '\n') break;
            number += c;
        } else if (p.revents) {
            break;
        }
    }
    close(fds[0]);
    if (number.empty()) {
        *why = "Xvfb did not report a display";
        stop(pid_);
        return false;
    }
    name_ = ":" + number;
    return true;
}

std::string XvfbDisplay::xdotool(const std::vector<std::string>& args, int* exitCode) const {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, out[1]);
    std::vector<std::string> a = {"xdotool"};
    a.insert(a.end(), args.begin(), args.end());
    pid_t pid = spawn(a, {"DISPLAY=" + name_}, &fa);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t r;
    while ((r = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(r));
    // Output was read to its end before the wait below; the other way round, a long answer could
    // fill the pipe and leave both sides waiting.
    close(out[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    // -1 stands for a tool that could not be started or was ended by a signal.
    if (exitCode) *exitCode = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return text;
}

WindowedGame::~WindowedGame() {
    // Closing the input first tells the game its script is over. The output pipes stay open until
    // it has gone, so its last writes still have a reader.
    if (in_ >= 0) close(in_);
    stop(pid_);
    if (out_ >= 0) close(out_);
    if (errFd_ >= 0) close(errFd_);
}

bool WindowedGame::start(const std::string& display, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv) {
    std::vector<std::string> a = args;
    a.push_back("--script");
    a.push_back("-");
    std::vector<std::string> env = {"DISPLAY=" + display, "ALSOFT_DRIVERS=null"};
    // Added last because startGame lets a later entry replace an earlier one: a caller's DISPLAY
    // or ALSOFT_DRIVERS wins over these. The null driver lets OpenAL Soft run without a sound
    // device.
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    const GameProcess game = startGame(a, env);
    pid_ = game.pid;
    in_ = game.in;
    out_ = game.out;
    errFd_ = game.err;
    // Lets drainErr take what is there and return instead of waiting for more.
    if (errFd_ >= 0) fcntl(errFd_, F_SETFL, O_NONBLOCK);
    return pid_ > 0;
}

// Called from the waiting loops, because a full error pipe that nobody empties would block the
// game in the middle of a write.
void WindowedGame::drainErr() {
    char buf[4096];
    ssize_t r;
    while (errFd_ >= 0 && (r = read(errFd_, buf, sizeof buf)) > 0) err_.append(buf, static_cast<std::size_t>(r));
}

std::string WindowedGame::ask(const std::string& line, double seconds) {
    const std::string text = line + "\n";
    if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
    const double until = now() + seconds;
    while (now() < until) {
        // Looks at text already read before polling, since poll knows nothing of it. If one read
        // brings "a\nb\n", this call returns "a" and the next finds "b" here.
        const std::size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string answer = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return answer;
        }
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[4096];
            const ssize_t r = read(out_, buf, sizeof buf);
            if (r <= 0) break;
            pending_.append(buf, static_cast<std::size_t>(r));
        }
        drainErr();
    }
    return {};
}

// Closing the input ends the script, and the game then has `seconds` to quit by itself. A game
// that overruns is stopped, and that gives -1, as does an end by signal.
int WindowedGame::finish(double seconds) {
    if (in_ >= 0) close(in_);
    in_ = -1;
    const double until = now() + seconds;
    while (now() < until) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            drainErr();
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        drainErr();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop(pid_);
    return -1;
}

// The test on pid_ matters: kill with -1 would signal every process the user may reach.
bool WindowedGame::signal(int sig) { return pid_ > 0 && ::kill(pid_, sig) == 0; }

bool WindowedGame::waitStopped(double seconds) {
    const double until = now() + seconds;
    while (pid_ > 0 && now() < until) {
        int status = 0;
        // WUNTRACED makes waitpid report a stopped child as well as an ended one. A stopped child
        // is not reaped, so pid_ stays valid and the game can be continued.
        const pid_t r = waitpid(pid_, &status, WNOHANG | WUNTRACED);
        if (r == pid_ && WIFSTOPPED(status)) return true;
        if (r == pid_) {
            pid_ = -1;  // it ended instead
            return false;
        }
        drainErr();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool WindowedGame::killNow() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // True only if SIGKILL is what ended the game; one that had already exited by itself gives
    // false.
    const bool died = waitpid(pid_, &status, 0) == pid_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    pid_ = -1;
    drainErr();
    return died;
}

bool readPng(const std::string& path, Picture& out) {
    int n = 0;
    // The 4 asks for RGBA whatever the file holds, so a 2 x 3 picture always gives 24 bytes; `n`
    // receives the file's own channel count.
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &n, 4);
    if (!data) return false;
    out.rgba.assign(data, data + static_cast<std::size_t>(out.width) * out.height * 4);
    stbi_image_free(data);
    return true;
}
