#include "signfile/HexTableParser.h"
#include "signfile/HexTable.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

using signfile::Dot;
using signfile::Picture;
using signfile::test::differences;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return text;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

const std::string& offTable() {
    static const std::string text = signfile::hexTable(Picture{});
    return text;
}

// The editor's table of the all-off picture with the first `from` on line
// `line` (1-based) replaced by `to`.
std::string editedLine(int line, const std::string& from, const std::string& to) {
    std::vector<std::string> lines = splitLines(offTable());
    std::string& text = lines.at(static_cast<std::size_t>(line - 1));
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "line " << line << " has no " << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return joinLines(lines, "\r\n");
}

// ---- What the editor writes comes back ------------------------------------

struct PictureCase {
    const char* name;
    Picture picture;
};

std::vector<PictureCase> pictureCases() {
    Picture orange;
    orange.dots.fill(Dot::Orange);
    return {
        {"AllOff", Picture{}},
        {"AllOrange", orange},
        {"GreenAtTopLeft", signfile::test::singleDotPicture(0, 0, Dot::Green)},
        {"GreenAtBottomOfFirstGroup", signfile::test::singleDotPicture(0, 7, Dot::Green)},
        {"RedAtTopOfSecondGroup", signfile::test::singleDotPicture(1, 8, Dot::Red)},
        {"GreenInLowerBand", signfile::test::singleDotPicture(33, 20, Dot::Green)},
        {"OrangeAtBottomRight", signfile::test::singleDotPicture(127, 31, Dot::Orange)},
        {"Random1", signfile::test::randomPicture(1)},
        {"Random2", signfile::test::randomPicture(2)},
    };
}

class EditorTables : public ::testing::TestWithParam<PictureCase> {};

TEST_P(EditorTables, ReadBackAsTheSamePicture) {
    const signfile::HexTableParse parsed =
        signfile::parseHexTable(signfile::hexTable(GetParam().picture));
    ASSERT_TRUE(parsed.picture) << parsed.error.line << ":" << parsed.error.column << ": "
                                << parsed.error.message;
    EXPECT_EQ(differences(GetParam().picture, *parsed.picture), "");
}

INSTANTIATE_TEST_SUITE_P(HexTableParser, EditorTables, ::testing::ValuesIn(pictureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Layout the editor does not write but people and other tools do --------

struct LayoutCase {
    const char* name;
    std::function<std::string(const std::string&)> rewrite;
};

std::string packed(const std::string& table) {
    std::string text;
    for (const std::string& line : splitLines(table))
        if (!line.starts_with("//"))
            text += line;
    return text;
}

std::string commentedEverywhere(const std::string& table) {
    std::string text;
    for (char c : packed(table)) {
        text += c;
        if (c == ',' || c == '{')
            text += " \t// 快速 東京\n\t ";
    }
    return text;
}

std::string upperCaseDigits(const std::string& table) {
    std::string text = std::regex_replace(table, std::regex("0x([0-9a-f]+)"), "0X00$1");
    for (char& c : text)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Every "//" comment of the editor's table as a "/* */" one, and one more
// spread over lines between the values of the first entry.
std::string blockComments(const std::string& table) {
    std::string text = std::regex_replace(table, std::regex("//([^\r\n]*)"), "/*$1*/");
    return text.replace(text.find("0x"), 0, "/* a comment\r\n over // two lines */ ");
}

std::string withoutLastComma(const std::string& table) {
    std::string text = table;
    text.erase(text.rfind("}},") + 2, 1);
    return text;
}

const LayoutCase layoutCases[] = {
    {"LfLineEnds", [](const std::string& t) { return replaceAll(t, "\r\n", "\n"); }},
    {"CrLineEnds", [](const std::string& t) { return replaceAll(t, "\r\n", "\r"); }},
    {"NoWhiteSpaceOrComments", packed},
    {"CommentsAndTabsBetweenAllTokens", commentedEverywhere},
    {"UpperCaseDigitsAndLeadingZeros", upperCaseDigits},
    {"ByteOrderMark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
    {"NoCommaAfterTheLastBlock", withoutLastComma},
    {"TrailingBlankLinesAndComment", [](const std::string& t) { return t + "\r\n\r\n// end\r\n"; }},
    {"BlockComments", blockComments},
    {"CommentThatLooksLikeItEndsEarly",
     [](const std::string& t) { return "/* a ** b / c * / d **/" + t; }},
    {"InItsCDeclaration",
     [](const std::string& t) { return "unsigned char table[16][16][4] = {\r\n" + t + "};\r\n"; }},
    {"InAConstStaticDeclarationWithStorageWords",
     [](const std::string& t) {
         return "/* route 12 */\nstatic const uint8_t Route_12 [ 16 ] [16][ 4 ]\n  PROGMEM\t=\n{" +
                t + "\n}  ;  // end of table\n";
     }},
    {"FirstBoundLeftOut",
     [](const std::string& t) { return "const unsigned char t[][16][4]={" + t + "}"; }},
    {"InBracesWithoutADeclaration", [](const std::string& t) { return "{\n" + t + "\n}\n"; }},
    {"TrailingCommaInEveryBrace",
     [](const std::string& t) { return "{" + replaceAll(t, "}", ",}") + "}"; }},
};

class TolerantLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TolerantLayout, ReadsTheSamePicture) {
    for (std::uint32_t seed : {7u, 8u}) {
        const Picture picture = signfile::test::randomPicture(seed);
        const std::string text = GetParam().rewrite(signfile::hexTable(picture));
        ASSERT_NE(text, signfile::hexTable(picture)) << "the rewrite changed nothing";
        const signfile::HexTableParse parsed = signfile::parseHexTable(text);
        ASSERT_TRUE(parsed.picture)
            << parsed.error.line << ":" << parsed.error.column << ": " << parsed.error.message;
        EXPECT_EQ(differences(picture, *parsed.picture), "");
    }
}

INSTANTIATE_TEST_SUITE_P(HexTableParser, TolerantLayout, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Refusals name the first problem's place --------------------------------

struct RefusalCase {
    const char* name;
    std::function<std::string()> text;
    int line;
    int column;
    const char* message;
};

const RefusalCase refusalCases[] = {
    {"ThreeValues", [] { return editedLine(1, "{{0x0,0x0,0x0,0x0}", "{{0x0,0x0,0x0}"); }, 1, 14,
     "the entry of column 0 of the upper band has only 3 values; it needs four"},
    {"FiveValues", [] { return editedLine(1, "0x0}", "0x0,0x0}"); }, 1, 18,
     "the entry of column 0 of the upper band has more than four values"},
    {"EmptyValue", [] { return editedLine(1, "{{0x0,", "{{0x0,,"); }, 1, 7,
     "expected a value such as 0x1f in the entry of column 0 of the upper band, found ','"},
    {"EmptyEntry", [] { return editedLine(2, "{0x0,0x0,0x0,0x0}", "{}"); }, 2, 2,
     "the entry of column 2 of the upper band has only 0 values; it needs four"},
    {"DecimalValue", [] { return editedLine(3, "0x0", "12"); }, 3, 2,
     "expected a value such as 0x1f in the entry of column 4 of the upper band, found '1'"},
    {"NoDigits", [] { return editedLine(1, "0x0", "0x"); }, 1, 5,
     "expected hexadecimal digits after '0x', found ','"},
    {"ValueTooLarge", [] { return editedLine(5, "0x0", "0x100"); }, 5, 2,
     "0x100 in the entry of column 8 of the upper band does not fit in a byte (0x0 to 0xff)"},
    {"HugeValue", [] { return editedLine(1, "0x0", "0xffffffffffffffffffff"); }, 1, 3,
     "0xffffffffff... in the entry of column 0 of the upper band does not fit in a byte"},
    {"LowerBandCounts", [] { return editedLine(74, "},{0x0", "},{0x1ff"); }, 74, 21,
     "0x1ff in the entry of column 1 of the lower band does not fit in a byte"},
    {"LastBlockOfLowerBand", [] { return editedLine(143, "{0x0", "{0xfff"); }, 143, 2,
     "0xfff in the entry of column 124 of the lower band does not fit in a byte"},
    {"MissingCommaBetweenEntries", [] { return editedLine(1, "},{", "}{"); }, 1, 19,
     "expected ',' after the entry of column 0 of the upper band, found '{'"},
    {"BlockOfFifteen",
     [] { return editedLine(8, "{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0}},", "{0x0,0x0,0x0,0x0}},"); },
     8, 18, "block 0 of the upper band ends after 15 column entries; a block holds 16"},
    {"BlockOfSeventeen", [] { return editedLine(17, "}},", "},{0x0,0x0,0x0,0x0}},"); }, 17, 36,
     "block 1 of the upper band has more than 16 column entries"},
    {"MissingCommaBetweenBlocks", [] { return editedLine(8, "}},", "}}"); }, 10, 1,
     "expected ',' after block 0 of the upper band, found '{'"},
    {"SingleSlash", [] { return editedLine(1, "{{", "/ {{"); }, 1, 1,
     "expected '{' to open block 0 of the upper band, found '/'"},
    {"ForeignCharacter", [] { return editedLine(2, "0x0", "東"); }, 2, 2, "found '東'"},
    // A character is shown as itself where it can be read, and by its code
    // point where it would show as nothing.
    {"FullWidthComma", [] { return editedLine(1, "{{0x0,", "{{0x0，"); }, 1, 6,
     "expected ',' after value 1 of the entry of column 0 of the upper band, found '，'"},
    {"FullWidthSpace", [] { return editedLine(1, "{{0x0,", "{{0x0　,"); }, 1, 6,
     "expected ',' after value 1 of the entry of column 0 of the upper band, found 'U+3000'"},
    {"BrokenUtf8", [] { return editedLine(1, "{{0x0,", "{{0x0\xe3\x80,"); }, 1, 6,
     "found 'U+00E3'"},
    // Columns count characters: the two kanji of the comment are 6 bytes
    // and 2 columns.
    {"FaultAfterAJapaneseComment", [] { return editedLine(1, "{{0x0,", "/* 東京 */ {{0x0,,"); }, 1,
     16, "expected a value such as 0x1f in the entry of column 0 of the upper band, found ','"},
    {"ControlCharacter", [] { return editedLine(2, "0x0", std::string(1, '\0')); }, 2, 2,
     "found 'U+0000'"},
    {"EndsBetweenBlocks",
     [] {
         const std::vector<std::string> lines = splitLines(offTable());
         return joinLines({lines.begin(), lines.begin() + 100}, "\r\n");
     },
     101, 1, "the text ends after 176 of the table's 256 column entries"},
    {"EndsInsideAnEntry", [] { return offTable().substr(0, 9); }, 1, 10,
     "the text ends inside the entry of column 0 of the upper band"},
    {"Empty", [] { return std::string(); }, 1, 1,
     "the text ends after 0 of the table's 256 column entries"},
    {"OnlyAComment", [] { return std::string("// nothing here\n"); }, 2, 1,
     "the text ends after 0 of the table's 256 column entries"},
    {"TextAfterTheTable", [] { return offTable() + "x"; }, 147, 1,
     "the table goes on after its 256 column entries: found 'x'"},
    {"ASeventeenthBlock", [] { return offTable() + "{{0x0,0x0,0x0,0x0}}"; }, 147, 1,
     "the table goes on after its 256 column entries: found '{'"},
    {"ValueThatWouldWrapToOne", [] { return editedLine(3, "0x0", "0x100000001"); }, 3, 2,
     "0x100000001 in the entry of column 4 of the upper band does not fit in a byte"},
    {"ValueThatWouldWrapToZero", [] { return editedLine(3, "0x0", "0x100000000"); }, 3, 2,
     "0x100000000 in the entry of column 4 of the upper band does not fit in a byte"},
    {"UnclosedBlockComment", [] { return editedLine(4, "{0x0", "/* {0x0"); }, 4, 1,
     "the comment that starts here has no '*/' to end it"},
    {"DeclarationWithoutSize", [] { return "unsigned char table = {" + offTable() + "};"; }, 1, 21,
     "expected the table's size [16][16][4] after its name, found '='"},
    {"DeclarationOfTheWrongSize",
     [] { return "unsigned char table[16][8][4] = {" + offTable() + "};"; }, 1, 25,
     "the table is declared with a bound of 8 where its size [16][16][4] has 16"},
    {"DeclarationWithTwoBounds",
     [] { return "unsigned char table[16][64] = {" + offTable() + "};"; }, 1, 25,
     "the table is declared with a bound of 64 where its size [16][16][4] has 16"},
    {"DeclarationWithoutEquals",
     [] { return "const unsigned char table[16][16][4]\n{" + offTable() + "};"; }, 2, 1,
     "expected '=' after the table's declaration, found '{'"},
    {"DeclarationWithoutItsBrace",
     [] { return "unsigned char table[16][16][4] =\r\n" + offTable() + "};"; }, 2, 1,
     "expected '{' to open the table before its first block"},
    {"DeclaredTableNotClosed", [] { return "unsigned char table[16][16][4] = {\r\n" + offTable(); },
     148, 1, "expected '}' to close the table, found the end of the text"},
    {"DeclaredTableClosedTwice",
     [] { return "unsigned char table[16][16][4] = {\r\n" + offTable() + "}};"; }, 148, 2,
     "the table goes on after its 256 column entries: found '}'"},
    {"ADeclarationEndsTheText", [] { return std::string("static const"); }, 1, 13,
     "expected the table's size [16][16][4] after its name, found the end of the text"},
    {"BoundNotClosed", [] { return std::string("unsigned char table[16"); }, 1, 23,
     "expected ']' after the bound 16, found the end of the text"},
    {"LastBlockNotClosed", [] { return offTable().substr(0, offTable().rfind("}}") + 1); }, 144, 36,
     "expected '}' to close block 7 of the lower band, found the end of the text"},
    // Each kind of line end counts as one line.
    {"LinesCountedWithLfEnds",
     [] { return replaceAll(editedLine(5, "0x0", "0x100"), "\r\n", "\n"); }, 5, 2,
     "does not fit in a byte"},
    {"LinesCountedWithCrEnds",
     [] { return replaceAll(editedLine(5, "0x0", "0x100"), "\r\n", "\r"); }, 5, 2,
     "does not fit in a byte"},
};

// ---- Values at the edge of a byte ------------------------------------------

struct ValueCase {
    const char* name;
    const char* value;
    int taken; // the value read, or -1 for a refusal
};

const ValueCase valueCases[] = {
    {"Zero", "0x0", 0},
    {"LargestByte", "0xff", 0xff},
    {"LargestByteUpperCase", "0XFF", 0xff},
    {"LargestByteWithLeadingZeros", "0x00000000ff", 0xff},
    {"OnePastTheLargestByte", "0x100", -1},
    {"WrapsToOneIn32Bits", "0x100000001", -1},
    {"WrapsToZeroIn32Bits", "0x100000000", -1},
    {"Largest32BitValue", "0xffffffff", -1},
    {"WrapsToOneIn64Bits", "0x10000000000000001", -1},
};

class ValueEdges : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueEdges, FitInAByteOrAreRefused) {
    // The first value of the table is red rows 0-7 of column 0.
    const ValueCase& c = GetParam();
    const signfile::HexTableParse parsed = signfile::parseHexTable(editedLine(1, "0x0", c.value));
    if (c.taken < 0) {
        ASSERT_FALSE(parsed.picture) << c.value << " was taken";
        EXPECT_EQ(parsed.error.line, 1);
        EXPECT_EQ(parsed.error.column, 3);
        EXPECT_NE(parsed.error.message.find("does not fit in a byte"), std::string::npos)
            << parsed.error.message;
        return;
    }
    ASSERT_TRUE(parsed.picture) << parsed.error.message;
    for (int row = 0; row < 8; ++row) {
        const bool lit = (c.taken >> row & 1) != 0;
        EXPECT_EQ(parsed.picture->at(0, row), lit ? Dot::Red : Dot::Off) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(HexTableParser, ValueEdges, ::testing::ValuesIn(valueCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameTheLineAndColumnOfTheFirstProblem) {
    const RefusalCase& c = GetParam();
    const signfile::HexTableParse parsed = signfile::parseHexTable(c.text());
    ASSERT_FALSE(parsed.picture) << "the table was taken";
    EXPECT_EQ(parsed.error.line, c.line);
    EXPECT_EQ(parsed.error.column, c.column);
    EXPECT_NE(parsed.error.message.find(c.message), std::string::npos) << parsed.error.message;
    // The same message for translation: a text of its own library's
    // catalogue, the English the same.
    EXPECT_EQ(parsed.error.text.context, "signfile");
    EXPECT_EQ(parsed.error.text.english(), parsed.error.message);
}

INSTANTIATE_TEST_SUITE_P(HexTableParser, Refusals, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A translation places the values where its language puts them: they stay
// apart from the message, names of places messages of their own.
TEST(HexTableParserText, KeepsItsValuesApartFromTheMessage) {
    std::string table = signfile::hexTable(Picture{});
    const std::size_t at = table.find("0x0", table.find("0x0", table.find("0x0") + 1) + 1);
    table.replace(at, 3, "0x1ff");
    const signfile::HexTableParse parsed = signfile::parseHexTable(table);
    ASSERT_FALSE(parsed.picture);
    const i18n::Text& text = parsed.error.text;
    // One whole sentence with its values apart: the column as a number and
    // the band as a name of its own, never a phrase to be fitted in.
    EXPECT_EQ(text.source,
              "0x%1 in the entry of column %2 of the %3 does not fit in a byte (0x0 to 0xff)");
    ASSERT_EQ(text.arguments.size(), 3u);
    EXPECT_TRUE(text.arguments[0].isValue());
    EXPECT_EQ(text.arguments[0].source, "1ff");
    EXPECT_TRUE(text.arguments[1].isValue());
    EXPECT_EQ(text.arguments[1].source, "0");
    const i18n::Text& band = text.arguments[2];
    EXPECT_EQ(band.context, "signfile");
    EXPECT_EQ(band.source, "upper band");
    EXPECT_TRUE(band.arguments.empty());
    EXPECT_EQ(
        parsed.error.message,
        "0x1ff in the entry of column 0 of the upper band does not fit in a byte (0x0 to 0xff)");
}

} // namespace
