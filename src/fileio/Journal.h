#pragma once

#include "fileio/SafeFile.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// A set of files goes into place through many renames. A process killed
// between two of them (SIGKILL, power loss) would leave old and new files
// mixed, so before the first rename a journal of the set goes into every
// folder it renames into, and it is removed after the last. Every writing
// run first recovers what such a journal describes: the set's temporaries
// were complete on disk before the journal existed, so the set is finished;
// where that is no longer possible, the earlier files are put back from
// their backups. Then the temporaries and backups of writers that no longer
// run are removed.
namespace fileio::journal {

// What the recovery of one folder did.
struct Recovery {
    std::string folder;
    // Whether a journal of an interrupted set was found and dealt with.
    bool interrupted = false;
    // Files of an interrupted set put in place (or removed, as the set asked).
    int finished = 0;
    // Earlier files put back where the set could not be finished.
    int restored = 0;
    // Temporaries and backups of writers no longer running, removed.
    int strays = 0;

    bool changedAnything() const { return interrupted || strays > 0; }
};

// Called once for each recovery that changed anything; the programs say so
// in their own words. None by default.
void setRecoveryHandler(std::function<void(const Recovery&)> handler);

// Finishes or undoes an interrupted set whose journal is in `folder`, then
// removes the strays of dead writers there. A journal of a writer that is
// still running is left to it. A fault when the set can be neither finished
// nor undone, or the journal cannot be read: then the journal and every
// file it names stay, and the caller writes nothing into the folder.
Outcome recover(const std::string& folder);

// The name a journal has in its folder.
inline constexpr const char* JournalName = ".dotsign-journal";

// One step of a set as the commit hands it to Journal::write: the names
// stay where they are, as a set may have tens of thousands.
struct EntryView {
    Change change = Change::Write;
    bool existed = false;
    // The new file (a write's temporary) or, for a removal, the old target:
    // how a later run tells whether this step has happened.
    dev_t device = 0;
    ino_t inode = 0;
    std::string_view target;
    std::string_view temporary;
    std::string_view backup;
};
// The step at an index.
using EntryAt = std::function<EntryView(std::size_t)>;

// The journals of one set, written before its first rename.
class Journal {
public:
    Journal() = default;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Writes a journal of `count` steps, each given by `entryAt`, into every
    // folder they rename into, each synced with its folder. On a fault none
    // is left; a journal of a writer still running is never replaced
    // (FaultKind::Busy).
    Outcome write(std::size_t count, const EntryAt& entryAt);
    // Removes the journals written and syncs their folders.
    void remove();

private:
    std::vector<std::string> paths_;
};

// A test seam for whole processes, which no in-process hook reaches:
// DOTSIGN_FAULT_KILL=POINT or POINT:N makes the process send itself SIGKILL
// the Nth time (1 unless given) it passes POINT. The points are "add" (a
// batch's file, before its temporary is written), "commit" (the
// temporaries are on disk, nothing renamed, no journal yet), "journal" (the
// journal is in place), "rename" (before a file of a set goes into place)
// and "renamed" (every file is in place, the journal not yet removed).
void killPoint(const char* point);

} // namespace fileio::journal

namespace fileio::detail {

// A new name beside `target` for a temporary or backup (`kind` ".tmp" or
// ".bak"): ".dotsign-PID-RANDOM-NAME.tmp", with the writer's process id, so
// a later run can tell whether its writer still runs.
std::string besideName(const std::string& target, const char* kind);

// The process id in one of our temporaries' or backups' names, or 0 when
// `name` (without a folder) is not one.
pid_t writerOf(const std::string& name);

// Creates a new file under a besideName(), with O_EXCL; -1 and errno.
int createBeside(const std::string& target, const char* kind, mode_t mode, std::string& name);

// Writes all of `bytes` to `fd`; 0 or the errno.
int writeAll(int fd, std::string_view bytes);

// Writes all of `bytes` to `fd`, syncs and closes it; 0 or the errno of
// the first step that failed, `earlier` (an errno of writing before) first.
int finish(int fd, std::string_view bytes, int earlier = 0);

std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// Syncs each of `folders`, so the renames and links in it are on disk.
void syncFolders(const std::vector<std::string>& folders);

} // namespace fileio::detail
