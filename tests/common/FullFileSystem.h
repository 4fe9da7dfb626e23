#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

// A tiny tmpfs mounted at a folder for the life of the object, to be filled
// up once the files a test needs are in it. Mounting takes root (as in CI);
// whyNot() says why it could not be mounted, for GTEST_SKIP.
class FullFileSystem {
public:
    explicit FullFileSystem(const std::string& at) : at_(at) {
        ::mkdir(at_.c_str(), 0755);
        if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") != 0) {
            why_ = std::string("cannot mount a tmpfs to fill up: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~FullFileSystem() {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    const std::string& whyNot() const { return why_; }

    // Takes every block that is left into a file named "filler".
    void fill() {
        const std::string filler = at_ + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::string block(512, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        const int error = errno;
        ::close(fd);
        ASSERT_EQ(error, ENOSPC) << std::strerror(error);
    }

private:
    std::string at_;
    std::string why_;
    bool mounted_ = false;
};

} // namespace testing_support
