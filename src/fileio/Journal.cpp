#include "fileio/Journal.h"

#include "i18n/Translatable.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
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

// Journal, version 1. Paths are bytes, each written as LENGTH:BYTES, so any
// name survives; a path without a folder is in the journal's own folder.
//
//   dotsign-journal 1
//   writer PID SETID
//   folders N            then N lines: LENGTH:FOLDER (absolute), every
//                        folder that holds a journal of this set
//   entries N            then N lines:
//   W|R EXISTED DEVICE INODE LENGTH:TARGET LENGTH:TEMPORARY LENGTH:BACKUP
//   end
constexpr std::string_view Magic = "dotsign-journal 1\n";
// A journal of 30,000 files is about 5 MB.
constexpr off_t MaxJournalBytes = off_t{256} << 20;

std::function<void(const Recovery&)>& recoveryHandler() {
    static std::function<void(const Recovery&)> handler;
    return handler;
}

std::string reasonOf(int error) {
    return std::strerror(error);
}

Outcome failure(const std::string& path, std::string reason, FaultKind kind = FaultKind::Other) {
    return {{path, std::move(reason), kind}};
}

bool isAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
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

// `path` from the root, or empty when the working folder cannot be named.
std::string absolute(const std::string& path) {
    if (path.starts_with('/'))
        return path;
    char here[4096];
    if (!::getcwd(here, sizeof here))
        return {};
    return std::string(here) + "/" + path;
}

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
    // LENGTH:BYTES
    JournalText& field(std::string_view bytes) {
        return *this << std::to_string(bytes.size()) << ":" << bytes;
    }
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

// A path as one journal names it: bare in its own folder, else absolute.
std::string journalPath(std::string_view path, bool inJournalFolder) {
    if (path.empty())
        return {};
    const std::string whole(path);
    return inJournalFolder ? nameOf(whole) : absolute(whole);
}

void render(JournalText& out, const std::string& writer, const std::vector<std::string>& folders,
            std::size_t count, const EntryAt& entryAt, const std::vector<Identity>& entryFolders,
            const Identity& here) {
    out << Magic << "writer " << writer << "\n";
    out << "folders " << std::to_string(folders.size()) << "\n";
    for (const std::string& folder : folders)
        out.field(folder) << "\n";
    out << "entries " << std::to_string(count) << "\n";
    for (std::size_t i = 0; i < count; ++i) {
        const EntryView e = entryAt(i);
        const bool local = entryFolders[i] == here;
        out << (e.change == Change::Write ? "W " : "R ") << (e.existed ? "1 " : "0 ");
        out << std::to_string(e.device) << " " << std::to_string(e.inode) << " ";
        out.field(journalPath(e.target, local)) << " ";
        out.field(journalPath(e.temporary, local)) << " ";
        out.field(journalPath(e.backup, local)) << "\n";
    }
    out << "end\n";
}

// Puts `temporary` in place as `journal` unless a journal is there already:
// one of a writer that is still running, as recovery left it alone.
int placeJournal(const std::string& temporary, const std::string& journal) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, journal.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot refuse to replace: a link can.
    if (::link(temporary.c_str(), journal.c_str()) == 0) {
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
    std::string target;
    std::string temporary;
    std::string backup;
};

struct Set {
    pid_t writer = 0;
    std::string writerLine;
    std::vector<std::string> folders;
    std::vector<Entry> entries;
};

// A path of the journal in `folder` as this process can use it.
std::string resolved(const std::string& folder, const std::string& path) {
    if (path.empty() || path.find('/') != std::string::npos)
        return path;
    return folder + "/" + path;
}

// One of our temporaries or backups, beside `target`.
bool isOursBeside(const std::string& name, const std::string& target) {
    return name.empty() ||
           (folderOf(name) == folderOf(target) && detail::writerOf(nameOf(name)) != 0);
}

bool parse(std::string_view text, const std::string& folder, Set& set) {
    Parser p(text);
    std::string word;
    std::size_t count = 0;
    if (!p.literal(Magic) || !p.literal("writer ") || !p.number(set.writer) || !p.word(word))
        return false;
    set.writerLine = std::to_string(set.writer) + " " + word;
    if (!p.literal("folders ") || !p.number(count) || count > 1 << 20)
        return false;
    set.folders.resize(count);
    for (std::string& f : set.folders)
        if (!p.field(f))
            return false;
    if (!p.literal("entries ") || !p.number(count) || count > 1 << 24)
        return false;
    set.entries.resize(count);
    for (Entry& e : set.entries) {
        int existed = 0;
        if (!p.word(word) || (word != "W" && word != "R") || !p.number(existed) || existed > 1 ||
            !p.number(e.device) || !p.number(e.inode) || !p.field(e.target) ||
            !p.field(e.temporary) || !p.field(e.backup))
            return false;
        e.change = word == "W" ? Change::Write : Change::Remove;
        e.existed = existed == 1;
        e.target = resolved(folder, e.target);
        e.temporary = resolved(folder, e.temporary);
        e.backup = resolved(folder, e.backup);
        // A journal only ever moves our own files onto the names beside them.
        if (e.target.empty() || (e.change == Change::Write) == e.temporary.empty() ||
            !isOursBeside(e.temporary, e.target) || !isOursBeside(e.backup, e.target))
            return false;
    }
    return p.literal("end\n") && p.atEnd();
}

// Where one step of the set stands.
enum class Step { Pending, Done, Lost };

bool is(const std::string& path, const Entry& e) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && st.st_dev == e.device &&
           st.st_ino == e.inode;
}

bool exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

Step stepOf(const Entry& e) {
    if (e.change == Change::Remove)
        return is(e.target, e) ? Step::Pending : Step::Done;
    if (is(e.temporary, e))
        return Step::Pending;
    return is(e.target, e) ? Step::Done : Step::Lost;
}

// Puts every pending step of `set` in place; empty or why not.
std::string finishSet(const Set& set, Recovery& report) {
    for (const Entry& e : set.entries) {
        if (stepOf(e) != Step::Pending)
            continue;
        const int done = e.change == Change::Remove
                             ? ::unlink(e.target.c_str())
                             : ::rename(e.temporary.c_str(), e.target.c_str());
        if (done != 0)
            return e.target + ": " + reasonOf(errno);
        ++report.finished;
    }
    return {};
}

// Puts the earlier file back wherever a step has happened and can be
// undone; empty or why not. A backup that cannot be put back stays.
std::string undoSet(const Set& set, Recovery& report) {
    for (const Entry& e : set.entries) {
        const Step step = stepOf(e);
        if (e.change == Change::Write && step == Step::Done && !e.existed) {
            if (::unlink(e.target.c_str()) != 0)
                return e.target + ": " + reasonOf(errno);
            ++report.restored;
        } else if (step == Step::Done || (step == Step::Lost && !exists(e.target))) {
            if (!exists(e.backup))
                continue;
            if (::rename(e.backup.c_str(), e.target.c_str()) != 0)
                return e.target + ": " + reasonOf(errno);
            ++report.restored;
        }
        if (exists(e.temporary) && ::unlink(e.temporary.c_str()) == 0)
            ++report.strays;
    }
    return {};
}

// The journals of one set in other folders, removed where they are still
// this set's.
void removeSiblings(const Set& set, const std::string& here) {
    Identity ours{};
    identityOf(here, ours);
    std::vector<std::string> synced;
    for (const std::string& folder : set.folders) {
        Identity other{};
        if (!identityOf(folder, other) || other == ours)
            continue;
        const std::string path = folder + "/" + JournalName;
        Reading reading = openForReading(path);
        if (reading.fd < 0)
            continue;
        char head[256] = {};
        const ssize_t got = ::read(reading.fd, head, sizeof head - 1);
        ::close(reading.fd);
        const std::string expected = std::string(Magic) + "writer " + set.writerLine + "\n";
        if (got > 0 &&
            std::string_view(head, static_cast<std::size_t>(got)).starts_with(expected)) {
            ::unlink(path.c_str());
            synced.push_back(folder);
        }
    }
    detail::syncFolders(synced);
}

// Reads the journal in `folder` into `set`; false when there is none.
Outcome readJournal(const std::string& folder, const std::string& path, Set& set, bool& found) {
    found = false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Outcome{} : failure(path, reasonOf(errno));
    found = true;
    const std::string damaged =
        TRANSLATABLE("fileio", "the journal of an interrupted write cannot be read: it is "
                               "damaged; move it away to write here again");
    if (!S_ISREG(st.st_mode) || st.st_size > MaxJournalBytes)
        return failure(path, damaged);
    Reading reading = openForReading(path);
    if (reading.fd < 0)
        return failure(path, reading.fault.reason);
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(reading.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || text.size() > static_cast<std::size_t>(MaxJournalBytes))
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(reading.fd);
    if (!parse(text, folder, set))
        return failure(path, damaged);
    return {};
}

// Removes the temporaries and backups in `folder` whose writer is gone; how
// many. A live writer's, this process's among them, stay.
int removeStrays(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> strays;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t writer = detail::writerOf(name);
        if (writer == 0 || isAlive(writer))
            continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            strays.push_back(path);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& path : strays)
        removed += ::unlink(path.c_str()) == 0 ? 1 : 0;
    return removed;
}

} // namespace

void setRecoveryHandler(std::function<void(const Recovery&)> handler) {
    recoveryHandler() = std::move(handler);
}

Outcome recover(const std::string& folder) {
    Recovery report{folder};
    const std::string path = folder + "/" + JournalName;
    Set set;
    bool found = false;
    if (Outcome read = readJournal(folder, path, set, found); !read.ok())
        return read;
    if (found && (set.writer == ::getpid() || !isAlive(set.writer))) {
        bool lost = false;
        for (const Entry& e : set.entries)
            lost = lost || stepOf(e) == Step::Lost;
        std::string why = lost ? undoSet(set, report) : finishSet(set, report);
        std::vector<std::string> folders;
        for (const Entry& e : set.entries) {
            if (why.empty() && exists(e.backup) && ::unlink(e.backup.c_str()) == 0)
                ++report.strays;
            folders.push_back(folderOf(e.target));
        }
        std::sort(folders.begin(), folders.end());
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        detail::syncFolders(folders);
        if (!why.empty())
            return {{path,
                     TRANSLATABLE("fileio", "an interrupted write here could not be finished or "
                                            "undone, and its files are kept: %1"),
                     FaultKind::Other,
                     {why}}};
        removeSiblings(set, folder);
        ::unlink(path.c_str());
        detail::syncFolders({folder});
        report.interrupted = true;
    }
    report.strays += removeStrays(folder);
    if (report.changedAnything() && recoveryHandler())
        recoveryHandler()(report);
    return {};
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
    std::vector<std::string> absoluteFolders;
    for (const auto& [identity, folder] : folders)
        absoluteFolders.push_back(absolute(folder));
    if (std::find(absoluteFolders.begin(), absoluteFolders.end(), std::string{}) !=
        absoluteFolders.end())
        return failure(folders.begin()->second, reasonOf(errno));

    thread_local std::mt19937 engine{std::random_device{}()};
    char id[17];
    std::snprintf(id, sizeof id, "%08x%08x", static_cast<unsigned>(engine()),
                  static_cast<unsigned>(engine()));
    const std::string writer = std::to_string(::getpid()) + " " + id;
    for (const auto& [identity, folder] : folders) {
        const std::string path = folder + "/" + JournalName;
        std::string temporary;
        const int fd = detail::createBeside(path, ".tmp", 0600, temporary);
        int error = fd < 0 ? errno : 0;
        if (fd >= 0) {
            JournalText text(fd);
            render(text, writer, absoluteFolders, count, entryAt, entryFolders, identity);
            error = detail::finish(fd, {}, text.finish());
        }
        if (error == 0)
            error = placeJournal(temporary, path);
        if (error != 0) {
            if (fd >= 0)
                ::unlink(temporary.c_str());
            remove();
            if (error == EEXIST)
                return failure(folder, TRANSLATABLE("fileio", "another dotsign is writing into it"),
                               FaultKind::Busy);
            return failure(path, reasonOf(error));
        }
        paths_.push_back(path);
        detail::syncFolders({folder});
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

void killPoint(const char* point) {
    struct Seam {
        std::string point;
        int nth = 1;
        int passed = 0;
    };
    static Seam seam = [] {
        Seam s;
        const char* value = std::getenv("DOTSIGN_FAULT_KILL");
        if (!value)
            return s;
        const std::string text = value;
        const auto colon = text.find(':');
        s.point = text.substr(0, colon);
        if (colon != std::string::npos)
            s.nth = std::atoi(text.c_str() + colon + 1);
        return s;
    }();
    if (!seam.point.empty() && seam.point == point && ++seam.passed == seam.nth)
        ::raise(SIGKILL);
}

} // namespace fileio::journal
