/*
 * Gives a test process its GL contexts on demand: glAvailable opens an X display through
 * openDisplay, which starts Xvfb when it is on PATH, and then creates a hidden window and context
 * for the dialect asked for. The display and each dialect's context are tried once; the outcome,
 * failure included, stays in function-local statics, so later calls get the same answer and
 * reason. An empty reason string stands for success throughout.
 */
#include "gl_context.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace fronttest {
namespace {

// 0 means there is no server to stop. kill with pid 0 would signal the test's whole process group,
// hence the check in stopXvfb.
pid_t gXvfb = 0;

// Runs at exit and also after a failed start; clearing the pid turns the second run into a no-op,
// and waitpid leaves no zombie behind.
void stopXvfb() {
    if (gXvfb > 0) {
        kill(gXvfb, SIGTERM);
        waitpid(gXvfb, nullptr, 0);
        gXvfb = 0;
    }
}

// For "/usr/bin:/bin" start goes 0, 9, 14, and 14 is past the size of 13, which ends the loop.
bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        const std::string file = all.substr(start, end - start) + "/" + program;
        if (access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Xvfb writes the display number it took to the descriptor, then a newline.
bool startXvfb(std::string* why) {
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "pipe failed";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Not on the test's output, and gone with the test: a test that crashes runs no atexit
        // handler, and a server left holding CTest's pipe would keep the suite waiting for ever.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        close(fds[0]);
        // A descriptor from pipe stays open across exec, so its number can be handed over as text.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit skips the atexit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // With the parent's write end still open, read would see no end of file if the child died
    // before reporting.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        *why = "fork failed";
        return false;
    }
    gXvfb = pid;
    std::atexit(stopXvfb);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    // A failed exec ends here too: the child's exit closes the pipe with nothing written.
    if (number.empty()) {
        *why = "Xvfb started but reported no display";
        stopXvfb();
        return false;
    }
    // Replaces an inherited DISPLAY, and has to come before SDL_Init: "99" becomes ":99".
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

struct Display {
    bool tried = false;
    std::string why;  // empty: SDL's video is up on an X display
};

struct Context {
    bool tried = false;
    bool ok = false;
    std::string why;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
};

Display& display() {
    static Display d;
    return d;
}

Context& context(front::GlDialect dialect) {
    static Context c[2];
    return c[dialect == front::GlDialect::Es ? 1 : 0];
}

const std::string& openDisplay() {
    Display& d = display();
    if (d.tried) return d.why;
    d.tried = true;
    if (onPath("Xvfb")) {
        if (!startXvfb(&d.why)) return d.why;
    } else if (!std::getenv("DISPLAY")) {
        d.why = "no X display: Xvfb is not installed (apt-get install xvfb) and DISPLAY is not set";
        return d.why;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) d.why = std::string("SDL video: ") + SDL_GetError();
    return d.why;
}

}  // namespace

front::GlDialect testDialect() {
    const char* name = std::getenv("COMMANDO_GL");
    const std::optional<front::GlDialect> dialect = front::parseGlDialect(name ? name : "");
    return dialect.value_or(front::kDefaultGlDialect);
}

bool glAvailable(int width, int height, std::string* why) { return glAvailable(width, height, why, testDialect()); }

bool glAvailable(int width, int height, std::string* why, front::GlDialect dialect) {
    Context& c = context(dialect);
    if (!c.tried) {
        c.tried = true;
        c.why = openDisplay();
        if (c.why.empty()) {
            const bool es = dialect == front::GlDialect::Es;
            // SDL applies these attributes when the window and context are created, so they are
            // set again for each dialect beforehand. Width and height count only on the dialect's
            // first call.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            c.window = SDL_CreateWindow("render test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            c.gl = c.window ? SDL_GL_CreateContext(c.window) : nullptr;
            if (!c.gl) c.why = std::string(front::glDialectTitle(dialect)) + " context: " + SDL_GetError();
        }
        c.ok = c.why.empty();
    }
    // Done on every call, as the other dialect's context may have been made current since.
    if (c.ok) SDL_GL_MakeCurrent(c.window, c.gl);
    *why = c.why;
    return c.ok;
}

}  // namespace fronttest
