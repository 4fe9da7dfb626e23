// SIGINT, SIGTERM and SIGHUP sent to a writing dotsign: it stops with
// 128 + the signal and one line saying what it left, and the folder holds
// exactly the earlier files (stopped before any rename) or exactly the new
// ones (the signal came during the renames), never a mix and never a
// temporary. The signals are real: raised by the program on itself at a
// chosen point (DOTSIGN_FAULT_SIGNAL), or sent by the test while it runs.
#include "CliSupport.h"
#include "FolderSnapshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <string>

namespace {

const QByteArray OldLayout =
    "[[element]]\ntype = \"line\"\nfrom = [3, 4]\nto = [3, 4]\ncolour = \"red\"\n";
const QByteArray NewLayout =
    "[[element]]\ntype = \"line\"\nfrom = [5, 6]\nto = [9, 6]\ncolour = \"green\"\n";

QByteArray listOf(int rows) {
    QByteArray list = "name\n";
    for (int i = 0; i < rows; ++i)
        list += "row" + QByteArray::number(i) + "\n";
    return list;
}

constexpr int BatchRows = 20; // 40 files: a .dat and a .txt a row

clitest::Outcome dotsignWithFault(const QByteArray& fault, const QStringList& args,
                                  const QString& folder) {
    qputenv("DOTSIGN_FAULT_SIGNAL", fault);
    clitest::Outcome outcome = clitest::dotsign(args, {}, folder);
    qunsetenv("DOTSIGN_FAULT_SIGNAL");
    return outcome;
}

// A writing command, OLD or NEW standing for the inputs of the earlier
// and of the interrupted run.
struct Writer {
    const char* name;
    QStringList args;
    QStringList of(const char* which) const {
        QStringList line = args;
        line.replaceInStrings(QStringLiteral("WHICH"), QLatin1String(which));
        return line;
    }
};

const Writer Batch{"batch", {"batch", "WHICH.toml", "list.csv", "-d", "out"}};
const Writer Compose{"compose", {"compose", "WHICH.toml", "-o", "out/sign.dat"}};
const Writer Txt{"txt", {"txt", "WHICH.dat", "-o", "out/sign.txt"}};

enum class Left { EarlierFiles, NewFiles };

struct SignalCase {
    const char* name;
    const Writer& writer;
    const char* fault;
    int status;
    const char* line;
    Left left;
};

const char Nothing[] = "nothing was written; the earlier files are as they were";
const char InPlace[] = "the new files were already in place";

const SignalCase signalCases[] = {
    {"BatchAtItsFirstRow", Batch, "INT:add:1", 130, "interrupted by SIGINT", Left::EarlierFiles},
    {"BatchHalfwayThroughItsRows", Batch, "TERM:add:21", 143, "interrupted by SIGTERM",
     Left::EarlierFiles},
    {"BatchBeforeItsFirstRename", Batch, "HUP:commit", 129, "interrupted by SIGHUP",
     Left::EarlierFiles},
    {"BatchAtItsFirstRename", Batch, "INT:rename:1", 130, "interrupted by SIGINT", Left::NewFiles},
    {"BatchHalfwayThroughItsRenames", Batch, "TERM:rename:20", 143, "interrupted by SIGTERM",
     Left::NewFiles},
    {"BatchAfterItsLastRename", Batch, "HUP:rename:40", 129, "interrupted by SIGHUP",
     Left::NewFiles},
    {"ComposeBetweenItsTwoTemporaries", Compose, "TERM:add:2", 143, "interrupted by SIGTERM",
     Left::EarlierFiles},
    {"ComposeBeforeItsFirstRename", Compose, "INT:commit", 130, "interrupted by SIGINT",
     Left::EarlierFiles},
    {"ComposeBetweenItsRenames", Compose, "HUP:rename:1", 129, "interrupted by SIGHUP",
     Left::NewFiles},
    {"OneFileBeforeItsTemporary", Txt, "INT:add:1", 130, "interrupted by SIGINT",
     Left::EarlierFiles},
    {"OneFileAfterItsRename", Txt, "TERM:rename:1", 143, "interrupted by SIGTERM", Left::NewFiles},
};

class Interrupted : public ::testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clitest::writeFile(path("OLD.toml"), OldLayout);
        clitest::writeFile(path("NEW.toml"), NewLayout);
        clitest::writeFile(path("list.csv"), listOf(BatchRows));
        clitest::writeFile(path("OLD.dat"),
                           clitest::dotFileBytes(clitest::singleDot(1, 1, signfile::Dot::Red)));
        clitest::writeFile(path("NEW.dat"), clitest::dotFileBytes(clitest::randomPicture(3)));
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // The files the writer makes of `which` in a folder of their own.
    std::map<std::string, QByteArray> filesOf(const Writer& writer, const char* which) {
        QDir(path("out")).removeRecursively();
        QDir().mkpath(path("out"));
        const auto run = clitest::dotsign(writer.of(which), {}, dir.path());
        EXPECT_EQ(run.exitCode, 0) << run.errText();
        return clitest::snapshot(path("out"));
    }

    QTemporaryDir dir;
};

TEST_P(Interrupted, StopsAndLeavesOneWholeSet) {
    const SignalCase& c = GetParam();
    const auto newFiles = filesOf(c.writer, "NEW");
    const auto earlierFiles = filesOf(c.writer, "OLD");
    ASSERT_NE(newFiles, earlierFiles);

    const auto run = dotsignWithFault(c.fault, c.writer.of("NEW"), dir.path());
    EXPECT_EQ(run.exitCode, c.status) << run.errText();
    const std::string line = "dotsign " + std::string(c.writer.name) + ": " + c.line + ": " +
                             (c.left == Left::EarlierFiles ? Nothing : InPlace) + "\n";
    EXPECT_EQ(run.errText().substr(run.errText().rfind("dotsign ")), line) << run.errText();
    const auto want = c.left == Left::EarlierFiles ? earlierFiles : newFiles;
    const auto got = clitest::snapshot(path("out"));
    EXPECT_EQ(got, want) << clitest::differingNames(want, got);
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, ::testing::ValuesIn(signalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InterruptedBatch, ANewSetStoppedEarlyLeavesNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clitest::writeFile(dir.filePath("row.toml"), NewLayout);
    clitest::writeFile(dir.filePath("list.csv"), listOf(BatchRows));
    const auto run =
        dotsignWithFault("TERM:add:7", {"batch", "row.toml", "list.csv", "-d", "out"}, dir.path());
    EXPECT_EQ(run.exitCode, 143) << run.errText();
    EXPECT_EQ(clitest::snapshot(dir.filePath("out")), (std::map<std::string, QByteArray>{}));
}

// Whether any name in `folder` is hidden: our temporaries are.
bool holdsATemporary(const QString& folder) {
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(names.begin(), names.end(),
                       [](const QString& name) { return name.startsWith(QLatin1Char('.')); });
}

// The asynchronous path: a signal from outside, at whatever point the
// batch has reached once its first temporary exists.
TEST(InterruptedBatch, BySIGINTFromOutsideWhileItWrites) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int Rows = 5000;
    clitest::writeFile(dir.filePath("old.toml"), OldLayout);
    clitest::writeFile(dir.filePath("new.toml"), NewLayout);
    clitest::writeFile(dir.filePath("list.csv"), listOf(Rows));
    const auto earlier =
        clitest::dotsign({"batch", "old.toml", "list.csv", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(earlier.exitCode, 0) << earlier.errText();
    const auto earlierFiles = clitest::snapshot(dir.filePath("out"));

    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(DOTSIGN_CLI_PATH), {"batch", "new.toml", "list.csv", "-d", "out"});
    ASSERT_TRUE(process.waitForStarted(30000));
    QElapsedTimer waited;
    waited.start();
    while (!holdsATemporary(dir.filePath("out")) && process.state() == QProcess::Running &&
           waited.elapsed() < 60000)
        QThread::usleep(200);
    ASSERT_EQ(process.state(), QProcess::Running) << "the batch ended before it could be stopped";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    const QByteArray err = process.readAllStandardError();
    const auto got = clitest::snapshot(dir.filePath("out"));
    // Almost always the signal comes while rows are still being drawn; if
    // it came during the renames, the new set must be whole.
    if (err.contains(Nothing)) {
        EXPECT_EQ(got, earlierFiles) << clitest::differingNames(earlierFiles, got);
    } else {
        EXPECT_TRUE(err.contains(InPlace)) << err.toStdString();
        EXPECT_EQ(got.size(), earlierFiles.size());
        EXPECT_FALSE(holdsATemporary(dir.filePath("out")));
        for (const auto& [name, bytes] : got)
            EXPECT_NE(bytes, earlierFiles.at(name)) << name << " is still the earlier file";
    }
}

// /proc's view of the syscall a process waits in: "0 0x0 ..." is a read
// of file descriptor 0 on x86-64 and on arm64 it is 63.
bool readsStandardInput(qint64 pid) {
    QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!syscall.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = syscall.readAll();
    return line.startsWith("0 0x0 ") || line.startsWith("63 0x0 ");
}

// While nothing is being written, a signal does what it always did: a
// command blocked in a read of its standard input ends at once.
TEST(InterruptedReader, EndsAtOnceOnSIGINT) {
    QProcess process;
    process.start(QStringLiteral(DOTSIGN_CLI_PATH), {"show", "-"});
    ASSERT_TRUE(process.waitForStarted(30000));
    process.write("not yet the end");
    QElapsedTimer waited;
    waited.start();
    while (!readsStandardInput(process.processId()) && waited.elapsed() < 5000)
        QThread::usleep(1000);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(20000)) << "dotsign show went on reading after SIGINT";
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(process.exitCode(), SIGINT);
}

} // namespace
