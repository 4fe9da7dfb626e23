// Many files written as one: nothing shows at the targets before the
// commit, everything after it, and a fault at any step leaves the folder
// as it was.
#include "Folder.h"
#include "fileio/FaultInjection.h"
#include "fileio/SafeFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using fileiotest::Folder;

TEST(BatchWrite, TargetsChangeOnlyAtTheCommit) {
    Folder folder;
    folder.put("a.dat", "old a");
    ::chmod(folder.file("a.dat").c_str(), 0640);
    // One target that exists and three that do not, so the commit has to replace as well as
    // create.
    const std::vector<std::string> names{"a.dat", "a.txt", "b.dat", "b.txt"};
    {
        // The inner scope ends the batch before the final checks, so they also cover what its
        // destructor does after a commit.
        fileio::BatchWrite batch;
        for (const std::string& name : names)
            ASSERT_TRUE(batch.add({folder.file(name), "new " + name}).ok()) << name;
        // Read while the batch is still open: four temporaries and the old a.dat make the five
        // entries expected below.
        const auto pending = folder.contents();
        EXPECT_EQ(pending.at("a.dat"), "old a") << "a target changed before the commit";
        EXPECT_EQ(pending.count("b.dat"), 0u);
        EXPECT_EQ(pending.size(), 5u) << "one temporary for each file, beside the old a.dat";
        // Named so that a later run can tell ours, and whether we still run.
        const std::string ours = ".dotsign-" + std::to_string(::getpid()) + "-";
        for (const auto& [name, bytes] : pending)
            if (name != "a.dat") {
                EXPECT_TRUE(name.starts_with(ours) && name.ends_with(".tmp")) << name;
            }

        ASSERT_TRUE(batch.commit().ok());
    }
    // The whole folder is compared with this map, so a file too many fails the test just as a
    // missing or wrong one does.
    std::map<std::string, std::string> expected;
    for (const std::string& name : names)
        expected[name] = "new " + name;
    EXPECT_EQ(folder.contents(), expected) << "a temporary or backup was left";
    struct stat st {};
    ASSERT_EQ(::stat(folder.file("a.dat").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries. The mode was set to 0640 at the
    // start, so a replacement created with the common 0644 would be noticed.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file lost its mode";
}

// Over an earlier set, small and large (whose backups go several at a
// time): every name holds its new file and no backup is left, while another
// hard link of a replaced file keeps the earlier content.
class OverAnEarlierSet : public testing::TestWithParam<int> {};

TEST_P(OverAnEarlierSet, LeavesTheNewFilesAndNoBackup) {
    Folder folder;
    const int count = GetParam();
    const auto name = [](int i) { return "f" + std::to_string(i) + ".dat"; };
    for (int i = 0; i < count; ++i)
        folder.put(name(i), "old " + std::to_string(i));
    Folder elsewhere;
    ASSERT_EQ(::link(folder.file(name(count - 2)).c_str(), elsewhere.file("kept").c_str()), 0);
    fileio::BatchWrite batch;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(batch.add({folder.file(name(i)), "new " + std::to_string(i)}).ok()) << i;
    ASSERT_TRUE(batch.commit().ok());
    std::map<std::string, std::string> expected;
    for (int i = 0; i < count; ++i)
        expected[name(i)] = "new " + std::to_string(i);
    EXPECT_EQ(folder.contents(), expected) << "a temporary or backup was left";
    EXPECT_EQ(elsewhere.contents(),
              (std::map<std::string, std::string>{{"kept", "old " + std::to_string(count - 2)}}));
}

INSTANTIATE_TEST_SUITE_P(BatchWrite, OverAnEarlierSet, testing::Values(3, 5000),
                         [](const auto& info) { return std::to_string(info.param) + "Files"; });

struct Rewrite {
    const char* name;
    std::string before;
    std::string written;
    bool secondName = false;
    bool kept = false;
};

const Rewrite rewrites[] = {
    {"TheSameBytesAreLeftAsTheyAre", "same", "same", false, true},
    {"OtherBytesOfTheSameLengthAreWritten", "abcd", "abce"},
    {"ALongerFileIsWritten", "same", "same and more"},
    {"TheSameBytesUnderASecondNameAreWritten", "same", "same", true},
};

// A target that already holds what the batch writes keeps its inode and
// its time, which a firmware build takes for a change; one that differs,
// or that has a second name a write parts it from, is replaced as before.
class Rewritten : public testing::TestWithParam<Rewrite> {};

TEST_P(Rewritten, OnlyWhereItsBytesChange) {
    const Rewrite& c = GetParam();
    Folder folder;
    Folder elsewhere;
    folder.put("a.dat", c.before);
    const std::array<timespec, 2> old = {timespec{1000000000, 0}, timespec{1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.file("a.dat").c_str(), old.data(), 0), 0);
    if (c.secondName) {
        ASSERT_EQ(::link(folder.file("a.dat").c_str(), elsewhere.file("b").c_str()), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(folder.file("a.dat").c_str(), &before), 0);

    fileio::BatchWrite batch;
    ASSERT_TRUE(batch.add({folder.file("a.dat"), c.written}).ok());
    ASSERT_TRUE(batch.add({folder.file("n.dat"), "new"}).ok());
    ASSERT_TRUE(batch.commit().ok());

    EXPECT_EQ(folder.contents(),
              (std::map<std::string, std::string>{{"a.dat", c.written}, {"n.dat", "new"}}))
        << "a temporary or backup was left";
    struct stat after {};
    ASSERT_EQ(::stat(folder.file("a.dat").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.kept);
    EXPECT_EQ(after.st_mtim.tv_sec == before.st_mtim.tv_sec, c.kept);
    if (c.secondName) {
        EXPECT_EQ(elsewhere.contents(), (std::map<std::string, std::string>{{"b", c.before}}));
    }
}

INSTANTIATE_TEST_SUITE_P(BatchWrite, Rewritten, testing::ValuesIn(rewrites),
                         [](const auto& info) { return std::string(info.param.name); });

// Another writer's file put in place between the add and the commit: the
// batch puts its own bytes over it, as it does where it wrote a temporary.
TEST(BatchWrite, AnUnchangedTargetReplacedBeforeTheCommitGetsTheBatchsBytes) {
    Folder folder;
    folder.put("a.dat", "ours");
    fileio::BatchWrite batch;
    ASSERT_TRUE(batch.add({folder.file("a.dat"), "ours"}).ok());
    ASSERT_TRUE(batch.add({folder.file("b.dat"), "new b"}).ok());
    folder.put("theirs", "theirs");
    ASSERT_EQ(::rename(folder.file("theirs").c_str(), folder.file("a.dat").c_str()), 0);
    ASSERT_TRUE(batch.commit().ok());
    EXPECT_EQ(folder.contents(),
              (std::map<std::string, std::string>{{"a.dat", "ours"}, {"b.dat", "new b"}}));
}

// Changed in place between the add and the commit, the file no longer
// holds the batch's bytes, and nothing keeps them: the batch writes
// nothing and says that another program was writing.
TEST(BatchWrite, AnUnchangedTargetChangedInPlaceBeforeTheCommitEndsTheBatch) {
    Folder folder;
    folder.put("a.dat", "ours");
    const std::array<timespec, 2> old = {timespec{1000000000, 0}, timespec{1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.file("a.dat").c_str(), old.data(), 0), 0);
    fileio::BatchWrite batch;
    ASSERT_TRUE(batch.add({folder.file("a.dat"), "ours"}).ok());
    ASSERT_TRUE(batch.add({folder.file("b.dat"), "new b"}).ok());
    const int fd = ::open(folder.file("a.dat").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "OURS", 4), 4);
    ::close(fd);
    const fileio::Outcome outcome = batch.commit();
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.fault.path, folder.file("a.dat"));
    EXPECT_EQ(outcome.fault.reason, "another program changed it while this run was writing");
    EXPECT_EQ(folder.contents(), (std::map<std::string, std::string>{{"a.dat", "OURS"}}))
        << "the batch wrote part of its set, or left a temporary";
}

TEST(BatchWrite, DroppedWithoutCommitLeavesTheFolderAsItWas) {
    Folder folder;
    folder.put("a.dat", "old a");
    const auto before = folder.contents();
    {
        // The closing brace destroys the batch with two files added and no commit, which leaves
        // its destructor to remove the temporaries.
        fileio::BatchWrite batch;
        ASSERT_TRUE(batch.add({folder.file("a.dat"), "new a"}).ok());
        ASSERT_TRUE(batch.add({folder.file("b.dat"), "new b"}).ok());
    }
    EXPECT_EQ(folder.contents(), before);
}

TEST(BatchWrite, AFaultWhileAddingEndsTheBatch) {
    Folder folder;
    folder.put("a.dat", "old a");
    ASSERT_EQ(::mkdir(folder.file("b.dat").c_str(), 0755), 0);
    const auto before = folder.contents();

    fileio::BatchWrite batch;
    ASSERT_TRUE(batch.add({folder.file("a.dat"), "new a"}).ok());
    const fileio::Outcome refused = batch.add({folder.file("b.dat"), "new b"});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.fault.path, folder.file("b.dat"));
    EXPECT_EQ(refused.fault.reason, "it is a folder");
    EXPECT_EQ(folder.contents(), before) << "the earlier temporary was left";

    // Nothing more goes in, and the commit changes nothing.
    EXPECT_EQ(batch.add({folder.file("c.dat"), "new c"}).fault.path, folder.file("b.dat"));
    EXPECT_EQ(batch.commit().fault.path, folder.file("b.dat"));
    EXPECT_EQ(folder.contents(), before);
}

TEST(BatchWrite, IsCommittedOnce) {
    Folder folder;
    fileio::BatchWrite batch;
    ASSERT_TRUE(batch.add({folder.file("a.dat"), "a"}).ok());
    ASSERT_TRUE(batch.commit().ok());
    // A finished batch refuses a second commit and further files alike, and the last check shows
    // that neither attempt touched the folder.
    EXPECT_FALSE(batch.commit().ok());
    EXPECT_FALSE(batch.add({folder.file("b.dat"), "b"}).ok());
    EXPECT_EQ(folder.contents(), (std::map<std::string, std::string>{{"a.dat", "a"}}));
}

struct RenameFault {
    const char* name;
    // Counts from 1 over the renames of the commit, which follow the order of the adds. The test
    // subtracts 1 to find the file: 3 gives names[2], b.dat.
    int failingRename; // 1: the first file's
    // When set, hard links are refused, so that the old files have to be kept by copying them.
    bool copiedBackups = false;
};

// With the third rename failing, a.dat is already replaced and a.txt newly in place: the first
// must get its old bytes back, the second must go. Failing the fourth adds b.dat to those to be
// removed.
const RenameFault renameFaults[] = {
    {"FirstRenameFails", 1},
    {"ThirdRenameFailsAfterTwoAreInPlace", 3},
    {"LastRenameFails", 4},
    {"ThirdRenameFailsWithoutHardLinks", 3, true},
};

class BatchRename : public testing::TestWithParam<RenameFault> {
protected:
    // The injected faults outlast a test, so they are switched off here. TearDown also runs when
    // an ASSERT has left the test body early.
    void TearDown() override {
        fileio::faults::failCommit(0, 0);
        fileio::faults::refuseLinks(false);
    }
};

// Old and new files mixed: the earlier ones come back, the new ones go.
TEST_P(BatchRename, FailureLeavesEveryOldFileAndNothingElse) {
    const RenameFault& c = GetParam();
    Folder folder;
    folder.put("a.dat", "old a");
    folder.put("b.txt", "old b");
    const auto before = folder.contents();

    fileio::faults::failCommit(c.failingRename, EIO);
    fileio::faults::refuseLinks(c.copiedBackups);
    fileio::BatchWrite batch;
    const std::vector<std::string> names{"a.dat", "a.txt", "b.dat", "b.txt"};
    for (const std::string& name : names)
        ASSERT_TRUE(batch.add({folder.file(name), "new " + name}).ok());
    const fileio::Outcome written = batch.commit();
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.fault.path, folder.file(names[c.failingRename - 1]));
    EXPECT_EQ(written.fault.reason, std::strerror(EIO));
    EXPECT_EQ(folder.contents(), before) << "a file changed, or a temporary or backup was left";
}

INSTANTIATE_TEST_SUITE_P(, BatchRename, testing::ValuesIn(renameFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that cannot write back fails only the sync, after every write
// has gone through: the files must stay as they were all the same.
enum class Writer { Alone, Pair, Batch };

struct SyncFault {
    const char* name;
    Writer writer;
    // The count starts when the fault is armed, which the test does just before the call that is
    // expected to fail.
    int failingSync;     // 1: the first sync of the write
    const char* faultAt; // the fault's path in the folder; "" for the folder
};

// The pair is synced in the order it is handed over, a.txt and then a.dat, so the number of the
// failing sync decides which path is blamed. The batch meets the fault in a sync of the file
// system, which belongs to no single file, so the folder is named.
const SyncFault syncFaults[] = {
    {"TemporaryOfAFileAlone", Writer::Alone, 1, "a.dat"},
    {"FirstTemporaryOfAPair", Writer::Pair, 1, "a.txt"},
    {"SecondTemporaryOfAPair", Writer::Pair, 2, "a.dat"},
    {"FileSystemOfABatch", Writer::Batch, 1, ""},
};

class SyncFailure : public testing::TestWithParam<SyncFault> {
protected:
    void TearDown() override { fileio::faults::failSync(0, 0); }
};

TEST_P(SyncFailure, LeavesEveryOldFileAndNothingElse) {
    const SyncFault& c = GetParam();
    Folder folder;
    folder.put("a.dat", "old a");
    folder.put("a.txt", "old table");
    const auto before = folder.contents();
    // The order matters: the table of cases expects a.txt to meet the first sync and a.dat the
    // second.
    const fileio::Content pair[] = {{folder.file("a.txt"), "new table"},
                                    {folder.file("a.dat"), "new a"}};

    fileio::Outcome written;
    if (c.writer == Writer::Batch) {
        fileio::BatchWrite batch;
        for (const fileio::Content& file : pair)
            ASSERT_TRUE(batch.add(file).ok());
        // Armed after the adds, so that the fault can strike only in the commit. The other writers
        // do their work in a single call and are armed before it.
        fileio::faults::failSync(c.failingSync, EIO);
        written = batch.commit();
    } else {
        fileio::faults::failSync(c.failingSync, EIO);
        // The lone writer replaces just a.dat, but the later comparison covers a.txt as well,
        // which must stay as it was.
        written = c.writer == Writer::Alone ? fileio::writeFile(folder.file("a.dat"), "new a")
                                            : fileio::writeFiles(pair);
    }

    ASSERT_FALSE(written.ok()) << "the failed sync went unnoticed";
    const std::string at = c.faultAt;
    EXPECT_EQ(written.fault.path, at.empty() ? folder.path() : folder.file(at));
    EXPECT_EQ(written.fault.reason, std::strerror(EIO));
    EXPECT_EQ(folder.contents(), before) << "a file changed, or a temporary or backup was left";
}

INSTANTIATE_TEST_SUITE_P(, SyncFailure, testing::ValuesIn(syncFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
