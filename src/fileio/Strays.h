#pragma once

#include "fileio/Outcome.h"

#include <map>
#include <string>

// A writer's temporaries go into a folder before it takes the folder's
// lock for its commit, so that lock cannot tell whether their writer still
// runs, and a process id cannot either (it may be reused, or be of another
// machine or container). Instead every write holds a shared flock on the
// folder itself from before its first temporary there until it ends, and
// strays are removed only under an exclusive flock on the folder, tried
// without waiting: a folder someone holds in any way is simply not swept
// this time, and no write waits for it beyond the moment a sweep takes
// (a quarter of a second at most, then it goes on without). Since every
// sweep happens under the folder's commit lock too, the exclusive lock of one sweeper
// never comes between another write's recovery and its shared lock.
//
// flock treats two descriptors of one folder as two holders even in one
// process: a write's own recovery at its commit finds its shared lock and
// sweeps nothing, which is right, as nothing stale can be there then.
namespace fileio::strays {

// The folders a write is present in, each with its shared lock.
class Presence {
public:
    Presence() = default;
    ~Presence();
    Presence(const Presence&) = delete;
    Presence& operator=(const Presence&) = delete;

    // Recovers `folder` (when its commit lock is free at once; otherwise
    // the commit, which waits for that lock, does) and marks this write as
    // present there. Call it before this write's first temporary goes
    // into `folder`; later calls only try again for a shared lock that was
    // refused. A fault only where the folder's recovery refuses the write.
    Outcome enter(const std::string& folder);

private:
    struct Held {
        int fd = -1;
        bool locked = false;
    };
    std::map<std::string, Held> held_;
};

// Removes the caller's own strays in `folder` where no write is present
// there (the exclusive flock on the folder is free): regular files under
// our temporary names, owned by the caller, never those of this process.
// A temporary goes; a backup goes only where it is the very file its name
// names (a hard link made just before a commit that never began), so
// nothing is lost; any other backup is kept for `dotsign recover --undo`.
// How many were removed.
int sweep(const std::string& folder);

// The caller's own temporaries and backups in `folder`, for a message.
struct Count {
    int temporaries = 0;
    int backups = 0;
};
Count ownStrays(const std::string& folder);

} // namespace fileio::strays
