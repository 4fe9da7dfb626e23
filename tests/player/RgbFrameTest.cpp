#include "player/RgbFrame.h"
#include "panel/PanelLayout.h"
#include "player/Outputs.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using signfile::Dot;

// The pixel at `column`, `row` of an rgb888 frame.
std::uint32_t pixelAt(const std::vector<std::uint8_t>& bytes, std::size_t start, int column,
                      int row) {
    const std::size_t at = start + (static_cast<std::size_t>(row) * 128 + column) * 3;
    return std::uint32_t{bytes[at]} << 16 | std::uint32_t{bytes[at + 1]} << 8 | bytes[at + 2];
}

// A dot of each colour at the corners, the rest off.
signfile::Picture corners() {
    signfile::Picture picture;
    picture.set(0, 0, Dot::Green);
    picture.set(127, 0, Dot::Red);
    picture.set(0, 31, Dot::Orange);
    picture.set(127, 31, Dot::Green);
    return picture;
}

const signfile::LedColours panelColours{0x10FF20, 0xFF0102, 0xFFA000};

TEST(Rgb888, RowsFromTheTopEachFromTheLeftRedGreenBlue) {
    const auto bytes = panel::rgb888(corners(), panelColours);
    ASSERT_EQ(bytes.size(), 12288u);
    EXPECT_EQ(pixelAt(bytes, 0, 0, 0), 0x10FF20u);
    EXPECT_EQ(bytes[0], 0x10);
    EXPECT_EQ(bytes[2], 0x20);
    EXPECT_EQ(pixelAt(bytes, 0, 127, 0), 0xFF0102u);
    EXPECT_EQ(pixelAt(bytes, 0, 0, 31), 0xFFA000u);
    EXPECT_EQ(pixelAt(bytes, 0, 127, 31), 0x10FF20u);
    EXPECT_EQ(pixelAt(bytes, 0, 1, 0), 0u);
    EXPECT_EQ(pixelAt(bytes, 0, 0, 1), 0u);
    int lit = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3)
        lit += (bytes[i] | bytes[i + 1] | bytes[i + 2]) != 0 ? 1 : 0;
    EXPECT_EQ(lit, 4);
}

TEST(PpmImage, P6HeaderThenTheRgbFrame) {
    const auto bytes = player::ppmImage(corners(), panelColours, std::nullopt);
    const std::string header = "P6\n128 32\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + 12288);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + header.size()), header);
    EXPECT_EQ(pixelAt(bytes, header.size(), 127, 0), 0xFF0102u);
    EXPECT_EQ(pixelAt(bytes, header.size(), 0, 31), 0xFFA000u);
}

TEST(PpmImage, OffsetAsTheCommentBeforeTheMaximum) {
    const auto bytes = player::ppmImage(corners(), panelColours, player::PanelOffset{5, 8, 13});
    const std::string header = "P6\n128 32\n#FT: 5 8 13\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + 12288);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + header.size()), header);
    EXPECT_EQ(pixelAt(bytes, header.size(), 0, 0), 0x10FF20u);
}

struct TargetCase {
    const char* text;
    std::optional<std::pair<std::string, int>> target;
};

class UdpTargetText : public testing::TestWithParam<TargetCase> {};

TEST_P(UdpTargetText, HostAndPort) {
    const auto target = player::parseUdpTarget(GetParam().text);
    ASSERT_EQ(target.has_value(), GetParam().target.has_value());
    if (target) {
        EXPECT_EQ(target->host, GetParam().target->first);
        EXPECT_EQ(target->port, GetParam().target->second);
    }
}

using Target = std::pair<std::string, int>;
INSTANTIATE_TEST_SUITE_P(
    Cases, UdpTargetText,
    testing::Values(
        TargetCase{"panel", Target{"panel", 1337}}, TargetCase{"panel:5000", Target{"panel", 5000}},
        TargetCase{"10.0.0.7:1", Target{"10.0.0.7", 1}},
        TargetCase{"10.0.0.7:65535", Target{"10.0.0.7", 65535}},
        TargetCase{"::1", Target{"::1", 1337}}, TargetCase{"fe80::1:2", Target{"fe80::1:2", 1337}},
        TargetCase{"[::1]", Target{"::1", 1337}}, TargetCase{"[::1]:7000", Target{"::1", 7000}},
        TargetCase{"panel:0", std::nullopt}, TargetCase{"panel:65536", std::nullopt},
        TargetCase{"panel:", std::nullopt}, TargetCase{"panel:12a", std::nullopt},
        TargetCase{"panel:-5", std::nullopt}, TargetCase{":1337", std::nullopt},
        TargetCase{"", std::nullopt}, TargetCase{"[::1", std::nullopt},
        TargetCase{"[::1]7000", std::nullopt}, TargetCase{"[]:7000", std::nullopt},
        TargetCase{"[::1]:", std::nullopt}));

} // namespace
