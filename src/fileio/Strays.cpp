#include "fileio/Strays.h"

#include "fileio/FolderLock.h"
#include "fileio/Journal.h"
#include "fileio/WriteSteps.h"

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace fileio::strays {

namespace {

// A batch into many folders holds one descriptor for each; past this many
// its later folders go without, and only the rule that a process never
// sweeps its own names keeps their temporaries (a sweep by another run of
// the same user could then take them, failing this write, never losing a
// file).
constexpr std::size_t MostFoldersHeld = 64;

int openFolder(const std::string& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool tryShared(int fd) {
    return fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
}

// The shared lock, waited for a little: another writer's sweep holds the
// folder exclusively for the few milliseconds it takes, and a write that
// went on without its shared lock would leave its temporaries to the next
// sweep, which fails the write. A reader holding the folder for good costs
// each write at most this wait, once a folder.
bool waitShared(int fd) {
    constexpr int Tries = 125;
    const timespec pause{0, 2'000'000};
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (tryShared(fd))
            return true;
        if (fd < 0)
            return false;
        ::nanosleep(&pause, nullptr);
    }
    return tryShared(fd);
}

// One of the caller's own strays, as a sweep or a count sees it.
struct Stray {
    std::string name;
    bool backup = false;
    struct stat st {};
};

// The caller's strays in the folder open as `fd` (which the listing takes).
std::vector<Stray> ownStraysIn(int fd) {
    std::vector<Stray> found;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return found;
    }
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        Stray s;
        s.name = entry->d_name;
        const pid_t writer = detail::writerOf(s.name);
        if (writer == 0 || writer == ::getpid())
            continue;
        if (::fstatat(::dirfd(dir), s.name.c_str(), &s.st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(s.st.st_mode) || s.st.st_uid != me)
            continue;
        s.backup = s.name.ends_with(".bak");
        found.push_back(std::move(s));
    }
    ::closedir(dir);
    return found;
}

// Whether the backup `s` in the folder `dirFd` is its target itself: a
// hard link that keeps nothing the target does not.
bool isItsTarget(int dirFd, const Stray& s) {
    const std::string target = detail::targetOf(s.name);
    struct stat st {};
    return target.size() < detail::TargetNameLimit && detail::isPlainName(target) &&
           ::fstatat(dirFd, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           st.st_dev == s.st.st_dev && st.st_ino == s.st.st_ino;
}

} // namespace

Presence::~Presence() {
    for (const auto& [folder, held] : held_)
        if (held.fd >= 0)
            ::close(held.fd);
}

Outcome Presence::enter(const std::string& folder) {
    if (const auto found = held_.find(folder); found != held_.end()) {
        Held& held = found->second;
        if (!held.locked)
            held.locked = tryShared(held.fd);
        return {};
    }
    Held held;
    {
        // The commit lock, held until the shared lock is taken: no sweep can
        // come between the recovery and it. The sweep's exclusive lock is let
        // go and the shared one taken on a descriptor of its own rather than
        // converted, as a conversion that fails without waiting drops the
        // lock on Linux.
        FolderLocks locks;
        if (locks.lock({folder}, FolderLocks::Wait::No).ok())
            if (Outcome recovered = journal::recover(folder); !recovered.ok())
                return recovered;
        if (held_.size() < MostFoldersHeld) {
            held.fd = openFolder(folder);
            held.locked = waitShared(held.fd);
        }
    }
    held_.emplace(folder, held);
    return {};
}

int sweep(const std::string& folder) {
    const int fd = openFolder(folder);
    if (fd < 0)
        return 0;
    // Another write present here, or anyone else holding the folder: no
    // sweep this time. The lock goes with the descriptor.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return 0;
    }
    const int lockFd = ::dup(fd);
    const std::vector<Stray> strays = ownStraysIn(fd);
    int removed = 0;
    if (lockFd >= 0) {
        for (const Stray& s : strays)
            if ((!s.backup || isItsTarget(lockFd, s)) && ::unlinkat(lockFd, s.name.c_str(), 0) == 0)
                ++removed;
        if (removed > 0)
            (void)::fsync(lockFd);
        ::close(lockFd);
    }
    return removed;
}

Count ownStrays(const std::string& folder) {
    Count count;
    const int fd = openFolder(folder);
    if (fd < 0)
        return count;
    for (const Stray& s : ownStraysIn(fd))
        ++(s.backup ? count.backups : count.temporaries);
    return count;
}

} // namespace fileio::strays
