#include "fileio/Interruption.h"

#include "i18n/Translatable.h"

#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

namespace fileio {

namespace {

constexpr int Caught[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler, so only these two plain words.
volatile sig_atomic_t writesUnderWay = 0;
volatile sig_atomic_t noted = 0;

void setDefault(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Async-signal-safe: it only stores, or hands the signal back to the
// default action (the signal is blocked while this runs, so it is
// delivered again as soon as the handler returns).
void onSignal(int signal) {
    if (writesUnderWay == 0) {
        setDefault(signal);
        ::raise(signal);
        return;
    }
    if (noted == 0)
        noted = signal;
}

sigset_t caughtSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : Caught)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void catchInterruptions() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const int signal : Caught) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // Blocking calls elsewhere in the program go on after a noted
        // signal rather than failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

int interruption() {
    return noted;
}

void endByInterruption() {
    const int signal = noted;
    if (signal == 0)
        return;
    setDefault(signal);
    const sigset_t set = caughtSet();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // A signal that cannot end the program (it should not happen) still
    // must not let it go on.
    std::_Exit(128 + signal);
}

namespace interruptions {

void beginWrite() {
    writesUnderWay = writesUnderWay + 1;
}

void endWrite() {
    writesUnderWay = writesUnderWay - 1;
}

Outcome stopped(const std::string& path) {
    return {{path, TRANSLATABLE("fileio", "stopped by a signal; nothing was replaced"),
             FaultKind::Interrupted}};
}

SignalsHeld::SignalsHeld() {
    const sigset_t set = caughtSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

SignalsHeld::~SignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

} // namespace interruptions

} // namespace fileio
