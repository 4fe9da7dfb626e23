#pragma once

#include "fileio/SafeFile.h"

#include <string>
#include <vector>

namespace fileio {

// Two writers into one folder take turns: each holds an advisory lock
// (flock) on every folder it writes into for the whole commit of its set,
// so their renames never interleave and a pair or a set is always one
// writer's. The lock is on the folder itself, so no file is added to it;
// only where a file system refuses to lock a folder is a file
// `.dotsign-lock` in it locked instead (and left there for the next run).
//
// The locks are taken in the order of the folders' device and inode, so
// two writers of several folders cannot wait for each other for ever.
class FolderLocks {
public:
    // Whether a folder another writer holds is waited for, or given up at once.
    enum class Wait { AFewSeconds, No };

    FolderLocks() = default;
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // Locks every folder of `folders` (named as the caller names them;
    // the same folder under two names is locked once). A folder another
    // writer holds is waited for, a few seconds at most; then nothing is
    // held and the fault is of kind Busy, naming the folder. A signal
    // noted meanwhile ends the wait with kind Interrupted.
    Outcome lock(const std::vector<std::string>& folders, Wait wait = Wait::AFewSeconds);

private:
    std::vector<int> held_;
};

} // namespace fileio
