#include "signlayout/TextLayout.h"

#include "TestPictures.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using signfile::Dot;
using signfile::Picture;
using signlayout::Align;
using signlayout::Band;
using signlayout::Glyph;
using signlayout::TextLine;

// A glyph from rows of '#' (ink) and '.'.
Glyph glyphOf(std::initializer_list<const char*> rows, int top, int left, int advance) {
    Glyph g;
    g.rows = static_cast<int>(rows.size());
    g.width = g.rows == 0 ? 0 : static_cast<int>(std::string(*rows.begin()).size());
    g.top = top;
    g.left = left;
    g.advance = advance;
    for (const char* row : rows)
        for (const char* c = row; *c; ++c)
            g.ink.push_back(*c == '#' ? 1 : 0);
    return g;
}

// A font of a few made-up glyphs whose dots are easy to work out by hand.
class FakeFont : public signlayout::GlyphSource {
public:
    FakeFont(int ascent, int height) : ascent_(ascent), height_(height) {
        glyphs_['a'] = glyphOf({"##", "##"}, 14, 0, 4); // a square at the top
        glyphs_['b'] = glyphOf({"#"}, 1, 1, 3);         // a dot just above the baseline
        glyphs_['m'] = glyphOf({"########"}, 1, 0, 8);  // a full-width bar
        glyphs_['n'] = glyphOf({"#"}, 14, -2, 2);       // ink left of the pen
        glyphs_[' '] = glyphOf({}, 0, 0, 5);            // blank
        glyphs_['s'] = glyphOf({"#"}, 6, 0, 2);         // the top of a short font
    }
    std::optional<Glyph> glyph(char32_t c) override {
        ++asked;
        const auto found = glyphs_.find(c);
        if (found == glyphs_.end())
            return std::nullopt;
        return found->second;
    }
    int ascent() const override { return ascent_; }
    int height() const override { return height_; }

    int asked = 0; // glyphs looked up

private:
    int ascent_;
    int height_;
    std::map<char32_t, Glyph> glyphs_;
};

using Dots = std::vector<std::pair<int, int>>; // (column, row)

struct LayoutCase {
    const char* name;
    std::u32string text;
    Band band;
    Align align;
    int ascent;
    int height;
    Dots lit;
};

const LayoutCase layoutCases[] = {
    // "ab" is 7 wide: a's advance 4, then b's advance 3.
    {"LeftAligned",
     U"ab",
     Band::Upper,
     Align::Left,
     14,
     16,
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {5, 13}}},
    {"RightAligned",
     U"ab",
     Band::Upper,
     Align::Right,
     14,
     16,
     {{121, 0}, {122, 0}, {121, 1}, {122, 1}, {126, 13}}},
    {"CentredRoundsLeft",
     U"ab",
     Band::Upper,
     Align::Centre,
     14,
     16,
     {{60, 0}, {61, 0}, {60, 1}, {61, 1}, {65, 13}}},
    {"LowerBand",
     U"ab",
     Band::Lower,
     Align::Left,
     14,
     16,
     {{0, 16}, {1, 16}, {0, 17}, {1, 17}, {5, 29}}},
    {"BothBandsDoubleEveryPixel",
     U"ab",
     Band::Both,
     Align::Left,
     14,
     16,
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1},   {3, 1},   {0, 2},   {1, 2},
      {2, 2}, {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {10, 26}, {11, 26}, {10, 27}, {11, 27}}},
    {"BlankGlyphsAdvance",
     U"a a",
     Band::Upper,
     Align::Left,
     14,
     16,
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {9, 0}, {10, 0}, {9, 1}, {10, 1}}},
    // The line begins at its leftmost ink, not at the pen.
    {"InkLeftOfThePenStaysOnTheSign",
     U"na",
     Band::Upper,
     Align::Left,
     14,
     16,
     {{0, 0}, {4, 0}, {5, 0}, {4, 1}, {5, 1}}},
    // An 8-pixel font stands in the middle of the 16 rows: baseline at 4 + 6.
    {"ShortFontIsCentredInTheBand", U"s", Band::Upper, Align::Left, 6, 8, {{0, 4}}},
    {"ShortFontInTheLowerBand", U"s", Band::Lower, Align::Left, 6, 8, {{0, 20}}},
    // A 7-pixel font leaves 9 spare rows: 4 above, 5 below.
    {"OddShortFontKeepsTheOddRowBelow", U"s", Band::Upper, Align::Left, 6, 7, {{0, 4}}},
    {"OddShortFontInTheLowerBand", U"s", Band::Lower, Align::Left, 6, 7, {{0, 20}}},
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, LightsExactlyTheGlyphDots) {
    const LayoutCase& c = GetParam();
    FakeFont font(c.ascent, c.height);
    Picture picture;
    const auto fault =
        signlayout::drawTextLine(picture, TextLine{c.text, c.band, c.align, Dot::Red}, font);
    ASSERT_FALSE(fault.has_value());
    Picture want;
    for (const auto& [column, row] : c.lit)
        want.set(column, row, Dot::Red);
    EXPECT_EQ(signfile::test::differences(want, picture), "");
}

INSTANTIATE_TEST_SUITE_P(TextLayout, Layout, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WidthCase {
    const char* name;
    int bars; // glyphs 'm', 8 pixels each
    Band band;
    int tooWide; // the reported width in dots, 0 when the line fits
};

const WidthCase widthCases[] = {
    {"SixteenBarsFillTheBand", 16, Band::Upper, 0},
    {"SeventeenBarsAreTooWide", 17, Band::Upper, 136},
    {"EightDoubledBarsFillTheSign", 8, Band::Both, 0},
    {"NineDoubledBarsAreTooWide", 9, Band::Both, 144},
};

class Width : public ::testing::TestWithParam<WidthCase> {};

TEST_P(Width, FitsExactlyTheSignsWidth) {
    const WidthCase& c = GetParam();
    FakeFont font(14, 16);
    const std::u32string text(static_cast<std::size_t>(c.bars), U'm');
    Picture picture;
    const auto fault =
        signlayout::drawTextLine(picture, TextLine{text, c.band, Align::Centre, Dot::Green}, font);
    if (c.tooWide != 0) {
        ASSERT_TRUE(fault.has_value());
        ASSERT_TRUE(std::holds_alternative<signlayout::TooWide>(*fault));
        EXPECT_EQ(std::get<signlayout::TooWide>(*fault).dots, c.tooWide);
        EXPECT_EQ(signfile::test::differences(Picture{}, picture), "")
            << "a refused line drew dots";
        return;
    }
    ASSERT_FALSE(fault.has_value());
    // The bar's row: one above the baseline, doubled for both bands.
    const int row = c.band == Band::Both ? 26 : 13;
    for (int column = 0; column < signfile::Columns; ++column)
        EXPECT_EQ(picture.at(column, row), Dot::Green) << "column " << column;
}

INSTANTIATE_TEST_SUITE_P(TextLayout, Width, ::testing::ValuesIn(widthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, NamesEveryMissingCharacterOnceInOrderAndDrawsNothing) {
    FakeFont font(14, 16);
    Picture picture;
    const auto fault = signlayout::drawTextLine(
        picture, TextLine{U"a?b東?c", Band::Upper, Align::Left, Dot::Red}, font);
    ASSERT_TRUE(fault.has_value());
    ASSERT_TRUE(std::holds_alternative<signlayout::MissingGlyphs>(*fault));
    EXPECT_EQ(std::get<signlayout::MissingGlyphs>(*fault).characters,
              (std::vector<char32_t>{U'?', U'東', U'c'}));
    EXPECT_EQ(signfile::test::differences(Picture{}, picture), "");
}

TEST(TextLayout, LeavesTheOtherBandAsItWas) {
    FakeFont font(14, 16);
    Picture picture;
    for (int column = 0; column < signfile::Columns; ++column)
        picture.set(column, 31, Dot::Orange);
    Picture want = picture;
    ASSERT_FALSE(signlayout::drawTextLine(
        picture, TextLine{U"b", Band::Upper, Align::Left, Dot::Green}, font));
    want.set(1, 13, Dot::Green);
    EXPECT_EQ(signfile::test::differences(want, picture), "");
}

// A font of one glyph, '|', that inks every row of its line: the rows it
// lights are the rows the line takes on the sign.
class BarFont : public signlayout::GlyphSource {
public:
    BarFont(int ascent, int height) : ascent_(ascent), height_(height) {}
    std::optional<Glyph> glyph(char32_t) override {
        Glyph g;
        g.width = 1;
        g.rows = height_;
        g.top = ascent_;
        g.advance = 1;
        g.ink.assign(static_cast<std::size_t>(height_), 1);
        return g;
    }
    int ascent() const override { return ascent_; }
    int height() const override { return height_; }

private:
    int ascent_;
    int height_;
};

struct LineRowsCase {
    const char* name;
    Band band;
    int ascent;
    int height;
    int firstRow; // the line's first and last rows on the sign
    int lastRow;
};

// A band's spare rows are split with the odd one below; both bands centre
// the doubled line in all 32 rows, where the spare rows are always even.
const LineRowsCase lineRowsCases[] = {
    {"UpperSixteen", Band::Upper, 14, 16, 0, 15},
    {"UpperThirteenOddRowBelow", Band::Upper, 11, 13, 1, 13},
    {"LowerThirteenOddRowBelow", Band::Lower, 11, 13, 17, 29},
    {"UpperTwelve", Band::Upper, 10, 12, 2, 13},
    {"BothSixteenFillsTheSign", Band::Both, 14, 16, 0, 31},
    // Once 2 rows from the top and 4 from the bottom.
    {"BothThirteenThreeAboveThreeBelow", Band::Both, 11, 13, 3, 28},
    {"BothTwelve", Band::Both, 10, 12, 4, 27},
    {"BothFifteen", Band::Both, 13, 15, 1, 30},
    {"BothTen", Band::Both, 8, 10, 6, 25},
};

class LineRows : public ::testing::TestWithParam<LineRowsCase> {};

TEST_P(LineRows, CentresTheLineInItsRows) {
    const LineRowsCase& c = GetParam();
    BarFont font(c.ascent, c.height);
    Picture picture;
    ASSERT_FALSE(
        signlayout::drawTextLine(picture, TextLine{U"|", c.band, Align::Left, Dot::Red}, font));
    for (int row = 0; row < signfile::Rows; ++row)
        EXPECT_EQ(picture.at(0, row), row >= c.firstRow && row <= c.lastRow ? Dot::Red : Dot::Off)
            << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(TextLayout, LineRows, ::testing::ValuesIn(lineRowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TooHighCase {
    const char* name;
    Band band;
    int height;
    int dots; // the line as the fault gives it, and the rows it has
    int room;
};

const TooHighCase tooHighCases[] = {
    {"SeventeenInTheUpperBand", Band::Upper, 17, 17, 16},
    {"TwentyInTheLowerBand", Band::Lower, 20, 20, 16},
    {"SeventeenDoubled", Band::Both, 17, 34, 32},
    {"TwentyFourDoubled", Band::Both, 24, 48, 32},
};

class TooHigh : public ::testing::TestWithParam<TooHighCase> {};

// A 20-pixel font once lost its top and bottom rows at the band's edges
// without a word.
TEST_P(TooHigh, FontTallerThanItsRoomIsRefusedAndDrawsNothing) {
    const TooHighCase& c = GetParam();
    BarFont font(c.height - 2, c.height);
    Picture picture;
    const auto fault =
        signlayout::drawTextLine(picture, TextLine{U"|", c.band, Align::Left, Dot::Red}, font);
    ASSERT_TRUE(fault.has_value());
    const auto* tooHigh = std::get_if<signlayout::TooHigh>(&*fault);
    ASSERT_NE(tooHigh, nullptr);
    EXPECT_EQ(tooHigh->dots, c.dots);
    EXPECT_EQ(tooHigh->room, c.room);
    EXPECT_EQ(signfile::test::differences(Picture{}, picture), "");
}

INSTANTIATE_TEST_SUITE_P(TextLayout, TooHigh, ::testing::ValuesIn(tooHighCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EarlyStopCase {
    const char* name;
    std::u32string text;
    Band band;
    std::size_t characters; // laid out when the width passed the sign's
    int dots;
};

const EarlyStopCase earlyStopCases[] = {
    {"FortyThousandBars", std::u32string(40000, U'm'), Band::Upper, 17, 136},
    {"FortyThousandDoubledBars", std::u32string(40000, U'm'), Band::Both, 9, 144},
    {"BlanksCountAsWidth", U"mmmmmmmmmmmmmmmm     " + std::u32string(1000, U'm'), Band::Upper, 17,
     133},
};

class EarlyStop : public ::testing::TestWithParam<EarlyStopCase> {};

// A text of 40,000 characters once made the program lay out every one of
// them before it said the line was too wide.
TEST_P(EarlyStop, StopsOnceTheWidthPassesTheSigns) {
    const EarlyStopCase& c = GetParam();
    FakeFont font(14, 16);
    Picture picture;
    const auto fault = signlayout::drawTextLine(
        picture, TextLine{c.text, c.band, Align::Centre, Dot::Green}, font);
    ASSERT_TRUE(fault.has_value());
    const auto* tooWide = std::get_if<signlayout::TooWide>(&*fault);
    ASSERT_NE(tooWide, nullptr);
    EXPECT_EQ(tooWide->characters, c.characters);
    EXPECT_EQ(tooWide->of, c.text.size());
    EXPECT_EQ(tooWide->dots, c.dots);
    EXPECT_FALSE(tooWide->whole());
    EXPECT_EQ(font.asked, static_cast<int>(c.characters));
}

INSTANTIATE_TEST_SUITE_P(TextLayout, EarlyStop, ::testing::ValuesIn(earlyStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, MissingGlyphsBeforeTheWidthAreNamedFirst) {
    FakeFont font(14, 16);
    Picture picture;
    const std::u32string text = U"mmxmmmmmmmmmmmmmmmmmmmmm";
    const auto fault = signlayout::drawTextLine(
        picture, TextLine{text, Band::Upper, Align::Centre, Dot::Green}, font);
    ASSERT_TRUE(fault.has_value());
    const auto* missing = std::get_if<signlayout::MissingGlyphs>(&*fault);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->characters, std::vector<char32_t>{U'x'});
}

} // namespace
