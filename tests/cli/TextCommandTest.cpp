#include "CliSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using clitest::dotsign;
using signfile::Dot;
using signfile::Picture;

const std::string FontDir = DOTSIGN_FONT_DIR;
const std::string Latin = FontDir + "/shnm8x16a.pcf.gz";    // ISO 8859-1
const std::string Katakana = FontDir + "/shnm8x16r.pcf.gz"; // JIS X 0201
const std::string Kanji = FontDir + "/shnmk16.pcf.gz";      // JIS X 0208
const std::string LatinBold = FontDir + "/shnm8x16ab.pcf.gz";
const std::string KanjiBold = FontDir + "/shnmk16b.pcf.gz";

// A glyph as the font file holds it, read here without the program's code:
// looked up by the font's own code, not through any Unicode mapping.
struct FontGlyph {
    int width = 0, rows = 0, left = 0, top = 0;
    std::vector<bool> ink;
};

class FontFile {
public:
    explicit FontFile(const std::string& path) {
        if (FT_Init_FreeType(&library_) != 0 ||
            FT_New_Face(library_, path.c_str(), 0, &face_) != 0 || FT_Select_Size(face_, 0) != 0 ||
            FT_Set_Charmap(face_, face_->charmaps[0]) != 0)
            ADD_FAILURE() << "cannot open " << path << " (install xfonts-shinonome)";
    }
    ~FontFile() {
        if (face_)
            FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    bool open() const { return face_ != nullptr; }
    int ascent() const { return static_cast<int>(face_->size->metrics.ascender >> 6); }
    int height() const { return ascent() - static_cast<int>(face_->size->metrics.descender >> 6); }

    FontGlyph glyph(unsigned code) const {
        FontGlyph g;
        const FT_UInt index = FT_Get_Char_Index(face_, code);
        EXPECT_NE(index, 0u) << "no glyph at code 0x" << std::hex << code;
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            return g;
        const FT_GlyphSlot slot = face_->glyph;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                g.ink.push_back(
                    ((slot->bitmap.buffer[y * slot->bitmap.pitch + x / 8] >> (7 - x % 8)) & 1) !=
                    0);
        return g;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// One glyph of the font drawn at a place worked out by hand: its pen at
// column `pen` of a line whose top is row `top`, `scale` dots per pixel.
struct Placed {
    const std::string* font;
    unsigned code;
    int pen;
    int top;
    int scale;
    Dot colour;
};

struct TextCase {
    const char* name;
    QStringList args;
    std::vector<Placed> glyphs;
};

const TextCase textCases[] = {
    {"LatinAtTheLeft",
     {"--align", "left", "Ab"},
     {{&Latin, 'A', 0, 0, 1, Dot::Orange}, {&Latin, 'b', 8, 0, 1, Dot::Orange}}},
    {"KanjiAtTheRightOfTheLowerBand",
     {"--band", "lower", "--align", "right", "--colour", "red", "東京"},
     {{&Kanji, 0x456C, 96, 16, 1, Dot::Red}, {&Kanji, 0x357E, 112, 16, 1, Dot::Red}}},
    {"HalfWidthKatakanaCentred",
     {"ｶﾀ"},
     {{&Katakana, 0xB6, 56, 0, 1, Dot::Orange}, {&Katakana, 0xC0, 64, 0, 1, Dot::Orange}}},
    {"DoubledOverBothBands",
     {"--band", "both", "--align", "left", "--colour", "green", "快速"},
     {{&Kanji, 0x3277, 0, 0, 2, Dot::Green}, {&Kanji, 0x422E, 32, 0, 2, Dot::Green}}},
    // "東 A" is 16 + 8 + 8 dots wide, centred at column 48; the blank draws nothing.
    {"TwoLinesInTwoColours",
     {"--colour", "orange", "--colour", "green", "東 A", "ｱ"},
     {{&Kanji, 0x456C, 48, 0, 1, Dot::Orange},
      {&Latin, 'A', 72, 0, 1, Dot::Orange},
      {&Katakana, 0xB1, 60, 16, 1, Dot::Green}}},
    {"FullWidthPunctuation",
     {"--align", "left", "（～）"},
     {{&Kanji, 0x214A, 0, 0, 1, Dot::Orange},
      {&Kanji, 0x2141, 16, 0, 1, Dot::Orange},
      {&Kanji, 0x214B, 32, 0, 1, Dot::Orange}}},
    // Fonts given with --font replace the default ones and are asked in
    // their order: the full-width Ａ comes from the kanji font, the 1 from
    // the Latin one.
    {"FontsGivenAreAskedInTurn",
     {"--font", QString::fromStdString(Kanji), "--font", QString::fromStdString(Latin), "--align",
      "left", "Ａ1"},
     {{&Kanji, 0x2341, 0, 0, 1, Dot::Orange}, {&Latin, '1', 16, 0, 1, Dot::Orange}}},
    // A name from the catalogue, as layouts name fonts, is its faces in turn.
    {"AFontByItsCatalogueName",
     {"--font", "shinonome-16-bold", "--align", "left", "東A"},
     {{&KanjiBold, 0x456C, 0, 0, 1, Dot::Orange}, {&LatinBold, 'A', 16, 0, 1, Dot::Orange}}},
};

class TextCommand : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextCommand, PlacesTheFontsOwnGlyphPixels) {
    const TextCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("text.dat"));
    const clitest::Outcome run = dotsign(QStringList{"text", "-o", out} + c.args);
    ASSERT_EQ(run.exitCode, 0) << run.errText();

    Picture want;
    int inked = 0;
    for (const Placed& p : c.glyphs) {
        const FontFile font(*p.font);
        ASSERT_TRUE(font.open());
        // The Shinonome faces are 16 dots high with the baseline 14 down.
        ASSERT_EQ(font.ascent(), 14);
        ASSERT_EQ(font.height(), 16);
        const FontGlyph g = font.glyph(p.code);
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                if (!g.ink[static_cast<std::size_t>(y * g.width + x)])
                    continue;
                ++inked;
                for (int dy = 0; dy < p.scale; ++dy)
                    for (int dx = 0; dx < p.scale; ++dx)
                        want.set(p.pen + p.scale * (g.left + x) + dx,
                                 p.top + p.scale * (14 - g.top + y) + dy, p.colour);
            }
    }
    ASSERT_GT(inked, 0) << "the case draws nothing";
    EXPECT_EQ(clitest::differences(want, clitest::pictureOf(clitest::readFile(out))), "");
}

INSTANTIATE_TEST_SUITE_P(Cli, TextCommand, ::testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextCommandFonts, TheKanjiFontAloneHasNoAsciiLetters) {
    // A font given with --font replaces the defaults; what it lacks is
    // named, not drawn as a box.
    QTemporaryDir dir;
    const clitest::Outcome run = dotsign({"text", "--font", QString::fromStdString(Kanji), "-o",
                                          dir.filePath(QStringLiteral("a.dat")), "東A"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), "dotsign text: line 1: the font has no glyph for U+0041 'A'\n");
}

TEST(TextCommandFonts, AFileThatIsNoFontIsRefused) {
    QTemporaryDir dir;
    const QString notAFont = dir.filePath(QStringLiteral("font.pcf"));
    clitest::writeFile(notAFont, "not a font at all");
    const clitest::Outcome run =
        dotsign({"text", "--font", notAFont, "-o", dir.filePath(QStringLiteral("a.dat")), "a"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("cannot use the font " + notAFont.toStdString() +
                                 ": FreeType cannot read it as a font"),
              std::string::npos)
        << run.errText();
}

struct FontRefusal {
    const char* name;
    const char* font;
    std::string error; // all of standard error
    bool withoutFonts = false;
};

const FontRefusal fontRefusals[] = {
    {"AMistypedCatalogueName", "shinonome-61",
     "dotsign text: there is no font 'shinonome-61' in the catalogue; 'dotsign fonts' lists "
     "them\n"},
    {"ACatalogueFontNotInstalled", "shinonome-14",
     "dotsign text: the font shinonome-14 is not installed: it comes with the Debian package "
     "xfonts-shinonome\n",
     true},
};

class TextFontRefusals : public ::testing::TestWithParam<FontRefusal> {};

TEST_P(TextFontRefusals, NameTheFontAndWriteNothing) {
    const FontRefusal& c = GetParam();
    QTemporaryDir dir;
    if (c.withoutFonts)
        qputenv("DOTSIGN_FONT_DIR", dir.path().toUtf8());
    const clitest::Outcome run =
        dotsign({"text", "--font", c.font, "-o", dir.filePath(QStringLiteral("a.dat")), "a"});
    qunsetenv("DOTSIGN_FONT_DIR");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), c.error);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.dat"))));
}

INSTANTIATE_TEST_SUITE_P(Cli, TextFontRefusals, ::testing::ValuesIn(fontRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The M+ half-width katakana file says ISO 8859-1 in its charset fields;
// its name says JIS X 0201, which its codes are. ﾄｳｷｮｳ was refused for
// glyphs the font has.
TEST(TextCommandFonts, MPlusDrawsHalfWidthKatakana) {
    const std::string kana = FontDir + "/mplus_f12r-jisx0201.pcf.gz";
    if (!QFile::exists(QString::fromStdString(kana)))
        GTEST_SKIP() << "xfonts-mplus is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("kana.dat"));
    const clitest::Outcome run =
        dotsign({"text", "--font", "mplus-12", "--align", "left", "-o", out, "ﾄｳｷｮｳ"});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const FontFile font(kana);
    ASSERT_TRUE(font.open());
    // The 13-dot line of M+ starts a row down the band; its baseline is 11
    // below that. Each half-width letter is 6 dots wide.
    ASSERT_EQ(font.ascent(), 11);
    Picture want;
    int pen = 0;
    for (const unsigned code : {0xC4u, 0xB3u, 0xB7u, 0xAEu, 0xB3u}) {
        const FontGlyph g = font.glyph(code);
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.ink[static_cast<std::size_t>(y * g.width + x)])
                    want.set(pen + g.left + x, 1 + 11 - g.top + y, Dot::Orange);
        pen += 6;
    }
    ASSERT_NE(want, Picture{});
    EXPECT_EQ(clitest::differences(want, clitest::pictureOf(clitest::readFile(out))), "");
}

// A font of one glyph, a square at code 0xC4, whose charset fields say
// ISO 8859-1 (as Latin-1 0xC4 is Ä) while its name or fonts.dir may say
// JIS X 0201 (0xC4 is ﾄ).
QByteArray squareFont(const char* fontProperty) {
    QByteArray bdf = "STARTFONT 2.1\nFONT -test-square-medium-r-normal--8-80-75-75-c-80-x-0\n"
                     "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 -1\n";
    bdf += *fontProperty ? "STARTPROPERTIES 6\n" + QByteArray(fontProperty) + "\n"
                         : QByteArray("STARTPROPERTIES 5\n");
    return bdf + "PIXEL_SIZE 8\nFONT_ASCENT 7\nFONT_DESCENT 1\nCHARSET_REGISTRY \"ISO8859\"\n"
                 "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR square\n"
                 "ENCODING 196\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\n"
                 "FF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\nENDFONT\n";
}

struct CharsetCase {
    const char* name;
    const char* fontProperty; // empty: none
    const char* fontsDir;     // empty: no fonts.dir
    const char* text;
};

const CharsetCase charsetCases[] = {
    {"TheFontsNameSaysJisX0201",
     "FONT \"-test-square-medium-r-normal--8-80-75-75-c-80-jisx0201.1976-0\"", "", "ﾄ"},
    {"FontsDirSaysJisX0201", "",
     "1\nsquare.bdf -test-square-medium-r-normal--8-80-75-75-c-80-"
     "jisx0201.1976-0\n",
     "ﾄ"},
    {"NothingSaysOtherwise", "", "", "Ä"},
    {"FontsDirOfAnotherFile", "",
     "1\nother.bdf -test-square-medium-r-normal--8-80-75-75-c-80-"
     "jisx0201.1976-0\n",
     "Ä"},
};

class TextCharset : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(TextCharset, CodesAreReadInTheSetTheFontIsIn) {
    const CharsetCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clitest::writeFile(dir.filePath("square.bdf"), squareFont(c.fontProperty));
    if (*c.fontsDir)
        clitest::writeFile(dir.filePath("fonts.dir"), c.fontsDir);
    const clitest::Outcome run = dotsign(
        {"text", "--font", "square.bdf", "--align", "left", "-o", "a.dat", c.text}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    // The 8-dot line stands 4 rows down the band.
    Picture want;
    for (int i = 0; i < 8; ++i)
        for (const auto& [column, row] : {std::pair{i, 4}, {i, 11}, {0, 4 + i}, {7, 4 + i}})
            want.set(column, row, Dot::Orange);
    EXPECT_EQ(
        clitest::differences(want, clitest::pictureOf(clitest::readFile(dir.filePath("a.dat")))),
        "");
    // What the font's codes are not is not drawn from them.
    const char* other = std::string(c.text) == "ﾄ" ? "Ä" : "ﾄ";
    const clitest::Outcome refused =
        dotsign({"text", "--font", "square.bdf", "-o", "b.dat", other}, {}, dir.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errText().find("the font has no glyph"), std::string::npos)
        << refused.errText();
}

INSTANTIATE_TEST_SUITE_P(Cli, TextCharset, ::testing::ValuesIn(charsetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A font whose line is taller than its rows once lost its top and bottom
// without a word: efont-24 drew 231 of the 321 dots of 東京, kappa-20 at
// double size 716 of 796. Each is refused as compose refuses a text too
// high for its box, with status 1 and nothing written.
struct TallFont {
    const char* name;
    QStringList args; // the output is added
    const char* output;
    std::string error;
};

const TallFont tallFonts[] = {
    {"TwentyFourDotsInTheUpperBand",
     {"text", "--font", "efont-24", "東京"},
     "a.dat",
     "dotsign text: the font is 24 dots high; a band has 16 rows\n"},
    {"TwentyDotsInTheLowerBand",
     {"text", "--band", "lower", "--font", "kappa-20", "東京"},
     "a.dat",
     "dotsign text: the font is 20 dots high; a band has 16 rows\n"},
    {"TwoLinesTakeABandEach",
     {"text", "--font", "kappa-20", "東京", "新宿"},
     "a.dat",
     "dotsign text: the font is 20 dots high; a band has 16 rows\n"},
    {"TwentyDotsAtDoubleSize",
     {"text", "--band", "both", "--font", "kappa-20", "東京"},
     "a.dat",
     "dotsign text: the font is 40 dots high at double size; the sign has 32 rows\n"},
    {"AFallbackFontCountsToo",
     {"text", "--font", "shinonome-16", "--font", "efont-24", "A"},
     "a.dat",
     "dotsign text: the font is 24 dots high; a band has 16 rows\n"},
    {"ScrollingInTheUpperBand",
     {"animate", "--scroll", "東京", "--band", "upper", "--font", "kappa-20"},
     "a.gif",
     "dotsign animate: the font is 20 dots high; a band has 16 rows\n"},
    {"ScrollingInTheLowerBand",
     {"animate", "--scroll", "東京", "--band", "lower", "--font", "efont-24", "--frames", "f"},
     "a.gif",
     "dotsign animate: the font is 24 dots high; a band has 16 rows\n"},
};

class TextTallFont : public ::testing::TestWithParam<TallFont> {};

TEST_P(TextTallFont, IsRefusedWithItsHeightAndTheRoom) {
    const TallFont& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const clitest::Outcome run = dotsign(c.args + QStringList{"-o", c.output}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), c.error);
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

INSTANTIATE_TEST_SUITE_P(Cli, TextTallFont, ::testing::ValuesIn(tallFonts),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows a font may take: all 16 of a band, all 32 at double size, and
// a scroll over the whole sign takes a font of up to 32.
TEST(TextCommandFonts, AFontThatFillsItsRoomIsDrawn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<QStringList> commands = {
        {"text", "--font", "shinonome-16", "東京", "-o", "upper.dat"},
        {"text", "--band", "both", "--font", "efont-16", "東京", "-o", "both.dat"},
        {"animate", "--scroll", "東京", "--font", "efont-24", "-o", "whole.gif"}};
    for (const QStringList& args : commands) {
        const clitest::Outcome run = dotsign(args, {}, dir.path());
        EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString() << ": " << run.errText();
        EXPECT_TRUE(QFile::exists(dir.filePath(args.last())));
    }
}

// A FIFO would block the open and a device such as /dev/zero never ends:
// as a font, for text and for a scrolling text, each is refused at once,
// the way every other input is.
TEST(TextCommandFonts, AFontThatIsNoRegularFileIsRefusedAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("font.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    std::vector<std::pair<QString, std::string>> fonts = {
        {fifo, "it is a FIFO (named pipe), not a regular file"}};
    // Were the device read to its end, it would stop at this bound. The
    // address sanitizer reserves far more address space than any bound
    // allows, so there the device is left out.
    std::function<void()> boundMemory;
#ifndef __SANITIZE_ADDRESS__
    boundMemory = [] {
        const rlimit limit{rlim_t{2} << 30, rlim_t{2} << 30};
        ::setrlimit(RLIMIT_AS, &limit);
    };
    fonts.emplace_back(QStringLiteral("/dev/zero"), "it is a device, not a regular file");
#endif
    for (const auto& [font, reason] : fonts) {
        const QList<QStringList> commands = {
            {"text", "--font", font, "-o", dir.filePath(QStringLiteral("a.dat")), "a"},
            {"animate", "--scroll", "a", "--font", font, "-o",
             dir.filePath(QStringLiteral("a.gif"))}};
        for (const QStringList& args : commands) {
            const clitest::Outcome run = dotsign(args, {}, {}, boundMemory);
            EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
            EXPECT_NE(run.errText().find(font.toStdString() + ": " + reason), std::string::npos)
                << run.errText();
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System),
              QStringList{QStringLiteral("font.fifo")});
}

} // namespace

namespace {

// Arguments that are not UTF-8 cannot pass through a QString, so a shell
// hands dotsign the raw bytes from printf escapes.
struct RawText {
    const char* name;
    const char* printfLines; // one printf format a line, octal escapes
    const char* message;
};

const RawText rawTexts[] = {
    {"AStrayByte", "\\377", "line 1 is not valid UTF-8"},
    {"ACutCharacter", "\\346\\235\\261\\344", "line 1 is not valid UTF-8"},
    {"AnOverlongSlash", "A\\300\\257B", "line 1 is not valid UTF-8"},
    {"OnlyTheSecondLine", "Tokyo|\\355\\240\\200", "line 2 is not valid UTF-8"},
};

class TextNotUtf8 : public ::testing::TestWithParam<RawText> {};

TEST_P(TextNotUtf8, IsSaidSoBeforeAnyGlyphIsLookedFor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString script = QStringLiteral("exec \"$0\" text -o a.dat");
    for (const QString& line : QString::fromLatin1(GetParam().printfLines).split('|'))
        script += QStringLiteral(" \"$(printf '%1')\"").arg(line);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), script, QStringLiteral(DOTSIGN_CLI_PATH)});
    ASSERT_TRUE(process.waitForFinished(30000));
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 2) << err;
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
    EXPECT_EQ(err.find("glyph"), std::string::npos) << err;
    EXPECT_FALSE(QFile::exists(dir.filePath("a.dat")));
}

INSTANTIATE_TEST_SUITE_P(Cli, TextNotUtf8, ::testing::ValuesIn(rawTexts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
