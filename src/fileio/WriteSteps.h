#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The steps every write of this library is made of, below both the single
// write and the journal: the names of temporaries and backups beside a
// target, creating one, writing it whole, syncing it and its folder.
namespace fileio::detail {

// A new name beside `target` for a temporary or backup (`kind` ".tmp" or
// ".bak"): ".dotsign-PID-RANDOM-NAME.tmp". The writer's process id serves
// messages and `dotsign recover`, which groups strays by writer; whether
// the writer still runs is told by the folder's locks, never by the id.
std::string besideName(const std::string& target, const char* kind);

// The process id in one of our temporaries' or backups' names, or 0 when
// `name` (without a folder) is not one.
pid_t writerOf(const std::string& name);

// The target's name inside such a name (cut at TargetNameLimit bytes).
std::string targetOf(const std::string& name);
inline constexpr std::size_t TargetNameLimit = 200;

// Whether `name` is a plain name of a file in a folder: not empty, no
// '/', not "." or "..".
bool isPlainName(std::string_view name);

std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// Creates a new file under a besideName(), with O_EXCL; -1 and errno.
int createBeside(const std::string& target, const char* kind, mode_t mode, std::string& name);

// Writes all of `bytes` to `fd`; 0 or the errno.
int writeAll(int fd, std::string_view bytes);

// Whether a file is synced as soon as it is written, or later with the
// rest of its file system in one go.
enum class Sync { Now, Later };

// 0, or the errno of the fsync or syncfs that gave `result`.
int synced(int result);

// Syncs (as `sync` says) and closes `fd` after its write came to `error`;
// 0 or the errno of the first step that failed. The descriptor is closed
// either way.
int finish(int fd, int error, Sync sync = Sync::Now);

// Syncs each of `folders`, so the renames and links in it are on disk.
void syncFolders(const std::vector<std::string>& folders);

} // namespace fileio::detail
