#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace testzip {

// A zip of `members` (name, bytes) in their order, each stored as it is.
// A name may come twice: libzip refuses to write that, so a repeated name
// goes in under a stand-in of the same length, which then becomes the name
// in the member's header and in the zip's directory alike, as a zip made
// by another program may hold it.
inline void write(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<std::pair<std::string, std::string>> renamed;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto& [name, bytes] = members[i];
        std::string stored = name;
        for (std::size_t j = 0; j < i; ++j)
            if (members[j].first == name) {
                ASSERT_FALSE(name.empty());
                stored.back() = static_cast<char>(1 + renamed.size());
                renamed.emplace_back(stored, name);
                break;
            }
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, stored.c_str(), source, 0);
        ASSERT_GE(index, 0) << stored;
        ASSERT_EQ(
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0),
            0);
    }
    ASSERT_EQ(zip_close(archive), 0);
    if (renamed.empty())
        return;
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    std::string bytes(1 << 20, '\0');
    bytes.resize(static_cast<std::size_t>(::read(fd, bytes.data(), bytes.size())));
    for (const auto& [stored, name] : renamed) {
        int found = 0;
        for (std::size_t at = bytes.find(stored); at != std::string::npos;
             at = bytes.find(stored, at + 1), ++found)
            bytes.replace(at, stored.size(), name);
        EXPECT_EQ(found, 2) << "the stand-in for " << name << " is not in header and directory";
    }
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

} // namespace testzip
