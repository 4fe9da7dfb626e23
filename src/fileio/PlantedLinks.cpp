#include "fileio/PlantedLinks.h"

#include "i18n/Translatable.h"

#include <climits>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace fileio {

namespace detail {

bool followable(uid_t linkOwner, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkOwner == folder.st_uid || linkOwner == ::geteuid();
}

} // namespace detail

namespace {

using detail::followable;

// A walk through the folders of a path as the kernel makes it, one part at
// a time, following each link as it comes.
class FolderWalk {
public:
    enum class Step { On, Ended, Refused };

    // Walks `path` from the folder `from` (an O_PATH descriptor, which the
    // walk takes over); `shown` names the part refused.
    Step walk(int& from, std::string_view path, bool outermost) {
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string part(path.substr(0, slash));
            path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
            if (outermost)
                shown_ += (shown_.empty() || shown_ == "/" ? "" : "/") + part;
            if (part.empty() || part == ".")
                continue;
            struct stat st {};
            if (::fstatat(from, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return Step::Ended;
            if (S_ISLNK(st.st_mode)) {
                struct stat folder {};
                if (::fstat(from, &folder) != 0)
                    return Step::Ended;
                if (!followable(st.st_uid, folder))
                    return Step::Refused;
                char target[PATH_MAX];
                const ssize_t length = ::readlinkat(from, part.c_str(), target, sizeof target);
                // The kernel gives up after 40 links; so does the walk, and
                // the write then meets the kernel's own error.
                if (length <= 0 || ++links_ > 40)
                    return Step::Ended;
                const std::string_view to(target, static_cast<std::size_t>(length));
                int next = to.starts_with('/')
                               ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                               : ::openat(from, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (next < 0)
                    return Step::Ended;
                const Step step = walk(next, to, false);
                ::close(from);
                from = next;
                if (step != Step::On)
                    return step;
                continue;
            }
            if (!S_ISDIR(st.st_mode))
                return Step::Ended;
            const int next =
                ::openat(from, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0)
                return Step::Ended;
            ::close(from);
            from = next;
        }
        return Step::On;
    }

    const std::string& shown() const { return shown_; }
    void startAtRoot() { shown_ = "/"; }

private:
    std::string shown_;
    int links_ = 0;
};

} // namespace

Outcome checkFolders(const std::string& folder) {
    FolderWalk walk;
    if (folder.starts_with('/'))
        walk.startAtRoot();
    int from = ::open(folder.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (from < 0)
        return {};
    const FolderWalk::Step step = walk.walk(from, folder, true);
    ::close(from);
    if (step != FolderWalk::Step::Refused)
        return {};
    return {{folder,
             TRANSLATABLE("fileio", "%1 on the way is someone else's symbolic link in a "
                                    "shared sticky folder"),
             FaultKind::Other,
             {walk.shown()}}};
}

} // namespace fileio
