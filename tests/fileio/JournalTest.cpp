// What a set removes goes with it, all or nothing; what a dead writer left
// is cleared by the next write into its folder, and what a live one holds
// is not touched.
#include "fileio/Journal.h"
#include "Folder.h"
#include "fileio/FaultInjection.h"
#include "fileio/SafeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using fileio::Change;
using fileiotest::Folder;
using Contents = std::map<std::string, std::string>;

class SetWithRemovals : public testing::Test {
protected:
    void SetUp() override {
        folder.put("a.dat", "old a");
        folder.put("b-2.dat", "old b-2");
        folder.put("b-3.dat", "old b-3");
    }
    void TearDown() override { fileio::faults::failCommit(0, 0); }

    // Writes a.dat anew and removes the two old pages, as one set.
    fileio::Outcome write() const {
        const std::string a = folder.file("a.dat");
        const std::string b2 = folder.file("b-2.dat");
        const std::string b3 = folder.file("b-3.dat");
        const fileio::Content set[] = {
            {a, "new a"}, {b2, {}, Change::Remove}, {b3, {}, Change::Remove}};
        return fileio::writeFiles(set);
    }
    Folder folder;
};

TEST_F(SetWithRemovals, LeaveOnlyTheNewFiles) {
    ASSERT_TRUE(write().ok());
    EXPECT_EQ(folder.contents(), (Contents{{"a.dat", "new a"}})) << "a backup or temporary stayed";
}

TEST_F(SetWithRemovals, AreUndoneWhenTheLastStepFails) {
    const Contents before = folder.contents();
    fileio::faults::failCommit(3, EIO);
    const fileio::Outcome written = write();
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.fault.path, folder.file("b-3.dat"));
    EXPECT_EQ(folder.contents(), before) << "a removed page was not put back";
}

TEST_F(SetWithRemovals, OfFilesNotThereAreNoSteps) {
    const fileio::Content set[] = {{folder.file("a.dat"), "new a"},
                                   {folder.file("gone.dat"), {}, Change::Remove}};
    ASSERT_TRUE(fileio::writeFiles(set).ok());
    fileio::BatchWrite batch;
    ASSERT_TRUE(batch.add({folder.file("gone.dat"), {}, Change::Remove}).ok());
    ASSERT_TRUE(batch.add({folder.file("b-2.dat"), {}, Change::Remove}).ok());
    ASSERT_TRUE(batch.commit().ok());
    EXPECT_EQ(folder.contents(), (Contents{{"a.dat", "new a"}, {"b-3.dat", "old b-3"}}));
}

TEST_F(SetWithRemovals, OfAFolderIsRefusedBeforeAnythingChanges) {
    ASSERT_EQ(::mkdir(folder.file("c.dat").c_str(), 0755), 0);
    const Contents before = folder.contents();
    const fileio::Content set[] = {{folder.file("a.dat"), "new a"},
                                   {folder.file("c.dat"), {}, Change::Remove}};
    const fileio::Outcome written = fileio::writeFiles(set);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.fault.reason, "it is a folder");
    EXPECT_EQ(folder.contents(), before);
}

// A process id that was in use a moment ago and is no longer.
pid_t deadProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

class Recovery : public testing::Test {
protected:
    void SetUp() override {
        fileio::journal::setRecoveryHandler(
            [this](const fileio::journal::Recovery& r) { reports.push_back(r); });
    }
    void TearDown() override { fileio::journal::setRecoveryHandler({}); }

    std::vector<fileio::journal::Recovery> reports;
    Folder folder;
};

// No write is present in the folder (none holds its shared lock), so what
// the caller's earlier runs left goes: temporaries, and a backup that is a
// hard link of its target; a backup no journal accounts for is kept. This
// process's own names stay whatever holds the folder.
TEST_F(Recovery, RemovesTheCallersStraysOnlyWhereNothingIsLost) {
    const std::string dead = ".dotsign-" + std::to_string(deadProcess()) + "-abcd1234-";
    const std::string live = ".dotsign-" + std::to_string(::getpid()) + "-abcd1234-";
    folder.put(dead + "a.dat.tmp", "cut off");
    folder.put(dead + "b.dat.bak", "old b");
    folder.put("c.dat", "c");
    ASSERT_EQ(::link(folder.file("c.dat").c_str(), folder.file(dead + "c.dat.bak").c_str()), 0);
    folder.put(live + "a.dat.tmp", "being written");
    // Not names we give: a user's own files stay whatever they look like.
    folder.put(".dotsign-notes.tmp", "mine");
    folder.put(".dotsign-1-short-a.tmp", "mine");
    ASSERT_EQ(::mkdir(folder.file(dead + "c.tmp").c_str(), 0755), 0);

    ASSERT_TRUE(fileio::writeFile(folder.file("p.dat"), "picture").ok());
    EXPECT_EQ(folder.contents(), (Contents{{live + "a.dat.tmp", "being written"},
                                           {dead + "b.dat.bak", "old b"},
                                           {"c.dat", "c"},
                                           {".dotsign-notes.tmp", "mine"},
                                           {".dotsign-1-short-a.tmp", "mine"},
                                           {dead + "c.tmp", "<folder>"},
                                           {"p.dat", "picture"}}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].folder, folder.file("").substr(0, folder.file("").size() - 1));
    EXPECT_FALSE(reports[0].interrupted);
    EXPECT_EQ(reports[0].strays, 2);
}

// A writer holds its folder shared from its first temporary on: while it
// does, no other run sweeps there, whatever its process id.
TEST_F(Recovery, KeepsEveryStrayWhileAWriteIsPresentInTheFolder) {
    const std::string dead = ".dotsign-" + std::to_string(deadProcess()) + "-abcd1234-";
    folder.put(dead + "a.dat.tmp", "being written");
    const int writer = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_SH | LOCK_NB), 0);
    ASSERT_TRUE(fileio::writeFile(folder.file("p.dat"), "picture").ok());
    EXPECT_EQ(folder.contents().count(dead + "a.dat.tmp"), 1u);
    ::close(writer);
    ASSERT_TRUE(fileio::writeFile(folder.file("p.dat"), "picture").ok());
    EXPECT_EQ(folder.contents(), (Contents{{"p.dat", "picture"}}));
}

TEST_F(Recovery, SaysNothingWhenThereIsNothingToDo) {
    const fileio::Content pair[] = {{folder.file("a.dat"), "a"}, {folder.file("a.txt"), "t"}};
    ASSERT_TRUE(fileio::writeFiles(pair).ok());
    ASSERT_TRUE(fileio::writeFiles(pair).ok());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(folder.contents(), (Contents{{"a.dat", "a"}, {"a.txt", "t"}}))
        << "the journal or a backup stayed";
}

TEST_F(Recovery, ADamagedJournalStopsTheWriteAndIsKept) {
    folder.put("a.dat", "old a");
    folder.put(".dotsign-journal", "dotsign-journal 1\nwriter 1 x\nfolders 9\n");
    const Contents before = folder.contents();
    const fileio::Content pair[] = {{folder.file("a.dat"), "a"}, {folder.file("a.txt"), "t"}};
    const fileio::Outcome written = fileio::writeFiles(pair);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.fault.path, folder.file(".dotsign-journal"));
    EXPECT_NE(written.fault.reason.find("damaged"), std::string::npos) << written.fault.reason;
    EXPECT_EQ(folder.contents(), before);

    fileio::BatchWrite batch;
    EXPECT_FALSE(batch.add({folder.file("b.dat"), "b"}).ok());
    EXPECT_EQ(folder.contents(), before);
}

// A journal of the caller's own in the old format is read under the rule
// of plain names: one that names a file elsewhere is damaged, and the file
// stays.
TEST_F(Recovery, AnOldJournalNamingAFileElsewhereIsDamagedAndTheFileStays) {
    Folder elsewhere;
    elsewhere.put("precious.txt", "precious");
    struct stat st {};
    ASSERT_EQ(::stat(elsewhere.file("precious.txt").c_str(), &st), 0);
    const std::string target = elsewhere.file("precious.txt");
    folder.put(".dotsign-journal", "dotsign-journal 1\nwriter 99999 abc\nfolders 0\nentries 1\n"
                                   "R 1 " +
                                       std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) +
                                       " " + std::to_string(target.size()) + ":" + target +
                                       " 0: 0:\nend\n");
    const fileio::Outcome written = fileio::writeFile(folder.file("a.dat"), "a");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.fault.reason.find("is damaged"), std::string::npos) << written.fault.reason;
    EXPECT_EQ(elsewhere.contents(), (Contents{{"precious.txt", "precious"}}));
}

} // namespace
