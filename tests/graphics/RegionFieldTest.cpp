#include "editor/Region.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// Failure messages name a table's case rather than dumping its bytes.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// ---- ParseRegionField ------------------------------------------------

struct FieldCase {
    const char* name;
    std::string_view text;
    std::int16_t value;
};

class ParseRegionFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(ParseRegionFieldTest, ReadsLikeAtolNarrowedToSixteenBits) {
    EXPECT_EQ(ParseRegionField(GetParam().text), GetParam().value)
        << "text \"" << GetParam().text << "\"";
}

using namespace std::string_view_literals;

const FieldCase FieldCases[] = {
    {"Zero", "0", 0},
    {"Digits", "12", 12},
    {"LeadingSpaces", "  7", 7},
    {"PlusSign", "+5", 5},
    {"MinusSign", "-3", -3},
    {"MinusZero", "-0", 0},
    {"DigitsThenLetters", "12abc", 12},
    {"DigitsThenSpaceAndDigits", "3 4", 3},
    {"OnlyLetters", "abc", 0},
    {"Empty", "", 0},
    {"OnlySpaces", "   ", 0},
    {"OnlyASign", "-", 0},
    {"TwoSigns", "+-3", 0},
    {"SpaceAfterTheSign", "- 3", 0},
    {"HexPrefixStopsAtX", "0x10", 0},
    {"TrailingSpace", "42 ", 42},
    {"LeadingZeros", "0000000000000000000012", 12},
    {"MixedWhiteSpace", "\t\n 9", 9},
    {"VerticalTabFormFeedReturn", "\v\f\r5", 5},
    {"StopsAtAnEmbeddedNul",
     "4\0"
     "2"sv,
     4},
    {"ControlCharacterIsNoSpace",
     "\x01"
     "5",
     0},
    {"LargestShort", "32767", 32767},
    {"SmallestShort", "-32768", -32768},
    {"Wraps32768", "32768", -32768},
    {"Wraps65535", "65535", -1},
    {"Wraps65536", "65536", 0},
    {"Wraps65537", "65537", 1},
    {"WrapsMinus32769", "-32769", 32767},
    {"WrapsMinus65536", "-65536", 0},
    // 2^32 - 1 = 0xFFFF'FFFF: low 16 bits 0xFFFF.
    {"AllOnes32", "4294967295", -1},
    // 2^32 wraps to 0.
    {"TwoToThe32", "4294967296", 0},
    // 2^32 + 5.
    {"PastTwoToThe32", "4294967301", 5},
    // 99999999999 = 0x17'4876'E7FF. Modulo 2^32 that is 0x4876'E7FF
    // (1215752191); its low 16 bits 0xE7FF = 59391 = 65536 - 6145.
    {"ElevenNines", "99999999999", -6145},
    // Negated: -0x4876'E7FF modulo 2^32 is 0xB789'1801; low 16 bits 0x1801.
    {"MinusElevenNines", "-99999999999", 6145},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseRegionFieldTest, testing::ValuesIn(FieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Region ----------------------------------------------------------

struct CountCase {
    const char* name;
    int start, end;
    int rows, columns;
};

class RegionCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(RegionCountTest, RowsAndColumnsAPassVisits) {
    const CountCase& c = GetParam();
    Region region;
    region.startRow = region.startColumn = c.start;
    region.endRow = region.endColumn = c.end;
    EXPECT_EQ(region.RowCount(), c.rows);
    EXPECT_EQ(region.ColumnCount(), c.columns);
}

const CountCase CountCases[] = {
    {"SingleCell", 5, 5, 1, 1},
    {"EndBelowStart", 5, 4, 0, 0},
    {"EndFarBelowStart", 32767, -32768, 0, 0},
    {"WholeSign", 0, 31, 32, 32},
    {"ThirtyThreeRows", 0, 32, 32, 33},
    {"WholeWidth", 0, 127, 32, 128},
    {"PastTheWidth", 0, 128, 32, 128},
    {"NegativeStart", -3, 2, 6, 6},
    {"EndAtTheLargestShort", 0, 32767, 32, 128},
    {"FullShortRange", -32768, 32767, 32, 128},
    {"NearTheTop", 32760, 32767, 8, 8},
};

INSTANTIATE_TEST_SUITE_P(Cases, RegionCountTest, testing::ValuesIn(CountCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Visit = std::tuple<int, int, int, int>; // column, row, row index, column index

std::vector<Visit> Visits(const Region& region) {
    std::vector<Visit> visits;
    region.ForEachCell([&](int column, int row, int rowIndex, int columnIndex) {
        visits.emplace_back(column, row, rowIndex, columnIndex);
    });
    return visits;
}

TEST(RegionTest, VisitsRowByRowFromTheStartRow) {
    Region region;
    region.startColumn = 5;
    region.endColumn = 7;
    region.startRow = 2;
    region.endRow = 3;
    region.columnOffset = -4; // offsets move cells; they do not change the visit
    region.rowOffset = 9;
    EXPECT_EQ(
        Visits(region),
        (std::vector<Visit>{
            {5, 2, 0, 0}, {6, 2, 0, 1}, {7, 2, 0, 2}, {5, 3, 1, 0}, {6, 3, 1, 1}, {7, 3, 1, 2}}));
}

TEST(RegionTest, NegativeStartKeepsBufferIndicesFromZero) {
    Region region;
    region.startColumn = -2;
    region.endColumn = -1;
    region.startRow = -1;
    region.endRow = 0;
    EXPECT_EQ(Visits(region),
              (std::vector<Visit>{{-2, -1, 0, 0}, {-1, -1, 0, 1}, {-2, 0, 1, 0}, {-1, 0, 1, 1}}));
}

TEST(RegionTest, EmptyRegionVisitsNothing) {
    Region rowsReversed;
    rowsReversed.startRow = 4;
    rowsReversed.endRow = 3;
    rowsReversed.endColumn = 10;
    EXPECT_TRUE(Visits(rowsReversed).empty());

    Region columnsReversed;
    columnsReversed.startColumn = 4;
    columnsReversed.endColumn = 3;
    columnsReversed.endRow = 10;
    EXPECT_TRUE(Visits(columnsReversed).empty());
}

// A region as large as 16-bit fields allow still ends, and every buffer
// index it hands out fits the 32 x 128 undo buffers.
TEST(RegionTest, OversizedRegionIsCutAtTheBuffersFromItsStart) {
    Region region;
    region.startColumn = -32768;
    region.endColumn = 32767;
    region.startRow = 10;
    region.endRow = 32767;
    const std::vector<Visit> visits = Visits(region);
    ASSERT_EQ(visits.size(), 32u * 128u);
    EXPECT_EQ(visits.front(), (Visit{-32768, 10, 0, 0}));
    EXPECT_EQ(visits[127], (Visit{-32768 + 127, 10, 0, 127}));
    EXPECT_EQ(visits[128], (Visit{-32768, 11, 1, 0}));
    EXPECT_EQ(visits.back(), (Visit{-32768 + 127, 41, 31, 127}));
    for (std::size_t n = 0; n < visits.size(); ++n) {
        const auto& [column, row, rowIndex, columnIndex] = visits[n];
        ASSERT_EQ(rowIndex, static_cast<int>(n / 128));
        ASSERT_EQ(columnIndex, static_cast<int>(n % 128));
        ASSERT_EQ(column, region.startColumn + columnIndex);
        ASSERT_EQ(row, region.startRow + rowIndex);
    }
}

TEST(RegionTest, FieldsReadFromTextGiveTheRegion) {
    // What a user typing in the six fields ends up moving.
    Region region;
    region.startColumn = ParseRegionField("10");
    region.endColumn = ParseRegionField("12 dots");
    region.startRow = ParseRegionField("  3");
    region.endRow = ParseRegionField("65539"); // wraps to 3
    EXPECT_EQ(region.ColumnCount(), 3);
    EXPECT_EQ(region.RowCount(), 1);
}

} // namespace
