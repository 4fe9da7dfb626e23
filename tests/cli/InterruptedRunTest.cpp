// A dotsign killed anywhere in a set's commit (SIGKILL through the test
// seam, as a power loss would stop it) leaves a folder that the next
// writing run turns into exactly the old set or exactly the new one, and
// says so; a set of fewer pages takes the old surplus pages with it.
#include "CliSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using clitest::dotsign;
using Listing = std::map<QString, QByteArray>;

// Every name in `folder`, hidden ones too, with its bytes.
Listing listing(const QString& folder) {
    Listing found;
    const QDir dir(folder);
    // Hidden names must be in the list: the journal and the temporaries start with a dot, and a
    // comparison of two listings could not notice them otherwise.
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        found[name] = clitest::readFile(dir.filePath(name));
    return found;
}

// Runs dotsign in `workingDirectory` with the kill seam set to `point`; true
// when the seam killed it.
bool killedAt(const QString& point, const QStringList& args, const QString& workingDirectory) {
    QProcess process;
    // Adds to the test's own environment, so the program still finds its libraries and settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DOTSIGN_FAULT_KILL"), point);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(DOTSIGN_CLI_PATH), args);
    // Ends the program's standard input, so that a command that reads it cannot wait forever.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "dotsign did not finish";
        // Returned as false, so the caller's ASSERT_TRUE also stops the test.
        return false;
    }
    // Qt reports death by a signal as CrashExit. A normal exit means that the run never reached
    // `point`, for example a rename number beyond the set, and then the test would prove nothing.
    if (process.exitStatus() != QProcess::CrashExit)
        ADD_FAILURE() << "not killed at " << point.toStdString() << ": exit " << process.exitCode()
                      << ", " << process.readAllStandardError().toStdString();
    return process.exitStatus() == QProcess::CrashExit;
}

// The kill points and the expected counts depend on this number: 20 rows give the 40 renames, of
// which "rename:40" is the last.
constexpr int Rows = 20;

class InterruptedRun : public ::testing::Test {
protected:
    // Builds three folders from one layout: `old` from the green list, `new` from the red one, and
    // `out`, which starts as another old set and is the one that gets interrupted. The layout's
    // {mark} is filled from the list's column, so the two sets have the same file names and differ
    // in content.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(dotsign({"pattern", "checker", "-o", "green.dat"}, {}, dir.path()).exitCode, 0);
        ASSERT_EQ(dotsign({"pattern", "diagonal", "-o", "red.dat"}, {}, dir.path()).exitCode, 0);
        clitest::writeFile(path("row.toml"), "[[element]]\ntype = \"picture\"\n"
                                             "file = \"{mark}.dat\"\n");
        for (const char* mark : {"green", "red"}) {
            QByteArray list = "name,mark\n";
            for (int row = 1; row <= Rows; ++row)
                list += QStringLiteral("r%1,%2\n").arg(row).arg(QLatin1String(mark)).toUtf8();
            clitest::writeFile(path(QStringLiteral("%1.csv").arg(QLatin1String(mark))), list);
        }
        ASSERT_EQ(batch("green", "old").exitCode, 0);
        ASSERT_EQ(batch("red", "new").exitCode, 0);
        oldSet = listing(path("old"));
        newSet = listing(path("new"));
        // Three files a row, 60 in all.
        ASSERT_EQ(oldSet.size(), 3u * Rows);
        // If the sets were equal, the tests could not tell a finished set from an undone one.
        ASSERT_NE(oldSet, newSet);
        ASSERT_EQ(batch("green", "out").exitCode, 0);
    }

    clitest::Outcome batch(const char* list, const char* folder) {
        return dotsign(
            {"batch", "row.toml", QStringLiteral("%1.csv").arg(QLatin1String(list)), "-d", folder},
            {}, dir.path());
    }
    // The run that gets killed: it replaces the green set in `out` with the red one.
    QStringList batchArgs() const { return {"batch", "row.toml", "red.csv", "-d", "out"}; }

    // Another command writing into the folder, which finds what was left;
    // its own file is taken away again.
    clitest::Outcome writeIntoTheFolder() {
        // A different command from the one that was killed, so recovery has to belong to writing
        // into a folder and not to `batch` alone.
        const auto run = dotsign({"pattern", "corners", "-o", "out/other.dat"}, {}, dir.path());
        EXPECT_EQ(run.exitCode, 0) << run.errText();
        // Without this the new file would make each comparison with oldSet or newSet fail.
        EXPECT_TRUE(QFile::remove(path("out/other.dat")));
        return run;
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    Listing oldSet;
    Listing newSet;
};

// Which set the folder must hold after recovery. The journal decides: a run killed before it is
// written leaves the old set, and from then on the next run completes the new one, even if no file
// has been renamed yet.
enum class Expect { OldSet, NewSet };

struct KillPoint {
    const char* name;
    // The seam's step and, after a colon, its count. "rename:N" stops before the Nth rename, so N
    // - 1 files are already in place.
    const char* point;
    Expect left;
    const char* message;
};

// Beginnings of the messages; what follows differs by case, so the tests search for them with
// find().
const char* const Finished = "dotsign: finished an interrupted write in out: ";
const char* const Cleared = "dotsign: removed what an interrupted run left in out: ";

// Two files a row: 40 renames.
const KillPoint killPoints[] = {
    {"WhileTheRowsAreWritten", "add:10", Expect::OldSet, Cleared},
    {"BeforeTheJournal", "commit", Expect::OldSet, Cleared},
    {"RightAfterTheJournal", "journal", Expect::NewSet, Finished},
    {"BeforeTheFirstRename", "rename:1", Expect::NewSet, Finished},
    {"AtAMiddleRename", "rename:21", Expect::NewSet, Finished},
    {"AtTheLastRename", "rename:40", Expect::NewSet, Finished},
    {"AfterTheLastRenameBeforeTheJournalGoes", "renamed", Expect::NewSet, Finished},
};

class KilledBatch : public InterruptedRun, public ::testing::WithParamInterface<KillPoint> {};

// The first run after the kill does the recovery and reports it. The second must be silent, which
// shows that the first left nothing to recover.
TEST_P(KilledBatch, LeavesExactlyOneWholeSetOnceTheNextRunRecovers) {
    const KillPoint& c = GetParam();
    ASSERT_TRUE(killedAt(c.point, batchArgs(), dir.path()));
    const auto next = writeIntoTheFolder();
    EXPECT_NE(next.errText().find(c.message), std::string::npos) << next.errText();
    // Compares all names and bytes, so a single file of the other set or one leftover hidden file
    // is enough to fail.
    EXPECT_EQ(listing(path("out")), c.left == Expect::OldSet ? oldSet : newSet)
        << "a mixed set, or a temporary, backup or journal left";
    // Nothing more to do for the run after.
    EXPECT_EQ(writeIntoTheFolder().errText(), "");
}

INSTANTIATE_TEST_SUITE_P(Cli, KilledBatch, ::testing::ValuesIn(killPoints),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterruptedRun, ABatchRunAgainFinishesTheSetBeforeItsOwn) {
    ASSERT_TRUE(killedAt("rename:11", batchArgs(), dir.path()));
    const auto again = batch("green", "out");
    ASSERT_EQ(again.exitCode, 0) << again.errText();
    // The listing alone cannot show the recovery, because the green batch writes the old set over
    // whatever it finds. Only this message proves that the interrupted red set was completed
    // first.
    EXPECT_NE(again.errText().find(Finished), std::string::npos) << again.errText();
    EXPECT_EQ(listing(path("out")), oldSet);
}

// A temporary of the set gone before its rename: the set cannot be
// finished, so the 20 files already replaced get their old content back.
TEST_F(InterruptedRun, ASetThatCannotBeFinishedIsUndone) {
    ASSERT_TRUE(killedAt("rename:21", batchArgs(), dir.path()));
    // The part between the prefix and the final name varies from run to run, hence the wildcard.
    // Row 15 is one whose rename has not happened yet after 20 renames; the size check makes sure
    // of that.
    const QStringList pending =
        QDir(path("out")).entryList({".dotsign-*-r15.dat.tmp"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(pending.size(), 1);
    ASSERT_TRUE(QFile::remove(path("out/" + pending.front())));
    const auto next = writeIntoTheFolder();
    // Killed before rename 21, so 20 files hold new content and have to be put back. Recovery must
    // therefore still have their old content at this point.
    EXPECT_NE(next.errText().find("dotsign: undid an interrupted write in out: 20 earlier "
                                  "file(s) put back"),
              std::string::npos)
        << next.errText();
    EXPECT_EQ(listing(path("out")), oldSet);
}

TEST_F(InterruptedRun, APairKilledBetweenItsRenamesIsFinished) {
    clitest::writeFile(path("green.toml"),
                       "[[element]]\ntype = \"picture\"\nfile = \"green.dat\"\n");
    clitest::writeFile(path("red.toml"), "[[element]]\ntype = \"picture\"\nfile = \"red.dat\"\n");
    // Composes the new pair in another folder first, to learn the bytes that the recovered one
    // must have.
    ASSERT_EQ(dotsign({"compose", "red.toml", "-o", "new/pair.dat"}, {}, dir.path()).exitCode, 0);
    ASSERT_EQ(dotsign({"compose", "green.toml", "-o", "out/pair.dat"}, {}, dir.path()).exitCode, 0);
    // The batch files in `out` are part of the expected listing, so the recovery of the pair must
    // leave them alone.
    Listing expected = listing(path("out"));
    expected["pair.dat"] = clitest::readFile(path("new/pair.dat"));
    expected["pair.txt"] = clitest::readFile(path("new/pair.txt"));
    expected["pair.pages"] = clitest::readFile(path("new/pair.pages"));

    // Stops after the first rename and before the second, when the pair is half old and half new.
    ASSERT_TRUE(killedAt("rename:2", {"compose", "red.toml", "-o", "out/pair.dat"}, dir.path()));
    EXPECT_NE(listing(path("out")), expected) << "the kill came too late to test anything";
    const auto next = writeIntoTheFolder();
    EXPECT_NE(next.errText().find(std::string(Finished) + "2 file(s) put in place"),
              std::string::npos)
        << next.errText();
    EXPECT_EQ(listing(path("out")), expected);
}

// A writer is alive exactly while it holds the folder's lock: a journal
// found under the lock is stale whatever process id it names, even that
// of a process that runs (pid 1, or a reused id).
TEST_F(InterruptedRun, AJournalNamingARunningProcessIsFinished) {
    ASSERT_TRUE(killedAt("rename:21", batchArgs(), dir.path()));
    QByteArray journal = clitest::readFile(path("out/.dotsign-journal"));
    const qsizetype line = journal.indexOf('\n') + 1;
    journal.replace(line, journal.indexOf(' ', line + 7) - line, "writer 1");
    clitest::writeFile(path("out/.dotsign-journal"), journal);
    const auto next = batch("red", "out");
    EXPECT_EQ(next.exitCode, 0) << next.errText();
    EXPECT_NE(next.errText().find(Finished), std::string::npos) << next.errText();
    EXPECT_EQ(listing(path("out")), newSet);
}

// A journal records the folder it was written into: moved into another
// folder it is not acted on there, and back in its own it is.
TEST_F(InterruptedRun, AJournalMovedIntoAnotherFolderIsLeftAloneThere) {
    ASSERT_TRUE(killedAt("rename:21", batchArgs(), dir.path()));
    ASSERT_EQ(batch("green", "other").exitCode, 0);
    ASSERT_TRUE(QFile::rename(path("out/.dotsign-journal"), path("other/.dotsign-journal")));
    const auto there = dotsign({"pattern", "corners", "-o", "other/x.dat"}, {}, dir.path());
    EXPECT_EQ(there.exitCode, 0) << there.errText();
    EXPECT_EQ(there.errText(),
              "dotsign: left other/.dotsign-journal alone: it is the journal of another folder\n");
    ASSERT_TRUE(QFile::remove(path("other/x.dat")));
    Listing expected = oldSet;
    expected[".dotsign-journal"] = clitest::readFile(path("other/.dotsign-journal"));
    EXPECT_EQ(listing(path("other")), expected);
    ASSERT_TRUE(QFile::rename(path("other/.dotsign-journal"), path("out/.dotsign-journal")));
    EXPECT_NE(writeIntoTheFolder().errText().find(Finished), std::string::npos);
    EXPECT_EQ(listing(path("out")), newSet);
}

// Killed at the third rename, with one byte of the journal changed: the
// set is neither old nor new, and no write acts on the journal. Each row's
// manifest is the same in both sets and stays as it is, so the set is the
// 40 files of its pictures.
class DamagedJournal : public InterruptedRun {
protected:
    void SetUp() override {
        InterruptedRun::SetUp();
        ASSERT_TRUE(killedAt("rename:3", batchArgs(), dir.path()));
        QByteArray journal = clitest::readFile(path("out/.dotsign-journal"));
        journal[journal.indexOf("entries ") + 8] = 'x';
        clitest::writeFile(path("out/.dotsign-journal"), journal);
    }
};

TEST_F(DamagedJournal, StopsTheWriteWithAdviceThatNamesItAndACommand) {
    const auto next = dotsign({"pattern", "corners", "-o", "out/other.dat"}, {}, dir.path());
    EXPECT_EQ(next.exitCode, 1);
    EXPECT_EQ(next.errText(),
              "dotsign pattern: cannot write out/other.dat: the journal out/.dotsign-journal of an "
              "interrupted write is damaged; its files are left as they were (38 temporary and 39 "
              "backup files). To finish that write run 'dotsign recover out', or to put the "
              "earlier files back 'dotsign recover --undo out'\n");
}

struct Recovering {
    const char* name;
    QStringList args;
    Expect left;
    const char* said;
};

const Recovering recoverings[] = {
    {"Finished",
     {"recover", "out"},
     Expect::NewSet,
     "dotsign: finished an interrupted write in out: 38 file(s) put in place, 39 leftover "
     "temporary file(s) removed\ndotsign: removed the damaged journal out/.dotsign-journal\n"},
    {"Undone",
     {"recover", "--undo", "out"},
     Expect::OldSet,
     "dotsign: undid an interrupted write in out: 2 earlier file(s) put back, 75 leftover "
     "temporary file(s) removed\ndotsign: removed the damaged journal out/.dotsign-journal\n"},
};

class RecoverCommand : public DamagedJournal, public ::testing::WithParamInterface<Recovering> {};

TEST_P(RecoverCommand, LeavesAWholeSetFromTheWritersOwnFiles) {
    const Recovering& c = GetParam();
    const auto recovered = dotsign(c.args, {}, dir.path());
    EXPECT_EQ(recovered.exitCode, 0) << recovered.errText();
    EXPECT_EQ(recovered.errText(), c.said);
    EXPECT_EQ(listing(path("out")), c.left == Expect::OldSet ? oldSet : newSet);
    const auto again = dotsign({"recover", "out"}, {}, dir.path());
    EXPECT_EQ(again.errText(), "dotsign recover: nothing to recover in out\n");
}

INSTANTIATE_TEST_SUITE_P(Cli, RecoverCommand, ::testing::ValuesIn(recoverings),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged journal with nothing of its write left beside it: recover
// removes it and says so, rather than that there was nothing to recover,
// and the folder takes writes again.
TEST_F(InterruptedRun, RecoverSaysItRemovedADamagedJournalWithNothingLeft) {
    ASSERT_TRUE(QDir().mkpath(path("out")));
    clitest::writeFile(path("out/.dotsign-journal"), "garbage\n");
    const auto recovered = dotsign({"recover", "out"}, {}, dir.path());
    EXPECT_EQ(recovered.exitCode, 0) << recovered.errText();
    EXPECT_EQ(recovered.errText(), "dotsign: removed the damaged journal out/.dotsign-journal\n");
    EXPECT_FALSE(QFileInfo::exists(path("out/.dotsign-journal")));
    EXPECT_EQ(dotsign({"pattern", "corners", "-o", "out/a.dat"}, {}, dir.path()).exitCode, 0);
}

// The advice of before: moving the journal away and writing again took
// the backups as leftovers, leaving r1's files new and the rest old. Now
// the two backups of the files already replaced are kept (the others are
// hard links of files still in place, which lose nothing when they go),
// and the old set can be had back.
TEST_F(DamagedJournal, MovedAwayItsBackupsStayAndTheOldSetCanBeHadBack) {
    ASSERT_TRUE(QFile::rename(path("out/.dotsign-journal"), path("journal.moved")));
    writeIntoTheFolder();
    EXPECT_EQ(QDir(path("out")).entryList({".dotsign-*.bak"}, QDir::Files | QDir::Hidden),
              QDir(path("out")).entryList({".dotsign-*-r1.*.bak"}, QDir::Files | QDir::Hidden));
    EXPECT_EQ(QDir(path("out")).entryList({".dotsign-*.bak"}, QDir::Files | QDir::Hidden).size(),
              2);
    const auto undone = dotsign({"recover", "--undo", "out"}, {}, dir.path());
    EXPECT_EQ(undone.exitCode, 0) << undone.errText();
    EXPECT_EQ(listing(path("out")), oldSet);
}

// What cannot be told apart is not guessed at.
TEST_F(DamagedJournal, RecoverRefusesTheFilesOfTwoWriters) {
    clitest::writeFile(path("out/.dotsign-1-abcdefgh-r1.dat.tmp"), "another writer's");
    // The lock file the killed run held goes with the lock recover takes.
    Listing before = listing(path("out"));
    before.erase(".dotsign-lock");
    const auto refused = dotsign({"recover", "out"}, {}, dir.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errText().find("more than one interrupted write (processes 1, "),
              std::string::npos)
        << refused.errText();
    EXPECT_EQ(listing(path("out")), before);
}

// A process id that was in use a moment ago and is no longer.
pid_t deadProcess() {
    const pid_t child = ::fork();
    // _exit() ends the child without running exit handlers or writing out buffers that it copied
    // from the test program.
    if (child == 0)
        ::_exit(0);
    // Until it is waited for, an ended child stays in the process table as a zombie, and its id
    // would still look in use.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Whether a stray's writer still writes is told by the folder's shared
// lock, which every writer holds from its first temporary: while one is
// held (here by the test, as a writer would), nothing is swept, whatever
// the process ids in the names say; then the strays go.
TEST_F(InterruptedRun, StraysGoOnlyWhileNoWriterIsPresent) {
    const QString dead = QStringLiteral(".dotsign-%1-k3j4h5g6-r1.dat.tmp").arg(deadProcess());
    const QString other = QStringLiteral(".dotsign-%1-k3j4h5g6-r2.dat.tmp").arg(::getpid());
    clitest::writeFile(path("out/" + dead), "cut off");
    clitest::writeFile(path("out/" + other), "still being written");
    const int writer =
        ::open(QFile::encodeName(path("out")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_SH | LOCK_NB), 0);
    EXPECT_EQ(writeIntoTheFolder().errText(), "");
    Listing expected = oldSet;
    expected[dead] = "cut off";
    expected[other] = "still being written";
    EXPECT_EQ(listing(path("out")), expected);
    ::close(writer);
    const auto next = writeIntoTheFolder();
    EXPECT_NE(next.errText().find(std::string(Cleared) + "2 leftover temporary file(s) removed"),
              std::string::npos)
        << next.errText();
    EXPECT_EQ(listing(path("out")), oldSet);
}

// A layout of `pages` pages, each showing green.dat for a second.
QByteArray pagesLayout(int pages) {
    QByteArray layout;
    for (int page = 0; page < pages; ++page)
        layout += "[[page]]\nduration_ms = 1000\n[[page.element]]\ntype = \"picture\"\n"
                  "file = \"green.dat\"\n";
    return layout;
}

TEST_F(InterruptedRun, ComposeOfFewerPagesTakesTheOldSurplusPagesAway) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("route"));
    clitest::writeFile(path("five.toml"), pagesLayout(5));
    clitest::writeFile(path("three.toml"), pagesLayout(3));
    clitest::writeFile(path("one.toml"), pagesLayout(1));
    // Leaves r-1 to r-5 and the manifest r.pages, which the next run reads to learn which pages
    // are its own.
    ASSERT_EQ(dotsign({"compose", "five.toml", "-o", "route/r.dat"}, {}, dir.path()).exitCode, 0);
    // Not named by the old manifest, or not a page compose names: they stay.
    clitest::writeFile(path("route/r-9.dat"), "mine");
    clitest::writeFile(path("route/notes.dat"), "mine too");
    // Now notes.dat is in the manifest but is not named like a page, while r-9.dat is named like a
    // page but is not in the manifest. A file may be removed only if both hold, as they do for r-4
    // and r-5.
    clitest::writeFile(path("route/r.pages"),
                       clitest::readFile(path("route/r.pages")) + "notes.dat 100\n");

    const auto three = dotsign({"compose", "three.toml", "-o", "route/r.dat"}, {}, dir.path());
    ASSERT_EQ(three.exitCode, 0) << three.errText();
    EXPECT_EQ(QDir(path("route")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"notes.dat", "r-1.dat", "r-1.txt", "r-2.dat", "r-2.txt", "r-3.dat",
                           "r-3.txt", "r-9.dat", "r.pages"}));
    // The manifest is written anew, so the added line for notes.dat is gone although the file
    // stays.
    EXPECT_EQ(clitest::readFile(path("route/r.pages")),
              "r-1.dat 1000\nr-2.dat 1000\nr-3.dat 1000\n");

    // One page keeps the plain names, and its manifest lists only them.
    const auto one = dotsign({"compose", "one.toml", "-o", "route/r.dat"}, {}, dir.path());
    // From three pages to one, the numbered names give way to r.dat and r.txt, so r-1 to r-3 are
    // all surplus.
    ASSERT_EQ(one.exitCode, 0) << one.errText();
    EXPECT_EQ(QDir(path("route")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"notes.dat", "r-9.dat", "r.dat", "r.pages", "r.txt"}));
    EXPECT_EQ(clitest::readFile(path("route/r.pages")), "r.dat 1000\n");
}

// A row of a batch drawn again with fewer pages, or with a text that no
// longer scrolls, leaves none of its earlier pages and frames; only what
// its old manifest lists and batch itself names goes, and nothing that
// another row now writes.
TEST_F(InterruptedRun, BatchOfFewerPagesOrFramesTakesTheOldSurplusAway) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("signs"));
    clitest::writeFile(path("rows.toml"),
                       "[[page]]\nduration_ms = 3000\n[[page.element]]\ntype = \"text\"\n"
                       "rect = [0, 0, 128, 16]\nfont = \"shinonome-12\"\ntext = \"{t}\"\n"
                       "fit = [\"scroll\"]\n[[page]]\nwhen = \"second\"\nduration_ms = 2000\n"
                       "[[page.element]]\ntype = \"picture\"\nfile = \"green.dat\"\n");
    // r scrolls on its first page and has a second; q has one still page.
    clitest::writeFile(path("before.csv"),
                       "name,t,second\nr,とても長い行先の名前がスクロールして流れていきます,yes\n"
                       "q,短い,\n");
    // r is short now and has one page; a new row is named as r's old
    // second page was, and q has grown a second page.
    const QByteArray after = "name,t,second\nr,短い,\nr-2,短い,\nq,短い,yes\n";
    clitest::writeFile(path("after.csv"), after);
    ASSERT_EQ(dotsign({"batch", "rows.toml", "before.csv", "-d", "signs", "--scroll-frames"}, {},
                      dir.path())
                  .exitCode,
              0);
    const Listing before = listing(path("signs"));
    ASSERT_TRUE(before.count("r-1-2.dat") && before.count("r-2.dat")) << "r does not scroll";
    // Not named by the old manifest, or not a page batch names: they stay.
    clitest::writeFile(path("signs/r-9.dat"), "mine");
    clitest::writeFile(path("signs/notes.dat"), "mine too");
    clitest::writeFile(path("signs/r.pages"),
                       clitest::readFile(path("signs/r.pages")) + "notes.dat 100\n");

    const auto run = dotsign({"batch", "rows.toml", "after.csv", "-d", "signs"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    ASSERT_EQ(dotsign({"batch", "rows.toml", "after.csv", "-d", "fresh"}, {}, dir.path()).exitCode,
              0);
    Listing expected = listing(path("fresh"));
    expected["r-9.dat"] = "mine";
    expected["notes.dat"] = "mine too";
    EXPECT_EQ(listing(path("signs")), expected);
    EXPECT_TRUE(expected.count("r-2.dat") && expected.count("q-2.dat"));
}

TEST_F(InterruptedRun, AnimateFramesOfFewerFramesTakeTheOldSurplusFramesAway) {
    // Five frames first, then two, so frames 3 to 5 have to go.
    ASSERT_EQ(dotsign({"animate", "green.dat", "red.dat", "green.dat", "red.dat", "green.dat", "-o",
                       "a.gif", "--frames", "frames"},
                      {}, dir.path())
                  .exitCode,
              0);
    // Named like a frame but not written by animate, so it has to survive.
    clitest::writeFile(path("frames/frame-9999.dat"), "not in the manifest");
    const auto run = dotsign(
        {"animate", "red.dat", "green.dat", "-o", "a.gif", "--frames", "frames"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(
        QDir(path("frames")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"frame-0001.dat", "frame-0002.dat", "frame-9999.dat", "frames.pages"}));
    // Frame 2 was red.dat in the first run and is green.dat in the second, which shows that the
    // kept names got new content.
    EXPECT_EQ(clitest::readFile(path("frames/frame-0002.dat")),
              clitest::readFile(path("green.dat")));
}

// A set of over a thousand files with long names has a journal of some
// hundred kilobytes, written in pieces: killed halfway through its renames,
// the next run still reads every step of it and finishes the set.
TEST(LargeInterruptedRun, IsFinishedFromAJournalOfManyPieces) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(dotsign({"pattern", "checker", "-o", "green.dat"}, {}, dir.path()).exitCode, 0);
    ASSERT_EQ(dotsign({"pattern", "diagonal", "-o", "red.dat"}, {}, dir.path()).exitCode, 0);
    clitest::writeFile(dir.filePath("row.toml"),
                       "[[element]]\ntype = \"picture\"\nfile = \"{mark}.dat\"\n");
    // Two renames a row make 1400, so a kill at rename 700 comes halfway. The long names make the
    // journal grow.
    constexpr int ManyRows = 700;
    for (const char* mark : {"green", "red"}) {
        QByteArray list = "name,mark\n";
        for (int row = 1; row <= ManyRows; ++row)
            list += QStringLiteral("a-destination-with-a-long-name-%1,%2\n")
                        .arg(row, 4, 10, QLatin1Char('0'))
                        .arg(QLatin1String(mark))
                        .toUtf8();
        clitest::writeFile(dir.filePath(QStringLiteral("%1.csv").arg(QLatin1String(mark))), list);
    }
    const auto batch = [&](const char* list, const char* folder) {
        return dotsign(
            {"batch", "row.toml", QStringLiteral("%1.csv").arg(QLatin1String(list)), "-d", folder},
            {}, dir.path());
    };
    ASSERT_EQ(batch("red", "new").exitCode, 0);
    const Listing newSet = listing(dir.filePath("new"));
    ASSERT_EQ(batch("green", "out").exitCode, 0);

    ASSERT_TRUE(killedAt(QStringLiteral("rename:%1").arg(ManyRows),
                         {"batch", "row.toml", "red.csv", "-d", "out"}, dir.path()));
    // The kill must leave the journal behind, as the next run has nothing else to tell it which
    // steps remain.
    QFile journal(dir.filePath("out/.dotsign-journal"));
    ASSERT_TRUE(journal.exists());
    // Above 196608 bytes. Shorter names or fewer rows could bring the journal under this and make
    // the test pointless.
    EXPECT_GT(journal.size(), 3 * 65536) << "the journal fits in one piece: no test of the pieces";

    const auto next = dotsign({"pattern", "corners", "-o", "out/other.dat"}, {}, dir.path());
    EXPECT_NE(next.errText().find(Finished), std::string::npos) << next.errText();
    EXPECT_TRUE(QFile::remove(dir.filePath("out/other.dat")));
    // Equal to the whole new set, so no step was lost where one piece of the journal meets the
    // next.
    EXPECT_EQ(listing(dir.filePath("out")), newSet);
}

} // namespace
