#pragma once

#include "fileio/Outcome.h"

#include <csignal>
#include <string>

// SIGINT, SIGTERM and SIGHUP against a write that is under way. Killing a
// program between two renames of a set would leave it mixed, and killing
// it while temporaries exist would leave them behind; so while one of our
// writes is under way (a BatchWrite from its construction to its
// destruction, a writeFiles call) such a signal is only noted. The write
// stops at its next safe point (each file added, the start of a commit),
// removes its temporaries and fails with FaultKind::Interrupted. A commit
// whose renames have begun finishes first: they run with these signals
// held back, so the program stops with the whole new set in place.
//
// While no write is under way, a signal does what it does without us: the
// program ends at once, a blocked read of standard input included.
namespace fileio {

// Installs the handlers, once; a signal the program ignores (nohup) stays
// ignored. A program that never calls this keeps the default handling,
// except that the renames of a commit still hold the signals back.
void catchInterruptions();

// The signal noted during a write (SIGINT, SIGTERM or SIGHUP), or 0. Once
// noted it stays, and every later write of the program refuses to start.
int interruption();

// Ends the program as the noted signal would have ended it, uncaught;
// returns only when no signal was noted.
void endByInterruption();

// For the writers of this library.
namespace interruptions {

// Brackets one write; writes may nest.
void beginWrite();
void endWrite();

// The failure of a write that a noted signal stopped, before anything was
// replaced.
Outcome stopped(const std::string& path);

// Holds SIGINT, SIGTERM and SIGHUP back in this thread while it lives; a
// signal that came meanwhile is delivered when it ends.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

} // namespace interruptions

} // namespace fileio
