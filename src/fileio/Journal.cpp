#include "fileio/Journal.h"

#include "fileio/FolderLock.h"
#include "fileio/PlantedLinks.h"
#include "fileio/Strays.h"
#include "fileio/SystemReason.h"
#include "fileio/WriteSteps.h"
#include "i18n/Translatable.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fileio::journal {

using detail::folderOf;
using detail::nameOf;

namespace {

// Journal, version 2: one for each folder a set renames into, listing the
// steps in that folder only. Names are bytes, each written as
// LENGTH:BYTES, so any name survives, and each is a plain name in the
// journal's own folder: a journal can name nothing elsewhere.
//
//   dotsign-journal 2
//   writer PID SETID
//   folder DEVICE INODE  the folder it was written into, so that a journal
//                        moved or linked into another folder is not acted on
//   entries N            then N lines:
//   W|R EXISTED DEVICE INODE BACKUPDEVICE BACKUPINODE LENGTH:TARGET
//       LENGTH:TEMPORARY LENGTH:BACKUP
//   end
//
// Recovering each folder on its own keeps a set whole: a kill leaves every
// step of the set either pending (its temporary still there) or done, so
// each folder's recovery finishes its part and, folder by folder, the
// whole set ends up new. Only a temporary lost by other means makes one
// folder's part be undone.
//
// Version 1 listed every folder of the set and named the steps of other
// folders by absolute paths. One is still read, under the same rule: a
// name that is not plain makes the journal damaged (`dotsign recover`
// works without it), and as it records no folder and no backup inode, a
// backup is put back only where the caller owns it.
constexpr std::string_view MagicV1 = "dotsign-journal 1\n";
constexpr std::string_view MagicV2 = "dotsign-journal 2\n";
// A journal of 30,000 files is about 5 MB.
constexpr off_t MaxJournalBytes = off_t{256} << 20;
// The fewest bytes an entry takes ("W 0 0 0 0 0 1:a 1:b 0:\n"): what a
// count in a journal may reserve for is bounded by what its bytes can hold.
constexpr std::size_t LeastEntryBytes = 24;

std::function<void(const Recovery&)>& recoveryHandler() {
    static std::function<void(const Recovery&)> handler;
    return handler;
}

std::string reasonOf(int error) {
    return systemReason(error, Use::Write);
}

Outcome failure(const std::string& path, std::string reason, FaultKind kind = FaultKind::Other,
                std::vector<i18n::Text> arguments = {}) {
    return {{path, std::move(reason), kind, std::move(arguments)}};
}

// A file system object's identity, for telling folders apart whatever the
// path that names them.
using Identity = std::pair<dev_t, ino_t>;

bool identityOf(const std::string& path, Identity& identity) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    identity = {st.st_dev, st.st_ino};
    return true;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return (folder == "/" ? folder : folder + "/") + name;
}

// A folder open for the steps of a recovery, each taken relative to it so
// that no name in a journal can lead anywhere else.
class Folder {
public:
    explicit Folder(const std::string& path)
        : fd_(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    int fd() const { return fd_; }
    bool statAt(const std::string& name, struct stat& st) const {
        return !name.empty() && ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    bool exists(const std::string& name) const {
        struct stat st {};
        return statAt(name, st);
    }
    int renameAt(const std::string& from, const std::string& to) const {
        return ::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0 ? 0 : errno;
    }
    int unlinkAt(const std::string& name) const {
        return ::unlinkat(fd_, name.c_str(), 0) == 0 ? 0 : errno;
    }
    // An O_PATH descriptor cannot be synced; the folder opened for
    // reading through it can.
    void sync() const {
        const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fsync(fd);
            ::close(fd);
        }
    }

private:
    int fd_;
};

// A journal's text as it is made, written out in pieces: a set of tens
// of thousands of files has a journal of megabytes, which need not be
// held whole.
class JournalText {
public:
    explicit JournalText(int fd) : fd_(fd) { buffer_.reserve(Chunk); }

    JournalText& operator<<(std::string_view bytes) {
        buffer_ += bytes;
        if (buffer_.size() >= Chunk)
            flush();
        return *this;
    }
    JournalText& number(unsigned long long value) { return *this << std::to_string(value); }
    // LENGTH:BYTES
    JournalText& field(std::string_view bytes) { return number(bytes.size()) << ":" << bytes; }
    // The errno of the first write that failed, or 0, once all is written.
    int finish() {
        flush();
        return error_;
    }

private:
    static constexpr std::size_t Chunk = std::size_t{64} << 10;

    void flush() {
        if (error_ == 0)
            error_ = detail::writeAll(fd_, buffer_);
        buffer_.clear();
    }

    int fd_;
    int error_ = 0;
    std::string buffer_;
};

void render(JournalText& out, const std::string& writer, const Identity& here, std::size_t count,
            const EntryAt& entryAt, const std::vector<Identity>& entryFolders) {
    const auto local = std::count(entryFolders.begin(), entryFolders.end(), here);
    out << MagicV2 << "writer " << writer << "\n";
    out << "folder ";
    out.number(here.first) << " ";
    out.number(here.second) << "\n";
    out << "entries ";
    out.number(static_cast<unsigned long long>(local)) << "\n";
    for (std::size_t i = 0; i < count; ++i) {
        if (entryFolders[i] != here)
            continue;
        const EntryView e = entryAt(i);
        out << (e.change == Change::Write ? "W " : "R ") << (e.existed ? "1 " : "0 ");
        out.number(e.device) << " ";
        out.number(e.inode) << " ";
        out.number(e.backupDevice) << " ";
        out.number(e.backupInode) << " ";
        const auto name = [](std::string_view path) {
            return path.empty() ? std::string{} : nameOf(std::string(path));
        };
        out.field(name(e.target)) << " ";
        out.field(name(e.temporary)) << " ";
        out.field(name(e.backup)) << "\n";
    }
    out << "end\n";
}

// Puts `temporary` in place as `name` in the folder `folderFd` unless
// something is there already; 0 or the errno.
int placeJournal(const std::string& temporary, int folderFd, const std::string& name) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot refuse to replace: a link can.
    if (::linkat(AT_FDCWD, temporary.c_str(), folderFd, name.c_str(), 0) == 0) {
        ::unlink(temporary.c_str());
        return 0;
    }
    return errno;
}

// Reads a journal's text without trusting it: every read is checked.
class Parser {
public:
    explicit Parser(std::string_view text) : rest_(text) {}

    bool literal(std::string_view expected) {
        if (!rest_.starts_with(expected))
            return false;
        rest_.remove_prefix(expected.size());
        return true;
    }

    // A word up to the next space or line end, which is consumed.
    bool word(std::string& out) {
        const std::size_t end = rest_.find_first_of(" \n");
        if (end == std::string_view::npos || end == 0)
            return false;
        out = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return true;
    }

    template <typename Number> bool number(Number& out) {
        std::string text;
        if (!word(text) || text.size() > 20)
            return false;
        unsigned long long value = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        out = static_cast<Number>(value);
        return static_cast<unsigned long long>(out) == value;
    }

    // LENGTH:BYTES and then a space or a line end.
    bool field(std::string& out) {
        const std::size_t colon = rest_.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon > 10)
            return false;
        std::size_t length = 0;
        for (char c : rest_.substr(0, colon)) {
            if (c < '0' || c > '9')
                return false;
            length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        rest_.remove_prefix(colon + 1);
        if (rest_.size() < length + 1 || (rest_[length] != ' ' && rest_[length] != '\n'))
            return false;
        out = rest_.substr(0, length);
        rest_.remove_prefix(length + 1);
        return true;
    }

    std::size_t left() const { return rest_.size(); }
    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// One step of a set as a later run reads it back from the journal.
struct Entry {
    Change change = Change::Write;
    bool existed = false;
    dev_t device = 0;
    ino_t inode = 0;
    dev_t backupDevice = 0;
    ino_t backupInode = 0;
    std::string target;
    std::string temporary;
    std::string backup;
};

struct Set {
    int version = 2;
    std::string writerLine;
    Identity folder{};
    std::vector<Entry> entries;
};

// One of our temporaries or backups (`kind`) of `target`, by its name;
// an empty name where none is allowed.
bool isOursOf(const std::string& name, const std::string& target, std::string_view kind) {
    return name.empty() ||
           (detail::isPlainName(name) && detail::writerOf(name) != 0 && name.ends_with(kind) &&
            detail::targetOf(name) == target.substr(0, detail::TargetNameLimit));
}

bool parseEntry(Parser& p, int version, Entry& e) {
    std::string word;
    int existed = 0;
    if (!p.word(word) || (word != "W" && word != "R") || !p.number(existed) || existed > 1 ||
        !p.number(e.device) || !p.number(e.inode))
        return false;
    if (version == 2 && (!p.number(e.backupDevice) || !p.number(e.backupInode)))
        return false;
    if (!p.field(e.target) || !p.field(e.temporary) || !p.field(e.backup))
        return false;
    e.change = word == "W" ? Change::Write : Change::Remove;
    e.existed = existed == 1;
    // Plain names in this folder only, and only our own files moved onto
    // the names beside them.
    return detail::isPlainName(e.target) && (e.change == Change::Write) != e.temporary.empty() &&
           isOursOf(e.temporary, e.target, ".tmp") && isOursOf(e.backup, e.target, ".bak");
}

bool parse(std::string_view text, Set& set) {
    Parser p(text);
    std::string pid;
    std::string id;
    std::size_t count = 0;
    if (p.literal(MagicV2))
        set.version = 2;
    else if (p.literal(MagicV1))
        set.version = 1;
    else
        return false;
    if (!p.literal("writer ") || !p.word(pid) || !p.word(id))
        return false;
    set.writerLine = pid + " " + id;
    if (set.version == 1) {
        // The other folders of the set: no longer acted on from here.
        if (!p.literal("folders ") || !p.number(count) || count > 1 << 20)
            return false;
        for (std::string folder; count > 0; --count)
            if (!p.field(folder))
                return false;
    } else if (!p.literal("folder ") || !p.number(set.folder.first) ||
               !p.number(set.folder.second)) {
        return false;
    }
    if (!p.literal("entries ") || !p.number(count) || count > 1 << 24)
        return false;
    set.entries.reserve(std::min(count, p.left() / LeastEntryBytes));
    for (std::size_t i = 0; i < count; ++i)
        if (!parseEntry(p, set.version, set.entries.emplace_back()))
            return false;
    return p.literal("end\n") && p.atEnd();
}

// Where one step of the set stands.
enum class Step { Pending, Done, Lost };

bool is(const Folder& folder, const std::string& name, dev_t device, ino_t inode) {
    struct stat st {};
    return folder.statAt(name, st) && st.st_dev == device && st.st_ino == inode;
}

// The temporary of a write step, still there: the very file the set
// wrote, and the caller's.
bool temporaryThere(const Folder& folder, const Entry& e) {
    struct stat st {};
    return folder.statAt(e.temporary, st) && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           st.st_dev == e.device && st.st_ino == e.inode;
}

// The backup of a step, still there and the very file the set kept; a
// version-1 journal, which did not record it, trusts only a file of the
// caller's.
bool backupThere(const Folder& folder, const Set& set, const Entry& e) {
    struct stat st {};
    if (!folder.statAt(e.backup, st) || !S_ISREG(st.st_mode))
        return false;
    if (set.version == 1)
        return st.st_uid == ::geteuid();
    return st.st_dev == e.backupDevice && st.st_ino == e.backupInode;
}

Step stepOf(const Folder& folder, const Entry& e) {
    if (e.change == Change::Remove)
        return is(folder, e.target, e.device, e.inode) ? Step::Pending : Step::Done;
    if (temporaryThere(folder, e))
        return Step::Pending;
    return is(folder, e.target, e.device, e.inode) ? Step::Done : Step::Lost;
}

// Which file of a set a step failed on, and the system's reason.
i18n::Text stepFault(const std::string& target, int error) {
    return I18N_TEXT("fileio", "%1: %2").arg(target).arg(systemReasonMessage(error));
}

// Puts every pending step of `set` in place; none or why not.
std::optional<i18n::Text> finishSet(const Folder& folder, const Set& set, Recovery& report) {
    for (const Entry& e : set.entries) {
        if (stepOf(folder, e) != Step::Pending)
            continue;
        const int error = e.change == Change::Remove ? folder.unlinkAt(e.target)
                                                     : folder.renameAt(e.temporary, e.target);
        if (error != 0)
            return stepFault(e.target, error);
        ++report.finished;
    }
    return std::nullopt;
}

// Puts the earlier file back wherever a step has happened and can be
// undone; none or why not. A backup that cannot be put back stays.
std::optional<i18n::Text> undoSet(const Folder& folder, const Set& set, Recovery& report) {
    for (const Entry& e : set.entries) {
        const Step step = stepOf(folder, e);
        if (e.change == Change::Write && step == Step::Done && !e.existed) {
            if (const int error = folder.unlinkAt(e.target); error != 0)
                return stepFault(e.target, error);
            ++report.restored;
        } else if (step == Step::Done || (step == Step::Lost && !folder.exists(e.target))) {
            if (!backupThere(folder, set, e))
                continue;
            if (const int error = folder.renameAt(e.backup, e.target); error != 0)
                return stepFault(e.target, error);
            ++report.restored;
        }
        if (e.change == Change::Write && temporaryThere(folder, e) &&
            folder.unlinkAt(e.temporary) == 0)
            ++report.strays;
    }
    return std::nullopt;
}

// What a journal found in a folder is to this run.
enum class Found { Nothing, Ours, LeftAlone, Damaged };

struct JournalFile {
    Found found = Found::Nothing;
    Recovery::Why why = Recovery::Why::NotOurs;
    Set set;
};

// Reads the journal `name` in `folder` without following a link, and
// only where it is the caller's.
Outcome readJournal(const Folder& folder, const std::string& path, const std::string& name,
                    JournalFile& journal) {
    struct stat st {};
    if (!folder.statAt(name, st))
        return errno == ENOENT ? Outcome{} : failure(path, reasonOf(errno));
    const auto leftAlone = [&](Recovery::Why why) {
        journal.found = Found::LeftAlone;
        journal.why = why;
        return Outcome{};
    };
    if (!S_ISREG(st.st_mode))
        return leftAlone(Recovery::Why::NotAFile);
    if (st.st_uid != ::geteuid())
        return leftAlone(Recovery::Why::NotOurs);
    journal.found = Found::Damaged;
    if (st.st_size > MaxJournalBytes)
        return {};
    const int fd =
        ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure(path, reasonOf(errno));
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        ::close(fd);
        return leftAlone(Recovery::Why::NotAFile);
    }
    // The file's size bounds what is read, whatever it claims inside.
    std::string text;
    text.reserve(static_cast<std::size_t>(opened.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || text.size() > static_cast<std::size_t>(MaxJournalBytes))
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!parse(text, journal.set))
        return {};
    struct stat here {};
    if (journal.set.version == 2 &&
        (!folder.statAt(".", here) || journal.set.folder != Identity{here.st_dev, here.st_ino}))
        return leftAlone(Recovery::Why::OtherFolder);
    journal.found = Found::Ours;
    return {};
}

// A folder as a command line would name it in the advice.
std::string shellWord(const std::string& text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_./-+=:,@", c);
    });
    if (plain && text.front() != '-')
        return text;
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Outcome damagedJournal(const std::string& folder, const std::string& path) {
    const strays::Count left = strays::ownStrays(folder);
    const std::string command = shellWord(folder);
    return failure(path,
                   TRANSLATABLE("fileio",
                                "the journal %1 of an interrupted write is damaged; its "
                                "files are left as they were (%2 temporary and %3 backup "
                                "files). To finish that write run 'dotsign recover %4', or to "
                                "put the earlier files back 'dotsign recover --undo %4'"),
                   FaultKind::Other,
                   {path, std::to_string(left.temporaries), std::to_string(left.backups), command});
}

// Finishes the set, or undoes it where asked or where it cannot be
// finished, then removes its backups.
Outcome recoverSet(const Folder& folder, const std::string& path, const Set& set,
                   std::optional<Asked> asked, Recovery& report) {
    bool lost = false;
    for (const Entry& e : set.entries)
        lost = lost || stepOf(folder, e) == Step::Lost;
    const bool undo = lost || asked == Asked::Undo;
    const std::optional<i18n::Text> why =
        undo ? undoSet(folder, set, report) : finishSet(folder, set, report);
    if (!why)
        for (const Entry& e : set.entries)
            if (backupThere(folder, set, e) && folder.unlinkAt(e.backup) == 0)
                ++report.strays;
    folder.sync();
    if (why)
        return failure(path,
                       TRANSLATABLE("fileio", "an interrupted write here could not be finished or "
                                              "undone, and its files are kept: %1"),
                       FaultKind::Other, {*why});
    report.interrupted = true;
    return {};
}

// Says what `report` holds, naming each file left alone once a run.
void tell(Recovery& report) {
    static std::set<std::string> named;
    std::erase_if(report.leftAlone,
                  [](const Recovery::LeftAlone& l) { return !named.insert(l.path).second; });
    if (report.worthSaying() && recoveryHandler())
        recoveryHandler()(report);
}

// The caller's own strays of one interrupted write, found by their names.
struct StraySet {
    // Target name to the temporary or the backup of it.
    std::map<std::string, std::string> temporaries;
    std::map<std::string, std::string> backups;
};

Outcome refusedStrays(const std::string& folder, const char* reason, const std::string& argument) {
    return failure(folder, reason, FaultKind::Other, {argument});
}

// Collects the caller's strays in `folder`, refusing what cannot be told
// apart: strays of more than one writer, a name cut short, two of one kind
// for one target.
Outcome collectStrays(const std::string& folder, StraySet& found) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failure(folder, reasonOf(errno));
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return failure(folder, reasonOf(errno));
    }
    std::set<pid_t> writers;
    std::string refusal;
    const char* why = nullptr;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t writer = detail::writerOf(name);
        struct stat st {};
        if (writer == 0 || ::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const std::string target = detail::targetOf(name);
        // A journal's own temporary belongs to no target.
        if (target.starts_with(JournalName))
            continue;
        writers.insert(writer);
        auto& kind = name.ends_with(".bak") ? found.backups : found.temporaries;
        if (!why && target.size() >= detail::TargetNameLimit) {
            why = TRANSLATABLE("fileio", "the leftover file %1 names only the first part of "
                                         "its file's name, so where it belongs cannot be "
                                         "told; nothing was changed");
            refusal = name;
        } else if (!why && !kind.emplace(target, name).second) {
            why = TRANSLATABLE("fileio", "there is more than one leftover file of the same "
                                         "kind for %1, which cannot be told apart; nothing was "
                                         "changed");
            refusal = target;
        }
    }
    ::closedir(dir);
    if (writers.size() > 1) {
        std::string ids;
        for (const pid_t writer : writers)
            ids += (ids.empty() ? "" : ", ") + std::to_string(writer);
        return refusedStrays(folder,
                             TRANSLATABLE("fileio", "it holds the leftover files of more than "
                                                    "one interrupted write (processes %1), which "
                                                    "cannot be told apart; nothing was changed"),
                             ids);
    }
    if (why)
        return refusedStrays(folder, why, refusal);
    return {};
}

// Finishes or undoes a write whose journal is damaged or gone, from the
// caller's own strays in `folder`: their names carry their targets'.
Outcome recoverFromStrays(const std::string& folder, const Folder& at, Asked asked,
                          Recovery& report) {
    StraySet strays;
    if (Outcome collected = collectStrays(folder, strays); !collected.ok())
        return collected;
    if (strays.temporaries.empty() && strays.backups.empty())
        return {};
    const auto fault = [&](const std::string& name, int error) {
        return failure(inFolder(folder, name), reasonOf(error));
    };
    if (asked == Asked::Finish) {
        for (const auto& [target, temporary] : strays.temporaries) {
            if (const int error = at.renameAt(temporary, target); error != 0)
                return fault(target, error);
            ++report.finished;
        }
        for (const auto& [target, backup] : strays.backups)
            if (at.unlinkAt(backup) == 0)
                ++report.strays;
    } else {
        for (const auto& [target, backup] : strays.backups) {
            struct stat kept {
            }, now{};
            const bool same = at.statAt(backup, kept) && at.statAt(target, now) &&
                              kept.st_dev == now.st_dev && kept.st_ino == now.st_ino;
            if (same) {
                if (at.unlinkAt(backup) == 0)
                    ++report.strays;
                continue;
            }
            if (const int error = at.renameAt(backup, target); error != 0)
                return fault(target, error);
            ++report.restored;
        }
        for (const auto& [target, temporary] : strays.temporaries)
            if (at.unlinkAt(temporary) == 0)
                ++report.strays;
    }
    at.sync();
    report.interrupted = true;
    return {};
}

// Deals with the journals in `folder`, as a write finds them (`asked`
// none) or as `dotsign recover` asks.
Outcome recoverJournals(const std::string& folder, std::optional<Asked> asked, Recovery& report,
                        bool& foundOne) {
    foundOne = false;
    const Folder at(folder);
    if (at.fd() < 0)
        return failure(folder, reasonOf(errno));
    for (const std::string& name : {std::string(JournalName), ownJournalName()}) {
        const std::string path = inFolder(folder, name);
        JournalFile journal;
        if (Outcome read = readJournal(at, path, name, journal); !read.ok())
            return read;
        switch (journal.found) {
        case Found::Nothing:
            continue;
        case Found::LeftAlone:
            report.leftAlone.push_back({path, journal.why});
            continue;
        case Found::Damaged:
            if (!asked)
                return damagedJournal(folder, path);
            if (Outcome done = recoverFromStrays(folder, at, *asked, report); !done.ok())
                return done;
            report.damagedJournalRemoved = path;
            break;
        case Found::Ours:
            if (Outcome done = recoverSet(at, path, journal.set, asked, report); !done.ok())
                return done;
            break;
        }
        foundOne = true;
        at.unlinkAt(name);
        at.sync();
    }
    return {};
}

} // namespace

std::string ownJournalName() {
    return std::string(JournalName) + "-" + std::to_string(::geteuid());
}

void setRecoveryHandler(std::function<void(const Recovery&)> handler) {
    recoveryHandler() = std::move(handler);
}

void noteLeftAlone(const std::string& folder, const std::string& path, Recovery::Why why) {
    Recovery report{folder};
    report.leftAlone.push_back({path, why});
    tell(report);
}

Outcome recover(const std::string& folder) {
    Recovery report{folder};
    bool found = false;
    if (Outcome done = recoverJournals(folder, std::nullopt, report, found); !done.ok()) {
        tell(report);
        return done;
    }
    report.strays += strays::sweep(folder);
    tell(report);
    return {};
}

Outcome recoverAsAsked(const std::string& folder, Asked asked, Recovery& report) {
    report = Recovery{folder};
    if (Outcome checked = checkFolders(folder); !checked.ok())
        return checked;
    FolderLocks locks;
    if (Outcome locked = locks.lock({folder}); !locked.ok())
        return locked;
    bool found = false;
    Outcome done = recoverJournals(folder, asked, report, found);
    // Backups that no journal accounts for are put back only when asked.
    if (done.ok() && !found && asked == Asked::Undo) {
        const Folder at(folder);
        done = recoverFromStrays(folder, at, asked, report);
    }
    if (done.ok())
        report.strays += strays::sweep(folder);
    tell(report);
    return done;
}

Outcome Journal::write(std::size_t count, const EntryAt& entryAt) {
    std::vector<Identity> entryFolders(count);
    // Each folder once, under the first name it was reached by. A set's
    // files are mostly in few folders: each is looked at once.
    std::map<Identity, std::string> folders;
    std::map<std::string, Identity> known;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string folder = folderOf(std::string(entryAt(i).target));
        if (const auto found = known.find(folder); found != known.end()) {
            entryFolders[i] = found->second;
            continue;
        }
        if (!identityOf(folder, entryFolders[i]))
            return failure(folder, reasonOf(errno));
        known.emplace(folder, entryFolders[i]);
        folders.emplace(entryFolders[i], folder);
    }

    thread_local std::mt19937 engine{std::random_device{}()};
    char id[17];
    std::snprintf(id, sizeof id, "%08x%08x", static_cast<unsigned>(engine()),
                  static_cast<unsigned>(engine()));
    const std::string writer = std::to_string(::getpid()) + " " + id;
    for (const auto& [identity, folder] : folders) {
        const Folder at(folder);
        struct stat st {};
        int error = at.fd() < 0 ? errno : 0;
        if (error == 0 && (!at.statAt(".", st) || Identity{st.st_dev, st.st_ino} != identity))
            error = ENOENT;
        std::string temporary;
        const int fd = error != 0 ? -1
                                  : detail::createBeside(inFolder(folder, JournalName), ".tmp",
                                                         0600, temporary);
        if (error == 0 && fd < 0)
            error = errno;
        if (fd >= 0) {
            JournalText text(fd);
            render(text, writer, identity, count, entryAt, entryFolders);
            error = detail::finish(fd, text.finish());
        }
        // Under the lock and after recovery, a journal in the way is
        // another user's (or of another folder): ours takes the other name.
        std::string placed;
        if (error == 0)
            for (const std::string& name : {std::string(JournalName), ownJournalName()}) {
                error = placeJournal(temporary, at.fd(), name);
                if (error == 0)
                    placed = name;
                if (error != EEXIST)
                    break;
            }
        if (placed.empty()) {
            if (fd >= 0)
                ::unlink(temporary.c_str());
            remove();
            if (error == EEXIST)
                return failure(folder, TRANSLATABLE("fileio", "another dotsign is writing into it"),
                               FaultKind::Busy);
            return failure(inFolder(folder, JournalName), reasonOf(error));
        }
        paths_.push_back(inFolder(folder, placed));
        at.sync();
    }
    return {};
}

void Journal::remove() {
    std::vector<std::string> folders;
    for (const std::string& path : paths_) {
        ::unlink(path.c_str());
        folders.push_back(folderOf(path));
    }
    paths_.clear();
    detail::syncFolders(folders);
}

} // namespace fileio::journal
