#include "CliSupport.h"
#include "TestPictures.h"

#include "signfile/HexTable.h"
#include "signfile/HexTablePlace.h"
#include "signlayout/DotImage.h"
#include "signlayout/Patterns.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using clitest::dotsign;
using clitest::Outcome;
using clitest::readFile;
using signfile::Dot;
using signfile::Picture;

class Command : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    QString writePicture(const QString& name, const Picture& picture) {
        const QString file = path(name);
        clitest::writeFile(file, clitest::dotFileBytes(picture));
        return file;
    }

    // Runs dotsign and expects it to succeed quietly.
    Outcome succeed(const QStringList& args, const QByteArray& input = {}) {
        Outcome run = dotsign(args, input, dir.path());
        EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString() << ": " << run.errText();
        EXPECT_EQ(run.errText(), "");
        return run;
    }

    // The names in the folder, to see that nothing but the outputs is left.
    QStringList files() const {
        return QDir(dir.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
};

// ---- Usage errors and failures: message and exit status --------------------

struct ErrorCase {
    const char* name;
    QStringList args;
    int exitCode;
    const char* message; // a part of what stderr must say
};

const ErrorCase errorCases[] = {
    {"NoCommand", {}, 2, "Usage: dotsign COMMAND"},
    {"UnknownCommand", {"paint"}, 2, "there is no command 'paint'"},
    {"HelpForAnUnknownCommand", {"help", "paint"}, 2, "there is no command 'paint'"},
    // An unknown option is named as it was typed, dashes and all.
    {"UnknownOption", {"txt", "--frob", "a.dat"}, 2, "dotsign txt: unknown option '--frob'\n"},
    {"UnknownOptionWithValue", {"txt", "--frob=1", "a.dat"}, 2, "unknown option '--frob'\n"},
    {"UnknownShortOption", {"txt", "-x", "a.dat"}, 2, "dotsign txt: unknown option '-x'\n"},
    {"UnknownLettersTogether", {"txt", "-qz", "a.dat"}, 2, "unknown option '-qz'\n"},
    // "-frob" holds -o, whose value "b" is: only its first letter is unknown.
    {"UnknownLetterBeforeAValue", {"txt", "-frob", "a.dat"}, 2, "unknown option '-f'\n"},
    {"UnknownLetterAmongKnownOnes", {"txt", "-hx", "a.dat"}, 2, "unknown option '-x'\n"},
    // What follows a short option that takes a value is that value.
    {"UnknownAfterAValue", {"render", "a.dat", "-o-x", "--frob"}, 2, "unknown option '--frob'\n"},
    {"UnknownAfterANumber", {"where", "-1", "-q", "0"}, 2, "unknown option '-q'\n"},
    {"OptionWithoutValue", {"txt", "a.dat", "-o"}, 2, "Missing value after '-o'"},
    {"TxtWithoutInput", {"txt"}, 2, "dotsign txt: missing IN.dat"},
    {"TxtWithTwoInputs", {"txt", "a.dat", "b.dat"}, 2, "too many arguments: txt takes IN.dat"},
    {"ImportWithoutInput", {"import"}, 2, "dotsign import: missing IN.txt"},
    {"RenderWithoutOutput", {"render", "a.dat"}, 2, "give the PNG's name with -o OUT.png"},
    {"ScaleZero",
     {"render", "a.dat", "-o", "a.png", "--scale", "0"},
     2,
     "--scale must be a whole number from 1 to 64, not '0'"},
    {"ScaleTooLarge",
     {"render", "a.dat", "-o", "a.png", "--scale", "65"},
     2,
     "--scale must be a whole number from 1 to 64, not '65'"},
    {"ScaleNotANumber",
     {"render", "a.dat", "-o", "a.png", "--scale", "big"},
     2,
     "--scale must be a whole number from 1 to 64, not 'big'"},
    {"UnknownShape",
     {"render", "a.dat", "-o", "a.png", "--shape", "hexagon"},
     2,
     "--shape takes square, circle, not 'hexagon'"},
    {"UnknownOffColour",
     {"render", "a.dat", "-o", "a.png", "--off-colour", "grey"},
     2,
     "--off-colour takes dim, black, not 'grey'"},
    {"PngWithTwoInputs", {"png", "a.png", "b.png"}, 2, "too many arguments"},
    {"TextWithoutOutput", {"text", "東京"}, 2, "give the dot data file's name with -o OUT.dat"},
    {"TextWithoutText", {"text", "-o", "a.dat"}, 2, "missing TEXT [TEXT2]"},
    {"ThreeLines", {"text", "-o", "a.dat", "a", "b", "c"}, 2, "too many arguments"},
    {"TwoLinesInOneBand",
     {"text", "--band", "upper", "-o", "a.dat", "a", "b"},
     2,
     "two lines take one band each"},
    {"UnknownBand",
     {"text", "--band", "middle", "-o", "a.dat", "a"},
     2,
     "--band takes upper, lower, both, not 'middle'"},
    {"UnknownColour",
     {"text", "--colour", "blue", "-o", "a.dat", "a"},
     2,
     "--colour takes green, red or orange, not 'blue'"},
    {"TwoColoursForOneLine",
     {"text", "--colour", "red", "--colour", "green", "-o", "a.dat", "a"},
     2,
     "2 colours for 1 line(s): give one, or one per line"},
    {"UnknownAlignment",
     {"text", "--align", "middle", "-o", "a.dat", "a"},
     2,
     "--align takes left, centre, center, right, not 'middle'"},
    {"WhereWithoutArguments", {"where"}, 2, "missing COLUMN ROW, or --offset and --bit"},
    {"WhereWithOneArgument", {"where", "3"}, 2, "missing COLUMN ROW, or --offset and --bit"},
    {"ColumnOutside",
     {"where", "128", "0"},
     2,
     "COLUMN must be a whole number from 0 to 127, not '128'"},
    {"RowOutside", {"where", "0", "32"}, 2, "ROW must be a whole number from 0 to 31, not '32'"},
    {"NegativeColumn",
     {"where", "--", "-1", "0"},
     2,
     "COLUMN must be a whole number from 0 to 127, not '-1'"},
    // Negative numbers are arguments, refused for their range.
    {"NegativeColumnWithoutDashes",
     {"where", "-1", "0"},
     2,
     "COLUMN must be a whole number from 0 to 127, not '-1'"},
    {"NegativeRow", {"where", "0", "-32"}, 2, "ROW must be a whole number from 0 to 31, not '-32'"},
    {"NegativeHexadecimalColumn",
     {"where", "-0x1", "0"},
     2,
     "COLUMN must be a whole number from 0 to 127, not '-0x1'"},
    {"OptionsAfterNegativeNumbers",
     {"where", "-1", "-2", "--bit", "3"},
     2,
     "--offset and --bit go together"},
    {"NegativeOffset",
     {"where", "--offset", "-1", "--bit", "0"},
     2,
     "--offset must be a whole number from 0 to 1023, not '-1'"},
    {"NegativeScale",
     {"render", "a.dat", "-o", "a.png", "--scale", "-8"},
     2,
     "--scale must be a whole number from 1 to 64, not '-8'"},
    {"OffsetWithoutBit", {"where", "--offset", "3"}, 2, "--offset and --bit go together"},
    {"OffsetOutside",
     {"where", "--offset", "1024", "--bit", "0"},
     2,
     "--offset must be a whole number from 0 to 1023, not '1024'"},
    {"BitOutside",
     {"where", "--offset", "0x3ff", "--bit", "8"},
     2,
     "--bit must be a whole number from 0 to 7, not '8'"},
    {"DotAndOffsetTogether",
     {"where", "1", "2", "--offset", "3", "--bit", "0"},
     2,
     "give either COLUMN ROW or --offset and --bit"},
    {"StatsWithoutInput", {"stats"}, 2, "dotsign stats: missing IN.dat"},
    {"UnknownPattern",
     {"pattern", "stripes", "-o", "a.dat"},
     2,
     "there is no pattern 'stripes'; choose one of corners, checker, diagonal, planes, all-orange"},
    {"PatternWithoutOutput",
     {"pattern", "corners"},
     2,
     "give the dot data file's name with -o OUT.dat"},
    // The option a command cannot do without, each refused with what to
    // give; the arguments are counted first.
    {"ComposeWithoutOutput",
     {"compose", "a.toml"},
     2,
     "give the dot data file's name with -o OUT.dat"},
    {"SheetWithoutOutput", {"sheet", "a.dat"}, 2, "give the PNG's name with -o OUT.png"},
    {"AnimateWithoutOutput", {"animate", "a.dat"}, 2, "give the GIF's name with -o OUT.gif"},
    {"BatchWithoutFolder",
     {"batch", "a.toml", "b.csv"},
     2,
     "give the folder to write into with -d OUTDIR"},
    {"FeedWithoutFolder", {"feed", "feed.zip"}, 2, "give the folder to write into with -d OUTDIR"},
    {"RenderWithNeitherInputNorOutput", {"render"}, 2, "dotsign render: missing IN.dat"},
    // A shared option belongs to the commands that need it only.
    {"ForceOfACommandThatWritesNothing",
     {"stats", "a.dat", "--force"},
     2,
     "unknown option '--force'"},
    {"FontCacheOfACommandThatDrawsNoText",
     {"render", "a.dat", "-o", "a.png", "--no-font-cache"},
     2,
     "unknown option '--no-font-cache'"},
    {"ScrollFramesOfACommandThatWritesNoPages",
     {"text", "-o", "a.dat", "a", "--scroll-frames"},
     2,
     "unknown option '--scroll-frames'"},
    {"LedColourOfACommandThatLightsNoPanel",
     {"render", "a.dat", "-o", "a.png", "--green-rgb", "00FF00"},
     2,
     "unknown option '--green-rgb'"},
    {"ComposeOutputWithALineBreak",
     {"compose", "a.toml", "-o", "a\nb.dat"},
     2,
     "the output name 'a\\nb.dat' cannot stand in a pages manifest: it holds a control "
     "character; give another -o"},
    // Failures of the work itself.
    {"MissingInput",
     {"txt", "nothing.dat"},
     1,
     "dotsign txt: cannot read nothing.dat: there is no such file or folder"},
    {"FolderAsInput", {"stats", "."}, 1, "dotsign stats: cannot read .: it is a folder"},
    {"MissingTable", {"import", "nothing.txt"}, 1, "cannot read nothing.txt"},
    {"MissingImage", {"png", "nothing.png"}, 1, "cannot read nothing.png"},
    {"MissingGlyphs",
     {"text", "-o", "a.dat", "東\t京😀"},
     1,
     "dotsign text: line 1: the font has no glyph for U+0009 (a control character), U+1F600 "
     "'😀'"},
    {"SecondLineTooWide",
     {"text", "-o", "a.dat", "東", "Tokyo Shinjuku Ikebukuro"},
     1,
     "dotsign text: line 2 does not fit: its first 17 of 24 characters are already 136 dots "
     "wide; the sign is 128 dots wide"},
    {"DoubledLineTooWide",
     {"text", "--band", "both", "-o", "a.dat", "Shinjuku!"},
     1,
     "dotsign text: line 1 is 144 dots wide at double size; the sign is 128 dots wide"},
    {"FontThatIsNoFile",
     {"text", "--font", "nothing.pcf", "-o", "a.dat", "a"},
     1,
     "cannot use the font nothing.pcf: no such file"},
    {"WriteIntoAMissingFolder",
     {"pattern", "checker", "-o", "no/such/folder/a.dat"},
     1,
     "dotsign pattern: cannot write no/such/folder/a.dat"},
};

class Errors : public Command, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(Errors, SayWhatIsWrongWithTheirExitStatus) {
    const ErrorCase& c = GetParam();
    const Outcome run = dotsign(c.args, {}, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errText();
    EXPECT_NE(run.errText().find(c.message), std::string::npos) << run.errText();
    EXPECT_EQ(run.outText(), "") << "errors go to stderr only";
    if (c.exitCode == 2) {
        EXPECT_NE(run.errText().find("--help"), std::string::npos)
            << "a usage error points to help";
    }
    EXPECT_EQ(files(), QStringList{}) << "a failed command leaves no file behind";
}

INSTANTIATE_TEST_SUITE_P(Cli, Errors, ::testing::ValuesIn(errorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Help --------------------------------------------------------------------

class Help : public Command, public ::testing::WithParamInterface<const char*> {};

TEST_P(Help, GoesToStandardOutputWithStatus0) {
    for (const QStringList& args :
         {QStringList{GetParam(), "--help"}, QStringList{GetParam(), "-h"},
          QStringList{"help", GetParam()}}) {
        const Outcome run = succeed(args);
        const std::string usage = std::string("Usage: dotsign ") + GetParam() + " [options]";
        EXPECT_TRUE(run.outText().starts_with(usage)) << run.outText();
        EXPECT_NE(run.outText().find("--help"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, Help,
                         ::testing::Values("txt", "import", "render", "png", "text", "where",
                                           "stats", "pattern"));

// The options of what several commands share stand after each command's
// own, in one order, and only in the help of the commands that take them.
struct SharedOptionsCase {
    const char* command;
    std::vector<std::string> shared;
};

const SharedOptionsCase sharedOptionsCases[] = {
    {"txt", {"--force"}},
    {"png", {"--force"}},
    {"stats", {}},
    {"fonts", {"--no-font-cache"}},
    {"sheet", {"--force", "--no-font-cache"}},
    {"compose", {"--force", "--no-font-cache", "--scroll-frames"}},
    {"play", {"--green-rgb", "--red-rgb", "--orange-rgb"}},
    {"export", {"--green-rgb", "--red-rgb", "--orange-rgb", "--force"}},
};

class SharedOptions : public Command, public ::testing::WithParamInterface<SharedOptionsCase> {};

TEST_P(SharedOptions, FollowTheCommandsOwnInTheHelp) {
    const Outcome run = succeed({GetParam().command, "--help"});
    // Each option's line starts with its names: "  -o, --output <OUT>".
    static const QRegularExpression optionLine(QStringLiteral("^  (?:-\\w, )?(--[a-z-]+)"),
                                               QRegularExpression::MultilineOption);
    std::vector<std::string> options;
    for (const auto& match : optionLine.globalMatch(QString::fromUtf8(run.out)))
        options.push_back(match.captured(1).toStdString());
    const std::vector<std::string>& shared = GetParam().shared;
    ASSERT_GE(options.size(), shared.size() + 1) << run.outText();
    EXPECT_EQ(options.front(), "--help");
    EXPECT_EQ(std::vector<std::string>(options.end() - static_cast<std::ptrdiff_t>(shared.size()),
                                       options.end()),
              shared)
        << run.outText();
    for (const char* option : {"--force", "--no-font-cache", "--scroll-frames", "--green-rgb"})
        EXPECT_EQ(std::count(options.begin(), options.end(), option),
                  std::count(shared.begin(), shared.end(), option))
            << option;
}

INSTANTIATE_TEST_SUITE_P(Cli, SharedOptions, ::testing::ValuesIn(sharedOptionsCases),
                         [](const auto& info) { return std::string(info.param.command); });

TEST_F(Command, OverviewListsEveryCommand) {
    const Outcome run = succeed({"--help"});
    for (const char* name : {"txt", "import", "render", "png", "text", "where", "stats", "pattern"})
        EXPECT_NE(run.outText().find(std::string("\n  ") + name + " "), std::string::npos) << name;
}

// ---- txt and import ----------------------------------------------------------

TEST_F(Command, TxtWritesTheHexTableOfTheFile) {
    const Picture picture = clitest::randomPicture(11);
    const QString in = writePicture("route.dat", picture);
    const Outcome run = succeed({"txt", in});
    EXPECT_EQ(run.out.toStdString(), signfile::hexTable(picture));
}

TEST_F(Command, TxtWritesLetterDigitsInLowerCase) {
    // The text is built by hand in the test, not by the program's writer.
    writePicture("lettered.dat", signfile::test::letteredPicture());
    const Outcome run = succeed({"txt", "lettered.dat"});
    EXPECT_EQ(run.out, QByteArray::fromStdString(signfile::test::letteredTableText()));
}

TEST_F(Command, TxtReadsOnlyTheFirst1024Bytes) {
    const Picture picture = clitest::randomPicture(12);
    clitest::writeFile(path("long.dat"), clitest::dotFileBytes(picture) + QByteArray(500, '\xAA'));
    const Outcome run = succeed({"txt", "long.dat", "-o", "long.txt"});
    EXPECT_EQ(readFile(path("long.txt")).toStdString(), signfile::hexTable(picture));
}

TEST_F(Command, DotDataOneByteShortIsRefused) {
    // The editor refuses it too, rather than making up the missing byte.
    clitest::writeFile(path("short.dat"), QByteArray(1023, '\0'));
    for (const QStringList& args :
         {QStringList{"txt", "short.dat"}, QStringList{"render", "short.dat", "-o", "x.png"},
          QStringList{"stats", "short.dat"}}) {
        const Outcome run = dotsign(args, {}, dir.path());
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_NE(run.errText().find("short.dat is not a dot data file: it holds 1023 bytes, and "
                                     "a dot data file holds 1024"),
                  std::string::npos)
            << run.errText();
    }
    EXPECT_EQ(files(), QStringList{"short.dat"});
}

TEST_F(Command, StandardInputAndOutput) {
    const Picture picture = clitest::randomPicture(13);
    const QByteArray dat = clitest::dotFileBytes(picture);
    const Outcome table = succeed({"txt", "-", "-o", "-"}, dat);
    EXPECT_EQ(table.out.toStdString(), signfile::hexTable(picture));
    const Outcome back = succeed({"import", "-", "-o", "-"}, table.out);
    EXPECT_EQ(back.out, dat);
    const Outcome empty = dotsign({"stats", "-"}, {}, dir.path());
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.errText().find("standard input is not a dot data file: it holds 0 bytes"),
              std::string::npos)
        << empty.errText();
}

TEST_F(Command, ImportIsTheInverseOfTxt) {
    for (std::uint32_t seed : {21u, 22u, 23u}) {
        const QByteArray dat = clitest::dotFileBytes(clitest::randomPicture(seed));
        clitest::writeFile(path("in.dat"), dat);
        succeed({"txt", "in.dat", "-o", "in.txt"});
        succeed({"import", "in.txt", "-o", "out.dat"});
        EXPECT_EQ(readFile(path("out.dat")), dat) << "seed " << seed;
    }
}

TEST_F(Command, ImportWritesBesideItsInputByDefault) {
    const std::string table = signfile::hexTable(clitest::singleDot(0, 0, Dot::Green));
    clitest::writeFile(path("route.txt"), QByteArray::fromStdString(table));
    succeed({"import", "route.txt"});
    const QByteArray dat = readFile(path("route.dat"));
    ASSERT_EQ(dat.size(), 1024);
    EXPECT_EQ(static_cast<unsigned char>(dat[0]), 0x80);
    EXPECT_EQ(files(), (QStringList{"route.dat", "route.txt"}));
}

TEST_F(Command, ImportRefusalNamesFileLineAndColumn) {
    std::string table = signfile::hexTable(Picture{});
    table.replace(table.find("0x0"), 3, "0x100");
    clitest::writeFile(path("bad.txt"), QByteArray::fromStdString(table));
    clitest::writeFile(path("bad.dat"), "earlier");
    const Outcome run = dotsign({"import", "bad.txt", "--force"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), "dotsign import: bad.txt:1:3: 0x100 in the entry of column 0 of the "
                             "upper band does not fit in a byte (0x0 to 0xff)\n");
    EXPECT_EQ(readFile(path("bad.dat")), "earlier") << "a refused table replaced the output";
}

// png and import name their output after their input when -o does not:
// such a name replaces an existing file only when the user says so, by -o
// naming it or by --force.
struct BesideCase {
    const char* name;
    const char* command;
    const char* input;
    const char* output;
    QStringList options;
    bool replaces;
};

const BesideCase besideCases[] = {
    {"ImportWithoutOutput", "import", "route.txt", "route.dat", {}, false},
    {"ImportNamingIt", "import", "route.txt", "route.dat", {"-o", "route.dat"}, true},
    {"ImportForced", "import", "route.txt", "route.dat", {"--force"}, true},
    {"ImportOfAnUpperCaseTable", "import", "ROUTE.TXT", "ROUTE.DAT", {}, false},
    {"PngWithoutOutput", "png", "route.png", "route.dat", {}, false},
    {"PngNamingIt", "png", "route.png", "route.dat", {"-o", "./route.dat"}, true},
    {"PngForced", "png", "route.png", "route.dat", {"--force"}, true},
};

class BesideInput : public Command, public ::testing::WithParamInterface<BesideCase> {};

TEST_P(BesideInput, ReplacesAnExistingOutputOnlyWhenTold) {
    const BesideCase& c = GetParam();
    const Picture picture = clitest::singleDot(5, 6, Dot::Red);
    writePicture("picture.dat", picture);
    if (QByteArray(c.command) == "import")
        succeed({"txt", "picture.dat", "-o", c.input});
    else
        succeed({"render", "picture.dat", "-o", c.input});
    // An earlier picture where the output goes.
    const QByteArray earlier = clitest::dotFileBytes(clitest::singleDot(0, 0, Dot::Green));
    writePicture(c.output, clitest::singleDot(0, 0, Dot::Green));

    const Outcome run = dotsign(QStringList{c.command, c.input} + c.options, {}, dir.path());
    if (c.replaces) {
        EXPECT_EQ(run.exitCode, 0) << run.errText();
        EXPECT_EQ(run.errText(), "");
        EXPECT_EQ(clitest::pictureOf(readFile(path(c.output))), picture);
    } else {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errText(), std::string("dotsign ") + c.command + ": " + c.output +
                                     " exists; use -o " + c.output + " or --force\n");
        EXPECT_EQ(readFile(path(c.output)), earlier);
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, BesideInput, ::testing::ValuesIn(besideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- render and png ---------------------------------------------------------

QImage imageOf(const QByteArray& png) {
    QImage image;
    EXPECT_TRUE(image.loadFromData(png, "PNG"));
    return image;
}

struct RenderCase {
    const char* name;
    QStringList options;
    int scale;
};

const RenderCase renderCases[] = {
    {"Defaults", {}, 8},
    {"OnePixelPerDot", {"--scale", "1"}, 1},
    {"SquaresAtScale3", {"--scale", "3", "--shape", "square"}, 3},
    {"CirclesOnBlack", {"--scale", "5", "--shape", "circle", "--off-colour", "black"}, 5},
    {"LargeSquares", {"--scale", "20", "--shape", "square", "--off-color", "dim"}, 20},
    // 8192 x 2048, the largest image png reads.
    {"LargestScale", {"--scale", "64", "--shape", "circle"}, 64},
};

class RenderThenPng : public Command, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderThenPng, GivesBackTheSameDotData) {
    const RenderCase& c = GetParam();
    const QByteArray dat = clitest::dotFileBytes(clitest::randomPicture(31));
    clitest::writeFile(path("in.dat"), dat);
    succeed(QStringList{"render", "in.dat", "-o", "in.png"} + c.options);
    const QImage image = imageOf(readFile(path("in.png")));
    EXPECT_EQ(image.width(), 128 * c.scale);
    EXPECT_EQ(image.height(), 32 * c.scale);
    succeed({"png", "in.png", "-o", "out.dat"});
    EXPECT_EQ(readFile(path("out.dat")), dat);
    EXPECT_EQ(files(), (QStringList{"in.dat", "in.png", "out.dat"}));
}

INSTANTIATE_TEST_SUITE_P(Cli, RenderThenPng, ::testing::ValuesIn(renderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Command, PngThenRenderGivesBackTheNearestColours) {
    // A hand-drawn image in colours near the dots' own: each pixel becomes
    // its nearest dot, and the rendering at one pixel per dot shows exactly
    // the dot colours.
    const QRgb near[4] = {qRgb(20, 20, 30), qRgb(40, 220, 10), qRgb(230, 10, 0),
                          qRgb(250, 160, 20)};
    const Dot dots[4] = {Dot::Off, Dot::Green, Dot::Red, Dot::Orange};
    QImage image(128, 32, QImage::Format_RGB32);
    Picture want;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            const int i = (x / 3 + y) % 4;
            image.setPixel(x, y, near[i]);
            want.set(x, y, dots[i]);
        }
    ASSERT_TRUE(image.save(path("drawn.png"), "PNG"));
    succeed({"png", "drawn.png"});
    EXPECT_EQ(clitest::differences(want, clitest::pictureOf(readFile(path("drawn.dat")))), "");

    const Outcome render =
        succeed({"render", "drawn.dat", "-o", "-", "--scale", "1", "--off-colour", "black"});
    const QImage back = imageOf(render.out).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), QSize(128, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(back.pixel(x, y) & 0xFFFFFFu, signlayout::dotRgb(want.at(x, y)))
                << "(" << x << ", " << y << ")";
}

TEST_F(Command, PngReadsEachDotAtItsCellCentre) {
    // At 3 pixels per dot only the middle pixel of each cell counts.
    QImage image(384, 96, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    image.setPixel(3 * 5 + 1, 3 * 7 + 1, qRgb(0, 238, 0));
    ASSERT_TRUE(image.save(path("big.png"), "PNG"));
    succeed({"png", "big.png", "-o", "big.dat"});
    Picture want;
    want.dots.fill(Dot::Red);
    want.set(5, 7, Dot::Green);
    EXPECT_EQ(clitest::differences(want, clitest::pictureOf(readFile(path("big.dat")))), "");
}

TEST_F(Command, PngWithTransparencyCountsItAsBlack) {
    QImage image(128, 32, QImage::Format_ARGB32);
    image.fill(qRgba(255, 153, 0, 0));
    image.setPixel(0, 0, qRgba(255, 153, 0, 255));
    ASSERT_TRUE(image.save(path("clear.png"), "PNG"));
    succeed({"png", "clear.png"});
    EXPECT_EQ(clitest::differences(clitest::singleDot(0, 0, Dot::Orange),
                                   clitest::pictureOf(readFile(path("clear.dat")))),
              "");
}

struct BadImageCase {
    const char* name;
    int width, height; // 0 for a file that is no image
    const char* message;
};

const BadImageCase badImageCases[] = {
    {"NotAnImage", 0, 0, "cannot read bad.png as an image"},
    {"WrongSize", 100, 40,
     "bad.png is 100 x 40 pixels; a picture of the sign is 128 x 32 pixels or an exact multiple"},
    {"OneColumnTooMany", 129, 32, "bad.png is 129 x 32 pixels"},
    {"NotTheSignsShape", 256, 32, "bad.png is 256 x 32 pixels"},
};

class BadImages : public Command, public ::testing::WithParamInterface<BadImageCase> {};

TEST_P(BadImages, AreRefused) {
    const BadImageCase& c = GetParam();
    if (c.width == 0) {
        clitest::writeFile(path("bad.png"), "this is not a picture");
    } else {
        QImage image(c.width, c.height, QImage::Format_RGB32);
        image.fill(0);
        ASSERT_TRUE(image.save(path("bad.png"), "PNG"));
    }
    const Outcome run = dotsign({"png", "bad.png"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find(c.message), std::string::npos) << run.errText();
    EXPECT_EQ(files(), QStringList{"bad.png"});
}

INSTANTIATE_TEST_SUITE_P(Cli, BadImages, ::testing::ValuesIn(badImageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- where -------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    int column, row;
    int greenOffset, redOffset, fileBit; // fileBit as a value, 0x80 for the top row
    int line, entry, redValue, greenValue, tableBit;
};

// The worked offsets of the file formats.
const PlaceCase placeCases[] = {
    {"TopLeft", 0, 0, 0, 1, 0x80, 1, 1, 1, 3, 0x01},
    {"BottomOfTheFirstRowGroup", 0, 7, 0, 1, 0x01, 1, 1, 1, 3, 0x80},
    {"TopOfTheSecondRowGroup", 1, 8, 6, 7, 0x80, 1, 2, 2, 4, 0x01},
    {"TopOfTheLowerBand", 0, 16, 512, 513, 0x80, 74, 1, 1, 3, 0x01},
    {"BottomRight", 127, 31, 1022, 1023, 0x01, 144, 2, 2, 4, 0x80},
    {"InTheLowerBand", 33, 20, 644, 645, 0x08, 92, 2, 1, 3, 0x10},
};

QString hex(int value) {
    return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0'));
}

class Where : public Command, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(Where, GivesTheDotsPlaceInBothFiles) {
    const PlaceCase& c = GetParam();
    const Outcome run = succeed({"where", QString::number(c.column), QString::number(c.row)});
    const QString out = QString::fromUtf8(run.out);
    EXPECT_TRUE(out.contains(QStringLiteral("dot data file: green byte at offset %1, red byte at "
                                            "offset %2, bit %3")
                                 .arg(c.greenOffset)
                                 .arg(c.redOffset)
                                 .arg(hex(c.fileBit))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("hex table file: line %1, entry %2 of the line, red in "
                                            "value %3, green in value %4, bit %5")
                                 .arg(c.line)
                                 .arg(c.entry)
                                 .arg(c.redValue)
                                 .arg(c.greenValue)
                                 .arg(hex(c.tableBit))))
        << out.toStdString();
}

TEST_P(Where, AgreesWithTheFilesTheEditorWrites) {
    // An orange dot alone: its two bits in the dot data file and its two
    // values in the hex table are where the table of cases says.
    const PlaceCase& c = GetParam();
    const Picture picture = clitest::singleDot(c.column, c.row, Dot::Orange);
    const auto bytes = signfile::encodeDotFile(picture);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool ours =
            static_cast<int>(i) == c.greenOffset || static_cast<int>(i) == c.redOffset;
        EXPECT_EQ(bytes[i], ours ? c.fileBit : 0) << "byte " << i;
    }
    const std::string table = signfile::hexTable(picture);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < table.size();) {
        const std::size_t end = table.find("\r\n", start);
        lines.push_back(table.substr(start, end - start));
        start = end + 2;
    }
    const std::string& line = lines.at(static_cast<std::size_t>(c.line - 1));
    // The entry's four values, in order.
    std::vector<std::string> entries;
    for (std::size_t open = line.find('{'); open != std::string::npos;
         open = line.find('{', open + 1))
        if (line[open + 1] != '{')
            entries.push_back(line.substr(open + 1, line.find('}', open) - open - 1));
    ASSERT_GE(entries.size(), static_cast<std::size_t>(c.entry)) << line;
    std::vector<std::string> values(4, "0x0");
    values[static_cast<std::size_t>(c.redValue - 1)] =
        QStringLiteral("0x%1").arg(c.tableBit, 0, 16).toStdString();
    values[static_cast<std::size_t>(c.greenValue - 1)] =
        values[static_cast<std::size_t>(c.redValue - 1)];
    EXPECT_EQ(entries[static_cast<std::size_t>(c.entry - 1)],
              values[0] + "," + values[1] + "," + values[2] + "," + values[3])
        << line;
}

TEST_P(Where, OffsetAndBitNameTheDot) {
    const PlaceCase& c = GetParam();
    int bit = 0;
    while ((1 << bit) != c.fileBit)
        ++bit;
    for (const auto& [offset, colour] : {std::pair{c.greenOffset, "green"}, {c.redOffset, "red"}}) {
        const Outcome run =
            succeed({"where", "--offset", QString::number(offset), "--bit", QString::number(bit)});
        const std::string first = run.outText().substr(0, run.outText().find('\n'));
        EXPECT_EQ(first, "byte " + std::to_string(offset) + ", bit " + std::to_string(bit) +
                             ": the " + colour + " LED of dot (" + std::to_string(c.column) + ", " +
                             std::to_string(c.row) + ")");
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, Where, ::testing::ValuesIn(placeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first line of where, worked out by hand: the band of 16 rows, the
// block of 16 columns within the band, and the dot's place in both.
struct FirstLineCase {
    int column, row;
    const char* line;
};

const FirstLineCase firstLineCases[] = {
    {0, 0, "dot (0, 0): upper band, block 0, column 0 of the block, row 0 of the band"},
    {15, 15, "dot (15, 15): upper band, block 0, column 15 of the block, row 15 of the band"},
    {16, 15, "dot (16, 15): upper band, block 1, column 0 of the block, row 15 of the band"},
    {17, 16, "dot (17, 16): lower band, block 1, column 1 of the block, row 0 of the band"},
    {33, 20, "dot (33, 20): lower band, block 2, column 1 of the block, row 4 of the band"},
    {100, 9, "dot (100, 9): upper band, block 6, column 4 of the block, row 9 of the band"},
    {112, 30, "dot (112, 30): lower band, block 7, column 0 of the block, row 14 of the band"},
    {127, 31, "dot (127, 31): lower band, block 7, column 15 of the block, row 15 of the band"},
};

TEST_F(Command, WhereFirstLineNamesBandBlockAndPlaces) {
    for (const FirstLineCase& c : firstLineCases) {
        const Outcome run = succeed({"where", QString::number(c.column), QString::number(c.row)});
        EXPECT_EQ(run.outText().substr(0, run.outText().find('\n')), c.line);
    }
}

// "--band both" is what two lines do anyway: it is no contradiction.
TEST_F(Command, TwoLinesWithBandBothTakeOneBandEach) {
    succeed({"text", "-o", "plain.dat", "Tokyo", "Osaka"});
    succeed({"text", "--band", "both", "-o", "both.dat", "Tokyo", "Osaka"});
    const QByteArray plain = readFile(path("plain.dat"));
    EXPECT_EQ(readFile(path("both.dat")), plain);
    EXPECT_NE(plain, QByteArray(plain.size(), '\0')) << "the text lit no dot";
}

// The output beside the input takes the input's name without its
// extension: a name that is all extension, as a hidden file's, is kept
// whole.
TEST_F(Command, ImportAndPngOfAHiddenFileWriteBesideIt) {
    succeed({"txt", "-o", "route.txt", writePicture("route.dat", clitest::randomPicture(5))});
    ASSERT_TRUE(QFile::copy(path("route.txt"), path(".sign")));
    succeed({"import", ".sign"});
    EXPECT_EQ(readFile(path(".sign.dat")), readFile(path("route.dat")));
    succeed({"render", "-o", ".pic", "route.dat"});
    succeed({"png", ".pic"});
    EXPECT_EQ(readFile(path(".pic.dat")), readFile(path("route.dat")));
    EXPECT_FALSE(QFile::exists(path(".dat")));
}

TEST_F(Command, WhereTakesHexadecimalNumbersWithEitherPrefix) {
    for (const char* offset : {"0x284", "0X284"}) {
        const Outcome run = succeed({"where", "--offset", offset, "--bit", "3"});
        EXPECT_TRUE(run.outText().starts_with("byte 644, bit 3: the green LED of dot (33, 20)\n"))
            << offset << ": " << run.outText();
    }
    const std::string decimal = succeed({"where", "33", "20"}).outText();
    EXPECT_EQ(succeed({"where", "0X21", "0x14"}).outText(), decimal);
    EXPECT_EQ(succeed({"where", "0x21", "0X14"}).outText(), decimal);
}

// ---- stats and pattern ------------------------------------------------------

TEST_F(Command, StatsShowsBothCounts) {
    // 128 orange dots (one row) and 41 green: physical green 169 LEDs,
    // red 128, total 297; visual 41 green, 128 orange.
    Picture picture;
    for (int column = 0; column < 128; ++column)
        picture.set(column, 3, Dot::Orange);
    for (int column = 0; column < 41; ++column)
        picture.set(column, 30, Dot::Green);
    writePicture("p.dat", picture);
    const Outcome run = succeed({"stats", "p.dat"});
    EXPECT_EQ(run.outText(), "LEDs lit (physical colour), percent of 4096 dots:\n"
                             "  green   4.13\n"
                             "  red     3.12\n"
                             "  orange  0\n"
                             "  total   7.25\n"
                             "  bar     7\n"
                             "dots (visual colour), percent of 4096 dots:\n"
                             "  green   1\n"
                             "  red     0\n"
                             "  orange  3.12\n");
}

TEST_F(Command, EveryPatternIsWrittenAsDotData) {
    for (const signlayout::TestPattern& pattern : signlayout::testPatterns()) {
        const QString name =
            QString::fromUtf8(pattern.name.data(), static_cast<qsizetype>(pattern.name.size()));
        succeed({"pattern", name, "-o", name + ".dat"});
        EXPECT_EQ(readFile(path(name + ".dat")), clitest::dotFileBytes(pattern.make()))
            << name.toStdString();
    }
}

// ---- Writing the editor's safe way ------------------------------------------

TEST_F(Command, AReplacedFileIsWholeAndNoTemporaryIsLeft) {
    clitest::writeFile(path("out.dat"), "an older file");
    succeed({"pattern", "planes", "-o", "out.dat"});
    EXPECT_EQ(readFile(path("out.dat")).size(), 1024);
    EXPECT_EQ(files(), QStringList{"out.dat"});
}

TEST_F(Command, AFailedCommandLeavesTheEarlierFile) {
    clitest::writeFile(path("out.dat"), "an older file");
    const Outcome run = dotsign({"text", "-o", "out.dat", "\x01"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFile(path("out.dat")), "an older file");
    EXPECT_EQ(files(), QStringList{"out.dat"});
}

TEST_F(Command, AnOutputThatWouldReplaceItsInputIsRefused) {
    QImage image(128, 32, QImage::Format_RGB32);
    image.fill(0);
    ASSERT_TRUE(image.save(path("picture.dat"), "PNG"));
    const Outcome run = dotsign({"png", "picture.dat"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errText().find("the output would replace the input picture.dat"),
              std::string::npos)
        << run.errText();
}

} // namespace
