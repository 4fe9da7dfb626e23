#include "fileio/FolderLock.h"

#include "fileio/FaultInjection.h"
#include "fileio/Interruption.h"
#include "fileio/Journal.h"
#include "fileio/SystemReason.h"
#include "i18n/Translatable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace fileio {

namespace {

// Long enough that a writer never gives up on ordinary runs, whose commits
// last milliseconds (a set of 20,000 files about a second), even with
// several of them queued; short enough that a hung one is reported soon.
constexpr std::chrono::milliseconds UsualWait{10000};

std::chrono::milliseconds lockWait() {
    const std::chrono::milliseconds given = faults::givenLockWait();
    return given.count() > 0 ? given : UsualWait;
}

Outcome failure(const std::string& path, std::string reason, FaultKind kind = FaultKind::Other) {
    return {{path, std::move(reason), kind}};
}

constexpr const char* LockName = ".dotsign-lock";

// The lock file of the caller's own writers, where the shared one cannot
// be used. The folder itself is not locked instead: every write holds it
// shared while it lasts (Strays.h), which would keep out even the write
// that holds it.
std::string ownLockName() {
    return std::string(LockName) + "-" + std::to_string(::geteuid());
}

// How one try at a folder's lock came out.
enum class Try {
    Got,
    // Someone holds it: wait and try again.
    Busy,
    // The lock file went or changed meanwhile: try again at once.
    Again,
    // We may not open the lock file: another user's, or one still being
    // given its mode by the writer that just made it.
    Denied,
    // The lock file is none we can use.
    Unusable,
    Failed,
};

// Read and write for exactly the classes of users that may write the
// folder, and always for its maker.
mode_t lockModeFor(const struct stat& folder) {
    mode_t mode = 0600;
    if (folder.st_mode & S_IWGRP)
        mode |= 0060;
    if (folder.st_mode & S_IWOTH)
        mode |= 0006;
    return mode;
}

int flockNow(int fd, int how) {
    while (::flock(fd, how | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

struct Attempt {
    Try result = Try::Failed;
    int error = 0;
};

// One try at the lock file `name` in the folder open as `at`.
Attempt tryLockFile(int at, const char* name, int& fd, dev_t& device, ino_t& inode) {
    struct stat folder {};
    if (::fstat(at, &folder) != 0)
        return {Try::Failed, errno};
    fd = ::openat(at, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // The folder's group, so that its group's writers are the file's.
        (void)::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
        (void)::fchmod(fd, lockModeFor(folder));
    } else {
        if (errno != EEXIST)
            return {Try::Failed, errno};
        struct stat there {};
        if (::fstatat(at, name, &there, AT_SYMLINK_NOFOLLOW) != 0)
            return {errno == ENOENT ? Try::Again : Try::Failed, errno};
        if (!S_ISREG(there.st_mode))
            return {Try::Unusable, 0};
        fd = ::openat(at, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return {Try::Again, errno};
            if (errno == EACCES || errno == EPERM)
                return {there.st_uid == ::geteuid() ? Try::Unusable : Try::Denied, errno};
            return {Try::Unusable, errno};
        }
    }
    const auto giveUp = [&](Try result, int error = 0) {
        ::close(fd);
        fd = -1;
        return Attempt{result, error};
    };
    struct stat locked {};
    if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode))
        return giveUp(Try::Again);
    if (const int error = flockNow(fd, LOCK_EX); error != 0)
        return giveUp(error == EWOULDBLOCK ? Try::Busy : Try::Unusable, error);
    // Its holder removes it at the end of its commit: locked after that,
    // it is no one's lock any more.
    struct stat now {};
    if (::fstatat(at, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != locked.st_dev ||
        now.st_ino != locked.st_ino)
        return giveUp(Try::Again);
    device = locked.st_dev;
    inode = locked.st_ino;
    return {Try::Got, 0};
}

Outcome busy(const std::string& folder) {
    return failure(folder, TRANSLATABLE("fileio", "another dotsign is writing into this folder"),
                   FaultKind::Busy);
}

// Tries as long as the wait allows; the lock taken goes into `held`.
template <typename Held>
Outcome lockOne(const std::string& name, FolderLocks::Wait wait, Held& held) {
    const int at = ::open(name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return failure(name, systemReason(errno));
    const auto deadline =
        std::chrono::steady_clock::now() +
        (wait == FolderLocks::Wait::No ? std::chrono::milliseconds(0) : lockWait());
    auto pause = std::chrono::milliseconds(2);
    const std::string own = ownLockName();
    const char* lockName = LockName;
    int denied = 0;
    int again = 0;
    held.folder = name;
    for (;;) {
        const Attempt attempt = tryLockFile(at, lockName, held.fd, held.device, held.inode);
        Try result = attempt.result;
        // A writer that just made the lock file gives it its mode at once;
        // still refused a moment later, it is someone else's.
        if (result == Try::Denied && ++denied > 8)
            result = Try::Unusable;
        switch (result) {
        case Try::Got:
            held.name = lockName;
            ::close(at);
            return {};
        case Try::Failed:
            ::close(at);
            return failure(name, systemReason(attempt.error));
        case Try::Unusable:
            journal::noteLeftAlone(name, (name == "/" ? name : name + "/") + lockName,
                                   journal::Recovery::Why::UnusableLock);
            // Planted under both names: the commit goes on without a lock
            // rather than let another user keep it out.
            if (lockName == own.c_str()) {
                ::close(at);
                return {};
            }
            lockName = own.c_str();
            denied = 0;
            continue;
        case Try::Again:
            if (++again < 100)
                continue;
            break;
        case Try::Busy:
        case Try::Denied:
            break;
        }
        if (interruption() != 0) {
            ::close(at);
            return interruptions::stopped(name);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(at);
            return busy(name);
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

struct Folder {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
};

} // namespace

FolderLocks::~FolderLocks() {
    releaseAll();
}

void FolderLocks::releaseAll() {
    for (const Held& held : held_) {
        // Removed while still locked, and only while it is the file locked:
        // a writer waiting for it then finds it gone and makes a new one.
        const int at = ::open(held.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (at >= 0 && ::fstatat(at, held.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_dev == held.device && st.st_ino == held.inode)
            ::unlinkat(at, held.name.c_str(), 0);
        if (at >= 0)
            ::close(at);
        // Closing the descriptor releases its lock.
        ::close(held.fd);
    }
    held_.clear();
}

Outcome FolderLocks::lock(const std::vector<std::string>& names, Wait wait) {
    std::vector<Folder> folders;
    for (const std::string& name : names) {
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0)
            return failure(name, systemReason(errno));
        folders.push_back({name, st.st_dev, st.st_ino});
    }
    const auto key = [](const Folder& f) { return std::tie(f.device, f.inode); };
    std::sort(folders.begin(), folders.end(),
              [&](const Folder& a, const Folder& b) { return key(a) < key(b); });
    folders.erase(std::unique(folders.begin(), folders.end(),
                              [&](const Folder& a, const Folder& b) { return key(a) == key(b); }),
                  folders.end());

    for (const Folder& folder : folders) {
        Held held;
        if (Outcome locked = lockOne(folder.name, wait, held); !locked.ok()) {
            releaseAll();
            return locked;
        }
        if (held.fd >= 0)
            held_.push_back(std::move(held));
    }
    return {};
}

} // namespace fileio
