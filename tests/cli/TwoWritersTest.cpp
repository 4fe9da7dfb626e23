// Several dotsign runs writing the same names at once, round after round:
// the folder lock makes them take turns, so after every round the folder
// holds exactly one run's pair or set, and every run either wrote it or
// said that another one was writing.
#include "CliSupport.h"
#include "FolderSnapshot.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

// Under the sanitizers every run starts several times slower; fewer
// rounds keep the suite's time in bounds there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Slowdown = 10;
#else
constexpr int Slowdown = 1;
#endif

const QByteArray RedLayout =
    "[[element]]\ntype = \"line\"\nfrom = [3, 4]\nto = [3, 4]\ncolour = \"red\"\n";
const QByteArray GreenLayout =
    "[[element]]\ntype = \"line\"\nfrom = [5, 6]\nto = [40, 20]\ncolour = \"green\"\n";

struct Race {
    const char* name;
    // LAYOUT stands for each run's own layout.
    QStringList args;
    int writers;
    // Eight batches a round spend most of their time in the sync of the
    // file system each commit makes; fewer rounds of them suffice.
    int rounds;
};

const QStringList ComposeArgs{"compose", "LAYOUT", "-o", "out/sign.dat"};
const QStringList BatchArgs{"batch", "LAYOUT", "list.csv", "-d", "out"};

const Race races[] = {
    {"TwoComposeRuns", ComposeArgs, 2, 400},
    {"EightComposeRuns", ComposeArgs, 8, 400},
    {"TwoBatchRuns", BatchArgs, 2, 400},
    {"EightBatchRuns", BatchArgs, 8, 100},
};

class Writers : public ::testing::TestWithParam<Race> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clitest::writeFile(dir.filePath("red.toml"), RedLayout);
        clitest::writeFile(dir.filePath("green.toml"), GreenLayout);
        QByteArray list = "name\n";
        for (int i = 0; i < 12; ++i)
            list += "row" + QByteArray::number(i) + "\n";
        clitest::writeFile(dir.filePath("list.csv"), list);
        ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    }

    QStringList argsWith(const char* layout) const {
        QStringList args = GetParam().args;
        args.replaceInStrings(QStringLiteral("LAYOUT"), QLatin1String(layout));
        return args;
    }

    // What one run of `layout` alone leaves in the folder.
    std::map<std::string, QByteArray> aloneWith(const char* layout) {
        QDir(dir.filePath("out")).removeRecursively();
        QDir(dir.path()).mkpath("out");
        const auto run = clitest::dotsign(argsWith(layout), {}, dir.path());
        EXPECT_EQ(run.exitCode, 0) << run.errText();
        return clitest::snapshot(dir.filePath("out"));
    }

    QTemporaryDir dir;
};

TEST_P(Writers, AtOnceNeverMixTheirFiles) {
    const Race& race = GetParam();
    const auto red = aloneWith("red.toml");
    const auto green = aloneWith("green.toml");
    ASSERT_NE(red, green);
    int waitedOut = 0;
    for (int round = 0; round < race.rounds / Slowdown; ++round) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < race.writers; ++i) {
            auto& process = runs.emplace_back(std::make_unique<QProcess>());
            process->setWorkingDirectory(dir.path());
            process->start(QStringLiteral(DOTSIGN_CLI_PATH),
                           argsWith(i % 2 == 0 ? "red.toml" : "green.toml"));
        }
        for (auto& process : runs) {
            ASSERT_TRUE(process->waitForFinished(60000)) << "a writer hung in round " << round;
            ASSERT_EQ(process->exitStatus(), QProcess::NormalExit);
            const QByteArray err = process->readAllStandardError();
            if (process->exitCode() == 1 && err.contains("another dotsign is writing into out")) {
                ++waitedOut;
                continue;
            }
            ASSERT_EQ(process->exitCode(), 0) << "round " << round << ": " << err.toStdString();
        }
        const auto got = clitest::snapshot(dir.filePath("out"));
        ASSERT_TRUE(got == red || got == green)
            << "round " << round
            << " left a mixed folder; against the red run:" << clitest::differingNames(red, got)
            << "; against the green run:" << clitest::differingNames(green, got);
    }
    // Their commits last milliseconds: none should have waited for seconds.
    EXPECT_EQ(waitedOut, 0);
}

INSTANTIATE_TEST_SUITE_P(Race, Writers, ::testing::ValuesIn(races),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A writer that never lets go: the second one gives up after its wait and
// says why, and the earlier pair stays.
TEST(HeldFolder, ComposeGivesUpAndSaysAnotherIsWriting) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clitest::writeFile(dir.filePath("red.toml"), RedLayout);
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    clitest::writeFile(dir.filePath("out/sign.txt"), "the earlier table");
    // As another writer holds it: its lock file, locked.
    const int fd = ::open(QFile::encodeName(dir.filePath("out/.dotsign-lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto run =
        clitest::dotsign({"compose", "red.toml", "-o", "out/sign.dat"}, {}, dir.path());
    ::close(fd);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), "dotsign compose: another dotsign is writing into out\n");
    EXPECT_EQ(clitest::snapshot(dir.filePath("out")),
              (std::map<std::string, QByteArray>{{".dotsign-lock", ""},
                                                 {"sign.txt", "the earlier table"}}));
}

} // namespace
