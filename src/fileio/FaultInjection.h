#pragma once

#include <chrono>

// A seam for tests: faults that a real file system gives only by bad luck,
// and points where a whole process is killed or signalled. Everything a
// test may set, by a call or in the environment, is kept and read here.
namespace fileio::faults {

// Makes the `nth` rename of a finished temporary over its target from now on
// fail with `error` (1: the next one), as a file system might between the two
// files of a pair. 0 turns it off. Counting stops at the fault.
void failCommit(int nth, int error);

// Makes the `nth` sync from now on fail with `error` (1: the next one): the
// fsync of a file just written (a temporary of a file or a pair, a
// journal), or the sync of a batch's file system at its commit, as a disk
// that cannot write back. 0 turns it off. Counting stops at the fault.
void failSync(int nth, int error);

// While true, a backup cannot be a hard link (EPERM, as on a file system
// without links) and is made as a copy.
void refuseLinks(bool refuse);

// How long a writer waits for another one's folder lock; 0 restores the
// usual wait.
void lockWait(std::chrono::milliseconds wait);

// For the writers of this library: where each of the faults above strikes.

// The error the rename now starting is to fail with, or 0; counts it.
int injectedCommitFault();
// The error the sync now starting is to fail with, or 0; counts it.
int injectedSyncFault();
bool linksRefused();
// The wait lockWait() set, or 0 for the usual one.
std::chrono::milliseconds givenLockWait();

// For whole processes, which no in-process hook reaches:
// DOTSIGN_FAULT_KILL=POINT or POINT:N makes the process send itself SIGKILL
// the Nth time (1 unless given) it passes POINT. The points are "add" (a
// batch's file, before its temporary is written), "commit" (the
// temporaries are on disk, nothing renamed, no journal yet), "journal" (the
// journal is in place), "rename" (before a file of a set goes into place)
// and "renamed" (every file is in place, the journal not yet removed).
void killPoint(const char* point);

// Where DOTSIGN_FAULT_SIGNAL (INT:add:5, TERM:commit, HUP:rename:2; the
// count is 1 when left out) has the process raise a signal against its own
// write: before the nth file of a write is added, at the start of the nth
// commit, after the nth rename of a commit.
enum class SignalPoint { Add, Commit, Rename };
void signalPoint(SignalPoint point);

} // namespace fileio::faults
