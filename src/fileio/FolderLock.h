#pragma once

#include "fileio/Outcome.h"

#include <string>
#include <vector>

namespace fileio {

// Two writers into one folder take turns: each holds an advisory lock
// (flock) on every folder it writes into for the whole commit of its set,
// so their renames never interleave and a pair or a set is always one
// writer's. The lock is a file `.dotsign-lock` in the folder, created anew
// (O_EXCL, never through a link) by the writer that finds none and removed
// by the holder when its commit ends, so no file of ours stays behind. Its
// mode lets read and write exactly the classes of users (owner, group,
// others) that may write the folder: every writer of a shared folder can
// take it, and one who may only read the folder cannot open it, and so
// cannot keep writers out by holding it. After the lock is taken, the name
// must still be that file (its holder may have removed it meanwhile);
// otherwise the writer tries again.
//
// A `.dotsign-lock` that cannot be used (a link, not a regular file, or
// another user's that we may not open for writing) was put there by
// someone else: it is named in the report and left alone, and the lock
// file of the caller's own writers, `.dotsign-lock-UID`, is taken instead,
// so that runs of one user still take turns. Where that one is planted
// too, the commit goes on without a lock: another user can then make two
// of our writers race, never keep them out.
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
    struct Held {
        int fd = -1;
        std::string folder;
        // The lock file's name and identity, to remove it only while it is
        // the one held.
        std::string name;
        dev_t device = 0;
        ino_t inode = 0;
    };
    void releaseAll();

    std::vector<Held> held_;
};

} // namespace fileio
