#pragma once

#include "fileio/Outcome.h"
#include "fileio/PlantedLinks.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Every file either program writes or reads goes through here. A write goes
// into a temporary file beside its target, is checked at every step down to
// the disk and replaces the target only once it is whole, so a failure
// leaves the earlier file byte for byte. Only regular files are replaced or
// read: a device, a FIFO, a folder or a socket in the way is refused before
// anything is opened. Paths are in the file system's own encoding.
namespace fileio {

// Whether a target that its mode keeps from being written (0444) may be
// replaced all the same, as `rm -f` or an editor's "write anyway" does.
// Refused, it is a fault of kind ReadOnly before anything is written. Root
// may write anything, so for root a target is read-only when its mode has
// no write bit at all; for anyone else, when its mode and ACL keep them
// from writing it.
enum class ReadOnlyTargets { Refuse, Replace };

struct WriteOptions {
    ReadOnlyTargets readOnly = ReadOnlyTargets::Refuse;
};

// One file to write: its name and all of its content; or one to remove.
struct Content {
    std::string path;
    std::string_view bytes;
    Change change = Change::Write;
};

// Writes every file of `files`, all or nothing as far as the file system
// allows: all temporaries are complete on disk before the first replaces its
// target, and every earlier file but the last is kept under a backup name
// until the last is in place, then removed; if a later one cannot be put in
// place, the earlier ones are put back. Nothing of ours is left behind.
// A set of more than one file is journaled (fileio/Journal.h): if the
// process dies between two renames, the next writing run finishes it. A
// removal of a file that is not there is no step.
//
// A new file gets the mode an ordinary create gives (0666 less the umask);
// a replaced one keeps its mode, its extended attributes and ACL, and its
// owner and group where the process may set them (root), setuid and setgid
// included where the owner and group stay.
// A symbolic link to a regular file stays a link: the file it names is
// replaced. A link to nothing is refused, as it would create a file
// somewhere else than the name says, and so is a link in a shared sticky
// folder (such as /tmp) owned by neither the folder's owner nor us, which
// someone else may have planted there. Two of `files` that are one file
// (a link to another of them, a hard link, two spellings of one path) are
// refused before anything is written.
//
// SIGXFSZ is ignored from the first call on, so a file-size limit fails the
// write with "File too large" instead of killing the program.
Outcome writeFiles(std::span<const Content> files, const WriteOptions& options = {});
Outcome writeFile(const std::string& path, std::string_view bytes,
                  const WriteOptions& options = {});

struct Replacement;
class TargetSet;
class KnownFolders;
namespace strays {
class Presence;
}

// Writes many files as writeFiles does, all or nothing, without holding
// their contents: each add() writes its file's temporary at once and keeps
// only the names. commit() then syncs each file system involved once,
// instead of every file on its own, and puts all the files in place.
// Dropped without a commit, or after a failure, it leaves no file of ours
// behind and none of the targets changed.
class BatchWrite {
public:
    explicit BatchWrite(const WriteOptions& options = {});
    ~BatchWrite();
    BatchWrite(const BatchWrite&) = delete;
    BatchWrite& operator=(const BatchWrite&) = delete;

    // The first fault ends the batch: it is answered by every later call,
    // and what was added before is removed. A file that is one already
    // added is such a fault.
    Outcome add(const Content& file);
    Outcome commit();

private:
    Outcome refusal() const;

    // A deque: a batch of tens of thousands of files grows it without
    // ever holding the old and the new copy of all the records at once.
    std::unique_ptr<std::deque<Replacement>> pending_;
    // Which file each of pending_ is, to find two that are one.
    std::unique_ptr<TargetSet> targets_;
    // A folder on each file system written to.
    std::map<dev_t, std::string> fileSystems_;
    // The folders this batch writes into, recovered at their first file
    // and held as this writer's while it lives (fileio/Strays.h).
    std::unique_ptr<strays::Presence> presence_;
    // The folders written into, each checked once.
    std::unique_ptr<KnownFolders> folders_;
    Outcome outcome_;
    WriteOptions options_;
    bool committed_ = false;
};

// An open file descriptor for reading an existing regular file, or -1 and
// the fault. The type is checked before the open, which never blocks (a
// FIFO would wait for a writer), and again on the open file in case the
// name changed in between. The caller closes the descriptor.
struct Reading {
    int fd = -1;
    Fault fault;
};
Reading openForReading(const std::string& path);

// True when `a` and `b` both exist and are one file (the same device and
// inode), whatever names, links or hard links lead to it.
bool sameFile(const std::string& a, const std::string& b);

} // namespace fileio
