#include "signlayout/DotImage.h"

#include "TestPictures.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using signfile::Dot;
using signlayout::DotShape;
using signlayout::OffDots;
using signlayout::Rgb;

struct NearestCase {
    const char* name;
    Rgb colour;
    Dot dot;
};

const NearestCase nearestCases[] = {
    {"ExactGreen", signlayout::GreenRgb, Dot::Green},
    {"ExactRed", signlayout::RedRgb, Dot::Red},
    {"ExactOrange", signlayout::OrangeRgb, Dot::Orange},
    {"Black", 0x000000, Dot::Off},
    {"TheRenderingsDimOff", signlayout::DimOffRgb, Dot::Off},
    {"PaleGreen", 0x30D030, Dot::Green},
    {"DarkRed", 0xA00000, Dot::Red},
    {"Amber", 0xFFB000, Dot::Orange},
    // Nearer orange (255, 153, 0) than red or green.
    {"Yellow", 0xFFFF00, Dot::Orange},
    {"Blue", 0x0000FF, Dot::Off},
    // Halfway from black to green: the tie goes to off.
    {"TieGoesToOff", 0x007700, Dot::Off},
    // Halfway from red to orange (153 / 2 is not whole, so one step either side).
    {"JustOnTheRedSide", 0xFF4C00, Dot::Red},
    {"JustOnTheOrangeSide", 0xFF4D00, Dot::Orange},
};

class Nearest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(Nearest, MapsToTheNearestDotColour) {
    EXPECT_EQ(signlayout::nearestDot(GetParam().colour), GetParam().dot);
}

INSTANTIATE_TEST_SUITE_P(DotImage, Nearest, ::testing::ValuesIn(nearestCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    int width, height;
    int scale; // 0 for a size that is refused
};

const SizeCase sizeCases[] = {
    {"OnePixelPerDot", 128, 32, 1},
    {"Double", 256, 64, 2},
    {"Triple", 384, 96, 3},
    {"Large", 8192, 2048, 64},
    {"Empty", 0, 0, 0},
    {"OneColumnShort", 127, 32, 0},
    {"TallerThanWide", 128, 64, 0},
    {"WiderThanTall", 256, 32, 0},
    {"NotAMultiple", 200, 50, 0},
};

class ImageSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageSize, IsTheSignOrAnExactMultiple) {
    const SizeCase& c = GetParam();
    const std::optional<int> scale = signlayout::imageScale(c.width, c.height);
    if (c.scale == 0)
        EXPECT_FALSE(scale.has_value()) << *scale;
    else
        EXPECT_EQ(scale, c.scale);
}

INSTANTIATE_TEST_SUITE_P(DotImage, ImageSize, ::testing::ValuesIn(sizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every scale and shape: read back at the cell centres, a rendering is the
// picture it was made from.
class RenderRoundTrip : public ::testing::TestWithParam<std::tuple<int, DotShape, OffDots>> {};

TEST_P(RenderRoundTrip, CellCentresHoldTheDots) {
    const auto [scale, shape, off] = GetParam();
    const signfile::Picture picture =
        signfile::test::randomPicture(static_cast<std::uint32_t>(scale));
    const signlayout::RgbImage image = signlayout::renderPicture(picture, {scale, shape, off});
    ASSERT_EQ(image.width, 128 * scale);
    ASSERT_EQ(image.height, 32 * scale);
    const signfile::Picture back =
        signlayout::pictureFromImage(scale, [&](int x, int y) { return image.at(x, y); });
    EXPECT_EQ(signfile::test::differences(picture, back), "");
}

INSTANTIATE_TEST_SUITE_P(DotImage, RenderRoundTrip,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4, 5, 7, 8, 12, 17, 64),
                                            ::testing::Values(DotShape::Square, DotShape::Circle),
                                            ::testing::Values(OffDots::Dim, OffDots::Black)),
                         [](const auto& info) {
                             return "Scale" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == DotShape::Square ? "Square"
                                                                                 : "Circle") +
                                    (std::get<2>(info.param) == OffDots::Dim ? "Dim" : "Black");
                         });

// One scale x scale cell of an orange dot, '#' orange and '.' the black
// face.
std::string cellAt(int scale, DotShape shape) {
    signfile::Picture picture;
    picture.set(1, 1, Dot::Orange);
    const signlayout::RgbImage image =
        signlayout::renderPicture(picture, {scale, shape, OffDots::Black});
    std::string cell;
    for (int y = scale; y < 2 * scale; ++y) {
        for (int x = scale; x < 2 * scale; ++x)
            cell += image.at(x, y) == signlayout::OrangeRgb ? '#' : image.at(x, y) == 0 ? '.' : '?';
        cell += '\n';
    }
    return cell;
}

std::string cellAt8(DotShape shape) {
    return cellAt(8, shape);
}

TEST(DotImage, SquareDotLeavesAOnePixelGapAtScale8) {
    EXPECT_EQ(cellAt8(DotShape::Square), "#######.\n"
                                         "#######.\n"
                                         "#######.\n"
                                         "#######.\n"
                                         "#######.\n"
                                         "#######.\n"
                                         "#######.\n"
                                         "........\n");
}

TEST(DotImage, CircleDotIsRoundAtScale8) {
    EXPECT_EQ(cellAt8(DotShape::Circle), "........\n"
                                         "..####..\n"
                                         ".######.\n"
                                         ".######.\n"
                                         ".######.\n"
                                         ".######.\n"
                                         "..####..\n"
                                         "........\n");
}

// At 16 pixels a dot the radius 0.42 of its cell gives differs from one of
// 0.40 or 0.45, which look alike at 8.
TEST(DotImage, CircleDotHasTheRadiusOf042CellsAtScale16) {
    EXPECT_EQ(cellAt(16, DotShape::Circle), "................\n"
                                            "......####......\n"
                                            "....########....\n"
                                            "...##########...\n"
                                            "..############..\n"
                                            "..############..\n"
                                            ".##############.\n"
                                            ".##############.\n"
                                            ".##############.\n"
                                            ".##############.\n"
                                            "..############..\n"
                                            "..############..\n"
                                            "...##########...\n"
                                            "....########....\n"
                                            "......####......\n"
                                            "................\n");
}

TEST(DotImage, UnlitDotsAreDimOrBlackOnABlackFace) {
    const signfile::Picture off;
    const signlayout::RgbImage dim =
        signlayout::renderPicture(off, {8, DotShape::Square, OffDots::Dim});
    const signlayout::RgbImage black =
        signlayout::renderPicture(off, {8, DotShape::Square, OffDots::Black});
    EXPECT_EQ(dim.at(3, 3), signlayout::DimOffRgb);
    EXPECT_EQ(dim.at(7, 7), signlayout::OffRgb) << "the gap between dots is the sign's black face";
    EXPECT_EQ(black.at(3, 3), signlayout::OffRgb);
}

} // namespace
