#include "CliSupport.h"

#include <QProcess>
#include <QRegularExpression>

// The help and the version: what they print, how wide, and what happens
// when standard output cannot take them.
namespace {

using clitest::dotsign;
using clitest::Outcome;

const QStringList Commands = {"txt",   "import",  "render", "png",     "text",   "where",
                              "stats", "pattern", "show",   "diff",    "fonts",  "compose",
                              "batch", "feed",    "sheet",  "animate", "export", "play"};

// Runs dotsign with its standard output on /dev/full, where every write
// fails with "No space left on device".
Outcome dotsignIntoAFullOutput(const QStringList& args) {
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(DOTSIGN_CLI_PATH), args);
    Outcome run;
    if (!process.waitForStarted(30000) || !process.waitForFinished(60000)) {
        ADD_FAILURE() << "dotsign " << args.join(' ').toStdString() << " did not run";
        process.kill();
        process.waitForFinished();
        return run;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    run.exitCode = process.exitCode();
    run.err = process.readAllStandardError();
    return run;
}

struct FullOutputCase {
    const char* name;
    QStringList args;
    const char* prefix; // how stderr begins
};

const FullOutputCase fullOutputCases[] = {
    {"Overview", {"--help"}, "dotsign: "},
    {"OverviewShort", {"-h"}, "dotsign: "},
    {"OverviewByWord", {"help"}, "dotsign: "},
    {"Version", {"--version"}, "dotsign: "},
    {"CommandHelp", {"where", "--help"}, "dotsign where: "},
    {"CommandHelpByWord", {"help", "txt"}, "dotsign txt: "},
    {"ACommandsResult", {"where", "3", "4"}, "dotsign where: "},
};

class FullOutput : public ::testing::TestWithParam<FullOutputCase> {};

TEST_P(FullOutput, FailsWithAMessage) {
    const FullOutputCase& c = GetParam();
    const Outcome run = dotsignIntoAFullOutput(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errText().starts_with(c.prefix)) << run.errText();
    EXPECT_NE(run.errText().find("standard output"), std::string::npos) << run.errText();
}

INSTANTIATE_TEST_SUITE_P(Cli, FullOutput, ::testing::ValuesIn(fullOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Version, GoesToStandardOutput) {
    const Outcome run = dotsign({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errText(), "");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^dotsign \\d+\\.\\d+\\.\\d+\\n$"))
                    .match(QString::fromUtf8(run.out))
                    .hasMatch())
        << run.outText();
}

// Every help, the overview's and each command's, fits a terminal of 80
// columns, with no line ending in spaces.
TEST(HelpText, FitsIn80Columns) {
    QList<QStringList> helps = {{"--help"}};
    for (const QString& command : Commands)
        helps << QStringList{command, "--help"};
    for (const QStringList& args : helps) {
        const Outcome run = dotsign(args);
        ASSERT_EQ(run.exitCode, 0) << args.join(' ').toStdString();
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
        EXPECT_GT(lines.size(), 3) << args.join(' ').toStdString();
        for (const QString& line : lines) {
            EXPECT_LE(line.size(), 80)
                << args.join(' ').toStdString() << ": " << line.toStdString();
            EXPECT_FALSE(line.endsWith(QLatin1Char(' ')))
                << args.join(' ').toStdString() << ": trailing spaces in '" << line.toStdString()
                << "'";
        }
    }
}

TEST(HelpText, OfWhereShowsBothWaysToCallIt) {
    const Outcome run = dotsign({"where", "--help"});
    EXPECT_TRUE(run.outText().starts_with("Usage: dotsign where [options] COLUMN ROW\n"
                                          "       dotsign where --offset N --bit B\n"))
        << run.outText();
}

TEST(HelpText, IsFoundAfterANegativeNumber) {
    const Outcome run = dotsign({"where", "-1", "--help"});
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_TRUE(run.outText().starts_with("Usage: dotsign where")) << run.outText();
}

} // namespace
