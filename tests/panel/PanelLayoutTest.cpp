#include "PanelDecoders.h"
#include "TestPictures.h"
#include "panel/PanelFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panel {
namespace {

using paneltest::Build;
using signfile::Dot;
using signfile::Picture;

// Every colour in every neighbourhood, and at the corners and on both sides
// of the seam between the panels dots that differ from their neighbours and
// from the dots mirrored or turned onto them.
Picture fixture() {
    Picture picture = signfile::test::randomPicture(0x29E7u);
    picture.set(0, 0, Dot::Green);
    picture.set(1, 0, Dot::Off);
    picture.set(0, 1, Dot::Red);
    picture.set(127, 0, Dot::Red);
    picture.set(0, 31, Dot::Orange);
    picture.set(127, 31, Dot::Off);
    picture.set(126, 31, Dot::Green);
    picture.set(63, 0, Dot::Orange);
    picture.set(64, 0, Dot::Green);
    picture.set(63, 31, Dot::Red);
    picture.set(64, 31, Dot::Orange);
    return picture;
}

Panels panelsOf(const Build& build) {
    Panels panels;
    panels.arrangement = build.stacked ? Arrangement::Stack : Arrangement::Chain;
    panels.first = build.rightHalfFirst ? FirstHalf::Right : FirstHalf::Left;
    for (std::size_t i = 0; i < 2; ++i) {
        panels.transforms[i].turn = static_cast<Turn>(build.turns[i]);
        panels.transforms[i].mirror = build.mirrors[i] == 'x'   ? Mirror::LeftRight
                                      : build.mirrors[i] == 'y' ? Mirror::TopBottom
                                                                : Mirror::None;
    }
    return panels;
}

std::string nameOf(const Build& build) {
    std::string name = build.stacked ? "Stack" : "Chain";
    name += build.rightHalfFirst ? "RightFirst" : "";
    for (int i = 0; i < 2; ++i)
        name += "_" + std::to_string(build.turns[i] * 90) +
                (build.mirrors[i] == 'n' ? "" : std::string("m") + build.mirrors[i]);
    return name;
}

// Every way of building the sign that makes one image: chained or stacked,
// either half first, and each panel's turn and mirror, both panels turned a
// quarter or neither.
std::vector<Build> everyBuild() {
    std::vector<Build> builds;
    const char mirrors[] = {'n', 'x', 'y'};
    for (const bool stacked : {false, true})
        for (const bool right : {false, true})
            for (int t0 = 0; t0 < 4; ++t0)
                for (int t1 = 0; t1 < 4; ++t1) {
                    if (t0 % 2 != t1 % 2)
                        continue;
                    for (const char m0 : mirrors)
                        for (const char m1 : mirrors)
                            builds.push_back({stacked, right, {t0, t1}, {m0, m1}});
                }
    return builds;
}

// The image the library draws from a frame's arrays, each in its colour
// over a dark panel.
struct Drawn {
    paneltest::Image image;
    bool overlap = false; // two arrays set the same dot
    bool badColour = false;
};

Drawn drawn(const std::vector<Plane>& planes, Layout layout, ImageSize size) {
    const paneltest::Leds leds;
    Drawn result{paneltest::darkImage(size.width, size.height)};
    switch (layout) {
    case Layout::Bitmap:
    case Layout::Xbm: {
        const Dot colours[] = {Dot::Green, Dot::Red, Dot::Orange};
        EXPECT_EQ(planes.size(), 3u);
        for (std::size_t p = 0; p < planes.size() && p < 3; ++p) {
            EXPECT_EQ(planes[p].bytes.size(),
                      static_cast<std::size_t>((size.width + 7) / 8 * size.height));
            paneltest::Image alone = paneltest::darkImage(size.width, size.height);
            if (layout == Layout::Bitmap)
                paneltest::drawBitmap(alone, planes[p].bytes.data(), colours[p]);
            else
                paneltest::drawXbm(alone, planes[p].bytes.data(), colours[p]);
            for (std::size_t k = 0; k < alone.dots.size(); ++k)
                if (alone.dots[k] != Dot::Off) {
                    result.overlap = result.overlap || result.image.dots[k] != Dot::Off;
                    result.image.dots[k] = alone.dots[k];
                }
        }
        break;
    }
    case Layout::Rgb565:
        EXPECT_EQ(planes.at(0).bytes.size(), static_cast<std::size_t>(2 * 4096));
        result.image = paneltest::fromRgb565(planes.at(0).bytes.data(), size.width, size.height,
                                             leds, result.badColour);
        break;
    case Layout::Rgb888:
        EXPECT_EQ(planes.at(0).bytes.size(), static_cast<std::size_t>(3 * 4096));
        result.image = paneltest::fromRgb888(planes.at(0).bytes.data(), size.width, size.height,
                                             leds, result.badColour);
        break;
    }
    return result;
}

class EveryBuild : public ::testing::TestWithParam<Build> {};

// The fault this catches is the one panel users meet most: a picture that
// comes out scrambled, mirrored or split because the bits, bytes, colours
// or panels are laid out otherwise than the library and the panels take
// them.
TEST_P(EveryBuild, EachLayoutDecodesBackToThePictureWithNoDotWrong) {
    const Build& build = GetParam();
    const Picture picture = fixture();
    for (const Layout layout : {Layout::Bitmap, Layout::Xbm, Layout::Rgb565, Layout::Rgb888}) {
        SCOPED_TRACE("layout " + std::to_string(static_cast<int>(layout)));
        ExportSettings settings;
        settings.layout = layout;
        settings.panels = panelsOf(build);
        const ImageSize size = imageSize(settings.panels);
        const bool quarter = build.turns[0] % 2 == 1;
        EXPECT_EQ(size.width, (build.stacked ? 64 : 128) / (quarter ? 2 : 1));
        EXPECT_EQ(size.height, (build.stacked ? 64 : 32) * (quarter ? 2 : 1));
        const Drawn result = drawn(encodeFrame(picture, settings), layout, size);
        EXPECT_FALSE(result.overlap);
        EXPECT_FALSE(result.badColour);
        EXPECT_EQ(signfile::test::differences(picture, paneltest::pictureFrom(result.image, build)),
                  "");
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, EveryBuild, ::testing::ValuesIn(everyBuild()),
                         [](const auto& info) { return nameOf(info.param); });

// Where single dots land in the image, worked out by hand from the pictures
// of each build: these pin the direction of a turn and the order of mirror
// and turn, which a reader and a writer could otherwise agree on wrongly.
struct Landing {
    const char* name;
    Build build;
    int column, row; // the dot of the picture
    int x, y;        // where the image has it
};

const Landing landings[] = {
    {"ChainTopLeft", {}, 0, 0, 0, 0},
    {"ChainSeam", {}, 64, 0, 64, 0},
    {"ChainBottomRight", {}, 127, 31, 127, 31},
    {"RightFirstSwapsHalves", {false, true}, 64, 0, 0, 0},
    {"RightFirstLeftHalfSecond", {false, true}, 0, 31, 64, 31},
    {"StackRightHalfBelow", {true}, 64, 0, 0, 32},
    {"StackBottomRight", {true}, 127, 31, 63, 63},
    {"QuarterTurnTopLeftToTopRight", {false, false, {1, 1}}, 0, 0, 31, 0},
    {"QuarterTurnTopRightToBottomRight", {false, false, {1, 1}}, 63, 0, 31, 63},
    {"QuarterTurnSecondPanel", {false, false, {1, 1}}, 64, 0, 63, 0},
    {"ThreeQuarterTurnTopLeftToBottomLeft", {false, false, {3, 3}}, 0, 0, 0, 63},
    {"HalfTurnSecondOnly", {false, false, {0, 2}}, 64, 0, 127, 31},
    {"HalfTurnSecondOnlyFirstUntouched", {false, false, {0, 2}}, 0, 0, 0, 0},
    {"MirrorX", {false, false, {0, 0}, {'x', 'n'}}, 0, 0, 63, 0},
    {"MirrorY", {false, false, {0, 0}, {'y', 'n'}}, 0, 0, 0, 31},
    {"MirrorThenTurn", {false, false, {1, 1}, {'x', 'x'}}, 0, 0, 31, 63},
    {"StackQuarterTurn", {true, false, {1, 1}}, 64, 0, 31, 64},
};

class Landings : public ::testing::TestWithParam<Landing> {};

TEST_P(Landings, TheDotIsWhereTheBuildPutsIt) {
    const Landing& c = GetParam();
    Picture picture;
    picture.set(c.column, c.row, Dot::Red);
    const PanelImage image = arranged(picture, panelsOf(c.build));
    int lit = 0;
    for (const Dot dot : image.dots)
        lit += dot != Dot::Off;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(image.at(c.x, c.y), Dot::Red);
}

INSTANTIATE_TEST_SUITE_P(Panels, Landings, ::testing::ValuesIn(landings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Panels, OneHalfTurnedAQuarterAndTheOtherNotMakeNoImage) {
    Panels panels;
    panels.transforms[0].turn = Turn::Quarter;
    EXPECT_FALSE(slotsAlike(panels));
    EXPECT_THROW(arranged(Picture{}, panels), std::invalid_argument);
    panels.transforms[1].turn = Turn::ThreeQuarters;
    EXPECT_TRUE(slotsAlike(panels));
}

// The bytes of the first dots, as the layouts' descriptions give them.
TEST(Layouts, FirstDotsAreTheBitsAndValuesTheLibrariesRead) {
    Picture picture;
    picture.set(0, 0, Dot::Green);
    picture.set(9, 1, Dot::Green);
    picture.set(1, 0, Dot::Red);
    picture.set(2, 0, Dot::Orange);
    const PanelImage image = arranged(picture, {});
    const auto msb = colourBits(image, Dot::Green, BitOrder::MostSignificantFirst);
    const auto lsb = colourBits(image, Dot::Green, BitOrder::LeastSignificantFirst);
    ASSERT_EQ(msb.size(), 512u);
    EXPECT_EQ(msb[0], 0x80);
    EXPECT_EQ(msb[17], 0x40);
    EXPECT_EQ(lsb[0], 0x01);
    EXPECT_EQ(lsb[17], 0x02);
    EXPECT_EQ(colourBits(image, Dot::Red, BitOrder::MostSignificantFirst)[0], 0x40);
    const auto rgb = rgb565(image, {});
    EXPECT_EQ(rgb[0], 0x0760); // 00EE00
    EXPECT_EQ(rgb[1], 0xF800); // FF0000
    EXPECT_EQ(rgb[2], 0xFCC0); // FF9900
    EXPECT_EQ(rgb[3], 0x0000);
    const auto raw = littleEndianBytes(rgb);
    EXPECT_EQ(raw[2], 0x00);
    EXPECT_EQ(raw[3], 0xF8);
    const auto bytes = rgb888(picture, {});
    ASSERT_EQ(bytes.size(), 12288u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 9),
              (std::vector<std::uint8_t>{0x00, 0xEE, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x99, 0x00}));
}

TEST(Layouts, RgbTakesTheLedColoursGiven) {
    ExportSettings settings;
    settings.layout = Layout::Rgb888;
    settings.leds = {0x102030, 0x405060, 0x708090};
    Picture picture;
    picture.set(0, 0, Dot::Green);
    picture.set(1, 0, Dot::Red);
    picture.set(2, 0, Dot::Orange);
    const auto planes = encodeFrame(picture, settings);
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(
        std::vector<std::uint8_t>(planes[0].bytes.begin(), planes[0].bytes.begin() + 12),
        (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0, 0, 0}));
    settings.layout = Layout::Rgb565;
    const auto wide = encodeFrame(picture, settings)[0].bytes;
    EXPECT_EQ(wide[0] | (wide[1] << 8), paneltest::color565(0x102030));
}

// The arrays a frame makes, one a chosen colour in the order chosen.
TEST(Layouts, BitLayoutsWriteTheChosenColoursInTheirOrder) {
    ExportSettings settings;
    settings.colours = {Dot::Orange, Dot::Green};
    const auto planes = encodeFrame(fixture(), settings);
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(planes[0].name, "orange");
    EXPECT_EQ(planes[1].name, "green");
    EXPECT_EQ(frameBytes(settings), 1024);
}

struct SizeCase {
    const char* name;
    Layout layout;
    bool stacked;
    int turn;
    std::int64_t bytes;
};

const SizeCase sizeCases[] = {
    {"BitmapChain", Layout::Bitmap, false, 0, 3 * 512},
    {"BitmapStack", Layout::Bitmap, true, 0, 3 * 512},
    {"XbmChainTurned", Layout::Xbm, false, 1, 3 * 512},
    {"Rgb565Chain", Layout::Rgb565, false, 0, 8192},
    {"Rgb565StackTurned", Layout::Rgb565, true, 3, 8192},
    {"Rgb888Chain", Layout::Rgb888, false, 0, 12288},
};

class Sizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(Sizes, FrameBytesAreWhatAFrameMakes) {
    const SizeCase& c = GetParam();
    ExportSettings settings;
    settings.layout = c.layout;
    settings.panels = panelsOf({c.stacked, false, {c.turn, c.turn}});
    std::int64_t made = 0;
    for (const Plane& plane : encodeFrame(fixture(), settings))
        made += static_cast<std::int64_t>(plane.bytes.size());
    EXPECT_EQ(frameBytes(settings), c.bytes);
    EXPECT_EQ(made, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Sizes, ::testing::ValuesIn(sizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Identifiers, TellCNamesFromOthers) {
    for (const char* good : {"route", "_x", "Route_2", "a"})
        EXPECT_TRUE(isIdentifier(good)) << good;
    for (const char* bad : {"", "2route", "route-2", "route.h", "r o", "\xc3\xa9"})
        EXPECT_FALSE(isIdentifier(bad)) << bad;
}

} // namespace
} // namespace panel
