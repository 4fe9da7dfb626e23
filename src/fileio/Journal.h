#pragma once

#include "fileio/Outcome.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// A set of files goes into place through many renames. A process killed
// between two of them (SIGKILL, power loss) would leave old and new files
// mixed, so before the first rename a journal of the set goes into every
// folder it renames into, each listing that folder's steps only, and it is
// removed after the last. Every writing run first recovers what such a
// journal describes, under the folder's lock: a writer is alive exactly
// while it holds that lock, so a journal found under it is always stale.
// The set's temporaries were complete on disk before the journal existed,
// so the set is finished; where that is no longer possible, the earlier
// files are put back from their backups. Then the temporaries of writers
// that no longer write here are removed (Strays.h says how that is known).
//
// Only what is the caller's own is acted on: a journal owned by the caller
// (root's by root), a regular file, naming the folder it is in, whose
// entries are plain names in that folder and whose temporaries and
// backups are the very files the set made. Anything else is left alone,
// named in the report, and never keeps a write from going on.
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
    // A damaged journal that `dotsign recover` worked without and removed.
    std::string damagedJournalRemoved{};

    // Why a file that looks like one of ours was left alone.
    enum class Why { NotOurs, NotAFile, OtherFolder, UnusableLock };
    struct LeftAlone {
        std::string path;
        Why why = Why::NotOurs;
    };
    // Each named once in a run, however often it is met.
    std::vector<LeftAlone> leftAlone{};

    bool changedAnything() const { return interrupted || strays > 0; }
    bool worthSaying() const {
        return changedAnything() || !leftAlone.empty() || !damagedJournalRemoved.empty();
    }
};

// Called once for each recovery worth saying; the programs say so in
// their own words. None by default.
void setRecoveryHandler(std::function<void(const Recovery&)> handler);

// Finishes or undoes an interrupted set whose journal is in `folder`, then
// removes the strays of writers gone from there. The caller holds the
// folder's lock. A fault when the set can be neither finished nor undone,
// or when the caller's own journal is damaged: then the journal and every
// file it names stay, and the caller writes nothing into the folder.
Outcome recover(const std::string& folder);

// Tells the recovery handler that `path` in `folder` was left alone, once
// a run: for the writers of this library.
void noteLeftAlone(const std::string& folder, const std::string& path, Recovery::Why why);

// What `dotsign recover` asks for: the set finished as any write would
// finish it, or undone, with every earlier file put back.
enum class Asked { Finish, Undo };

// Recovers `folder` as asked, taking its lock first. A damaged journal of
// the caller's is worked around from the caller's own temporaries and
// backups there, whose names carry their targets' names, then removed;
// what cannot be told apart (two writers, a name cut short) is refused
// and left as it is. `report` says what was done.
Outcome recoverAsAsked(const std::string& folder, Asked asked, Recovery& report);

// The name a journal has in its folder; where another user's file holds
// that name (in a shared folder), the journal of the caller's set is
// `.dotsign-journal-UID` instead, UID being the caller's user id.
inline constexpr const char* JournalName = ".dotsign-journal";
std::string ownJournalName();

// One step of a set as the commit hands it to Journal::write: the names
// stay where they are, as a set may have tens of thousands.
struct EntryView {
    Change change = Change::Write;
    bool existed = false;
    // The new file (a write's temporary) or, for a removal, the old target:
    // how a later run tells whether this step has happened.
    dev_t device = 0;
    ino_t inode = 0;
    // The backup's, so that only that file is ever put back.
    dev_t backupDevice = 0;
    ino_t backupInode = 0;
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
    // folder they rename into, each synced with its folder and listing the
    // steps in it. On a fault none is left. The caller holds the folders'
    // locks and has recovered them, so a journal in the way is someone
    // else's: the caller's goes under its second name (FaultKind::Busy
    // where that is taken too).
    Outcome write(std::size_t count, const EntryAt& entryAt);
    // Removes the journals written and syncs their folders.
    void remove();

private:
    std::vector<std::string> paths_;
};

} // namespace fileio::journal
