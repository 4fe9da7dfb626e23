#include "signfile/HexTable.h"
#include "TestPictures.h"
#include "signfile/DotFile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace signfile {
namespace {

using test::crlfLines;
using test::filledPicture;
using test::hexValues;
using test::randomPicture;
using test::singleDotPicture;

const std::string dashes = "//-------------------------------------------------";

const std::vector<std::string>& allOffLines() {
    static const std::vector<std::string> lines = crlfLines(hexTable(Picture{}));
    return lines;
}

TEST(HexTable, AllOffSizeAndValues) {
    const std::string text = hexTable(Picture{});
    EXPECT_EQ(text.size(), 5034u);
    EXPECT_EQ(allOffLines().size(), 146u);
    const std::vector<int> values = hexValues(text);
    ASSERT_EQ(values.size(), 1024u);
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](int v) { return v == 0; }));
}

TEST(HexTable, AllOffFirstTenLines) {
    const std::vector<std::string> expected = {
        "{{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0},",
        "{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0},",
        "{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0},",
        "{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0},",
        "{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0},",
        "{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0},",
        "{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0},",
        "{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0}},",
        "",
        "{{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0},",
    };
    const auto& lines = allOffLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10), expected);
}

TEST(HexTable, AllOffLines70To74JoinTheBands) {
    const std::vector<std::string> expected = {
        "{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0},",
        "{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0}},",
        "",
        "//-------------------------------------------------",
        "{{0x0,0x0,0x0,0x0},{0x0,0x0,0x0,0x0},",
    };
    const auto& lines = allOffLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 69, lines.begin() + 74), expected);
}

TEST(HexTable, EndsWithTheSecondDashedLine) {
    EXPECT_EQ(allOffLines()[72], dashes);
    EXPECT_EQ(allOffLines()[145], dashes);
    EXPECT_TRUE(hexTable(Picture{}).ends_with(dashes + "\r\n"));
}

TEST(HexTable, EveryLineEndIsCrLf) {
    for (const Picture& picture : {Picture{}, filledPicture(Dot::Orange), randomPicture(7)}) {
        const std::string text = hexTable(picture);
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(text.ends_with("\r\n"));
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
            }
            if (text[i] == '\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
            }
        }
    }
}

TEST(HexTable, LetterDigitsAreWrittenInLowerCaseByteForByte) {
    const std::string want = test::letteredTableText();
    // The values chosen cover the digits a-f, 0xff and single digits.
    for (const char* value : {"{0xab,", "0xff", "0xa,", "0xf}", "0xcd", "0xe0"})
        ASSERT_NE(want.find(value), std::string::npos) << value;
    const std::string got = hexTable(test::letteredPicture());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i], want[i])
            << "first difference at byte " << i << ": " << got.substr(i < 20 ? 0 : i - 20, 40);
}

TEST(HexTable, AllOrangeSizeAndValues) {
    const std::string text = hexTable(filledPicture(Dot::Orange));
    EXPECT_EQ(text.size(), 6058u);
    EXPECT_EQ(crlfLines(text).size(), 146u);
    EXPECT_EQ(text.find("0x0"), std::string::npos);
    const std::vector<int> values = hexValues(text);
    ASSERT_EQ(values.size(), 1024u);
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](int v) { return v == 0xff; }));
}

struct SingleDotCase {
    const char* name;
    int column, row;
    Dot dot;
    std::vector<std::pair<std::size_t, std::uint8_t>> litBytes;
    int line;
    std::string text;
};

const SingleDotCase singleDotCases[] = {
    {"TopLeftGreen", 0, 0, Dot::Green, {{0, 0x80}}, 1, "{{0x0,0x0,0x1,0x0},{0x0,0x0,0x0,0x0},"},
    {"Row7Green", 0, 7, Dot::Green, {{0, 0x01}}, 1, "{{0x0,0x0,0x80,0x0},{0x0,0x0,0x0,0x0},"},
    {"Column1Row8Red", 1, 8, Dot::Red, {{7, 0x80}}, 1, "{{0x0,0x0,0x0,0x0},{0x0,0x1,0x0,0x0},"},
    {"Column33Row20Green",
     33,
     20,
     Dot::Green,
     {{644, 0x08}},
     92,
     "{{0x0,0x0,0x0,0x0},{0x0,0x0,0x10,0x0},"},
    {"BottomRightOrange",
     127,
     31,
     Dot::Orange,
     {{1022, 0x01}, {1023, 0x01}},
     144,
     "{0x0,0x0,0x0,0x0},{0x0,0x80,0x0,0x80}},"},
};

class SingleDot : public testing::TestWithParam<SingleDotCase> {};

TEST_P(SingleDot, DotDataBytes) {
    const SingleDotCase& c = GetParam();
    const auto bytes = encodeDotFile(singleDotPicture(c.column, c.row, c.dot));
    for (std::size_t offset = 0; offset < DotFileSize; ++offset) {
        std::uint8_t expected = 0;
        for (const auto& [at, value] : c.litBytes)
            if (at == offset)
                expected = value;
        EXPECT_EQ(bytes[offset], expected) << "offset " << offset;
    }
}

TEST_P(SingleDot, OnlyItsHexTableLineDiffers) {
    const SingleDotCase& c = GetParam();
    const std::vector<std::string> lines =
        crlfLines(hexTable(singleDotPicture(c.column, c.row, c.dot)));
    ASSERT_EQ(lines.size(), 146u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        EXPECT_EQ(lines[i], line == c.line ? c.text : allOffLines()[i]) << "line " << line;
    }
    EXPECT_EQ(hexTableLine(c.column, c.row), c.line);
}

INSTANTIATE_TEST_SUITE_P(SingleDotTable, SingleDot, testing::ValuesIn(singleDotCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HexTable, LineAndSlotOfEveryColumnEntry) {
    for (int band = 0; band < 2; ++band) {
        for (int column = 0; column < Columns; ++column) {
            const int row = 16 * band;
            const std::vector<std::string> lines =
                crlfLines(hexTable(singleDotPicture(column, row, Dot::Red)));
            const int line = hexTableLine(column, row);
            const std::string& text = lines.at(static_cast<std::size_t>(line - 1));
            const std::size_t found = text.find("{0x1,");
            ASSERT_NE(found, std::string::npos) << "column " << column << " row " << row;
            const bool first = found <= 1;
            EXPECT_EQ(hexTableSlot(column), first ? LineSlot::First : LineSlot::Second)
                << "column " << column;
            EXPECT_EQ(hexTableLine(column, row + 15), line);
        }
    }
}

TEST(HexTable, EveryValueMatchesTheDots) {
    for (std::uint32_t seed : {3u, 11u, 4096u}) {
        const Picture picture = randomPicture(seed);
        const std::vector<int> values = hexValues(hexTable(picture));
        ASSERT_EQ(values.size(), 1024u);
        for (int band = 0; band < 2; ++band)
            for (int column = 0; column < Columns; ++column)
                for (int v = 0; v < 4; ++v)
                    ASSERT_EQ(values[test::hexValueIndex(band, column, v)],
                              test::expectedHexValue(picture, band, column, v))
                        << "seed " << seed << " band " << band << " column " << column << " value "
                        << v;
    }
}

TEST(HexTable, EveryByteIsTheBitReversalOfTheDotDataByte) {
    // Record byte order in the dot file: green upper, red upper, green lower,
    // red lower; the table entry holds red upper, red lower, green upper,
    // green lower.
    constexpr int recordByteOfValue[4] = {1, 3, 0, 2};
    const Picture picture = randomPicture(99);
    const auto bytes = encodeDotFile(picture);
    const std::vector<int> values = hexValues(hexTable(picture));
    ASSERT_EQ(values.size(), 1024u);
    for (int band = 0; band < 2; ++band) {
        for (int column = 0; column < Columns; ++column) {
            for (int v = 0; v < 4; ++v) {
                const std::uint8_t dotByte = bytes[512 * band + 4 * column + recordByteOfValue[v]];
                std::uint8_t reversed = 0;
                for (int b = 0; b < 8; ++b)
                    if (dotByte & (1u << b))
                        reversed |= static_cast<std::uint8_t>(0x80u >> b);
                ASSERT_EQ(values[test::hexValueIndex(band, column, v)], reversed)
                    << "band " << band << " column " << column << " value " << v;
            }
        }
    }
}

} // namespace
} // namespace signfile
