#include "CliSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {

using clitest::plainText;

using clitest::dotsign;

class Messages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// A text box too narrow for anything, so every row's text is quoted.
const char* const NarrowText =
    "[[element]]\ntype = \"text\"\nrect = [0, 0, 4, 16]\ntext = \"{t}\"\n";

struct Hostile {
    const char* name;
    QByteArray layout; // layout.toml
    QByteArray list;   // list.csv
    QStringList args;
    int exitCode;
    std::vector<std::string> shown; // each in standard error, as it is shown
};

const Hostile hostiles[] = {
    {"TitleAndClearInAListField",
     NarrowText,
     "name,t\nr1,\"\x1b]0;owned\x07\x1b[2J\"\nr2,WWWW\n",
     {"batch", "layout.toml", "list.csv", "-d", "out"},
     1,
     {"text \"\\x1b]0;owned\\x07\\x1b[2J\"", "row 2 (line 3, r2)"}},
    {"NulInAListFieldCutsNothingOff",
     NarrowText,
     QByteArray("name,t\nr1,\"a\0b\"\nr2,WWWW\n", 24),
     {"batch", "layout.toml", "list.csv", "-d", "out"},
     1,
     {"text \"a\\x00b\"", "row 2 (line 3, r2)", "2 of 2 rows"}},
    {"EscapeInALayoutString",
     "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [1, 1]\ncolour = \"\\u001b[2J\"\n",
     {},
     {"compose", "layout.toml", "-o", "out.dat"},
     1,
     {"not '\\x1b[2J'"}},
    {"C1ControlInALayoutKey",
     "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [1, 1]\n\"\\u009b2J\" = 1\n",
     {},
     {"compose", "layout.toml", "-o", "out.dat"},
     1,
     {"has no key '\\u009b2J'"}},
    {"EscapeInAColumnNamedTwice",
     NarrowText,
     "\x1b[2J,\x1b[2J\nx,y\n",
     {"batch", "layout.toml", "list.csv", "-d", "out"},
     1,
     {"the column '\\x1b[2J' is named twice"}},
    {"EscapeInAFileName",
     {},
     {},
     {"txt", "\x1b]0;x\x07.dat"},
     1,
     {"cannot read \\x1b]0;x\\x07.dat"}},
    {"EscapeInAPatternName",
     {},
     {},
     {"pattern", "\x1b[2J", "-o", "p.dat"},
     2,
     {"no pattern '\\x1b[2J'"}},
    {"EscapeInACommandName", {}, {}, {"\x1b[2J"}, 2, {"no command '\\x1b[2J'"}},
    {"EscapeInAChoice",
     {},
     {},
     {"text", "A", "-o", "a.dat", "--colour", "\x1b[31m"},
     2,
     {"not '\\x1b[31m'"}},
    {"EscapeInANumber", {}, {}, {"where", "\x1b[1", "2"}, 2, {"not '\\x1b[1'"}},
    {"LineBreakInAFontName",
     {},
     {},
     {"text", "A", "-o", "a.dat", "--font", "no\nfont"},
     1,
     {"no\\nfont"}},
};

class ShowsEscaped : public Messages, public ::testing::WithParamInterface<Hostile> {};

TEST_P(ShowsEscaped, EveryControlCharacterOfAValue) {
    const Hostile& c = GetParam();
    if (!c.layout.isEmpty())
        clitest::writeFile(path("layout.toml"), c.layout);
    if (!c.list.isEmpty())
        clitest::writeFile(path("list.csv"), c.list);
    const auto run = dotsign(c.args, {}, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errText();
    EXPECT_TRUE(plainText(run.err));
    for (const std::string& shown : c.shown)
        EXPECT_NE(run.errText().find(shown), std::string::npos) << run.errText();
}

INSTANTIATE_TEST_SUITE_P(Cli, ShowsEscaped, ::testing::ValuesIn(hostiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Messages, ALongValueIsQuotedForItsFirst80CharactersAndItsLength) {
    clitest::writeFile(path("layout.toml"), NarrowText);
    // Long, yet within the 64 KiB a row of a list may have.
    clitest::writeFile(path("list.csv"), "name,t\nr1," + QByteArray(60000, 'W') + "\n");
    const auto run = dotsign({"batch", "layout.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("\"" + std::string(80, 'W') + "\u2026 (60000 characters)\""),
              std::string::npos)
        << run.errText().substr(0, 400);
    EXPECT_EQ(run.errText().find(std::string(81, 'W')), std::string::npos);
    EXPECT_LT(run.err.size(), 1000);
}

TEST_F(Messages, AListWithAHeaderAndNoRowsFails) {
    clitest::writeFile(path("layout.toml"), NarrowText);
    clitest::writeFile(path("list.csv"), "name,t\n\n");
    const auto run = dotsign({"batch", "layout.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("list.csv has no rows"), std::string::npos) << run.errText();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

TEST_F(Messages, AFolderThatCannotBeMadeIsReportedWithTheReason) {
    clitest::writeFile(path("layout.toml"), NarrowText);
    clitest::writeFile(path("list.csv"), "name,t\nr1,\n");
    clitest::writeFile(path("file"), "in the way");
    const auto run =
        dotsign({"batch", "layout.toml", "list.csv", "-d", "file/out"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(
        run.errText().find("cannot make the folder file/out: a part of the path is not a folder"),
        std::string::npos)
        << run.errText();
    const auto frames =
        dotsign({"animate", "--scroll", "A", "-o", "a.gif", "--frames", "file/f"}, {}, dir.path());
    EXPECT_EQ(frames.exitCode, 1);
    EXPECT_NE(
        frames.errText().find("cannot make the folder file/f: a part of the path is not a folder"),
        std::string::npos)
        << frames.errText();
}

TEST_F(Messages, ABatchOverItsOwnListTellsToChangeTheFolderNotTheOutput) {
    clitest::writeFile(path("layout.toml"), NarrowText);
    clitest::writeFile(path("list.txt"), "name,t\nlist,\n");
    const auto run = dotsign({"batch", "layout.toml", "list.txt", "-d", "."}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errText().find("would replace the input list.txt: write into another folder "
                                 "with -d, or rename the row"),
              std::string::npos)
        << run.errText();
    EXPECT_EQ(run.errText().find("-o"), std::string::npos) << run.errText();
}

TEST_F(Messages, AFailedBatchRemovesTheFoldersItMadeAndNoOther) {
    clitest::writeFile(path("layout.toml"), NarrowText);
    clitest::writeFile(path("list.csv"), "name,t\nr1,\nr2,\n");
    QDir(dir.path()).mkdir("kept");
    // A dot data file is 1024 bytes: none can be written.
    const auto run =
        dotsign({"batch", "layout.toml", "list.csv", "-d", "kept/new/deeper"}, {}, dir.path(), [] {
            const rlimit limit{512, 512};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("File too large"), std::string::npos) << run.errText();
    EXPECT_TRUE(QFileInfo(path("kept")).isDir());
    EXPECT_FALSE(QFileInfo::exists(path("kept/new")));
}

struct PicturePath {
    const char* name;
    const char* file;  // the layout's picture file
    const char* value; // the list's value for {p}
    bool allowOutside;
    int exitCode;
};

const PicturePath picturePaths[] = {
    {"ValueInTheFolder", "{p}.dat", "pics/a", false, 0},
    {"ValueClimbsOut", "{p}.dat", "../outside", false, 1},
    {"ValueClimbsOutThroughAFolder", "pics/{p}.dat", "../../outside", false, 1},
    {"ValueIsAbsolute", "{p}", "@ABS@", false, 1},
    {"ValueEmptiesAFolderIntoRoot", "{p}/@ABSNAME@", "", false, 1},
    {"DotValuesMakeAClimb", "{p}{p}/outside.dat", ".", false, 1},
    {"TheLayoutsOwnClimb", "../{p}.dat", "outside", false, 0},
    {"TheLayoutsOwnAbsolutePath", "@ABS@", "unused", false, 0},
    {"AllowedOutside", "{p}.dat", "../outside", true, 0},
    {"AllowedAbsolute", "{p}", "@ABS@", true, 0},
};

class PictureFromAValue : public Messages, public ::testing::WithParamInterface<PicturePath> {};

TEST_P(PictureFromAValue, StaysInTheLayoutsFolderUnlessAllowed) {
    const PicturePath& c = GetParam();
    QDir(dir.path()).mkpath("layouts/pics");
    const QByteArray picture = clitest::dotFileBytes(clitest::randomPicture(2));
    clitest::writeFile(path("outside.dat"), picture);
    clitest::writeFile(path("layouts/pics/a.dat"), picture);
    const QString absolute = path("outside.dat");
    const auto fill = [&](QString text) {
        return text.replace("@ABSNAME@", absolute.mid(1)).replace("@ABS@", absolute);
    };
    clitest::writeFile(
        path("layouts/layout.toml"),
        ("[[element]]\ntype = \"picture\"\nfile = \"" + fill(c.file) + "\"\n").toUtf8());
    clitest::writeFile(path("layouts/list.csv"), ("name,p\nrow," + fill(c.value) + "\n").toUtf8());
    QStringList args{"batch", "layouts/layout.toml", "layouts/list.csv", "-d", "out"};
    if (c.allowOutside)
        args << "--allow-outside";
    const auto run = dotsign(args, {}, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errText();
    if (c.exitCode == 0) {
        EXPECT_EQ(clitest::readFile(path("out/row.dat")), picture);
    } else {
        EXPECT_NE(
            run.errText().find("lies outside the layout's folder (--allow-outside allows it)"),
            std::string::npos)
            << run.errText();
        EXPECT_FALSE(QFileInfo::exists(path("out")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, PictureFromAValue, ::testing::ValuesIn(picturePaths),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
