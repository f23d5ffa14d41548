#include "app/job_control.h"

namespace {

// Set by the handler, taken by the frame loop. The handler does nothing else: nothing more
// is safe in a signal handler.
volatile std::sig_atomic_t stopAsked = 0;

extern "C" void onStopSignal(int) { stopAsked = 1; }

void install() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

}  // namespace

JobControlStop::JobControlStop() {
    sigaction(SIGTSTP, nullptr, &previous_);
    // A game started with SIGTSTP ignored (nohup-like) keeps it ignored.
    if (previous_.sa_handler != SIG_IGN) install();
}

JobControlStop::~JobControlStop() { sigaction(SIGTSTP, &previous_, nullptr); }

bool JobControlStop::requested() {
    if (!stopAsked) return false;
    stopAsked = 0;
    return true;
}

void JobControlStop::stopHere() {
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);  // the process stops inside this call until continued
    install();
}
