#include "CliSupport.h"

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

} // namespace
