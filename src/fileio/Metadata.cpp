#include "fileio/Metadata.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fileio {

namespace {

// The POSIX ACL of a file, which the kernel keeps as this attribute.
constexpr char AccessAcl[] = "system.posix_acl_access";

// Reads something of unknown size the xattr way: asked with no buffer for
// the size, then read, again if it grew in between. None when it cannot
// be read.
template <typename Read> std::optional<std::vector<char>> readGrowing(Read read) {
    std::vector<char> buffer;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        if (size == 0)
            return buffer;
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t got = read(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The names of the extended attributes of `path`.
std::vector<std::string> attributeNames(const std::string& path) {
    const std::vector<char> list = readGrowing([&](char* buffer, std::size_t size) {
                                       return ::listxattr(path.c_str(), buffer, size);
                                   }).value_or(std::vector<char>{});
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        const std::string_view name(list.data() + at,
                                    ::strnlen(list.data() + at, list.size() - at));
        if (!name.empty())
            names.emplace_back(name);
        at += name.size() + 1;
    }
    return names;
}

// Copies every attribute of `from` that can be read and set. A file system
// without attributes (EOPNOTSUPP) or a namespace the process may not set
// (EPERM for trusted.* and some security.* as a user) leaves that one out.
void copyAttributes(const std::string& from, int fd) {
    bool hasAcl = false;
    for (const std::string& name : attributeNames(from)) {
        hasAcl = hasAcl || name == AccessAcl;
        const auto value = readGrowing([&](char* buffer, std::size_t size) {
            return ::getxattr(from.c_str(), name.c_str(), buffer, size);
        });
        // An attribute may be empty; that is a value too.
        if (value)
            (void)::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0);
    }
    // A folder's default ACL gives a new file one of its own; the file it
    // replaces had none, and kept none.
    if (!hasAcl)
        (void)::fremovexattr(fd, AccessAcl);
}

} // namespace

void keepMetadata(int fd, const std::string& from, const KeptMetadata& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return;
    // A change of owner clears setuid and setgid, so it goes first.
    if ((now.st_uid != old.owner || now.st_gid != old.group) &&
        ::fchown(fd, old.owner, old.group) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.group);
    mode_t mode = old.mode & 07777;
    if (::fstat(fd, &now) == 0) {
        if (now.st_uid != old.owner)
            mode &= ~S_ISUID;
        if (now.st_gid != old.group)
            mode &= ~S_ISGID;
    }
    (void)::fchmod(fd, mode);
    copyAttributes(from, fd);
}

} // namespace fileio
