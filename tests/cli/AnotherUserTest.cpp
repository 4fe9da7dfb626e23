// Another local user plants files in a folder that both may write (a
// sticky, world-writable one such as a /tmp subfolder), or holds it: the
// real dotsign, run under a second uid, neither acts on what is not its
// own nor lets it stop a write. Run as root, the test makes the users it
// needs with setresuid in the child processes; otherwise it is skipped.
#include "CliSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using clitest::dotsign;

constexpr uid_t Root = 0;
// Two users without any file of their own on the machine.
constexpr uid_t Mallory = 4242;
constexpr uid_t Alice = 4343;

void becomeUser(uid_t uid) {
    if (uid == ::geteuid())
        return;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
        ::setresuid(uid, uid, uid) != 0)
        ::_exit(126);
}

// Runs `what` as `uid` in a child process; true when it returned true.
bool asUser(uid_t uid, const std::function<bool()>& what) {
    const pid_t child = ::fork();
    if (child == 0) {
        becomeUser(uid);
        ::_exit(what() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool put(const QString& path, const std::string& content, mode_t mode = 0644) {
    const int fd = ::open(bytes(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    const bool ok = fd >= 0 && ::write(fd, content.data(), content.size()) ==
                                   static_cast<ssize_t>(content.size());
    if (fd >= 0)
        ::close(fd);
    return ok && ::chmod(bytes(path).c_str(), mode) == 0;
}

struct stat statOf(const QString& path) {
    struct stat st {};
    ::lstat(bytes(path).c_str(), &st);
    return st;
}

// LENGTH:BYTES, as a journal writes a name.
std::string field(const std::string& name) {
    return std::to_string(name.size()) + ":" + name;
}

// A journal of the old format with one step, as another user could write it.
std::string plantedJournal(const std::string& step) {
    return "dotsign-journal 1\nwriter 99999 abc\nfolders 0\nentries 1\n" + step + "\nend\n";
}

std::string removal(const struct stat& st, const std::string& target) {
    return "R 1 " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
           field(target) + " 0: 0:";
}

class AnotherUser : public ::testing::Test {
public:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to run the programs as other users";
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::chmod(bytes(dir.path()).c_str(), 0755), 0);
        ASSERT_TRUE(QDir(dir.path()).mkpath("shared"));
        ASSERT_EQ(::chmod(bytes(path("shared")).c_str(), 01777), 0);
        clitest::writeFile(path("row.toml"), "[[element]]\ntype = \"line\"\nfrom = [1, 1]\n"
                                             "to = [9, 9]\ncolour = \"red\"\n");
        clitest::writeFile(path("list.csv"), "name\nb\nc\n");
    }

    // A folder of `owner`'s, with `files` in it.
    void folderOf(uid_t owner, const QString& name, std::map<std::string, std::string> files = {}) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(name));
        for (const auto& [file, content] : files)
            ASSERT_TRUE(put(path(name + "/" + QString::fromStdString(file)), content));
        for (const QString& entry :
             QDir(path(name)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            ASSERT_EQ(::chown(bytes(path(name + "/" + entry)).c_str(), owner, owner), 0);
        ASSERT_EQ(::chown(bytes(path(name)).c_str(), owner, owner), 0);
    }

    clitest::Outcome run(uid_t uid, const QStringList& args, const QString& in = {}) {
        return dotsign(args, {}, in.isEmpty() ? dir.path() : in, [uid] { becomeUser(uid); });
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// What Mallory's journal in the shared folder asks a recovery to do, and the
// file of the victim's it would lose.
struct PlantedStep {
    const char* name;
    uid_t victim;
    // Makes the victim's file and answers the journal's step for it.
    std::function<std::string(AnotherUser&)> plant;
    // The victim's file, and the folder the victim runs dotsign in.
    const char* file;
    const char* workingFolder;
};

class PlantedJournal : public AnotherUser, public ::testing::WithParamInterface<PlantedStep> {};

const PlantedStep plantedSteps[] = {
    {"AnAbsoluteNameTakesRootsFile", Root,
     [](AnotherUser& t) {
         t.folderOf(Root, "rootstuff", {{"precious.txt", "precious"}});
         const QString file = t.path("rootstuff/precious.txt");
         return removal(statOf(file), bytes(file));
     },
     "rootstuff/precious.txt", ""},
    {"ANameFromTheWorkingFolderTakesRootsFile", Root,
     [](AnotherUser& t) {
         t.folderOf(Root, "home", {{"notes.txt", "precious"}});
         return removal(statOf(t.path("home/notes.txt")), "./notes.txt");
     },
     "home/notes.txt", "home"},
    {"AnAbsoluteNameTakesAUsersFile", Alice,
     [](AnotherUser& t) {
         t.folderOf(Alice, "alice", {{"precious.txt", "precious"}});
         const QString file = t.path("alice/precious.txt");
         return removal(statOf(file), bytes(file));
     },
     "alice/precious.txt", ""},
    {"AWriteStepPutsMallorysFileInPlaceOfRoots", Root,
     [](AnotherUser& t) {
         EXPECT_TRUE(put(t.path("shared/config.dat"), "precious"));
         const std::string temporary = ".dotsign-1-abcdefgh-config.dat.tmp";
         const QString planted = t.path("shared/" + QString::fromStdString(temporary));
         EXPECT_TRUE(asUser(Mallory, [&] { return put(planted, "mallory's", 0666); }));
         const struct stat st = statOf(planted);
         return "W 1 " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
                field("config.dat") + " " + field(temporary) + " 0:";
     },
     "shared/config.dat", ""},
};

TEST_P(PlantedJournal, IsLeftAloneNamedAndKeepsNoWriteOut) {
    const PlantedStep& c = GetParam();
    const std::string journal = plantedJournal(c.plant(*this));
    ASSERT_TRUE(asUser(Mallory, [&] { return put(path("shared/.dotsign-journal"), journal); }));
    const QString working = c.workingFolder[0] ? path(c.workingFolder) : dir.path();
    const QString output = QDir(working).relativeFilePath(path("shared/out.dat"));
    const auto written = run(c.victim, {"pattern", "corners", "-o", output}, working);
    EXPECT_EQ(written.exitCode, 0) << written.errText();
    EXPECT_NE(written.errText().find("/.dotsign-journal alone: it belongs to another user"),
              std::string::npos)
        << written.errText();
    EXPECT_EQ(clitest::readFile(path(c.file)), "precious");
    EXPECT_EQ(statOf(path(c.file)).st_uid, c.victim);
    EXPECT_EQ(clitest::readFile(path("shared/.dotsign-journal")),
              QByteArray::fromStdString(journal));
    // A set, whose own journal then goes under the caller's second name.
    const auto set = run(c.victim, {"batch", "row.toml", "list.csv", "-d", "shared"});
    EXPECT_EQ(set.exitCode, 0) << set.errText();
    EXPECT_EQ(clitest::readFile(path(c.file)), "precious");
    EXPECT_FALSE(QFile::exists(path("shared/.dotsign-journal-" + QString::number(c.victim))));
}

INSTANTIATE_TEST_SUITE_P(Cli, PlantedJournal, ::testing::ValuesIn(plantedSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// Mallory's link in the shared folder to a folder of the victim's, as a
// folder of the output path.
struct LinkedFolderWrite {
    const char* name;
    uid_t victim;
    QStringList args;
};

const LinkedFolderWrite linkedFolderWrites[] = {
    {"BatchAsRoot", Root, {"batch", "row.toml", "list.csv", "-d", "shared/out"}},
    {"BatchAsAUser", Alice, {"batch", "row.toml", "list.csv", "-d", "shared/out"}},
    {"BatchIntoAFolderToMakeBeyondIt",
     Alice,
     {"batch", "row.toml", "list.csv", "-d", "shared/out/new"}},
    {"PatternAsRoot", Root, {"pattern", "corners", "-o", "shared/out/b.dat"}},
    {"PatternAsAUser", Alice, {"pattern", "corners", "-o", "shared/out/b.dat"}},
    {"RecoverAsAUser", Alice, {"recover", "--undo", "shared/out"}},
    {"SheetAsAUser", Alice, {"sheet", "p.dat", "-o", "shared/out/s.png"}},
    {"FeedAsAUser", Alice, {"feed", "feed", "-d", "shared/out"}},
    {"FeedSheetAsAUser", Alice, {"feed", "feed", "-d", "pages", "--sheet", "shared/out/s.png"}},
    {"AnimateFramesAsAUser",
     Alice,
     {"animate", "--scroll", "AB", "-o", "a.gif", "--frames", "shared/out/frames"}},
};

class LinkedFolder : public AnotherUser, public ::testing::WithParamInterface<LinkedFolderWrite> {};

TEST_P(LinkedFolder, IsRefusedAndNothingIsWritten) {
    const LinkedFolderWrite& c = GetParam();
    folderOf(c.victim, "victim", {{"b.dat", "the victim's"}});
    // The gif of animate goes into a folder of the victim's own.
    folderOf(c.victim, "work");
    for (const char* file : {"row.toml", "list.csv"})
        ASSERT_TRUE(QFile::copy(path(file), path(QStringLiteral("work/") + file)));
    // A picture and a small feed to draw from.
    ASSERT_EQ(run(c.victim, {"pattern", "corners", "-o", "p.dat"}, path("work")).exitCode, 0);
    folderOf(c.victim, "work/feed",
             {{"routes.txt", "route_id,route_short_name\nR1,12\n"},
              {"trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,Airport\n"},
              {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\n"},
              {"stops.txt", "stop_id,stop_name\nS1,Airport\n"}});
    ASSERT_TRUE(asUser(Mallory, [&] {
        return ::symlink(bytes(path("victim")).c_str(), bytes(path("shared/out")).c_str()) == 0;
    }));
    ASSERT_EQ(::symlink("../shared", bytes(path("work/shared")).c_str()), 0);
    const auto written = run(c.victim, c.args, path("work"));
    EXPECT_EQ(written.exitCode, 1) << written.errText();
    EXPECT_NE(
        written.errText().find(
            "shared/out on the way is someone else's symbolic link in a shared sticky folder"),
        std::string::npos)
        << written.errText();
    EXPECT_EQ(
        QDir(path("victim")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"b.dat"});
    EXPECT_EQ(clitest::readFile(path("victim/b.dat")), "the victim's");
}

INSTANTIATE_TEST_SUITE_P(Cli, LinkedFolder, ::testing::ValuesIn(linkedFolderWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// The victim's own link in the shared folder, and a link of the folder's
// owner there, are the victim's business, as the kernel would follow them.
TEST_F(AnotherUser, AFolderLinkOfTheCallersOwnIsFollowed) {
    folderOf(Alice, "alice");
    ASSERT_TRUE(asUser(Alice, [&] {
        return ::symlink(bytes(path("alice")).c_str(), bytes(path("shared/mine")).c_str()) == 0;
    }));
    const auto written = run(Alice, {"pattern", "corners", "-o", "shared/mine/b.dat"});
    EXPECT_EQ(written.exitCode, 0) << written.errText();
    EXPECT_EQ(QFileInfo(path("alice/b.dat")).size(), 1024);
}

// Garbage under the journal's name: the victim cannot move it away in a
// sticky folder, and need not.
TEST_F(AnotherUser, ADamagedJournalOfAnotherUserKeepsNoWriteOut) {
    ASSERT_TRUE(asUser(Mallory, [&] { return put(path("shared/.dotsign-journal"), "garbage\n"); }));
    const auto one = run(Alice, {"pattern", "corners", "-o", "shared/x.dat"});
    EXPECT_EQ(one.exitCode, 0) << one.errText();
    EXPECT_EQ(one.errText(),
              "dotsign: left shared/.dotsign-journal alone: it belongs to another user\n");
    const auto set = run(Alice, {"batch", "row.toml", "list.csv", "-d", "shared"});
    EXPECT_EQ(set.exitCode, 0) << set.errText();
    EXPECT_TRUE(QFile::exists(path("shared/b.dat")));
    EXPECT_EQ(clitest::readFile(path("shared/.dotsign-journal")), "garbage\n");
}

// 62 bytes that claim 16,777,216 entries. Under a 256 MB address space the
// old reader failed with "out of memory" (it sized its table from the
// count, 1.98 GB); a journal's size bounds what reading it takes.
TEST_F(AnotherUser, AJournalClaimingManyEntriesTakesNoMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
    const std::string claim = "dotsign-journal 1\nwriter 99999 abc\nfolders 0\nentries 16777216\n";
    ASSERT_EQ(claim.size(), 62u);
    const auto limited = [](uid_t uid) {
        return [uid] {
            const rlimit limit{rlim_t{256} << 20, rlim_t{256} << 20};
            ::setrlimit(RLIMIT_AS, &limit);
            becomeUser(uid);
        };
    };
    // Another user's in the shared folder: left alone.
    ASSERT_TRUE(asUser(Mallory, [&] { return put(path("shared/.dotsign-journal"), claim); }));
    const auto theirs =
        dotsign({"batch", "row.toml", "list.csv", "-d", "shared"}, {}, dir.path(), limited(Alice));
    EXPECT_EQ(theirs.exitCode, 0) << theirs.errText();
    // The caller's own: damaged, read and refused within the limit.
    folderOf(Alice, "alice");
    ASSERT_TRUE(asUser(Alice, [&] { return put(path("alice/.dotsign-journal"), claim); }));
    const auto own =
        dotsign({"batch", "row.toml", "list.csv", "-d", "alice"}, {}, dir.path(), limited(Alice));
    EXPECT_EQ(own.exitCode, 1);
    EXPECT_NE(own.errText().find("is damaged"), std::string::npos) << own.errText();
}

// A child of another user that holds a flock until it is told to let go.
class HeldByAnother {
public:
    HeldByAnother(uid_t uid, const QString& path, int flags) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release_), 0);
        child_ = ::fork();
        if (child_ == 0) {
            // Only the parent's end keeps the pipe open: its close is the release.
            ::close(release_[1]);
            ::close(ready[0]);
            becomeUser(uid);
            const int fd = ::open(bytes(path).c_str(), flags | O_CLOEXEC, 0600);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)::write(ready[1], &held, 1);
            char any;
            (void)::read(release_[0], &any, 1);
            ::_exit(0);
        }
        char held = 'n';
        EXPECT_EQ(::read(ready[0], &held, 1), 1);
        EXPECT_EQ(held, 'y') << "the other user could not lock " << path.toStdString();
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~HeldByAnother() {
        ::close(release_[1]);
        ::close(release_[0]);
        ::waitpid(child_, nullptr, 0);
    }
    HeldByAnother(const HeldByAnother&) = delete;
    HeldByAnother& operator=(const HeldByAnother&) = delete;

private:
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
};

// Before, a write into a folder another user merely held gave up after
// 10 s with "another dotsign is writing into alice".
TEST_F(AnotherUser, AReaderHoldingTheFolderKeepsNoWriteOut) {
    folderOf(Alice, "alice");
    ASSERT_EQ(::chmod(bytes(path("alice")).c_str(), 0755), 0);
    const HeldByAnother reader(Mallory, path("alice"), O_RDONLY | O_DIRECTORY);
    const auto written = run(Alice, {"batch", "row.toml", "list.csv", "-d", "alice"});
    EXPECT_EQ(written.exitCode, 0) << written.errText();
    EXPECT_EQ(QFileInfo(path("alice/c.dat")).size(), 1024);
    // Nor can a reader take the lock file: it is for the folder's writers.
    ASSERT_TRUE(asUser(Alice, [&] { return put(path("alice/.dotsign-lock"), "", 0600); }));
    EXPECT_FALSE(asUser(Mallory, [&] {
        return ::open(bytes(path("alice/.dotsign-lock")).c_str(), O_RDWR | O_CLOEXEC) >= 0;
    }));
}

// A drop folder every user may write into but not list: each user's lock
// file is one the next can use, and none stays behind.
TEST_F(AnotherUser, InADropFolderEveryUserCanWrite) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("drop"));
    ASSERT_EQ(::chmod(bytes(path("drop")).c_str(), 01733), 0);
    const auto first = run(Mallory, {"pattern", "corners", "-o", "drop/a.dat"});
    EXPECT_EQ(first.exitCode, 0) << first.errText();
    const auto second = run(Alice, {"pattern", "corners", "-o", "drop/b.dat"});
    EXPECT_EQ(second.exitCode, 0) << second.errText();
    EXPECT_EQ(QDir(path("drop")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a.dat", "b.dat"}));
    // A lock file left by the first user's killed commit is the one the
    // next user locks, and their journals do not collide.
    QProcess killed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DOTSIGN_FAULT_KILL"), QStringLiteral("journal"));
    killed.setProcessEnvironment(environment);
    killed.setWorkingDirectory(dir.path());
    killed.setChildProcessModifier([] { becomeUser(Mallory); });
    killed.start(clitest::dotsignProgram(), {"compose", "row.toml", "-o", "drop/p.dat"});
    ASSERT_TRUE(killed.waitForFinished(60000));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    const struct stat lock = statOf(path("drop/.dotsign-lock"));
    EXPECT_EQ(lock.st_uid, Mallory);
    EXPECT_EQ(lock.st_mode & 0777, 0666u);
    const auto next = run(Alice, {"compose", "row.toml", "-o", "drop/q.dat"});
    EXPECT_EQ(next.exitCode, 0) << next.errText();
    EXPECT_NE(next.errText().find("drop/.dotsign-journal alone: it belongs to another user"),
              std::string::npos)
        << next.errText();
    EXPECT_EQ(statOf(path("drop/q.txt")).st_uid, Alice);
}

// A lock file of another user's that we may not open: named, and the
// lock file of the caller's own runs is taken instead, and removed.
TEST_F(AnotherUser, ALockFileWeCannotOpenIsNamedAndKeepsNoWriteOut) {
    ASSERT_TRUE(asUser(Mallory, [&] { return put(path("shared/.dotsign-lock"), "", 0600); }));
    const auto written = run(Alice, {"batch", "row.toml", "list.csv", "-d", "shared"});
    EXPECT_EQ(written.exitCode, 0) << written.errText();
    EXPECT_EQ(written.errText(),
              "dotsign: left shared/.dotsign-lock alone: it cannot be used as the lock\n");
    EXPECT_TRUE(QFile::exists(path("shared/b.dat")));
    EXPECT_FALSE(QFile::exists(path("shared/.dotsign-lock-4343")));
}

// Only the caller's own strays go, and only while no write is present.
TEST_F(AnotherUser, StraysOfAnotherUserStay) {
    const QString theirs = path("shared/.dotsign-99999-abcdefgh-x.dat.tmp");
    const QString mine = path("shared/.dotsign-99998-abcdefgh-y.dat.tmp");
    ASSERT_TRUE(asUser(Mallory, [&] { return put(theirs, "theirs"); }));
    ASSERT_TRUE(asUser(Alice, [&] { return put(mine, "mine"); }));
    const auto written = run(Alice, {"pattern", "corners", "-o", "shared/z.dat"});
    EXPECT_EQ(written.exitCode, 0) << written.errText();
    EXPECT_NE(written.errText().find("1 leftover temporary file(s) removed"), std::string::npos)
        << written.errText();
    EXPECT_TRUE(QFile::exists(theirs));
    EXPECT_FALSE(QFile::exists(mine));
}

} // namespace
