#include "signfile/DotFile.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <tuple>

namespace signfile {
namespace {

using test::filledPicture;
using test::randomPicture;
using test::singleDotPicture;

TEST(DotFile, AllOffIsZeroBytes) {
    const auto bytes = encodeDotFile(Picture{});
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](auto b) { return b == 0x00; }));
}

TEST(DotFile, AllOrangeIsFFBytes) {
    const auto bytes = encodeDotFile(filledPicture(Dot::Orange));
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](auto b) { return b == 0xFF; }));
}

TEST(DotFile, FFBytesDecodeToAllOrange) {
    std::array<std::uint8_t, DotFileSize> bytes;
    bytes.fill(0xFF);
    EXPECT_EQ(decodeDotFile(bytes), filledPicture(Dot::Orange));
}

TEST(DotFile, LeadingBit80DecodesToGreenTopLeftDot) {
    std::array<std::uint8_t, DotFileSize> bytes{};
    bytes[0] = 0x80;
    EXPECT_EQ(decodeDotFile(bytes), singleDotPicture(0, 0, Dot::Green));
}

struct PositionCase {
    const char* name;
    int column, row;
    std::size_t green, red;
    std::uint8_t bit;
};

const PositionCase positionCases[] = {
    {"TopLeft", 0, 0, 0, 1, 0x80},
    {"BottomOfUpperGroup", 0, 7, 0, 1, 0x01},
    {"TopOfLowerGroup", 1, 8, 6, 7, 0x80},
    {"TopOfLowerBand", 0, 16, 512, 513, 0x80},
    {"BottomRight", 127, 31, 1022, 1023, 0x01},
    {"Column33Row20", 33, 20, 644, 645, 0x08},
};

class DotFilePosition : public testing::TestWithParam<PositionCase> {};

TEST_P(DotFilePosition, Helpers) {
    const PositionCase& c = GetParam();
    EXPECT_EQ(greenByteOffset(c.column, c.row), c.green);
    EXPECT_EQ(redByteOffset(c.column, c.row), c.red);
    EXPECT_EQ(dotFileBit(c.row), c.bit);
}

TEST_P(DotFilePosition, OrangeDotSetsExactlyItsTwoBits) {
    const PositionCase& c = GetParam();
    const auto bytes = encodeDotFile(singleDotPicture(c.column, c.row, Dot::Orange));
    for (std::size_t offset = 0; offset < DotFileSize; ++offset) {
        const bool lit = offset == c.green || offset == c.red;
        EXPECT_EQ(bytes[offset], lit ? c.bit : 0) << "offset " << offset;
    }
}

TEST_P(DotFilePosition, ReverseHelperFindsTheDot) {
    const PositionCase& c = GetParam();
    const int bit = std::countr_zero(static_cast<unsigned>(c.bit));
    EXPECT_EQ(dotFileBitPlace(c.green, bit), (DotFileBitPlace{c.column, c.row, Plane::Green}));
    EXPECT_EQ(dotFileBitPlace(c.red, bit), (DotFileBitPlace{c.column, c.row, Plane::Red}));
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, DotFilePosition, testing::ValuesIn(positionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DotFile, ReverseHelperInvertsForwardHelpersForEveryBit) {
    std::set<std::tuple<int, int, Plane>> seen;
    for (std::size_t offset = 0; offset < DotFileSize; ++offset) {
        for (int bit = 0; bit < 8; ++bit) {
            const DotFileBitPlace place = dotFileBitPlace(offset, bit);
            ASSERT_GE(place.column, 0);
            ASSERT_LT(place.column, Columns);
            ASSERT_GE(place.row, 0);
            ASSERT_LT(place.row, Rows);
            const std::size_t forward = place.plane == Plane::Green
                                            ? greenByteOffset(place.column, place.row)
                                            : redByteOffset(place.column, place.row);
            EXPECT_EQ(forward, offset) << "bit " << bit;
            EXPECT_EQ(dotFileBit(place.row), 1u << bit) << "offset " << offset;
            seen.insert({place.column, place.row, place.plane});
        }
    }
    EXPECT_EQ(seen.size(), 2u * DotCount);
}

TEST(DotFile, DecodeOfEncodeIsThePicture) {
    for (std::uint32_t seed : {1u, 2u, 2024u, 0xD07516u}) {
        const Picture picture = randomPicture(seed);
        EXPECT_EQ(decodeDotFile(encodeDotFile(picture)), picture) << "seed " << seed;
    }
}

} // namespace
} // namespace signfile
