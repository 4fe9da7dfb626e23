#include "GifFrames.h"
#include "SheetAsBefore.h"

#include "signlayout/Animation.h"
#include "signlayout/ContactSheet.h"

#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <string>

namespace {

using signfile::Dot;
using signfile::Picture;
using signlayout::Frame;
using testing_support::readGif;

Picture dotAt(int column, int row, Dot dot) {
    Picture picture;
    picture.set(column, row, dot);
    return picture;
}

TEST(Gif, FramesAndDelaysReadBack) {
    const std::vector<Frame> frames = {{dotAt(0, 0, Dot::Green), 1000},
                                       {dotAt(1, 0, Dot::Red), 333},
                                       {dotAt(2, 31, Dot::Orange), 333}};
    signlayout::RenderOptions render;
    render.scale = 4;
    const auto gif = readGif(signlayout::encodeGif(frames, render));
    ASSERT_TRUE(gif.ok);
    // The sign is 128 x 32 dots, so scale 4 gives 512 x 128 pixels.
    EXPECT_EQ(gif.width, 512);
    EXPECT_EQ(gif.height, 128);
    EXPECT_TRUE(gif.loops);
    ASSERT_EQ(gif.frames.size(), 3u);
    // The frames end at 1.00 s, 1.333 s and 1.666 s, rounded to 100, 133 and 167.
    EXPECT_EQ(gif.frames[0].delayCs, 100);
    // Each delay is the difference of two rounded end times: 133 - 100 = 33 here and 167 - 133 =
    // 34 next. Rounding each 333 ms by itself would give 33 twice and let the animation drift.
    EXPECT_EQ(gif.frames[1].delayCs, 33);
    EXPECT_EQ(gif.frames[2].delayCs, 34);
    // Each dot at the centre of its 4 x 4 cell.
    EXPECT_EQ(gif.at(0, 2, 2), 0x00EE00u);
    EXPECT_EQ(gif.at(0, 6, 2), signlayout::DimOffRgb);
    EXPECT_EQ(gif.at(1, 6, 2), 0xFF0000u);
    // The green dot of the first frame must be gone from the second, so a frame may not simply add
    // its dots to the one before.
    EXPECT_EQ(gif.at(1, 2, 2), signlayout::DimOffRgb);
    // Column 2 covers pixels 8 to 11 and row 31 covers 124 to 127, which puts the centre at (10,
    // 126).
    EXPECT_EQ(gif.at(2, 10, 126), 0xFF9900u);
}

TEST(Gif, OneFrameDoesNotLoop) {
    const auto gif =
        readGif(signlayout::encodeGif({{Picture{}, 500}}, {1, signlayout::DotShape::Square}));
    ASSERT_TRUE(gif.ok);
    EXPECT_FALSE(gif.loops);
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].delayCs, 50);
}

TEST(Gif, NoFramesIsRefused) {
    EXPECT_THROW(signlayout::encodeGif({}, {}), signlayout::GifError);
}

// A strip of three columns: green, off, red, two rows high.
signlayout::DotGrid threeColumns() {
    // Width, height, then the dots row by row. The two ends differ in colour so that a test can
    // tell which column is showing.
    return {3, 2, {Dot::Green, Dot::Off, Dot::Red, Dot::Green, Dot::Off, Dot::Red}};
}

TEST(Scroll, EntersAtTheRightAndLeavesAtTheLeft) {
    const auto frames =
        signlayout::scrollFrames(threeColumns(), {32, signlayout::ScrollBand::Whole});
    // One dot a frame from column 128 until the strip has left: 128 + 3 frames.
    ASSERT_EQ(frames.size(), 131u);
    EXPECT_EQ(frames[0].picture, Picture{}) << "it starts just off the right edge";
    Picture second;
    // Two rows centred in the 32 of the whole sign start at (32 - 2) / 2 = 15.
    second.set(127, 15, Dot::Green);
    second.set(127, 16, Dot::Green);
    EXPECT_EQ(frames[1].picture, second);
    Picture last;
    // Frame n has the strip's left edge at column 128 - n. In the last one, n = 130, the edge is
    // at -2 and only the red third column is left, at column 0.
    last.set(0, 15, Dot::Red);
    last.set(0, 16, Dot::Red);
    EXPECT_EQ(frames.back().picture, last);
    // 32 frames of one dot each take exactly one second.
    const int first32 = std::accumulate(frames.begin(), frames.begin() + 32, 0,
                                        [](int sum, const Frame& f) { return sum + f.durationMs; });
    // One frame lasts 1000 / 32 = 31.25 ms, which whole milliseconds can't hold. Cutting each to
    // 31 would give 992, so the durations have to vary to keep the speed.
    EXPECT_EQ(first32, 1000);
}

// A strip taller than its band is centred on the band and cut at its
// edges: nothing of it shows in the other band.
TEST(Scroll, ATallStripStaysInItsBand) {
    const signlayout::DotGrid tall{1, 20, std::vector<Dot>(20, Dot::Green)};
    const struct {
        signlayout::ScrollBand band;
        // The strip's top is the band's top plus half the difference in height. For Upper that is
        // (16 - 20) / 2 = -2, so rows -2 to 17 are cut to 0 to 15; for Lower, rows 14 to 33 are
        // cut to 16 to 31. Whole has room for all 20 rows, from 6 to 25.
        int firstRow, lastRow; // lit in column 127 of the second frame
    } cases[] = {{signlayout::ScrollBand::Upper, 0, 15},
                 {signlayout::ScrollBand::Lower, 16, 31},
                 {signlayout::ScrollBand::Whole, 6, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.band));
        const auto frames = signlayout::scrollFrames(tall, {32, c.band});
        ASSERT_GE(frames.size(), 2u);
        Picture want;
        for (int row = c.firstRow; row <= c.lastRow; ++row)
            want.set(127, row, Dot::Green);
        EXPECT_EQ(frames[1].picture, want);
    }
}

// A speed in dots a second with the step and duration it must lead to. Up to 50 the step stays at
// one dot and the duration shrinks; above that the duration stays at 20 ms and the step grows, as
// 200 dots a second x 0.02 s = 4 dots.
struct SpeedCase {
    const char* name;
    int speed;
    int step;       // dots a frame
    int durationMs; // of the first frame
};

const SpeedCase speedCases[] = {
    {"Slow", 10, 1, 100},
    {"FiftyDotsIsTwentyMs", 50, 1, 20},
    {"FasterStepsFurther", 200, 4, 20},
    {"Fastest", 1000, 20, 20},
};

class ScrollSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(ScrollSpeed, KeepsFramesAtLeastTwentyMs) {
    const SpeedCase& c = GetParam();
    const auto frames =
        signlayout::scrollFrames(threeColumns(), {c.speed, signlayout::ScrollBand::Upper});
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].durationMs, c.durationMs);
    // Where the strip's green column is in the second frame tells the step.
    int column = -1;
    // Row 7 is the strip's upper row, since (16 - 2) / 2 = 7 in the upper band. If no green is
    // found, column stays -1 and the check below fails.
    for (int x = 0; x < signfile::Columns; ++x)
        if (frames[1].picture.at(x, 7) == Dot::Green)
            column = x;
    EXPECT_EQ(column, 128 - c.step);
}

INSTANTIATE_TEST_SUITE_P(Scroll, ScrollSpeed, ::testing::ValuesIn(speedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two glyphs of a made-up font: a bar and a dot, 3 rows above the baseline.
class BarFont : public signlayout::GlyphSource {
public:
    // The values are width, rows, left, top, advance and ink. Both glyphs are one dot wide with an
    // advance of 2, so a blank column follows each. Other characters give nullopt, which the tests
    // of missing glyphs depend on.
    std::optional<signlayout::Glyph> glyph(char32_t c) override {
        signlayout::Glyph g;
        if (c == U'|')
            g = {1, 3, 0, 3, 2, {1, 1, 1}};
        else if (c == U'.')
            g = {1, 1, 0, 1, 2, {1}};
        else
            return std::nullopt;
        return g;
    }
    int ascent() const override { return 3; }
    // One row more than the ascent, which leaves a blank row below the baseline in every strip.
    int height() const override { return 4; }
};

TEST(Scroll, TextStripIsTheTextsInk) {
    BarFont font;
    // Three advances of 2 make the width of 6. The dot has top 1, so under an ascent of 3 it lands
    // in row 3 - 1 = 2.
    const signlayout::DotGrid strip = signlayout::textStrip("|.|", font, Dot::Red, 1);
    ASSERT_EQ(strip.width, 6);
    ASSERT_EQ(strip.height, 4);
    const char* want[] = {"R...R.", "R...R.", "R.R.R.", "......"};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(strip.at(x, y), want[y][x] == 'R' ? Dot::Red : Dot::Off) << x << "," << y;
    EXPECT_THROW(signlayout::textStrip("|x", font, Dot::Red, 1), std::runtime_error);
}

TEST(Scroll, AMissingGlyphIsNamedApartFromTheMessage) {
    BarFont font;
    try {
        signlayout::textStrip("|x", font, Dot::Red, 1);
        FAIL() << "a text with a glyph the font lacks was drawn";
    } catch (const signlayout::DrawError& error) {
        EXPECT_EQ(error.reason.context, "signlayout");
        // The source keeps the placeholder so that it can serve as a key for translation;
        // english() puts the value in.
        EXPECT_EQ(error.reason.source, "the fonts have no glyph for %1");
        EXPECT_EQ(error.reason.english(), "the fonts have no glyph for U+0078 'x'");
        EXPECT_EQ(signlayout::faultReason(error).source, error.reason.source);
    }
}

TEST(ContactSheet, PicturesInAGridWithTheirLabels) {
    BarFont font;
    std::vector<signlayout::SheetPicture> pictures = {{dotAt(0, 0, Dot::Green), "|"},
                                                      {dotAt(0, 0, Dot::Red), "||"},
                                                      {dotAt(127, 31, Dot::Orange), "."}};
    signlayout::SheetOptions options;
    options.columns = 2;
    options.render = {2, signlayout::DotShape::Square, signlayout::OffDots::Black};
    const signlayout::RgbImage sheet = signlayout::contactSheet(pictures, options, font);
    // Each cell carries its own margin on the right and below, and the sheet adds one more at the
    // left and the top. The picture is 128 x 2 = 256 pixels wide.
    const int cellWidth = 256 + signlayout::SheetMargin;
    // Under the 64 pixels of the picture comes the label's strip: the font's height of 4 and 4
    // pixels of spacing.
    const int cellHeight = 64 + (4 + 4) + signlayout::SheetMargin;
    ASSERT_EQ(sheet.width, signlayout::SheetMargin + 2 * cellWidth);
    ASSERT_EQ(sheet.height, signlayout::SheetMargin + 2 * cellHeight);
    const int m = signlayout::SheetMargin;
    EXPECT_EQ(sheet.at(m, m), signlayout::GreenRgb);
    EXPECT_EQ(sheet.at(m + cellWidth, m), signlayout::RedRgb);
    // Dot (127, 31) at scale 2 covers pixels 254 to 255 and 62 to 63, so this is the picture's
    // last pixel.
    EXPECT_EQ(sheet.at(m + 255, m + cellHeight + 63), signlayout::OrangeRgb)
        << "third, on the second row";
    EXPECT_EQ(sheet.at(m - 1, m), signlayout::SheetBackground);
    EXPECT_EQ(sheet.at(m + 2 * cellWidth - 1, m + cellHeight), signlayout::SheetBackground)
        << "the empty fourth place";
    // Labels: the bar's three rows stand 2 pixels under the picture.
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(sheet.at(m, m + 64 + 2 + y), signlayout::SheetLabel) << y;
        // The second bar is one advance of 2 pixels to the right although the pictures are at
        // scale 2: labels are drawn at one pixel a dot.
        EXPECT_EQ(sheet.at(m + cellWidth + 2, m + 64 + 2 + y), signlayout::SheetLabel) << y;
    }
    EXPECT_EQ(sheet.at(m + 1, m + 64 + 2), signlayout::SheetBackground);
    EXPECT_EQ(sheet.at(m, m + cellHeight + 64 + 2 + 2), signlayout::SheetLabel) << "the dot label";
}

// A label is cut before the first glyph whose advance passes the
// picture's width; one that ends exactly at its right edge is whole.
TEST(ContactSheet, ALabelThatJustFitsIsWhole) {
    BarFont font;
    signlayout::SheetOptions options;
    options.columns = 1;
    options.render = {1, signlayout::DotShape::Square, signlayout::OffDots::Black};
    const int m = signlayout::SheetMargin;
    // At scale 1 the picture is 32 pixels high, and the label starts 2 below it.
    const int labelRow = m + 32 + 2;
    // 64 bars of advance 2 take the picture's 128 columns; the last one is
    // at column 126.
    for (const int bars : {64, 65}) {
        SCOPED_TRACE(bars);
        const std::vector<signlayout::SheetPicture> pictures{
            {Picture{}, std::string(static_cast<std::size_t>(bars), '|')}};
        const signlayout::RgbImage sheet = signlayout::contactSheet(pictures, options, font);
        EXPECT_EQ(sheet.at(m + 126, labelRow), signlayout::SheetLabel);
        // A 65th bar would start at 64 x 2 = 128, just past the picture, and must be left out.
        EXPECT_EQ(sheet.at(m + 128, labelRow), signlayout::SheetBackground);
    }
}

// A file name is drawn as it is: bytes that pretend to be a character in
// more bytes than it takes (C0 AF for '/') are no such character, and are
// drawn as the replacement character, one for each byte here.
TEST(ContactSheet, ALabelsOverlongBytesAreNotTheCharacterTheyPretendToBe) {
    class SlashAndReplacement : public signlayout::GlyphSource {
    public:
        std::optional<signlayout::Glyph> glyph(char32_t c) override {
            if (c == U'\uFFFD')
                return signlayout::Glyph{1, 3, 0, 3, 2, {1, 1, 1}};
            if (c == U'/')
                return signlayout::Glyph{1, 1, 0, 1, 2, {1}};
            return std::nullopt;
        }
        int ascent() const override { return 3; }
        int height() const override { return 4; }
    } font;
    signlayout::SheetOptions options;
    options.columns = 1;
    options.render = {1, signlayout::DotShape::Square, signlayout::OffDots::Black};
    const int m = signlayout::SheetMargin;
    const int labelTop = m + 32 + 2;
    const signlayout::RgbImage sheet =
        signlayout::contactSheet({{Picture{}, "\xC0\xAF.dat"}}, options, font);
    for (const int x : {m, m + 2}) {
        EXPECT_EQ(sheet.at(x, labelTop), signlayout::SheetLabel) << x;
        EXPECT_EQ(sheet.at(x, labelTop + 2), signlayout::SheetLabel) << x;
    }
    EXPECT_EQ(sheet.at(m + 4, labelTop + 2), signlayout::SheetBackground) << "no third glyph";
}

// The size a sheet is refused by is the size it is drawn at.
TEST(ContactSheet, ItsSizeIsKnownBeforeDrawing) {
    BarFont font;
    struct Case {
        int count, columns, scale;
    };
    // The cases cover an empty sheet, a row partly filled, a row exactly full, one picture more
    // than a row holds, a single column and far more columns than pictures.
    for (const Case c : {Case{0, 4, 3}, Case{1, 4, 3}, Case{3, 2, 1}, Case{4, 4, 2}, Case{5, 4, 2},
                         Case{9, 1, 1}, Case{2, 64, 4}}) {
        const std::vector<signlayout::SheetPicture> pictures(static_cast<std::size_t>(c.count),
                                                             {signfile::Picture{}, "|"});
        signlayout::SheetOptions options;
        options.columns = c.columns;
        options.render.scale = c.scale;
        const signlayout::RgbImage sheet = signlayout::contactSheet(pictures, options, font);
        // The font's height is passed in because the label's strip is part of each cell's height.
        const signlayout::SheetSize size = signlayout::sheetSize(c.count, options, font.height());
        EXPECT_EQ(size.width, sheet.width) << c.count << " in " << c.columns;
        EXPECT_EQ(size.height, sheet.height) << c.count << " in " << c.columns;
    }
    signlayout::SheetOptions huge;
    huge.render.scale = 16;
    // Four pictures a row make 2^38 rows. Each is 32 x 16 = 512 pixels of picture, 12 + 4 = 16 of
    // label and 8 of margin, a total far beyond 32 bits.
    EXPECT_EQ(signlayout::sheetSize(std::int64_t{1} << 40, huge, 12).height,
              8 + (std::int64_t{1} << 38) * (512 + 16 + 8))
        << "no overflow however many pictures";
}

// Pictures that tell their places apart: a dot of a colour of its own at
// a place of its own, and labels of different lengths.
std::vector<signlayout::SheetPicture> numberedPictures(int count) {
    std::vector<signlayout::SheetPicture> pictures;
    const Dot dots[] = {Dot::Green, Dot::Red, Dot::Orange};
    for (int i = 0; i < count; ++i)
        pictures.push_back({dotAt((i * 37) % 128, (i * 7) % 32, dots[i % 3]),
                            std::string(static_cast<std::size_t>(1 + i % 5), '|') + ".", false});
    return pictures;
}

void expectSameImage(const signlayout::RgbImage& got, const signlayout::RgbImage& want) {
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (got.at(x, y) != want.at(x, y)) {
                ADD_FAILURE() << "first difference at " << x << "," << y;
                return;
            }
}

// The rows of `band` under those of `top`.
void appendRows(signlayout::RgbImage& top, const signlayout::RgbImage& band) {
    ASSERT_EQ(band.width, top.width == 0 && top.height == 0 ? band.width : top.width);
    top.width = band.width;
    top.height += band.height;
    top.pixels.insert(top.pixels.end(), band.pixels.begin(), band.pixels.end());
}

// Drawn a band at a time, or cut in two anywhere between rows of pictures,
// a sheet of still pages is the sheet as it was drawn whole before.
TEST(ContactSheet, ItsBandsAddUpToTheWholeSheetAsBefore) {
    BarFont font;
    struct Case {
        int count, columns, scale;
    };
    for (const Case c : {Case{0, 4, 3}, Case{1, 4, 3}, Case{5, 2, 1}, Case{9, 4, 2}, Case{7, 1, 1},
                         Case{12, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << c.count << " in " << c.columns << " at " << c.scale);
        const std::vector<signlayout::SheetPicture> pictures = numberedPictures(c.count);
        signlayout::SheetOptions options;
        options.columns = c.columns;
        options.render.scale = c.scale;
        const signlayout::RgbImage before = sheettest::sheetAsBefore(pictures, options, font);
        const signlayout::SheetGrid grid = signlayout::sheetGrid(c.count, options, font.height());
        EXPECT_EQ(grid.width(), before.width);
        EXPECT_EQ(grid.height(), before.height);
        expectSameImage(signlayout::contactSheet(pictures, options, font), before);
        signlayout::RgbImage stacked;
        for (std::int64_t row = 0; row < grid.rows; ++row) {
            const signlayout::RgbImage band =
                signlayout::sheetBand(pictures, options, font, row, row + 1);
            EXPECT_EQ(band.height, grid.bandTop(row + 1) - grid.bandTop(row)) << row;
            appendRows(stacked, band);
        }
        expectSameImage(stacked, before);
        for (std::int64_t cut = 1; cut < grid.rows; ++cut) {
            signlayout::RgbImage two = signlayout::sheetBand(pictures, options, font, 0, cut);
            appendRows(two, signlayout::sheetBand(pictures, options, font, cut, grid.rows));
            expectSameImage(two, before);
        }
    }
}

// A scrolling page has a frame round its picture and label line, one
// pixel off them, and its label line ends with the note, before which its
// name is cut; a still page beside it has neither. The frame lies within
// the page's own band, so a sheet drawn band by band has all of it.
TEST(ContactSheet, AScrollingPageIsFramedAndNoted) {
    BarFont font;
    signlayout::SheetOptions options;
    options.columns = 2;
    options.render = {2, signlayout::DotShape::Square, signlayout::OffDots::Black};
    options.scrollNote = "|||";
    const std::string longName(130, '|');
    const std::vector<signlayout::SheetPicture> pictures = {
        {Picture{}, longName, true}, {Picture{}, longName, false}, {Picture{}, "|", true}};
    const signlayout::RgbImage sheet = signlayout::contactSheet(pictures, options, font);
    const int m = signlayout::SheetMargin;
    const int cellWidth = 256 + m;
    const int cellHeight = 64 + (4 + 4) + m;
    const int contentHeight = 64 + 4 + 4;
    const auto frameAt = [&](int left, int top) {
        // Corners, the middle of each side, and the gap inside.
        return std::vector<std::pair<int, int>>{{left - 3, top - 3},
                                                {left - 2, top - 2},
                                                {left + 100, top - 3},
                                                {left - 3, top + 30},
                                                {left - 2, top + 30},
                                                {left + 256 + 1, top + 30},
                                                {left + 256 + 2, top + 30},
                                                {left + 100, top + contentHeight + 1},
                                                {left + 256 + 2, top + contentHeight + 2}};
    };
    const auto gapAt = [&](int left, int top) {
        return std::vector<std::pair<int, int>>{
            {left - 1, top - 1},    {left - 1, top + 30},
            {left + 256, top + 30}, {left + 100, top + contentHeight},
            {left - 4, top + 30},   {left + 256 + 3, top + 30}};
    };
    for (const auto& [x, y] : frameAt(m, m))
        EXPECT_EQ(sheet.at(x, y), signlayout::SheetScrollMark) << x << "," << y;
    for (const auto& [x, y] : frameAt(m, m + cellHeight))
        EXPECT_EQ(sheet.at(x, y), signlayout::SheetScrollMark) << "second row " << x << "," << y;
    for (const auto& [x, y] : frameAt(m + cellWidth, m))
        EXPECT_EQ(sheet.at(x, y), signlayout::SheetBackground) << "still " << x << "," << y;
    for (const auto& [x, y] : gapAt(m, m))
        EXPECT_EQ(sheet.at(x, y), signlayout::SheetBackground) << "gap " << x << "," << y;

    // The note's three bars end at the picture's right edge; the name's
    // bars stop 2 pixels (half the font's height) before it.
    const int labelRow = m + 64 + 2;
    for (const int x : {250, 252, 254})
        EXPECT_EQ(sheet.at(m + x, labelRow), signlayout::SheetScrollMark) << x;
    EXPECT_EQ(sheet.at(m + 246, labelRow), signlayout::SheetLabel);
    EXPECT_EQ(sheet.at(m + 248, labelRow), signlayout::SheetBackground);
    for (const int x : {246, 248, 250, 254})
        EXPECT_EQ(sheet.at(m + cellWidth + x, labelRow), signlayout::SheetLabel) << "still " << x;

    signlayout::RgbImage stacked = signlayout::sheetBand(pictures, options, font, 0, 1);
    appendRows(stacked, signlayout::sheetBand(pictures, options, font, 1, 2));
    expectSameImage(stacked, sheet);
}

} // namespace
