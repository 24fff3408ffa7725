#include "app/stop_signal.h"

#include <csignal>
#include <initializer_list>

namespace app {

namespace {

// Only a sig_atomic_t may be written from a handler; the loops poll it once a frame.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    gStopSignal = signal;
}

} // namespace

void InstallStopSignals() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART needed: the loops do not block in system calls that a signal should cut.
    // SIGQUIT would dump core by default; a player's Ctrl-\ is a request to stop, not a crash.
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        sigaction(signal, &action, nullptr);
    }
}

bool StopSignalled() {
    return gStopSignal != 0;
}

int StopSignal() {
    return static_cast<int>(gStopSignal);
}

const char* StopSignalName(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    case SIGQUIT:
        return "SIGQUIT";
    default:
        return "a signal";
    }
}

} // namespace app
