#pragma once
// Ctrl-Z in the terminal the window game was started from (SIGTSTP). The signal only raises
// a flag; the frame loop, between two frames, takes the app to the background as a phone
// would (pause, silence, preferences saved), then stops the process for real so the shell's
// job control works as ever, and once continued (fg, bg, SIGCONT) brings it back to the
// front, still paused.
//
//   JobControlStop stop;                    // the handler, while it lives
//   if (stop.requested()) stop.stopHere();  // between frames: returns once continued

#include <csignal>

class JobControlStop {
public:
    JobControlStop();
    ~JobControlStop();  // the previous handling of SIGTSTP again
    JobControlStop(const JobControlStop&) = delete;
    JobControlStop& operator=(const JobControlStop&) = delete;

    // A stop was asked for since the last call (the request is taken).
    bool requested();
    // Stops the process as SIGTSTP does by default; returns when it is continued. A process
    // no shell could continue (an orphaned process group) is not stopped, as the default
    // action would not stop it either.
    void stopHere();

private:
    struct sigaction previous_ {};
};
