#pragma once

#include "fileio/Outcome.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Links that someone else may have planted on the way to a file we write.
namespace fileio {

// Refuses a folder on the way to `folder`, or `folder` itself, that is a
// symbolic link in a shared sticky folder (such as /tmp) owned by neither
// that folder's owner nor us: someone else may have planted it there to
// send our files into a folder of theirs choosing. The rule is the
// kernel's fs.protected_symlinks, applied whether or not it is on. Every
// write checks the folders of its targets; a program that makes folders
// checks them before each mkdir.
Outcome checkFolders(const std::string& folder);

namespace detail {

// The kernel follows a link in a folder that everyone may write and only
// owners may delete from (sticky, as /tmp) only when the link belongs to
// the folder's owner or to whoever follows it, where fs.protected_symlinks
// is on. We apply that rule ourselves: otherwise another user can plant a
// link there that makes us replace any file we may write, or write into
// any folder we may write. The rule holds for every folder of a path too.
bool followable(uid_t linkOwner, const struct stat& folder);

} // namespace detail

} // namespace fileio
