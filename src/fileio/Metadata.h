#pragma once

#include <string>
#include <sys/types.h>

namespace fileio {

// What a file that replaces another keeps of it, read when the target was
// examined.
struct KeptMetadata {
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// Gives the file open as `fd` the owner, group, mode and extended
// attributes (POSIX ACLs among them) of the file at `from`, as far as the
// file system and the process's rights allow: what is refused is left out,
// and the write goes on, since the content matters more.
//
// Call it after the content is written: a write into a file clears its file
// capabilities, and without CAP_FSETID its setuid and setgid bits too.
// setuid and setgid stay only where the owner, or the group, stayed too: a
// program another user made setuid must not become one that runs as us.
void keepMetadata(int fd, const std::string& from, const KeptMetadata& old);

} // namespace fileio
