// The folder lock of a commit: a second writer waits for the first, gives
// up after the wait with a Busy fault that names the folder and leaves
// everything as it was, and never waits for itself.
#include "fileio/FolderLock.h"
#include "fileio/FaultInjection.h"
#include "fileio/SafeFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder, removed with what is in it.
struct Folder {
    Folder() {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/folderlock.XXXXXX";
        path = ::mkdtemp(pattern.data()) ? pattern : std::string{};
    }
    ~Folder() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    // Every name, hidden ones too, with its bytes.
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(path)) {
            std::ifstream in(entry.path(), std::ios::binary);
            found[entry.path().filename()] = {std::istreambuf_iterator<char>(in), {}};
        }
        return found;
    }
    std::string path;
};

// Holds the lock as another writer would, its lock file in the folder:
// through a descriptor of its own, which flock treats as someone else even
// inside this process.
class Held {
public:
    // The lock file of `folder`, or the file `path` itself.
    explicit Held(const std::string& path, bool isFile = false)
        : fd_(::open((isFile ? path : path + "/.dotsign-lock").c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(fd_, 0) << path;
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
    }
    ~Held() { release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    void release() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

bool lockable(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

class FolderLock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        fileio::faults::lockWait(std::chrono::milliseconds(200));
    }
    void TearDown() override { fileio::faults::lockWait(std::chrono::milliseconds(0)); }
    Folder folder;
};

TEST_F(FolderLock, AHeldFolderRefusesThePairAfterTheWait) {
    std::ofstream(folder.file("a.txt")) << "old";
    const Held other(folder.path);
    const auto before = folder.contents();
    const fileio::Content pair[] = {{folder.file("a.txt"), "new"}, {folder.file("a.dat"), "new"}};
    const auto start = std::chrono::steady_clock::now();
    const fileio::Outcome outcome = fileio::writeFiles(pair);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.fault.kind, fileio::FaultKind::Busy);
    EXPECT_EQ(outcome.fault.path, folder.path);
    EXPECT_EQ(outcome.fault.reason, "another dotsign is writing into this folder");
    EXPECT_EQ(folder.contents(), before);
}

TEST_F(FolderLock, AHeldFolderRefusesTheBatchAndItsTemporariesGo) {
    const Held other(folder.path);
    fileio::BatchWrite batch;
    for (const char* name : {"r1.dat", "r2.dat", "r3.dat"})
        ASSERT_TRUE(batch.add({folder.file(name), "row"}).ok());
    EXPECT_EQ(batch.commit().fault.kind, fileio::FaultKind::Busy);
    EXPECT_EQ(folder.contents(), (std::map<std::string, std::string>{{".dotsign-lock", ""}}));
}

TEST_F(FolderLock, TheWriterGoesOnOnceTheOtherIsDone) {
    fileio::faults::lockWait(std::chrono::milliseconds(0));
    Held other(folder.path);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other.release();
    });
    const fileio::Outcome outcome = fileio::writeFile(folder.file("a.dat"), "new");
    releaser.join();
    EXPECT_TRUE(outcome.ok()) << outcome.fault.reason;
    EXPECT_EQ(folder.contents(), (std::map<std::string, std::string>{{"a.dat", "new"}}));
}

TEST_F(FolderLock, IsReleasedAndItsFileRemovedWhenTheCommitIsDone) {
    ASSERT_TRUE(fileio::writeFile(folder.file("a.dat"), "new").ok());
    EXPECT_TRUE(lockable(folder.path));
    EXPECT_EQ(folder.contents(), (std::map<std::string, std::string>{{"a.dat", "new"}}));
}

TEST_F(FolderLock, OneFolderUnderTwoNamesIsLockedOnce) {
    // Locked twice, the second lock would wait for the first.
    ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0777), 0);
    const fileio::Content files[] = {{folder.file("a.dat"), "1"},
                                     {folder.file("sub/../b.dat"), "2"},
                                     {folder.file("./c.dat"), "3"}};
    const fileio::Outcome outcome = fileio::writeFiles(files);
    EXPECT_TRUE(outcome.ok()) << outcome.fault.reason;
}

TEST_F(FolderLock, OfSeveralFoldersOneHeldRefusesAllAndHoldsNone) {
    Folder second;
    const Held other(second.path);
    const fileio::Content files[] = {{folder.file("a.dat"), "1"}, {second.file("b.dat"), "2"}};
    const fileio::Outcome outcome = fileio::writeFiles(files);
    EXPECT_EQ(outcome.fault.kind, fileio::FaultKind::Busy);
    EXPECT_EQ(outcome.fault.path, second.path);
    EXPECT_TRUE(folder.contents().empty()) << "the first folder's lock file was kept";
    EXPECT_EQ(second.contents(), (std::map<std::string, std::string>{{".dotsign-lock", ""}}));
}

// Whoever holds the folder itself (a reader may) keeps no writer out: the
// lock is the lock file, which only writers can open.
TEST_F(FolderLock, AFolderHeldByAReaderDoesNotHoldTheWriterUp) {
    const int reader = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(reader, LOCK_EX | LOCK_NB), 0);
    const fileio::Content pair[] = {{folder.file("a.txt"), "new"}, {folder.file("a.dat"), "new"}};
    const fileio::Outcome outcome = fileio::writeFiles(pair);
    ::close(reader);
    EXPECT_TRUE(outcome.ok()) << outcome.fault.reason;
    EXPECT_EQ(folder.contents(),
              (std::map<std::string, std::string>{{"a.dat", "new"}, {"a.txt", "new"}}));
}

struct PlantedLock {
    const char* name;
    std::function<void(const std::string&)> plant;
};

const PlantedLock plantedLocks[] = {
    {"Link", [](const std::string& path) { ASSERT_EQ(::symlink("/etc/passwd", path.c_str()), 0); }},
    {"Folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
    {"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
};

class PlantedLockFile : public FolderLock, public ::testing::WithParamInterface<PlantedLock> {};

// A lock file that is none we can use is left as it is, and the lock file
// of our own user's writers is taken instead: a writer holding that keeps
// the next one out.
TEST_P(PlantedLockFile, IsLeftAloneAndTheFolderIsLockedInstead) {
    GetParam().plant(folder.file(".dotsign-lock"));
    // Read by name only: opening a planted FIFO would block the test.
    const auto contentOf = [&](const char* name) {
        std::ifstream in(folder.file(name), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    ASSERT_TRUE(fileio::writeFile(folder.file("a.dat"), "new").ok());
    EXPECT_EQ(contentOf("a.dat"), "new");
    EXPECT_TRUE(fs::exists(fs::symlink_status(folder.file(".dotsign-lock"))));
    EXPECT_FALSE(fs::exists(folder.file(".dotsign-lock-" + std::to_string(::geteuid()))));
    const fileio::Outcome outcome = [&] {
        const Held other(folder.file(".dotsign-lock-" + std::to_string(::geteuid())), true);
        return fileio::writeFile(folder.file("a.dat"), "newer");
    }();
    EXPECT_EQ(outcome.fault.kind, fileio::FaultKind::Busy);
    EXPECT_EQ(contentOf("a.dat"), "new");
    // The folder's own removal cannot read a FIFO either.
    ::unlink(folder.file(".dotsign-lock").c_str());
    ::rmdir(folder.file(".dotsign-lock").c_str());
    ::unlink(folder.file(".dotsign-lock-" + std::to_string(::geteuid())).c_str());
}

INSTANTIATE_TEST_SUITE_P(FolderLock, PlantedLockFile, ::testing::ValuesIn(plantedLocks),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
