#pragma once

#include <chrono>

// A seam for tests: faults that a real file system gives only by bad luck.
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

} // namespace fileio::faults
