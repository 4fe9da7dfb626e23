/*
 * Gives a test a transit feed on disk, under a temporary folder of its own. put() and remove()
 * change the folder and files_ together, and zip() packs files_, so both forms hold the same
 * tables. A change made straight on disk does not reach the zip.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace transittest {

// A small feed written by the test: its files in a fresh folder, and the
// same files in a zip beside it. Removed with all it holds.
class FeedFixture {
public:
    FeedFixture() {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/feed.XXXXXX";
        // mkdtemp writes the unique name over the X's in pattern itself, so pattern is the real
        // path once the call has succeeded.
        root_ = ::mkdtemp(pattern.data()) ? pattern : std::string{};
        ::mkdir(folder().c_str(), 0755);
    }
    ~FeedFixture() { removeAll(root_); }
    // A copy would share root_ and delete the same tree a second time.
    FeedFixture(const FeedFixture&) = delete;
    FeedFixture& operator=(const FeedFixture&) = delete;

    std::string folder() const { return root_ + "/feed"; }
    std::string path(const std::string& name) const { return root_ + "/" + name; }

    // Putting a name again replaces its bytes in both places. The function returns void because
    // ASSERT leaves it with a plain return.
    void put(const std::string& name, const std::string& bytes) {
        files_[name] = bytes;
        const int fd = ::open((folder() + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    void remove(const std::string& name) {
        files_.erase(name);
        ::unlink((folder() + "/" + name).c_str());
    }

    // The files put so far in a zip, each under `prefix` ("gtfs/").
    std::string zip(const std::string& prefix = {}) const {
        const std::string file = path("feed.zip");
        int error = 0;
        zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        if (!archive)
            return file;
        for (const auto& [name, bytes] : files_) {
            // With 0 as the last argument libzip neither copies nor frees the bytes. It reads them
            // in zip_close, so files_ must not change before that.
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            EXPECT_GE(zip_file_add(archive, (prefix + name).c_str(), source, ZIP_FL_ENC_UTF_8), 0);
        }
        // The archive is written only here.
        EXPECT_EQ(zip_close(archive), 0);
        return file;
    }

    // A small feed of two routes: every form of where a sign's text comes from.
    void putMinimal() {
        // R2 has no number and T2 no headsign, so T2 falls back to its last stop: S1, 前橋駅, at
        // sequence 2.
        put("routes.txt", "route_id,route_short_name\nR1,12\nR2,\n");
        put("trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,前橋駅行き\nR2,T2,\n");
        put("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\nT2,S2,1\n"
                              "T2,S1,2\n");
        put("stops.txt", "stop_id,stop_name\nS1,前橋駅\nS2,高崎駅\n");
    }

private:
    static void removeAll(const std::string& path) {
        // lstat does not follow links, so a symbolic link is removed itself and what it points to
        // stays.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return;
        if (!S_ISDIR(st.st_mode)) {
            ::unlink(path.c_str());
            return;
        }
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                // Following these two would lead back into the same folder and up into its parent.
                if (name != "." && name != "..")
                    removeAll(path + "/" + name);
            }
            ::closedir(dir);
        }
        ::rmdir(path.c_str());
    }

    std::string root_;
    std::map<std::string, std::string> files_;
};

} // namespace transittest
