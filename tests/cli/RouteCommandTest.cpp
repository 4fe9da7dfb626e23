#include "CliSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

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
    EXPECT_TRUE(run.out.simplified().contains(
        "shinonome-16 16 100% 100% 100% 100% xfonts-shinonome"))
        << run.outText();
    EXPECT_TRUE(run.out.simplified().contains("efont-24 24 100% 100% 100% 100% xfonts-efont-unicode"))
        << run.outText();
}

TEST(Fonts, AMissingFontNamesItsPackage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto run = dotsignWithFonts(dir.path(), {"fonts"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_TRUE(run.out.simplified().contains("kappa-20 20 not installed: apt install xfonts-kappa20"))
        << run.outText();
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

TEST_F(RouteCommand, ShowDrawsTwoRowsPerLine) {
    writePicture("a.dat", clitest::singleDot(3, 1, signfile::Dot::Green));
    const auto run = dotsign({"show", path("a.dat")});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.out.count('\n'), 16);
    EXPECT_TRUE(run.out.contains("\x1b[48;2;0;238;0m")) << "the lower dot of line 1 is green";
}

struct DiffRun {
    const char* name;
    QStringList files; // written pictures are a.dat, b.dat, c.dat
    int exitCode;
    const char* output; // in standard output (diff) or standard error (trouble)
};

const DiffRun diffRuns[] = {
    {"EqualFiles", {"a.dat", "a2.dat"}, 0, ""},
    {"DifferentFiles", {"a.dat", "b.dat"}, 1, "green -> off: 1\nred -> orange: 2\n3 dots differ\n"},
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
        EXPECT_EQ(lines[1], "+++ b.dat");
        EXPECT_EQ(lines[2], "XOO" + QByteArray(125, '.'));
    }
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
    EXPECT_EQ(clitest::differences(first, clitest::pictureOf(clitest::readFile(path("out/route-1.dat")))), "");
    EXPECT_EQ(clitest::differences(clitest::singleDot(10, 0, signfile::Dot::Red),
                                   clitest::pictureOf(clitest::readFile(path("out/route-2.dat")))),
              "");
    // Each table is the one txt makes of its dot data file.
    for (const char* page : {"route-1", "route-2"}) {
        const auto table = dotsign({"txt", path(QStringLiteral("out/%1.dat").arg(page)), "-o", "-"});
        EXPECT_EQ(clitest::readFile(path(QStringLiteral("out/%1.txt").arg(page))), table.out);
    }
}

TEST_F(RouteCommand, ComposeOfOnePageWritesTheFileAndItsTable) {
    clitest::writeFile(path("one.toml"), "[[element]]\ntype = \"line\"\nfrom = [3, 4]\nto = [3, 4]\ncolour = \"red\"\n");
    const auto run = dotsign({"compose", "one.toml", "-o", "one.dat"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(clitest::differences(clitest::singleDot(3, 4, signfile::Dot::Red),
                                   clitest::pictureOf(clitest::readFile(path("one.dat")))),
              "");
    EXPECT_TRUE(QFile::exists(path("one.txt")));
    EXPECT_FALSE(QFile::exists(path("one.pages")));
}

struct ComposeRefusal {
    const char* name;
    const char* layout;
    const char* message;
    bool fontsInstalled = true;
};

const ComposeRefusal composeRefusals[] = {
    {"TextTooWide",
     "[[element]]\ntype = \"text\"\nrect = [0, 0, 20, 16]\ntext = \"Tokyo\"\n",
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
    QStringList written() const {
        return QDir(path("out")).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(Batch, EachRowFillsThePlaceholders) {
    clitest::writeFile(path("row.toml"), "[[element]]\ntype = \"picture\"\nfile = \"{mark}.dat\"\n"
                                         "part = [0, 0, 3, 1]\nat = [5, 0]\n");
    clitest::writeFile(path("list.csv"), "name,mark\nfirst,green\nsecond,red\n");
    const auto run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(written(), (QStringList{"first.dat", "first.txt", "second.dat", "second.txt"}));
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
     {"3 of 4 rows do not fit", "row 1 (line 2, w1)", "row 3 (line 4, w2)",
      "row 4 (line 5, none): page 1, element 2 (line 6, column 1): cannot read"}},
    {"NamesThatNameNoFile",
     "name,mark\na/b,green\n,green\nc,green\nc,red\n",
     {"row 1 (line 2, a/b): its name 'a/b' is not a file name",
      "row 2 (line 3, ): its name is empty",
      "row 4 (line 5, c): its name 'c' is the name of an earlier row"}},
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

} // namespace
