/*
 * Starts the game binary with its three standard streams on pipes and, for a scripted run, feeds
 * it and collects what it prints. startGame prepares the arguments, environment and signal
 * settings and hands our pipe ends to its caller, who must close them and reap the process.
 * runGame does both: one poll loop writes the script and reads both outputs until they close, then
 * it waits for the exit code and cuts standard output into lines.
 */
#include "support/run_game.h"

#include "support/game_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

extern char** environ;

GameProcess startGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    GameProcess game;
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return game;

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    // Closed in the child once the copies on 0, 1 and 2 exist. A copy of in[1] left open in the
    // game would keep its own standard input from ever reaching end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&fa, fd);

    std::vector<std::string> argv_s = {GAME_RUNNER_WORDS GAME_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once the list of strings is complete, because a later insertion
    // could move them. The environment below follows the same order.
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s;
    for (char** e = environ; *e; ++e) env_s.emplace_back(*e);
    for (const std::string& e : extraEnv) {
        // The key keeps its '=', so "HOME=/x" removes "HOME=/root" but leaves "HOMEPAGE=y" alone.
        const std::string key = e.substr(0, e.find('=') + 1);
        std::erase_if(env_s, [&](const std::string& x) { return x.rfind(key, 0) == 0; });
        env_s.push_back(e);
    }
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);

    // A game that quits before reading the whole script closes its end of the pipe; writing on
    // must then fail with EPIPE, not kill the test. The game itself keeps the default action.
    std::signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A group of its own, under a live parent of another group: never orphaned, so a Ctrl-Z
    // stops it however the suite itself was started (a detached CI job's group may be orphaned,
    // and the kernel drops SIGTSTP for those).
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid;
    const int rc = posix_spawn(&pid, argv_s.front().c_str(), &fa, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // The child's ends are closed here whether or not the start worked. While we held a write end
    // of out or err, reading them would never give end of file and runGame's loop would not
    // finish.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        return game;
    }
    game.pid = pid;
    game.in = in[1];
    game.out = out[0];
    game.err = err[0];
    return game;
}

GameRun runGame(const std::vector<std::string>& args, const std::vector<std::string>& script,
                const std::vector<std::string>& extraEnv) {
    GameRun run;
    const GameProcess game = startGame(args, extraEnv);
    if (game.pid < 0) return run;
    std::string input;
    for (const auto& l : script) input += l + "\n";
    std::string stdoutText, stderrText;
    std::size_t written = 0;
    // Room for some bytes is all POLLOUT promises. A blocking write of a long script could stall
    // here while the game stalls on a full output pipe that nobody is reading.
    fcntl(game.in, F_SETFL, O_NONBLOCK);
    bool inOpen = true, outOpen = true, errOpen = true;
    // With nothing to send, closing at once lets the game see the end of its input.
    if (input.empty()) {
        close(game.in);
        inOpen = false;
    }
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        if (outOpen) fds[n++] = {game.out, POLLIN, 0};
        if (errOpen) fds[n++] = {game.err, POLLIN, 0};
        if (inOpen) fds[n++] = {game.in, POLLOUT, 0};
        // The 60 seconds limit one silence, not the whole run: each event starts the wait afresh.
        if (poll(fds, static_cast<nfds_t>(n), 60000) <= 0) break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == game.in) {
                const ssize_t w = write(game.in, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                // Closing after the last byte is what ends the script for the game. A failed
                // write, such as EPIPE from a game that has quit, drops the rest of the script but
                // the loop goes on reading its output.
                if (w < 0 || written == input.size()) {
                    close(game.in);
                    inOpen = false;
                }
                continue;
            }
            char buf[4096];
            const ssize_t r = read(fds[i].fd, buf, sizeof buf);
            if (r <= 0) {
                close(fds[i].fd);
                (fds[i].fd == game.out ? outOpen : errOpen) = false;
            } else {
                (fds[i].fd == game.out ? stdoutText : stderrText).append(buf, static_cast<std::size_t>(r));
            }
        }
    }
    if (inOpen) close(game.in);
    if (outOpen) close(game.out);
    if (errOpen) close(game.err);
    int status = 0;
    waitpid(game.pid, &status, 0);
    // A game ended by a signal has no exit code and gives -1, as does one that never started.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = stderrText;
    std::size_t start = 0;
    // "a\n\nb" gives "a", "" and "b"; a final newline adds no empty line after it.
    while (start < stdoutText.size()) {
        const std::size_t nl = stdoutText.find('\n', start);
        run.lines.push_back(stdoutText.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return run;
}
