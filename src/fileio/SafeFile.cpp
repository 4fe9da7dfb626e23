#include "fileio/SafeFile.h"

#include "fileio/FaultInjection.h"
#include "fileio/FolderLock.h"
#include "fileio/Interruption.h"
#include "fileio/Journal.h"
#include "fileio/Metadata.h"
#include "fileio/PlantedLinks.h"
#include "fileio/Strays.h"
#include "fileio/SystemReason.h"
#include "fileio/WriteSteps.h"
#include "i18n/Translatable.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace fileio {

using detail::besideName;
using detail::createBeside;
using detail::finish;
using detail::folderOf;
using detail::nameOf;
using detail::Sync;
using detail::synced;
using detail::writeAll;

namespace {

std::string reasonOf(int error) {
    return systemReason(error, Use::Write);
}

Outcome failure(const std::string& path, std::string reason) {
    return {{path, std::move(reason)}};
}

Outcome failure(const std::string& path, Fault fault) {
    fault.path = path;
    return {std::move(fault)};
}

// Why a file of this type may not be replaced or read; empty for a regular
// file. Renaming over a device node or a FIFO would turn it into a plain
// file, and opening one to read can block or have side effects.
std::string refusalOf(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return reasonOf(EISDIR);
    if (S_ISFIFO(mode))
        return TRANSLATABLE("fileio", "it is a FIFO (named pipe), not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return TRANSLATABLE("fileio", "it is a device, not a regular file");
    if (S_ISSOCK(mode))
        return TRANSLATABLE("fileio", "it is a socket, not a regular file");
    return TRANSLATABLE("fileio", "it is not a regular file");
}

} // namespace

namespace {

void ignoreFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace

// One file of a write on its way into place.
struct Replacement {
    // The file as the caller named it.
    std::string path;
    // What the rename replaces: the path, or the file a link at the path names.
    std::string target;
    bool existed = false;
    // Of the file replaced: what the new one keeps. A batch holds many of
    // these, so not the whole stat.
    mode_t oldMode = 0;
    uid_t oldOwner = 0;
    gid_t oldGroup = 0;
    // Of the new file, or of the old one a removal takes away: what tells a
    // later recovery whether this step has happened.
    dev_t device = 0;
    ino_t inode = 0;
    Change change = Change::Write;
    std::string temporary;
    std::string backup;
    // Of the backup, so that a recovery puts back only that file.
    dev_t backupDevice = 0;
    ino_t backupInode = 0;
    // A target that already holds the bytes a batch would write, as a
    // write would leave it: no step, once the commit has seen under the
    // folder's lock that the file is still the one compared.
    bool unchanged = false;
    // Its modification time and size when it was compared. Not its change
    // time: another writer's backup of it, a link made and removed,
    // changes that without touching a byte.
    struct timespec unchangedTime {};
    off_t unchangedSize = 0;

    KeptMetadata kept() const { return {oldMode, oldOwner, oldGroup}; }
};

using Pending = std::deque<Replacement>;

// Which file a target is: one that exists by its device and inode, a new
// one by its folder's and its name. Two spellings of one path, a link to
// another target and a hard link come to the same.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const FileIdentity&) const = default;
};

// The targets of one write so far, each with its place among them. A
// batch may have tens of thousands, so they are hashed.
class TargetSet {
public:
    // The place of an earlier target that is `identity`, or adds it at
    // `place` and answers none.
    std::optional<std::size_t> add(const FileIdentity& identity, std::size_t place) {
        const auto [at, added] = places_.emplace(identity, place);
        return added ? std::nullopt : std::optional(at->second);
    }
    // Makes `identity` the target at `place` from now on.
    void replace(const FileIdentity& identity, std::size_t place) { places_[identity] = place; }
    void clear() { places_.clear(); }

private:
    struct Hash {
        std::size_t operator()(const FileIdentity& f) const {
            std::size_t h = std::hash<std::string>{}(f.name);
            for (const std::size_t part :
                 {static_cast<std::size_t>(f.device), static_cast<std::size_t>(f.inode)})
                h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            return h;
        }
    };
    std::unordered_map<FileIdentity, std::size_t, Hash> places_;
};

namespace {

Fault refused(std::string reason, FaultKind kind = FaultKind::Other,
              std::vector<i18n::Text> arguments = {}) {
    return {{}, std::move(reason), kind, std::move(arguments)};
}

// The same rule for the last part of a path.
std::string plantedLinkRefusal(const struct stat& link, const struct stat* folder) {
    if (!folder)
        return reasonOf(errno);
    if (!detail::followable(link.st_uid, *folder))
        return TRANSLATABLE("fileio",
                            "it is someone else's symbolic link in a shared sticky folder");
    return {};
}

} // namespace

// The folders one write puts files into, each walked and looked up once
// however many of its files go there: a set of tens of thousands of files
// in one folder would otherwise walk the same path for every file. What a
// folder was found to be holds for the whole write, as it did between the
// check of a single file and its rename.
class KnownFolders {
public:
    // checkFolders(), once for each folder that passes it.
    Outcome checkWay(const std::string& folder) {
        if (passed_.contains(folder))
            return {};
        Outcome outcome = checkFolders(folder);
        if (outcome.ok())
            passed_.insert(folder);
        return outcome;
    }
    // The folder's stat, or null and errno; a folder that is not there
    // is asked again next time.
    const struct stat* stat(const std::string& folder) {
        if (const auto known = stats_.find(folder); known != stats_.end())
            return &known->second;
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0)
            return nullptr;
        return &stats_.emplace(folder, st).first->second;
    }

private:
    std::set<std::string> passed_;
    std::unordered_map<std::string, struct stat> stats_;
};

namespace {

// Renaming over a file needs only the right to write its folder, so a file
// its mode keeps from being written would be replaced without a word.
// Where the folder refuses the rename too, that is the fault to tell.
Fault readOnlyRefusal(const std::string& target, mode_t mode) {
    const auto mayWrite = [](const std::string& path) {
        return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES;
    };
    const bool readOnly = ::geteuid() == 0 ? (mode & 0222) == 0 : !mayWrite(target);
    if (!readOnly || !mayWrite(folderOf(target)))
        return {};
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
    return refused((mode & 0222) == 0 ? TRANSLATABLE("fileio", "it is read-only (mode %1)")
                                      : TRANSLATABLE("fileio", "it is read-only for you (mode %1)"),
                   FaultKind::ReadOnly, {octal});
}

// Finds what `r.path` names, which file that is (`identity`), and refuses
// what may not be replaced.
Fault examine(Replacement& r, const WriteOptions& options, FileIdentity& identity,
              KnownFolders& folders) {
    const std::string& path = r.path;
    r.target = path;
    const std::string folderName = folderOf(path);
    if (Outcome way = folders.checkWay(folderName); !way.ok())
        return way.fault;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT)
            return refused(reasonOf(errno));
        const struct stat* folder = folders.stat(folderName);
        if (!folder)
            return refused(reasonOf(errno));
        identity = {folder->st_dev, folder->st_ino, nameOf(path)};
        return {};
    }
    struct stat old = link;
    if (S_ISLNK(link.st_mode)) {
        if (std::string why = plantedLinkRefusal(link, folders.stat(folderName)); !why.empty())
            return refused(std::move(why));
        if (::stat(path.c_str(), &old) != 0)
            return refused(
                errno == ENOENT
                    ? TRANSLATABLE("fileio", "it is a symbolic link to a file that does not exist")
                    : reasonOf(errno));
        // A buffer of known size lets the fortified realpath check it.
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved))
            return refused(reasonOf(errno));
        r.target = resolved;
    }
    r.existed = true;
    r.device = old.st_dev;
    r.inode = old.st_ino;
    r.oldMode = old.st_mode;
    r.oldOwner = old.st_uid;
    r.oldGroup = old.st_gid;
    identity = {old.st_dev, old.st_ino, {}};
    if (std::string why = refusalOf(old.st_mode); !why.empty())
        return refused(std::move(why));
    if (options.readOnly == ReadOnlyTargets::Refuse)
        return readOnlyRefusal(r.target, old.st_mode);
    return {};
}

// The fault for a file that is an earlier one of the same write: writing
// both would leave only one of them.
// Whether the earlier target that shares `identity` is that file still.
// Another writer may have replaced it since it was examined, and the
// inode it had be given to the file now examined: that is no alias.
bool stillThatFile(const Replacement& earlier, const FileIdentity& identity) {
    if (!identity.name.empty())
        return true;
    struct stat now {};
    return ::stat(earlier.target.c_str(), &now) == 0 && now.st_dev == identity.device &&
           now.st_ino == identity.inode;
}

Fault sameFileRefusal(const Replacement& earlier) {
    return refused(TRANSLATABLE("fileio", "it is the same file as %1, also written in this run"),
                   FaultKind::Other, {earlier.path});
}

std::string writeTemporary(Replacement& r, std::string_view bytes, Sync sync) {
    // What replaces a file is readable by no one else until it has that
    // file's mode: the content may be what the mode kept private.
    const int fd = createBeside(r.target, ".tmp", r.existed ? 0600 : 0666, r.temporary);
    if (fd < 0) {
        r.temporary.clear();
        return reasonOf(errno);
    }
    int error = writeAll(fd, bytes);
    if (error == 0 && r.existed)
        keepMetadata(fd, r.target, r.kept());
    // Recovery tells a temporary that went into place from one that was
    // lost by the new file's inode.
    struct stat written {};
    if (::fstat(fd, &written) == 0) {
        r.device = written.st_dev;
        r.inode = written.st_ino;
    }
    error = finish(fd, error, sync);
    return error == 0 ? std::string{} : reasonOf(error);
}

// A copy of the old target where a hard link is refused (file systems
// without links); 0 or the errno.
int copyToBackup(Replacement& r) {
    const int in = ::open(r.target.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(in);
            return error;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(in);
    const int out = createBeside(r.target, ".bak", 0600, r.backup);
    if (out < 0) {
        r.backup.clear();
        return errno;
    }
    // Put back, the copy is the file: it keeps what the file had too.
    int error = writeAll(out, bytes);
    if (error == 0)
        keepMetadata(out, r.target, r.kept());
    struct stat kept {};
    if (error == 0 && ::fstat(out, &kept) == 0) {
        r.backupDevice = kept.st_dev;
        r.backupInode = kept.st_ino;
    }
    error = finish(out, error);
    if (error != 0) {
        ::unlink(r.backup.c_str());
        r.backup.clear();
    }
    return error;
}

// Keeps the old target under a second name, so it can be put back; no
// fault, or why not.
Fault keepBackup(Replacement& r) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        r.backup = besideName(r.target, ".bak");
        if (faults::linksRefused())
            break;
        if (::link(r.target.c_str(), r.backup.c_str()) == 0) {
            struct stat kept {};
            if (::lstat(r.backup.c_str(), &kept) == 0) {
                r.backupDevice = kept.st_dev;
                r.backupInode = kept.st_ino;
            }
            return {};
        }
        if (errno != EEXIST)
            break;
    }
    r.backup.clear();
    const int error = copyToBackup(r);
    if (error == 0)
        return {};
    return refused(TRANSLATABLE("fileio", "cannot keep the earlier file: %1"), FaultKind::Other,
                   {systemReasonMessage(error)});
}

int commit(const Replacement& r) {
    faults::killPoint("rename");
    if (const int injected = faults::injectedCommitFault(); injected != 0)
        return injected;
    if (r.change == Change::Remove)
        return ::unlink(r.target.c_str()) == 0 ? 0 : errno;
    return ::rename(r.temporary.c_str(), r.target.c_str()) == 0 ? 0 : errno;
}

// Puts the earlier state of an already replaced file back; empty, or why not.
std::string putBack(Replacement& r) {
    if (!r.existed && r.change == Change::Write)
        return ::unlink(r.target.c_str()) == 0 ? std::string{} : reasonOf(errno);
    if (::rename(r.backup.c_str(), r.target.c_str()) != 0)
        return reasonOf(errno);
    r.backup.clear();
    return {};
}

void removeIfSet(std::string& name) {
    if (!name.empty())
        ::unlink(name.c_str());
    name.clear();
}

std::vector<std::string> foldersOf(const Pending& pending) {
    std::set<std::string> folders;
    for (const Replacement& r : pending)
        folders.insert(folderOf(r.target));
    return {folders.begin(), folders.end()};
}

// The renames are durable only once their folders are; a failure here
// changes nothing about the files, which are whole either way. Each
// folder is synced once, however many of the files it holds.
void syncFolders(const Pending& pending) {
    detail::syncFolders(foldersOf(pending));
}

// Each step of `pending` as the journal takes it, by view.
journal::EntryAt entriesOf(const Pending& pending) {
    return [&pending](std::size_t i) {
        const Replacement& r = pending[i];
        return journal::EntryView{r.change,      r.existed, r.device,    r.inode, r.backupDevice,
                                  r.backupInode, r.target,  r.temporary, r.backup};
    };
}

void cleanUp(Pending& pending) {
    for (Replacement& r : pending) {
        removeIfSet(r.temporary);
        removeIfSet(r.backup);
    }
}

// Removes the backups of a set that is in place, several at a time. The
// last name of a replaced file going frees its blocks, and a file system
// that discards freed blocks at once (ext4 mounted with discard and
// without a journal) makes each removal wait for the disk; the folder is
// locked only while the name goes, not while the blocks are freed, so the
// waits of several removals overlap. Threads start with the signals this
// one holds back, so a signal still waits for the set.
void removeBackups(Pending& pending) {
    constexpr std::size_t PerThread = 512;
    constexpr std::size_t MostThreads = 16;
    const std::size_t threads = std::min(MostThreads, pending.size() / PerThread);
    if (threads < 2)
        return cleanUp(pending);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i = next++; i < pending.size(); i = next++)
            removeIfSet(pending[i].backup);
    };
    try {
        std::vector<std::jthread> removers;
        for (std::size_t t = 0; t < threads; ++t)
            removers.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: what is left goes one by one below.
    }
    cleanUp(pending);
}

constexpr std::size_t MaxComparedBytes = std::size_t{1} << 20;

// The whole content of the regular file open as `fd`, of `size` bytes;
// nothing when it cannot be read or is not that size.
std::optional<std::string> contentOf(int fd, off_t size) {
    std::string content(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got != static_cast<std::size_t>(size))
        return std::nullopt;
    content.resize(got);
    return content;
}

// Whether the target of `r` is a file that writing `bytes` would leave as
// it is: a regular file of ours (of our user and group, or any when root
// writes, as the new file would keep them), with no other name that a
// write would part it from, holding those bytes. Writing it anyway would
// only cost a temporary, a backup and freeing the old blocks, and would
// change its time, which a firmware build takes for a change. Its
// temporary is then a second name of the file itself: should another
// writer replace the target before this batch commits, the batch puts
// that back in place as it would a temporary it wrote.
bool holdsAlready(Replacement& r, std::string_view bytes) {
    if (r.change != Change::Write || !r.existed || bytes.size() > MaxComparedBytes)
        return false;
    const int fd = ::open(r.target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat now {};
    const bool root = ::geteuid() == 0;
    bool same = ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_nlink == 1 &&
                now.st_dev == r.device && now.st_ino == r.inode &&
                static_cast<std::size_t>(now.st_size) == bytes.size() &&
                (root || (now.st_uid == ::geteuid() && now.st_gid == ::getegid()));
    if (same) {
        const std::optional<std::string> content = contentOf(fd, now.st_size);
        same = content && *content == bytes;
    }
    ::close(fd);
    if (!same || faults::linksRefused())
        return false;
    for (int attempt = 0; attempt < 100 && r.temporary.empty(); ++attempt) {
        std::string name = besideName(r.target, ".tmp");
        if (::link(r.target.c_str(), name.c_str()) == 0)
            r.temporary = std::move(name);
        else if (errno != EEXIST)
            break;
    }
    struct stat linked {};
    if (r.temporary.empty() || ::lstat(r.temporary.c_str(), &linked) != 0 ||
        linked.st_ino != r.inode || linked.st_dev != r.device) {
        removeIfSet(r.temporary);
        return false;
    }
    r.unchanged = true;
    r.unchangedTime = linked.st_mtim;
    r.unchangedSize = linked.st_size;
    return true;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// What becomes of an unchanged file of a batch at its commit, under the
// folder's lock: no step when its target is still the file compared; a
// step like any other when another writer has put a file of its own there
// since, as the temporary still holds this batch's bytes; a fault when the
// file compared was changed in place since (by another program), as this
// batch has its bytes no more.
enum class Unchanged { Still, Replaced, Lost };

Unchanged unchangedAtCommit(const Replacement& r) {
    struct stat temporary {};
    if (::lstat(r.temporary.c_str(), &temporary) != 0 || temporary.st_ino != r.inode ||
        temporary.st_dev != r.device || temporary.st_size != r.unchangedSize ||
        !sameTime(temporary.st_mtim, r.unchangedTime))
        return Unchanged::Lost;
    struct stat target {};
    if (::lstat(r.target.c_str(), &target) == 0 && target.st_ino == r.inode &&
        target.st_dev == r.device)
        return Unchanged::Still;
    return Unchanged::Replaced;
}

// Puts every finished temporary of `pending` in place, all or nothing:
// the temporaries must be complete on disk already. The folders are
// locked from before the first rename to after the folder sync, so the
// renames of another writer never come between ours; a set of more than
// one file is journaled, so a later run finishes it if this one is killed.
Outcome commitAll(Pending& pending) {
    const auto cleanUp = [&] { fileio::cleanUp(pending); };
    faults::signalPoint(faults::SignalPoint::Commit);
    const std::vector<std::string> folders = foldersOf(pending);
    FolderLocks locks;
    if (Outcome locked = locks.lock(folders); !locked.ok())
        return cleanUp(), locked;
    // Under the lock, what an earlier, interrupted set left here goes
    // first: its journal has the name this set's will have, and its files
    // may be ours to replace.
    for (const std::string& folder : folders)
        if (Outcome recovered = journal::recover(folder); !recovered.ok())
            return cleanUp(), recovered;
    for (Replacement& r : pending) {
        if (!r.unchanged)
            continue;
        const Unchanged now = unchangedAtCommit(r);
        if (now == Unchanged::Lost)
            return cleanUp(),
                   failure(r.path,
                           TRANSLATABLE("fileio",
                                        "another program changed it while this run was writing"));
        if (now == Unchanged::Still)
            removeIfSet(r.temporary);
        else
            r.unchanged = false;
    }
    std::erase_if(pending, [](const Replacement& r) { return r.unchanged; });
    faults::killPoint("commit");
    // The last file needs no backup: if it cannot go into place, it is
    // still the earlier one.
    for (std::size_t i = 0; i + 1 < pending.size(); ++i)
        if (pending[i].existed)
            if (Fault why = keepBackup(pending[i]); !why.reason.empty())
                return cleanUp(), failure(pending[i].path, std::move(why));

    // Once the journal is written the set goes in whole: a signal that
    // comes from here on is delivered after the folders are synced. A
    // signal noted before stops the set while nothing of it is in place.
    const interruptions::SignalsHeld held;
    if (interruption() != 0)
        return cleanUp(),
               interruptions::stopped(pending.empty() ? std::string{} : pending.front().path);
    journal::Journal journal;
    if (pending.size() > 1) {
        // The journal may only name temporaries and backups that are on
        // disk under those names.
        syncFolders(pending);
        if (Outcome written = journal.write(pending.size(), entriesOf(pending)); !written.ok())
            return cleanUp(), written;
        faults::killPoint("journal");
    }

    for (std::size_t i = 0; i < pending.size(); ++i) {
        Replacement& r = pending[i];
        if (const int error = commit(r); error != 0) {
            // Each earlier file that could not be put back is told after
            // the reason, one whole clause each, with its own reason.
            Fault why{{}, reasonOf(error)};
            bool allPutBack = true;
            for (std::size_t j = i; j-- > 0;)
                if (std::string lost = putBack(pending[j]); !lost.empty()) {
                    allPutBack = false;
                    const i18n::Text earlier = reasonMessage(why);
                    const i18n::Text lostReason("fileio", lost.c_str());
                    if (!pending[j].backup.empty()) {
                        why = refused(TRANSLATABLE("fileio", "%1; the earlier %2 could not be put "
                                                             "back (%3) and is kept as %4"),
                                      FaultKind::Other,
                                      {earlier, pending[j].path, lostReason, pending[j].backup});
                        pending[j].backup.clear();
                    } else {
                        why = refused(
                            TRANSLATABLE("fileio", "%1; the earlier %2 could not be put back (%3)"),
                            FaultKind::Other, {earlier, pending[j].path, lostReason});
                    }
                }
            // A backup that could not be put back is kept, and so is the
            // journal that names it: the next run tries again.
            if (allPutBack)
                journal.remove();
            return cleanUp(), failure(r.path, std::move(why));
        }
        r.temporary.clear();
        faults::signalPoint(faults::SignalPoint::Rename);
    }
    faults::killPoint("renamed");
    journal.remove();
    removeBackups(pending);
    syncFolders(pending);
    return {};
}

// Marks a write as under way while it lives, so that a signal is noted
// rather than ending the program with temporaries about.
struct WriteUnderWay {
    WriteUnderWay() { interruptions::beginWrite(); }
    ~WriteUnderWay() { interruptions::endWrite(); }
    WriteUnderWay(const WriteUnderWay&) = delete;
    WriteUnderWay& operator=(const WriteUnderWay&) = delete;
};

// Whether a signal noted so far stops a write here: the test seam's
// signal comes first.
bool stopsHere() {
    faults::signalPoint(faults::SignalPoint::Add);
    return interruption() != 0;
}

} // namespace

namespace {

// Finds what `file` changes, which file that is (`identity`), and refuses
// what it may not. A removal of a file that is not there is no step at all.
Fault examine(Replacement& r, const Content& file, const WriteOptions& options,
              FileIdentity& identity, KnownFolders& folders) {
    r.path = file.path;
    r.change = file.change;
    if (r.change == Change::Remove) {
        r.target = r.path;
        if (Outcome way = folders.checkWay(folderOf(r.path)); !way.ok())
            return way.fault;
        struct stat old {};
        if (::lstat(r.path.c_str(), &old) != 0)
            return errno == ENOENT ? Fault{} : refused(reasonOf(errno));
        r.existed = true;
        r.device = old.st_dev;
        r.inode = old.st_ino;
        r.oldMode = old.st_mode;
        identity = {old.st_dev, old.st_ino, {}};
        return refused(refusalOf(old.st_mode));
    }
    return examine(r, options, identity, folders);
}

std::string writeTemporary(Replacement& r, const Content& file, Sync sync) {
    return r.change == Change::Write ? writeTemporary(r, file.bytes, sync) : std::string{};
}

bool isNoStep(const Replacement& r) {
    return r.change == Change::Remove && !r.existed;
}

} // namespace

Outcome writeFiles(std::span<const Content> files, const WriteOptions& options) {
    ignoreFileSizeSignal();
    const WriteUnderWay underWay;
    Pending pending(files.size());
    TargetSet targets;
    KnownFolders folders;
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileIdentity identity;
        Fault why = examine(pending[i], files[i], options, identity, folders);
        if (why.reason.empty() && !isNoStep(pending[i]))
            if (const auto earlier = targets.add(identity, i)) {
                if (stillThatFile(pending[*earlier], identity))
                    why = sameFileRefusal(pending[*earlier]);
                else
                    targets.replace(identity, i);
            }
        if (!why.reason.empty())
            return cleanUp(pending), failure(files[i].path, std::move(why));
    }
    // What an earlier run left in the folders goes first, before anything
    // of ours joins it.
    strays::Presence presence;
    for (const Replacement& r : pending)
        if (!isNoStep(r))
            if (Outcome recovered = presence.enter(folderOf(r.target)); !recovered.ok())
                return cleanUp(pending), recovered;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (stopsHere())
            return cleanUp(pending), interruptions::stopped(files[i].path);
        if (std::string why = writeTemporary(pending[i], files[i], Sync::Now); !why.empty())
            return cleanUp(pending), failure(files[i].path, std::move(why));
    }
    std::erase_if(pending, isNoStep);
    return commitAll(pending);
}

BatchWrite::BatchWrite(const WriteOptions& options)
    : pending_(std::make_unique<Pending>()), targets_(std::make_unique<TargetSet>()),
      presence_(std::make_unique<strays::Presence>()), folders_(std::make_unique<KnownFolders>()),
      options_(options) {
    ignoreFileSizeSignal();
    interruptions::beginWrite();
}

BatchWrite::~BatchWrite() {
    cleanUp(*pending_);
    interruptions::endWrite();
}

Outcome BatchWrite::add(const Content& file) {
    if (!outcome_.ok() || committed_)
        return refusal();
    faults::killPoint("add");
    if (stopsHere()) {
        outcome_ = interruptions::stopped(file.path);
        cleanUp(*pending_);
        pending_->clear();
        return outcome_;
    }
    Replacement& r = pending_->emplace_back();
    FileIdentity identity;
    Fault why = examine(r, file, options_, identity, *folders_);
    if (why.reason.empty() && !isNoStep(r))
        if (const auto earlier = targets_->add(identity, pending_->size() - 1)) {
            if (stillThatFile((*pending_)[*earlier], identity))
                why = sameFileRefusal((*pending_)[*earlier]);
            else
                targets_->replace(identity, pending_->size() - 1);
        }
    const std::string folderName = folderOf(r.target);
    // An interrupted set in this folder is recovered before anything of
    // ours joins it, and a dead writer's strays make room for ours.
    if (why.reason.empty() && !isNoStep(r))
        if (Outcome recovered = presence_->enter(folderName); !recovered.ok()) {
            outcome_ = recovered;
            cleanUp(*pending_);
            pending_->clear();
            targets_->clear();
            return outcome_;
        }
    if (why.reason.empty() && !holdsAlready(r, file.bytes))
        why.reason = writeTemporary(r, file, Sync::Later);
    const struct stat* folder = why.reason.empty() ? folders_->stat(folderName) : nullptr;
    if (why.reason.empty() && !folder)
        why.reason = reasonOf(errno);
    if (!why.reason.empty()) {
        outcome_ = failure(file.path, std::move(why));
        cleanUp(*pending_);
        pending_->clear();
        targets_->clear();
        return outcome_;
    }
    if (isNoStep(r)) {
        pending_->pop_back();
        return {};
    }
    if (!r.unchanged)
        fileSystems_.emplace(folder->st_dev, folderName);
    return {};
}

Outcome BatchWrite::commit() {
    if (!outcome_.ok() || committed_)
        return refusal();
    committed_ = true;
    // One sync of each file system the temporaries are on puts all of them
    // on disk, far cheaper than one fsync each, and reports a failed
    // write-back of any of them.
    for (const auto& [device, folder] : fileSystems_) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = fd < 0 ? errno : synced(::syncfs(fd));
        if (fd >= 0)
            ::close(fd);
        if (error != 0) {
            outcome_ = failure(folder, reasonOf(error));
            cleanUp(*pending_);
            break;
        }
    }
    if (outcome_.ok())
        outcome_ = commitAll(*pending_);
    pending_->clear();
    return outcome_;
}

Outcome BatchWrite::refusal() const {
    if (!outcome_.ok())
        return outcome_;
    return failure({}, TRANSLATABLE("fileio", "the files of this batch are already in place"));
}

Outcome writeFile(const std::string& path, std::string_view bytes, const WriteOptions& options) {
    const Content content{path, bytes};
    return writeFiles(std::span(&content, 1), options);
}

Reading openForReading(const std::string& path) {
    auto refused = [&](std::string why) { return Reading{-1, {path, std::move(why)}}; };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return refused(systemReason(errno, Use::Read));
    if (std::string why = refusalOf(st.st_mode); !why.empty())
        return refused(std::move(why));
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refused(systemReason(errno, Use::Read));
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = systemReason(errno, Use::Read);
    else
        why = refusalOf(st.st_mode);
    if (why.empty()) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            why = systemReason(errno, Use::Read);
    }
    if (!why.empty()) {
        ::close(fd);
        return refused(std::move(why));
    }
    return {fd, {}};
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace fileio
