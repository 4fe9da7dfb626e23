#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fileiotest {

// A fresh folder, removed with what is in it.
class Folder {
public:
    Folder() {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/batchwrite.XXXXXX";
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string{};
    }
    ~Folder() {
        for (const auto& [name, bytes] : contents())
            if (bytes == "<folder>")
                ::rmdir(file(name).c_str());
            else
                ::unlink(file(name).c_str());
        ::rmdir(path_.c_str());
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    void put(const std::string& name, const std::string& bytes) const {
        const int fd = ::open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    // Every name, hidden ones too, with its bytes ("<folder>" for a folder).
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> found;
        DIR* dir = ::opendir(path_.c_str());
        if (!dir)
            return found;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st {};
            ::lstat(file(name).c_str(), &st);
            if (S_ISDIR(st.st_mode)) {
                found[name] = "<folder>";
                continue;
            }
            std::string bytes;
            const int fd = ::open(file(name).c_str(), O_RDONLY);
            char buffer[256];
            for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
                bytes.append(buffer, static_cast<std::size_t>(got));
            if (fd >= 0)
                ::close(fd);
            found[name] = bytes;
        }
        ::closedir(dir);
        return found;
    }

private:
    std::string path_;
};

} // namespace fileiotest
