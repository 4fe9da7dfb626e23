#include "CliSupport.h"
#include "GifFrames.h"
#include "PngBytes.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

using clitest::dotsign;

// Runs dotsign with the bitmap fonts looked for in `fontDir`.
clitest::Outcome dotsignWithFonts(const QString& fontDir, const QStringList& args,
                                  const QString& workingDirectory) {
    qputenv("DOTSIGN_FONT_DIR", fontDir.toUtf8());
    clitest::Outcome outcome = dotsign(args, {}, workingDirectory);
    qunsetenv("DOTSIGN_FONT_DIR");
    return outcome;
}

TEST(TextFonts, WithoutItsFontsTextNamesThePackageToInstall) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto run = dotsignWithFonts(dir.path(), {"text", "-o", "a.dat", "東京"}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("xfonts-shinonome"), std::string::npos) << run.errText();
    EXPECT_FALSE(QFile::exists(dir.filePath("a.dat")));
}

TEST(Fonts, ListsEachFontWithItsHeightAndCoverage) {
    const auto run = dotsign({"fonts"});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QList<QByteArray> lines = run.out.split('\n');
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines[0].simplified(), "NAME DOTS KANA JIS1 JIS2 LATIN PACKAGE");
    EXPECT_TRUE(
        run.out.simplified().contains("shinonome-16 16 100% 100% 100% 100% xfonts-shinonome"))
        << run.outText();
    // efont-24 has no half-width katakana.
    EXPECT_TRUE(
        run.out.simplified().contains("efont-24 24 73% 100% 100% 100% xfonts-efont-unicode"))
        << run.outText();
    EXPECT_TRUE(run.out.simplified().contains("mplus-12 13 100% 100% 100% 100% xfonts-mplus"))
        << run.outText();
    EXPECT_TRUE(run.out.simplified().contains(
        "misc-24-supplement 24 - - - - xfonts-intl-japanese JIS X 0212 kanji 100%"))
        << run.outText();
}

TEST(Fonts, AMissingFontNamesItsPackage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto run = dotsignWithFonts(dir.path(), {"fonts"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_TRUE(
        run.out.simplified().contains("kappa-20 20 not installed: apt install xfonts-kappa20"))
        << run.outText();
}

std::vector<std::uint8_t> bytesOf(const QByteArray& data) {
    return {data.begin(), data.end()};
}

class RouteCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    void writePicture(const QString& name, const signfile::Picture& picture) {
        clitest::writeFile(path(name), clitest::dotFileBytes(picture));
    }
    QTemporaryDir dir;
};

TEST_F(RouteCommand, ShowAsciiPrintsOneLetterPerDot) {
    signfile::Picture picture;
    picture.set(0, 0, signfile::Dot::Red);
    picture.set(127, 0, signfile::Dot::Orange);
    picture.set(64, 31, signfile::Dot::Green);
    writePicture("a.dat", picture);
    const auto run = dotsign({"show", "--ascii", path("a.dat")});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QList<QByteArray> lines = run.out.split('\n');
    ASSERT_EQ(lines.size(), 33); // 32 lines and the empty rest after the last '\n'
    EXPECT_EQ(lines[0], "R" + QByteArray(126, '.') + "O");
    EXPECT_EQ(lines[1], QByteArray(128, '.'));
    EXPECT_EQ(lines[31], QByteArray(64, '.') + "G" + QByteArray(63, '.'));
}

// Runs dotsign with its standard output on a terminal: the slave side of a
// new pseudo-terminal, whose master this reads while the program runs, so
// that a long output cannot fill the terminal and stall it.
clitest::Outcome dotsignOnTerminal(const QStringList& args) {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return {};
    }
    QProcess process;
    process.setChildProcessModifier([slave] {
        dup2(slave, STDOUT_FILENO);
        close(slave);
    });
    process.start(QStringLiteral(DOTSIGN_CLI_PATH), args);
    close(slave);
    clitest::Outcome run;
    // The master reads EIO once the program has ended and the last copy of
    // the slave is closed.
    for (int idle = 0; idle < 600;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 100) == 0) {
            ++idle;
            continue;
        }
        char buffer[4096];
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0)
            break;
        run.out.append(buffer, got);
    }
    close(master);
    EXPECT_TRUE(process.waitForFinished(30000)) << "dotsign did not finish";
    run.exitCode = process.exitCode();
    run.err = process.readAllStandardError();
    return run;
}

// Half blocks in colour on a terminal, where they draw the sign.
TEST_F(RouteCommand, ShowDrawsTwoRowsPerLineOnATerminal) {
    writePicture("a.dat", clitest::singleDot(3, 1, signfile::Dot::Green));
    const auto run = dotsignOnTerminal({"show", path("a.dat")});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.out.count('\n'), 16);
    EXPECT_EQ(run.out.count("\u2580"), 16 * 128);
    EXPECT_TRUE(run.out.contains("\x1b[48;2;0;238;0m")) << "the lower dot of line 1 is green";
}

// Into a pipe or a file, no colour sequence: one letter per dot, as
// --ascii gives it, which --ascii still gives on a terminal too.
TEST_F(RouteCommand, ShowWritesLettersWhereNoTerminalIs) {
    writePicture("a.dat", clitest::singleDot(3, 1, signfile::Dot::Green));
    const auto ascii = dotsign({"show", "--ascii", path("a.dat")});
    ASSERT_EQ(ascii.exitCode, 0) << ascii.errText();

    const auto piped = dotsign({"show", path("a.dat")});
    ASSERT_EQ(piped.exitCode, 0) << piped.errText();
    EXPECT_FALSE(piped.out.contains('\x1b'));
    EXPECT_EQ(piped.out, ascii.out);
    EXPECT_EQ(piped.out.split('\n').at(1), "...G" + QByteArray(124, '.'));

    QProcess toFile;
    toFile.setStandardOutputFile(path("shown.txt"));
    toFile.start(QStringLiteral(DOTSIGN_CLI_PATH), {"show", path("a.dat")});
    ASSERT_TRUE(toFile.waitForFinished(30000));
    EXPECT_EQ(toFile.exitCode(), 0);
    EXPECT_EQ(clitest::readFile(path("shown.txt")), ascii.out);

    const auto terminal = dotsignOnTerminal({"show", "--ascii", path("a.dat")});
    ASSERT_EQ(terminal.exitCode, 0) << terminal.errText();
    EXPECT_FALSE(terminal.out.contains('\x1b'));
    // The terminal ends its lines in "\r\n".
    EXPECT_EQ(terminal.out, QByteArray(ascii.out).replace("\n", "\r\n"));
}

// Only a file of exactly a picture's bytes is judged: a longer one (a
// rendering given by mistake) would be read as the garbage picture of its
// first 1024 bytes. show fails as any command whose input is wrong, diff

// A picture is cut at the sign's edges only where its element asks for it.
TEST_F(RouteCommand, ComposeRefusesAPicturePartlyOffTheSignUnlessClipped) {
    writePicture("pic.dat", clitest::singleDot(127, 0, signfile::Dot::Red));
    const QByteArray element =
        "[[element]]\ntype = \"picture\"\nfile = \"pic.dat\"\nat = [-127, 0]\n";
    clitest::writeFile(path("a.toml"), element);
    const auto refused = dotsign({"compose", "a.toml", "-o", "a.dat"}, {}, dir.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.errText(),
              "dotsign compose: a.toml: nothing written:\n  page 1, element 1 (line 1, column 1): "
              "the picture 'pic.dat', 128 x 32 dots at [-127, 0], must lie within the sign's "
              "128 x 32 dots (clip = true cuts it at the sign's edges)\n");
    EXPECT_FALSE(QFile::exists(path("a.dat")));

    clitest::writeFile(path("a.toml"), element + "clip = true\n");
    const auto clipped = dotsign({"compose", "a.toml", "-o", "a.dat"}, {}, dir.path());
    ASSERT_EQ(clipped.exitCode, 0) << clipped.errText();
    EXPECT_EQ(clitest::differences(clitest::singleDot(0, 0, signfile::Dot::Red),
                                   clitest::pictureOf(clitest::readFile(path("a.dat")))),
              "");
}

// with its status for trouble.
struct NotDotData {
    const char* name;
    const char* file; // "-" for standard input
    int bytes;        // of zeros; 0 for a rendering of the sign
    const char* holds;
};

const NotDotData notDotData[] = {
    {"OneByteLonger", "long.dat", 1025, "long.dat is not a dot data file: it holds 1025 bytes"},
    {"ARendering", "sheet.png", 0, "sheet.png is not a dot data file: it holds "},
    {"StandardInputLonger", "-", 4096,
     "standard input is not a dot data file: it holds more than 1024 bytes"},
};

class RefusesNotDotData : public RouteCommand, public ::testing::WithParamInterface<NotDotData> {};

TEST_P(RefusesNotDotData, InShowAndDiff) {
    const NotDotData& c = GetParam();
    writePicture("a.dat", clitest::singleDot(0, 0, signfile::Dot::Green));
    QByteArray bytes(c.bytes, '\0');
    QByteArray holds = c.holds;
    if (c.bytes == 0) {
        ASSERT_EQ(dotsign({"render", "a.dat", "-o", "sheet.png"}, {}, dir.path()).exitCode, 0);
        bytes = clitest::readFile(path("sheet.png"));
        ASSERT_GT(bytes.size(), 1024);
        holds += QByteArray::number(bytes.size()) + " bytes";
    } else if (QByteArray(c.file) != "-") {
        clitest::writeFile(path(c.file), bytes);
    }
    const QByteArray input = QByteArray(c.file) == "-" ? bytes : QByteArray();
    holds += ", and a dot data file holds exactly 1024\n";

    const auto shown = dotsign({"show", "--ascii", c.file}, input, dir.path());
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_EQ(shown.err, "dotsign show: " + holds);
    EXPECT_TRUE(shown.out.isEmpty());
    const auto compared = dotsign({"diff", "a.dat", c.file}, input, dir.path());
    EXPECT_EQ(compared.exitCode, 2);
    EXPECT_EQ(compared.err, "dotsign diff: " + holds);
    EXPECT_TRUE(compared.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cli, RefusesNotDotData, ::testing::ValuesIn(notDotData),
                         [](const auto& info) { return std::string(info.param.name); });

struct DiffRun {
    const char* name;
    QStringList files; // written pictures are a.dat, b.dat, c.dat
    int exitCode;
    const char* output; // in standard output (diff) or standard error (trouble)
};

const DiffRun diffRuns[] = {
    {"EqualFiles", {"a.dat", "a2.dat"}, 0, ""},
    {"DifferentFiles", {"a.dat", "b.dat"}, 1, "green -> off: 1\nred -> orange: 2\n3 dots differ\n"},
    {"OneDotDifferent", {"a.dat", "c.dat"}, 1, "\ngreen -> off: 1\n1 dot differs\n"},
    {"MissingFile", {"a.dat", "none.dat"}, 2, "cannot read"},
    {"ShortFile", {"a.dat", "short.dat"}, 2, "is not a dot data file"},
    {"OneFileOnly", {"a.dat"}, 2, "missing A.dat B.dat"},
};

class DiffStatus : public RouteCommand, public ::testing::WithParamInterface<DiffRun> {};

TEST_P(DiffStatus, IsZeroForEqualOneForDifferentTwoForTrouble) {
    const DiffRun& c = GetParam();
    signfile::Picture a;
    a.set(0, 0, signfile::Dot::Green);
    a.set(1, 0, signfile::Dot::Red);
    a.set(2, 0, signfile::Dot::Red);
    signfile::Picture b;
    b.set(1, 0, signfile::Dot::Orange);
    b.set(2, 0, signfile::Dot::Orange);
    writePicture("a.dat", a);
    writePicture("a2.dat", a);
    writePicture("b.dat", b);
    a.set(0, 0, signfile::Dot::Off);
    writePicture("c.dat", a);
    clitest::writeFile(path("short.dat"), QByteArray(1023, '\0'));
    const auto run = dotsign(QStringList{"diff"} + c.files, {}, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errText();
    if (c.exitCode == 2) {
        EXPECT_NE(run.errText().find(c.output), std::string::npos) << run.errText();
        EXPECT_TRUE(run.out.isEmpty());
        return;
    }
    EXPECT_TRUE(run.outText().ends_with(c.output)) << run.outText();
    if (c.exitCode == 1) {
        const QList<QByteArray> lines = run.out.split('\n');
        EXPECT_EQ(lines[0], "--- a.dat");
        EXPECT_EQ(lines[1], "+++ " + c.files[1].toUtf8());
        EXPECT_EQ(lines[2], (c.files[1] == "b.dat" ? "XOO" : "Xrr") + QByteArray(125, '.'));
    }
}

// A result that cannot be shown is trouble too, not "they differ".
TEST_F(RouteCommand, DiffIntoAFullOutputIsTrouble) {
    writePicture("a.dat", signfile::Picture{});
    writePicture("b.dat", clitest::singleDot(3, 3, signfile::Dot::Red));
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(DOTSIGN_CLI_PATH), {"diff", path("a.dat"), path("b.dat")});
    ASSERT_TRUE(process.waitForStarted(30000) && process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().startsWith(
        "dotsign diff: cannot write standard output: the disk is full"));
}

INSTANTIATE_TEST_SUITE_P(RouteCommand, DiffStatus, ::testing::ValuesIn(diffRuns),
                         [](const auto& info) { return std::string(info.param.name); });

const char* const TwoPages = R"([[page]]
duration_ms = 3000
[[page.element]]
type = "rect"
rect = [0, 0, 2, 1]
fill = true
colour = "green"

[[page]]
duration_ms = 1500
[[page.element]]
type = "picture"
file = "logo.dat"
at = [10, 0]
part = [0, 0, 1, 1]
)";

TEST_F(RouteCommand, ComposeWritesEachPageItsTableAndAManifest) {
    clitest::writeFile(path("route.toml"), TwoPages);
    writePicture("logo.dat", clitest::singleDot(0, 0, signfile::Dot::Red));
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    const auto run = dotsign({"compose", path("route.toml"), "-o", path("out/route.dat")});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(clitest::readFile(path("out/route.pages")), "route-1.dat 3000\nroute-2.dat 1500\n");
    signfile::Picture first;
    first.set(0, 0, signfile::Dot::Green);
    first.set(1, 0, signfile::Dot::Green);
    EXPECT_EQ(
        clitest::differences(first, clitest::pictureOf(clitest::readFile(path("out/route-1.dat")))),
        "");
    EXPECT_EQ(clitest::differences(clitest::singleDot(10, 0, signfile::Dot::Red),
                                   clitest::pictureOf(clitest::readFile(path("out/route-2.dat")))),
              "");
    // Each table is the one txt makes of its dot data file.
    for (const char* page : {"route-1", "route-2"}) {
        const auto table =
            dotsign({"txt", path(QStringLiteral("out/%1.dat").arg(page)), "-o", "-"});
        EXPECT_EQ(clitest::readFile(path(QStringLiteral("out/%1.txt").arg(page))), table.out);
    }
}

// A layout of one page, of either form, with or without its duration.
struct OnePageCase {
    const char* name;
    const char* layout;
    const char* manifest;
    int delayCs;
};

const char* const RedDot = "type = \"line\"\nfrom = [3, 4]\nto = [3, 4]\ncolour = \"red\"\n";

const OnePageCase onePageCases[] = {
    {"ElementsWithoutDuration", "[[element]]\n", "one.dat 2000\n", 200},
    {"ElementsWithDuration", "duration_ms = 1500\n[[element]]\n", "one.dat 1500\n", 150},
    {"OnePageTable", "[[page]]\nduration_ms = 700\n[[page.element]]\n", "one.dat 700\n", 70},
};

class OnePage : public RouteCommand, public ::testing::WithParamInterface<OnePageCase> {};

// The page keeps its plain names, and its manifest lists it for its
// duration, so that animate plays it as it plays a set of pages.
TEST_P(OnePage, WritesTheFileItsTableAndItsManifest) {
    const OnePageCase& c = GetParam();
    clitest::writeFile(path("one.toml"), QByteArray(c.layout) + RedDot);
    const auto run = dotsign({"compose", "one.toml", "-o", "one.dat"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(clitest::differences(clitest::singleDot(3, 4, signfile::Dot::Red),
                                   clitest::pictureOf(clitest::readFile(path("one.dat")))),
              "");
    EXPECT_TRUE(QFile::exists(path("one.txt")));
    EXPECT_FALSE(QFile::exists(path("one-1.dat")));
    EXPECT_EQ(clitest::readFile(path("one.pages")), c.manifest);

    const auto played = dotsign({"animate", "one.pages", "-o", "one.gif"}, {}, dir.path());
    ASSERT_EQ(played.exitCode, 0) << played.errText();
    const auto gif = testing_support::readGif(bytesOf(clitest::readFile(path("one.gif"))));
    ASSERT_TRUE(gif.ok);
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].delayCs, c.delayCs);
    EXPECT_EQ(gif.at(0, 4 * 3 + 1, 4 * 4 + 1), 0xFF0000u);
}

INSTANTIATE_TEST_SUITE_P(Cli, OnePage, ::testing::ValuesIn(onePageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// OUT.DAT is the dot data file's name as OUT.dat is: the pages take its
// stem and its spelling, and the manifest can be played.
TEST_F(RouteCommand, ComposeToAnUpperCaseNameKeepsItsSpelling) {
    clitest::writeFile(path("route.toml"), TwoPages);
    writePicture("logo.dat", clitest::singleDot(0, 0, signfile::Dot::Red));
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    const auto run = dotsign({"compose", "route.toml", "-o", "out/ROUTE.DAT"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(
        QDir(path("out")).entryList(QDir::Files, QDir::Name),
        (QStringList{"ROUTE-1.DAT", "ROUTE-1.TXT", "ROUTE-2.DAT", "ROUTE-2.TXT", "ROUTE.PAGES"}));
    EXPECT_EQ(clitest::readFile(path("out/ROUTE.PAGES")), "ROUTE-1.DAT 3000\nROUTE-2.DAT 1500\n");
    const auto played = dotsign({"animate", "out/ROUTE.PAGES", "-o", "a.gif"}, {}, dir.path());
    ASSERT_EQ(played.exitCode, 0) << played.errText();
    const auto gif = testing_support::readGif(bytesOf(clitest::readFile(path("a.gif"))));
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.frames.size(), 2u);
}

struct ComposeRefusal {
    const char* name;
    const char* layout;
    const char* message;
    bool fontsInstalled = true;
};

const ComposeRefusal composeRefusals[] = {
    {"TextTooWide", "[[element]]\ntype = \"text\"\nrect = [0, 0, 20, 16]\ntext = \"Tokyo\"\n",
     "dotsign compose: a.toml: nothing written:\n  page 1, element 1 (line 1, column 1): text "
     "\"Tokyo\" is 40 dots wide; its box has 20\n"},
    {"SyntaxError", "[[element]]\ntype = \"text\"\nrect = [0, 0, 20\n",
     "dotsign compose: a.toml:3:"},
    {"MissingFont",
     "[[element]]\ntype = \"text\"\nrect = [0, 0, 20, 16]\ntext = \"a\"\nfont = \"kappa-20\"\n",
     "the font kappa-20 is not installed: it comes with the Debian package xfonts-kappa20", false},
};

class ComposeRefuses : public RouteCommand, public ::testing::WithParamInterface<ComposeRefusal> {};

TEST_P(ComposeRefuses, AndWritesNothing) {
    const ComposeRefusal& c = GetParam();
    clitest::writeFile(path("a.toml"), c.layout);
    QTemporaryDir noFonts;
    ASSERT_TRUE(noFonts.isValid());
    const QString fontDir = c.fontsInstalled ? QStringLiteral(DOTSIGN_FONT_DIR) : noFonts.path();
    const auto run = dotsignWithFonts(fontDir, {"compose", "a.toml", "-o", "a.dat"}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find(c.message), std::string::npos) << run.errText();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.toml"});
}

INSTANTIATE_TEST_SUITE_P(RouteCommand, ComposeRefuses, ::testing::ValuesIn(composeRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row places its own picture file, so the dots of every row's output
// are known without any font.
class Batch : public RouteCommand {
protected:
    void SetUp() override {
        RouteCommand::SetUp();
        writePicture("green.dat", clitest::singleDot(0, 0, signfile::Dot::Green));
        writePicture("red.dat", clitest::singleDot(0, 0, signfile::Dot::Red));
    }
    QStringList written() const { return QDir(path("out")).entryList(QDir::Files, QDir::Name); }
};

TEST_F(Batch, EachRowFillsThePlaceholders) {
    clitest::writeFile(path("row.toml"), "[[element]]\ntype = \"picture\"\nfile = \"{mark}.dat\"\n"
                                         "part = [0, 0, 3, 1]\nat = [5, 0]\n");
    clitest::writeFile(path("list.csv"), "name,mark\nfirst,green\nsecond,red\n");
    const auto run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(written(), (QStringList{"first.dat", "first.pages", "first.txt", "second.dat",
                                      "second.pages", "second.txt"}));
    EXPECT_EQ(clitest::differences(clitest::singleDot(5, 0, signfile::Dot::Green),
                                   clitest::pictureOf(clitest::readFile(path("out/first.dat")))),
              "");
    EXPECT_EQ(clitest::differences(clitest::singleDot(5, 0, signfile::Dot::Red),
                                   clitest::pictureOf(clitest::readFile(path("out/second.dat")))),
              "");
}

struct BatchRefusal {
    const char* name;
    const char* list;
    std::vector<std::string> messages; // each in standard error
};

const BatchRefusal batchRefusals[] = {
    {"OneRowDoesNotFit",
     "name,mark\nfine,green\nwide,wide\nfine2,red\n",
     {"nothing written; 1 of 3 rows do not fit:",
      "row 2 (line 3, IIIIIIIIIIIIIIIIIII): page 1, element 1 (line 1, column 1): text "
      "\"IIIIIIIIIIIIIIIIIII\" is 152 dots wide; its box has 128"}},
    {"EveryFailingRowIsReported",
     "name,mark\nw1,wide\nfine,green\nw2,wide\nnone,missing\n",
     {"nothing written; 3 of 4 rows failed:\n", "row 1 (line 2, w1)", "row 3 (line 4, w2)",
      "row 4 (line 5, none): page 1, element 2 (line 6, column 1): cannot read"}},
    {"NamesThatNameNoFile",
     "name,mark\na/b,green\n,green\nc,green\nc,red\n",
     {"nothing written; 3 of 4 rows failed:\n",
      "row 1 (line 2, a/b): its name 'a/b' is not a file name", "row 2 (line 3): its name is empty",
      "row 4 (line 5, c): its name 'c' is the name of row 3 as well"}},
    {"NamesWithALineBreakOrATab",
     "name,mark\n\"a\nb\",green\n\"c\td\",green\n",
     {"row 1 (line 2, a\\nb): its name 'a\\nb' cannot name its files: it holds a control "
      "character",
      "row 2 (line 4, c\\td): its name 'c\\td' cannot name its files: it holds a control "
      "character"}},
    // Rows are counted, not their faults.
    {"ARowWithTwoFaultsCountsOnce",
     "name,mark\na/b,missing\nfine,green\n",
     {"nothing written; 1 of 2 rows failed:",
      "row 1 (line 2, a/b): its name 'a/b' is not a file name",
      "row 1 (line 2, a/b): page 1, element 2 (line 6, column 1): cannot read"}},
    {"ShortRow", "name,mark\na\n", {"list.csv:2: the row has 1 fields"}},
};

class BatchRefuses : public Batch, public ::testing::WithParamInterface<BatchRefusal> {};

TEST_P(BatchRefuses, AllOrNothing) {
    const BatchRefusal& c = GetParam();
    // A text that fits only some rows; the picture names a file per row.
    clitest::writeFile(path("row.toml"),
                       "[[element]]\ntype = \"text\"\nrect = [0, 0, 128, 16]\n"
                       "text = \"{mark}\"\nfont = \"shinonome-16\"\n"
                       "[[element]]\ntype = \"picture\"\nfile = \"{mark}.dat\"\n");
    writePicture("wide.dat", signfile::Picture{});
    clitest::writeFile(path("list.csv"), QByteArray(c.list).replace("wide", "IIIIIIIIIIIIIIIIIII"));
    writePicture("IIIIIIIIIIIIIIIIIII.dat", signfile::Picture{});
    const auto run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    for (const std::string& message : c.messages)
        EXPECT_NE(run.errText().find(message), std::string::npos) << run.errText();
    EXPECT_FALSE(QFileInfo::exists(path("out"))) << "a refused batch wrote something";
}

INSTANTIATE_TEST_SUITE_P(RouteCommand, BatchRefuses, ::testing::ValuesIn(batchRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Batch, PagesOfEachRowAndTheNameColumn) {
    clitest::writeFile(path("row.toml"),
                       "[[page]]\nduration_ms = 700\n[[page.element]]\ntype = \"picture\"\n"
                       "file = \"{mark}.dat\"\n[[page]]\nduration_ms = 300\n");
    clitest::writeFile(path("list.csv"), "mark,file\ngreen,g\nred,r\n");
    const auto run =
        dotsign({"batch", "row.toml", "list.csv", "-d", "out", "--name", "file"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(written(), (QStringList{"g-1.dat", "g-1.txt", "g-2.dat", "g-2.txt", "g.pages",
                                      "r-1.dat", "r-1.txt", "r-2.dat", "r-2.txt", "r.pages"}));
    EXPECT_EQ(clitest::readFile(path("out/r.pages")), "r-1.dat 700\nr-2.dat 300\n");
    EXPECT_EQ(clitest::differences(clitest::singleDot(0, 0, signfile::Dot::Red),
                                   clitest::pictureOf(clitest::readFile(path("out/r-1.dat")))),
              "");
    EXPECT_EQ(clitest::pictureOf(clitest::readFile(path("out/r-2.dat"))), signfile::Picture{});
    const auto unknown =
        dotsign({"batch", "row.toml", "list.csv", "-d", "out", "--name", "nope"}, {}, dir.path());
    EXPECT_EQ(unknown.exitCode, 2);
}

// The second page only where the row has English: a row without it has the
// files of a layout of one page, numbered and listed by the pages drawn.
const char* const EnglishWhereThereIsSome =
    "[[page]]\nduration_ms = 700\nunless = \"off\"\n[[page.element]]\ntype = \"picture\"\n"
    "file = \"{mark}.dat\"\n[[page]]\nduration_ms = 300\nwhen = [\"en\"]\n";

TEST_F(Batch, APageLeftOutWritesNoFile) {
    clitest::writeFile(path("row.toml"), EnglishWhereThereIsSome);
    clitest::writeFile(path("list.csv"), "name,mark,en,off\ng,green,Green,\nr,red,,\n");
    const auto run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(written(), (QStringList{"g-1.dat", "g-1.txt", "g-2.dat", "g-2.txt", "g.pages",
                                      "r.dat", "r.pages", "r.txt"}));
    EXPECT_EQ(clitest::readFile(path("out/g.pages")), "g-1.dat 700\ng-2.dat 300\n");
    EXPECT_EQ(clitest::readFile(path("out/r.pages")), "r.dat 700\n");
    EXPECT_EQ(clitest::differences(clitest::singleDot(0, 0, signfile::Dot::Red),
                                   clitest::pictureOf(clitest::readFile(path("out/r.dat")))),
              "");
}

TEST_F(Batch, ARowThatLeavesOutEveryPageIsAFault) {
    clitest::writeFile(path("row.toml"), EnglishWhereThereIsSome);
    clitest::writeFile(path("list.csv"), "name,mark,en,off\ng,green,Green,\nr,red,,yes\n");
    const auto run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("nothing written; 1 of 2 rows failed:\n  row 2 (line 3, r): "
                                 "every page is left out: the when and unless of each leave it "
                                 "out for these values"),
              std::string::npos)
        << run.errText();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
    clitest::writeFile(path("list.csv"), "name,mark\ng,green\n");
    const auto unknown = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(
        unknown.errText().find(
            "row 1 (line 2, g): page 1 (line 1, column 1): the placeholder {off} has no value"),
        std::string::npos)
        << unknown.errText();
}

TEST_F(RouteCommand, AnimatePlaysTheManifestsPagesForTheirDurations) {
    writePicture("a-1.dat", clitest::singleDot(0, 0, signfile::Dot::Green));
    writePicture("a-2.dat", clitest::singleDot(1, 0, signfile::Dot::Red));
    clitest::writeFile(path("a.pages"), "a-1.dat 2500\na-2.dat 1250\n");
    writePicture("b.dat", clitest::singleDot(2, 0, signfile::Dot::Orange));
    const auto run =
        dotsign({"animate", "a.pages", "b.dat", "--duration", "400", "--scale", "2", "-o", "a.gif"},
                {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const auto gif = testing_support::readGif(bytesOf(clitest::readFile(path("a.gif"))));
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, 256);
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.frames[0].delayCs, 250);
    EXPECT_EQ(gif.frames[1].delayCs, 125);
    EXPECT_EQ(gif.frames[2].delayCs, 40);
    EXPECT_EQ(gif.at(0, 1, 1), 0x00EE00u);
    EXPECT_EQ(gif.at(1, 3, 1), 0xFF0000u);
    EXPECT_EQ(gif.at(2, 5, 1), 0xFF9900u);
}

// GIF counts delays in hundredths: a frame lasts at least two (a delay of 0
// plays slowly in viewers), and the frames after it catch up with the
// pages' times as far as that allows.
struct DelayCase {
    const char* name;
    const char* manifest;
    std::vector<int> delaysCs;
};

const DelayCase delayCases[] = {
    {"RoundedToTheNearestHundredth", "a.dat 2500\na.dat 1254\na.dat 1256\n", {250, 125, 126}},
    {"ShorterThanTwentyMsIsTwenty", "a.dat 5\na.dat 1\na.dat 3000\n", {2, 2, 297}},
    {"TwentyMsStaysTwenty", "a.dat 20\na.dat 20\n", {2, 2}},
    {"AloneShorterThanTwentyMs", "a.dat 9\n", {2}},
};

class GifDelays : public RouteCommand, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(GifDelays, AreAtLeastTwentyMsAndKeepThePace) {
    const DelayCase& c = GetParam();
    writePicture("a.dat", clitest::singleDot(0, 0, signfile::Dot::Green));
    clitest::writeFile(path("a.pages"), c.manifest);
    const auto run = dotsign({"animate", "a.pages", "--scale", "1", "-o", "a.gif"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const auto gif = testing_support::readGif(bytesOf(clitest::readFile(path("a.gif"))));
    ASSERT_TRUE(gif.ok);
    std::vector<int> delays;
    for (const auto& frame : gif.frames)
        delays.push_back(frame.delayCs);
    EXPECT_EQ(delays, c.delaysCs);
}

INSTANTIATE_TEST_SUITE_P(Cli, GifDelays, ::testing::ValuesIn(delayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A page's name is everything before the line's last space.
TEST_F(RouteCommand, AManifestNameMayHoldSpaces) {
    writePicture("my page 1.dat", clitest::singleDot(0, 0, signfile::Dot::Green));
    clitest::writeFile(path("a.pages"), "my page 1.dat 2500\n  my page 1.dat  700 \n");
    const auto run = dotsign({"animate", "a.pages", "-o", "a.gif"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const auto gif = testing_support::readGif(bytesOf(clitest::readFile(path("a.gif"))));
    ASSERT_TRUE(gif.ok);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].delayCs, 250);
    EXPECT_EQ(gif.frames[1].delayCs, 70);
}

// A page is shown for at least a millisecond: a duration of 0 or less, or
// none, is a fault of the manifest's line.
TEST_F(RouteCommand, AManifestLineWithoutAPositiveDurationIsRefused) {
    writePicture("a.dat", clitest::singleDot(0, 0, signfile::Dot::Green));
    for (const char* line : {"a.dat 0", "a.dat -20", "a.dat", "a.dat 1.5", "a.dat 0x10"}) {
        SCOPED_TRACE(line);
        clitest::writeFile(path("a.pages"), QByteArray("a.dat 100\n") + line + "\n");
        const auto run = dotsign({"animate", "a.pages", "-o", "a.gif"}, {}, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errText().find("a.pages:2: expected \"FILE.dat DURATION_MS\""),
                  std::string::npos)
            << run.errText();
        EXPECT_FALSE(QFile::exists(path("a.gif")));
    }
}

TEST_F(RouteCommand, AnimateScrollWritesItsFramesAsDotData) {
    const auto run = dotsign({"animate", "--scroll", "A", "--speed", "64", "--band", "upper", "-o",
                              "s.gif", "--frames", "frames"},
                             {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const auto gif = testing_support::readGif(bytesOf(clitest::readFile(path("s.gif"))));
    ASSERT_TRUE(gif.ok);
    // 'A' of the 16-dot font is 8 dots wide: 128 + 8 frames, 2 dots each.
    ASSERT_EQ(gif.frames.size(), 68u);
    const QList<QByteArray> manifest = clitest::readFile(path("frames/frames.pages")).split('\n');
    ASSERT_EQ(manifest.size(), 69);
    EXPECT_EQ(manifest[0], "frame-0001.dat 31");
    EXPECT_EQ(manifest[67], "frame-0068.dat 32");
    // Each frame's dot data is the GIF's frame.
    for (int frame : {10, 40, 67}) {
        const signfile::Picture picture = clitest::pictureOf(clitest::readFile(
            path(QStringLiteral("frames/frame-%1.dat").arg(frame + 1, 4, 10, QLatin1Char('0')))));
        int lit = 0;
        for (int row = 0; row < signfile::Rows; ++row)
            for (int column = 0; column < signfile::Columns; ++column) {
                const bool on = picture.at(column, row) != signfile::Dot::Off;
                lit += on ? 1 : 0;
                EXPECT_EQ(gif.at(static_cast<std::size_t>(frame), column * 4 + 2, row * 4 + 2) ==
                              0xFF9900u,
                          on)
                    << "frame " << frame << " dot " << column << "," << row;
                if (on) {
                    EXPECT_LT(row, 16) << "the upper band";
                }
            }
        EXPECT_GT(lit, 0) << "frame " << frame;
    }
}

struct AnimateRefusal {
    const char* name;
    QStringList args;
    int exitCode;
    const char* message;
};

const AnimateRefusal animateRefusals[] = {
    {"NoInput", {"animate", "-o", "a.gif"}, 2, "give the pictures to play, or --scroll TEXT"},
    {"MissingGlyph",
     {"animate", "--scroll", "A\u0007", "-o", "a.gif"},
     1,
     "the fonts have no glyph for U+0007 (a control character)"},
    {"BadManifest",
     {"animate", "bad.pages", "-o", "a.gif"},
     1,
     "bad.pages:1: expected \"FILE.dat DURATION_MS\""},
    {"SheetWithoutOutput", {"sheet", "x.dat"}, 2, "give the PNG's name with -o OUT.png"},
};

class AnimateRefuses : public RouteCommand, public ::testing::WithParamInterface<AnimateRefusal> {};

TEST_P(AnimateRefuses, AndWritesNothing) {
    const AnimateRefusal& c = GetParam();
    clitest::writeFile(path("bad.pages"), "a.dat soon\n");
    const auto run = dotsign(c.args, {}, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.errText().find(c.message), std::string::npos) << run.errText();
    EXPECT_FALSE(QFile::exists(path("a.gif")));
}

INSTANTIATE_TEST_SUITE_P(RouteCommand, AnimateRefuses, ::testing::ValuesIn(animateRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouteCommand, SheetPutsEveryPictureInTheGrid) {
    for (int i = 0; i < 5; ++i)
        writePicture(QStringLiteral("p%1.dat").arg(i),
                     clitest::singleDot(i, 0, signfile::Dot::Green));
    const auto run = dotsign({"sheet", "p0.dat", "p1.dat", "p2.dat", "p3.dat", "p4.dat",
                              "--columns", "2", "--scale", "2", "-o", "sheet.png"},
                             {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    QImage sheet;
    ASSERT_TRUE(sheet.loadFromData(clitest::readFile(path("sheet.png"))));
    // Three rows of two; the label line of the 12-dot font is 12 + 4 pixels.
    const int cellWidth = 256 + 8;
    const int cellHeight = 64 + 16 + 8;
    EXPECT_EQ(sheet.width(), 8 + 2 * cellWidth);
    EXPECT_EQ(sheet.height(), 8 + 3 * cellHeight);
    for (int i = 0; i < 5; ++i) {
        const int left = 8 + (i % 2) * cellWidth;
        const int top = 8 + (i / 2) * cellHeight;
        EXPECT_EQ(sheet.pixel(left + 2 * i, top) & 0xFFFFFFu, 0x00EE00u) << "picture " << i;
    }
}

struct SheetRefusal {
    const char* name;
    int pictures;
    QStringList options;
    const char* message;
};

// Four columns at scale 16 are 8232 pixels wide and 536 high a row: 908
// pictures make 227 rows, 121,680 pixels high. 64 columns are 131,592
// pixels wide, which one row of 536 and its margins (544) makes 72 million.
const SheetRefusal sheetRefusals[] = {
    {"TooManyPixels",
     908,
     {"--scale", "16"},
     "the sheet would be 8232 x 121680 pixels, 1002 million; one sheet has at most 1000 "
     "million: give fewer pictures, a smaller --scale, or make several sheets"},
    {"ARowTooLarge",
     64,
     {"--scale", "16", "--columns", "64"},
     "a row of the sheet would be 131592 x 544 pixels, 72 million; a row has at most 64 "
     "million: give fewer --columns or a smaller --scale"},
};

class SheetRefuses : public RouteCommand, public ::testing::WithParamInterface<SheetRefusal> {};

// Refused from the count of pictures before any is read: these do not exist.
TEST_P(SheetRefuses, WithItsSizeAndWhatToDo) {
    const SheetRefusal& c = GetParam();
    QStringList args = QStringList{"sheet", "-o", "sheet.png"} + c.options;
    for (int i = 0; i < c.pictures; ++i)
        args << QStringLiteral("p%1.dat").arg(i);
    const auto run = dotsign(args, {}, dir.path());
    EXPECT_EQ(run.exitCode, 2) << run.errText();
    EXPECT_NE(run.errText().find(c.message), std::string::npos) << run.errText();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(RouteCommand, SheetRefuses, ::testing::ValuesIn(sheetRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouteCommand, ComposePlacesPngPicturesDotPerPixelOrAsARendering) {
    // A small image is one dot a pixel, nearest colours; a sign-sized
    // rendering is read at each dot's centre.
    QImage logo(3, 2, QImage::Format_RGB32);
    logo.fill(qRgb(0, 0, 0));
    logo.setPixel(0, 0, qRgb(10, 230, 5));   // green
    logo.setPixel(2, 1, qRgb(250, 150, 10)); // orange
    ASSERT_TRUE(logo.save(path("logo.png")));
    QImage rendering(256, 64, QImage::Format_RGB32);
    rendering.fill(qRgb(0, 0, 0));
    rendering.setPixel(2 * 100 + 1, 2 * 30 + 1, qRgb(255, 0, 0)); // dot (100, 30) red
    ASSERT_TRUE(rendering.save(path("sign.png")));
    clitest::writeFile(path("p.toml"), "[[element]]\ntype = \"picture\"\nfile = \"sign.png\"\n"
                                       "[[element]]\ntype = \"picture\"\nfile = \"logo.png\"\n"
                                       "at = [10, 5]\ntransparent = true\n");
    const auto run = dotsign({"compose", "p.toml", "-o", "p.dat"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    signfile::Picture want;
    want.set(100, 30, signfile::Dot::Red);
    want.set(10, 5, signfile::Dot::Green);
    want.set(12, 6, signfile::Dot::Orange);
    EXPECT_EQ(clitest::differences(want, clitest::pictureOf(clitest::readFile(path("p.dat")))), "");
}

// ---- Damaged pictures in a layout ------------------------------------------

// Rows of a 4 x 2 RGB image, each behind its filter byte.
QByteArray redRows() {
    QByteArray rows;
    for (int y = 0; y < 2; ++y)
        rows += QByteArray(1, '\0') + QByteArray("\xff\0\0", 3).repeated(4);
    return rows;
}

// Whole chunks with good checksums around image data that libpng refuses
// while decoding, where it prints to the stderr file itself.
QByteArray pngWithData(const QByteArray& stream) {
    using namespace pngtest;
    return PngSignature + rgbHeaderChunk(4, 2) + pngChunk("IDAT", stream) + pngChunk("IEND", {});
}

struct DamagedPicture {
    const char* name;
    QByteArray png;
    QStringList args;
    std::string error; // all of standard error
};

const std::string ComposeFault =
    "dotsign compose: p.toml: nothing written:\n  page 1, element 1 (line 1, column 1): ";
const std::string BatchFault = "dotsign batch: nothing written; 1 of 1 rows failed:\n  row 1 "
                               "(line 2, a): page 1, element 1 (line 1, column 1): ";

const DamagedPicture damagedPictures[] = {
    {"ComposeDataEndingEarly",
     pngWithData(qCompress(redRows().left(5)).mid(4)),
     {"compose", "p.toml", "-o", "p.dat"},
     ComposeFault + "cannot read bad.png as an image: Unable to read image data (libpng error: "
                    "Not enough image data)\n"},
    {"BatchDataEndingEarly",
     pngWithData(qCompress(redRows().left(5)).mid(4)),
     {"batch", "b.toml", "list.csv", "-d", "out"},
     BatchFault + "cannot read bad.png as an image: Unable to read image data (libpng error: "
                  "Not enough image data)\n"},
    {"ComposeStreamDamaged",
     [] {
         QByteArray stream = qCompress(redRows()).mid(4);
         stream[2] = static_cast<char>(stream[2] ^ 0xFF);
         return pngWithData(stream);
     }(),
     {"compose", "p.toml", "-o", "p.dat"},
     ComposeFault + "cannot read bad.png as an image: Unable to read image data (libpng error: "
                    "IDAT: invalid code lengths set)\n"},
    {"ComposeChecksumWrong",
     [] {
         QByteArray png = pngWithData(qCompress(redRows()).mid(4));
         png[8 + 8 + 2] = static_cast<char>(png[8 + 8 + 2] ^ 1);
         return png;
     }(),
     {"compose", "p.toml", "-o", "p.dat"},
     ComposeFault + "cannot read bad.png as an image: it is damaged: the checksum of its IHDR "
                    "chunk at byte 8 does not match\n"},
};

class DamagedPictures : public RouteCommand,
                        public ::testing::WithParamInterface<DamagedPicture> {};

// libpng printed its own line before ours; now ours is all there is.
TEST_P(DamagedPictures, LeaveOnlyOurMessageOnStderr) {
    const DamagedPicture& c = GetParam();
    clitest::writeFile(path("bad.png"), c.png);
    clitest::writeFile(path("p.toml"), "[[element]]\ntype = \"picture\"\nfile = \"bad.png\"\n");
    clitest::writeFile(path("b.toml"), "[[element]]\ntype = \"picture\"\nfile = \"{pic}.png\"\n");
    clitest::writeFile(path("list.csv"), "name,pic\na,bad\n");
    const auto run = dotsign(c.args, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), c.error);
    EXPECT_FALSE(QFile::exists(path("p.dat")));
    EXPECT_FALSE(QFile::exists(path("out")));
}

INSTANTIATE_TEST_SUITE_P(RouteCommand, DamagedPictures, ::testing::ValuesIn(damagedPictures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouteCommand, WarningsAboutAGoodPictureStayQuiet) {
    // A text chunk with a wrong checksum: the decoder skips it and warns.
    using namespace pngtest;
    QByteArray text = pngChunk("tEXt", QByteArray("Comment\0a sign", 14));
    text[text.size() - 1] = static_cast<char>(text[text.size() - 1] ^ 1);
    clitest::writeFile(path("warned.png"), PngSignature + rgbHeaderChunk(4, 2) + text +
                                               pngChunk("IDAT", qCompress(redRows()).mid(4)) +
                                               pngChunk("IEND", {}));
    clitest::writeFile(path("p.toml"), "[[element]]\ntype = \"picture\"\nfile = \"warned.png\"\n");
    const auto run = dotsign({"compose", "p.toml", "-o", "p.dat"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.errText(), "");
    signfile::Picture want;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            want.set(x, y, signfile::Dot::Red);
    EXPECT_EQ(clitest::differences(want, clitest::pictureOf(clitest::readFile(path("p.dat")))), "");
}

TEST_F(Batch, ShowsProgressOnATerminalOnly) {
    clitest::writeFile(path("row.toml"),
                       "[[element]]\ntype = \"picture\"\nfile = \"{mark}.dat\"\n");
    clitest::writeFile(path("list.csv"), "name,mark\na,green\nb,red\n");
    const auto quiet = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(quiet.exitCode, 0) << quiet.errText();
    EXPECT_TRUE(quiet.err.isEmpty()) << "no progress into a pipe: " << quiet.errText();

    // script(1) gives the command a terminal.
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        GTEST_SKIP() << "script(1) is not installed";
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(
        script,
        {"-qec",
         QStringLiteral("%1 batch row.toml list.csv -d out2").arg(QStringLiteral(DOTSIGN_CLI_PATH)),
         "/dev/null"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray shown = process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(shown.contains("\rdotsign batch: checked 2 of 2 rows")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\rdotsign batch: wrote 2 of 2 rows")) << shown.toStdString();
    EXPECT_TRUE(QFile::exists(path("out2/b.dat")));
}

} // namespace
