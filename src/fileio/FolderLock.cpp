#include "fileio/FolderLock.h"

#include "fileio/FaultInjection.h"
#include "fileio/Interruption.h"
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
std::chrono::milliseconds lockWait = UsualWait;
bool folderLocksRefused = false;

Outcome failure(const std::string& path, std::string reason, FaultKind kind = FaultKind::Other) {
    return {{path, std::move(reason), kind}};
}

// Whether flock's errno says that this file system cannot lock a folder,
// rather than that someone else holds the lock.
bool folderCannotBeLocked(int error) {
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == EBADF;
}

// 0, EWOULDBLOCK while another holds the lock, or the errno of the failure.
int tryLock(int fd) {
    if (folderLocksRefused)
        return EINVAL;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

// The same without the seam: the lock file is always lockable.
int tryLockFile(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

// Waits for the lock of `fd`, polling, until the wait is over; `folder`
// names it in the fault.
Outcome waitFor(int fd, const std::string& folder, int (*attempt)(int), FolderLocks::Wait wait) {
    const auto deadline = std::chrono::steady_clock::now() +
                          (wait == FolderLocks::Wait::No ? std::chrono::milliseconds(0) : lockWait);
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        const int error = attempt(fd);
        if (error == 0)
            return {};
        if (error != EWOULDBLOCK)
            return failure(folder, std::strerror(error));
        if (interruption() != 0)
            return interruptions::stopped(folder);
        if (std::chrono::steady_clock::now() >= deadline)
            return failure(folder,
                           TRANSLATABLE("fileio", "another dotsign is writing into this folder"),
                           FaultKind::Busy);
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
    // Closing the descriptor releases its lock.
    for (const int fd : held_)
        ::close(fd);
}

Outcome FolderLocks::lock(const std::vector<std::string>& names, Wait wait) {
    std::vector<Folder> folders;
    for (const std::string& name : names) {
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0)
            return failure(name, std::strerror(errno));
        folders.push_back({name, st.st_dev, st.st_ino});
    }
    const auto key = [](const Folder& f) { return std::tie(f.device, f.inode); };
    std::sort(folders.begin(), folders.end(),
              [&](const Folder& a, const Folder& b) { return key(a) < key(b); });
    folders.erase(std::unique(folders.begin(), folders.end(),
                              [&](const Folder& a, const Folder& b) { return key(a) == key(b); }),
                  folders.end());

    const auto giveUp = [&](Outcome why) {
        for (const int fd : held_)
            ::close(fd);
        held_.clear();
        return why;
    };
    for (const Folder& folder : folders) {
        // A folder that may be written but not read cannot be opened; its
        // lock file can.
        int fd = ::open(folder.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno != EACCES)
            return giveUp(failure(folder.name, std::strerror(errno)));
        int (*attempt)(int) = tryLock;
        if (fd >= 0 && folderCannotBeLocked(tryLock(fd))) {
            ::close(fd);
            fd = -1;
        }
        if (fd < 0) {
            const std::string lockFile =
                (folder.name == "/" ? folder.name : folder.name + "/") + ".dotsign-lock";
            fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0)
                return giveUp(failure(folder.name, std::strerror(errno)));
            attempt = tryLockFile;
        }
        held_.push_back(fd);
        if (Outcome waited = waitFor(fd, folder.name, attempt, wait); !waited.ok())
            return giveUp(std::move(waited));
    }
    return {};
}

namespace faults {

void lockWait(std::chrono::milliseconds wait) {
    fileio::lockWait = wait.count() > 0 ? wait : UsualWait;
}

void refuseFolderLocks(bool refuse) {
    folderLocksRefused = refuse;
}

} // namespace faults

} // namespace fileio
