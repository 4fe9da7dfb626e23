#include "CliSupport.h"

#include "signlayout/Patterns.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using signfile::DotFileSize;
using signfile::Picture;
using Bytes = std::array<std::uint8_t, DotFileSize>;

// What a sign wired the wrong way shows for a file: each fault rearranges
// the bytes it receives.
Bytes swappedPlanes(Bytes bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

Bytes reversedBits(Bytes bytes) {
    for (std::uint8_t& b : bytes) {
        std::uint8_t r = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (b & (1u << bit))
                r = static_cast<std::uint8_t>(r | (0x80u >> bit));
        b = r;
    }
    return bytes;
}

Bytes swappedBands(Bytes bytes) {
    std::rotate(bytes.begin(), bytes.begin() + DotFileSize / 2, bytes.end());
    return bytes;
}

Picture shown(const Bytes& bytes) {
    return signfile::decodeDotFile(bytes);
}

struct PatternCase {
    const char* name;
    bool showsSwappedPlanes;
    bool showsReversedBits;
    bool showsSwappedBands;
    bool tellsTheFaultsApart; // each fault shows a picture of its own
};

const PatternCase patternCases[] = {
    {"corners", true, true, true, true},
    {"diagonal", true, true, true, true},
    {"planes", true, false, false, false},
    // Reversed bits turn every dot's colour, as swapped planes do; the
    // checker shows shorts and dead LEDs, not the band order.
    {"checker", true, true, false, false},
};

class WiringFaults : public ::testing::TestWithParam<PatternCase> {};

TEST_P(WiringFaults, ShowOnTheSign) {
    const PatternCase& c = GetParam();
    const signlayout::TestPattern* pattern = signlayout::findTestPattern(c.name);
    ASSERT_NE(pattern, nullptr);
    const Picture right = pattern->make();
    const Bytes file = signfile::encodeDotFile(right);
    const Picture planes = shown(swappedPlanes(file));
    const Picture bits = shown(reversedBits(file));
    const Picture bands = shown(swappedBands(file));

    EXPECT_EQ(planes != right, c.showsSwappedPlanes);
    EXPECT_EQ(bits != right, c.showsReversedBits);
    EXPECT_EQ(bands != right, c.showsSwappedBands);
    if (c.tellsTheFaultsApart) {
        EXPECT_NE(planes, bits);
        EXPECT_NE(planes, bands);
        EXPECT_NE(bits, bands);
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, WiringFaults, ::testing::ValuesIn(patternCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             name[0] = static_cast<char>(name[0] - 'a' + 'A');
                             return name;
                         });

TEST(Patterns, AllOrangeLightsEveryLed) {
    const signlayout::TestPattern* pattern = signlayout::findTestPattern("all-orange");
    ASSERT_NE(pattern, nullptr);
    const Bytes file = signfile::encodeDotFile(pattern->make());
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

Picture mirrored(const Picture& p, bool leftRight, bool upDown) {
    Picture m;
    for (int row = 0; row < signfile::Rows; ++row)
        for (int column = 0; column < signfile::Columns; ++column)
            m.set(leftRight ? signfile::Columns - 1 - column : column,
                  upDown ? signfile::Rows - 1 - row : row, p.at(column, row));
    return m;
}

TEST(Patterns, CornersShowASignMirroredOrUpsideDown) {
    const Picture p = signlayout::findTestPattern("corners")->make();
    EXPECT_NE(mirrored(p, true, false), p);
    EXPECT_NE(mirrored(p, false, true), p);
    EXPECT_NE(mirrored(p, true, true), p);
}

} // namespace
