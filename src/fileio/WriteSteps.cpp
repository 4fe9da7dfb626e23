#include "fileio/WriteSteps.h"

#include "fileio/FaultInjection.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace fileio::detail {

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

constexpr std::string_view OurPrefix = ".dotsign-";
constexpr std::size_t RandomLength = 8;

} // namespace

// The target's name is cut short enough that the whole stays within the
// 255 bytes a file name may have.
std::string besideName(const std::string& target, const char* kind) {
    thread_local std::mt19937 engine{std::random_device{}()};
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string random(RandomLength, 'x');
    for (char& c : random)
        c = Letters[engine() % (sizeof Letters - 1)];
    const std::string folder = folderOf(target);
    return (folder == "/" ? folder : folder + "/") + std::string(OurPrefix) +
           std::to_string(::getpid()) + "-" + random + "-" +
           nameOf(target).substr(0, TargetNameLimit) + kind;
}

std::string targetOf(const std::string& name) {
    if (writerOf(name) == 0)
        return {};
    const std::size_t start = name.find('-', name.find('-', OurPrefix.size()) + 1) + 1;
    return name.substr(start, name.size() - start - 4);
}

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

pid_t writerOf(const std::string& name) {
    if (!name.starts_with(OurPrefix) || !(name.ends_with(".tmp") || name.ends_with(".bak")))
        return 0;
    std::size_t at = OurPrefix.size();
    pid_t pid = 0;
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9'; ++at) {
        if (pid > 99999999)
            return 0;
        pid = pid * 10 + (name[at] - '0');
    }
    if (pid == 0 || at == OurPrefix.size() || at >= name.size() || name[at] != '-')
        return 0;
    const std::size_t random = at + 1;
    if (name.size() < random + RandomLength + 1 || name[random + RandomLength] != '-')
        return 0;
    for (std::size_t i = random; i < random + RandomLength; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return 0;
    return pid;
}

// Creates a new file beside `target` with O_EXCL, so no file of anyone else
// is ever opened; its name goes into `name`. -1 and errno on failure.
int createBeside(const std::string& target, const char* kind, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = besideName(target, kind);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// write() may take less than it was given; a file-size limit or a full
// disk shows in the next call.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A disk that cannot write back shows only here, after every write has
// succeeded.
int synced(int result) {
    if (const int injected = faults::injectedSyncFault(); injected != 0)
        return injected;
    return result == 0 ? 0 : errno;
}

int finish(int fd, int error, Sync sync) {
    if (error == 0 && sync == Sync::Now)
        error = synced(::fsync(fd));
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

void syncFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fsync(fd);
            ::close(fd);
        }
    }
}

} // namespace fileio::detail
