#include "graphics/Canvas.h"

#include "Printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr TColor Background = 0x000000;
constexpr TColor PenColor = 0x0000FF;
constexpr TColor BrushColor = 0x00EE00;

// Dots are drawn with brush and pen of one colour, other shapes with two.
enum class Ink { PenAndBrush, OneColour };

void UseInk(TCanvas& canvas, Ink ink) {
    canvas.Brush.Color = ink == Ink::OneColour ? PenColor : BrushColor;
}

// A bitmap with a canvas on it that records every change the canvas reports.
struct Sheet {
    TBitmap bitmap;
    TCanvas canvas{bitmap};
    std::vector<TRect> changes;

    Sheet(int width, int height, TColor fill = Background) : bitmap(width, height, fill) {
        canvas.Pen.Color = PenColor;
        canvas.Brush.Color = BrushColor;
        canvas.OnChange = [this](const TRect& r) { changes.push_back(r); };
    }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
};

char Legend(TColor c) {
    switch (c) {
    case Background:
        return '.';
    case PenColor:
        return '#';
    case BrushColor:
        return '+';
    default:
        return '?';
    }
}

// The bitmap as text, one line per pixel row: '.' background, '#' pen,
// '+' brush, '?' anything else. Multi-line strings make gtest print a diff.
std::string Picture(const TBitmap& b) {
    std::string text;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x)
            text += Legend(b.Row(y)[x]);
        text += '\n';
    }
    return text;
}

// The smallest rectangle holding every pixel that differs between a and b.
TRect DiffBounds(const TBitmap& a, const TBitmap& b) {
    TRect bounds;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Row(y)[x] != b.Row(y)[x])
                bounds = bounds.United({x, y, x + 1, y + 1});
    return bounds;
}

// The view repaints only what OnChange names: the sheet must have heard
// once, of the bounds of every pixel that changed since `before`, or not at
// all when none did.
void ExpectOneReportOfWhatChanged(const Sheet& sheet, const TBitmap& before) {
    const TRect changed = DiffBounds(before, sheet.bitmap);
    if (changed.IsEmpty()) {
        EXPECT_TRUE(sheet.changes.empty());
    } else {
        ASSERT_EQ(sheet.changes.size(), 1u);
        EXPECT_EQ(sheet.changes[0], changed);
    }
}

// ---- FillRect ---------------------------------------------------------

struct FillCase {
    const char* name;
    TRect rect;
    const char* picture; // 6 x 5
    std::optional<TRect> change;
};

class FillRectTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillRectTest, SetsExactlyTheHalfOpenRectangleInsideTheBitmap) {
    const FillCase& c = GetParam();
    Sheet sheet(6, 5);
    sheet.canvas.FillRect(c.rect);
    EXPECT_EQ(Picture(sheet.bitmap), c.picture);
    if (c.change) {
        ASSERT_EQ(sheet.changes.size(), 1u);
        EXPECT_EQ(sheet.changes[0], *c.change);
    } else {
        EXPECT_TRUE(sheet.changes.empty());
    }
}

const FillCase FillCases[] = {
    {"Inside",
     {1, 1, 4, 3},
     "......\n"
     ".+++..\n"
     ".+++..\n"
     "......\n"
     "......\n",
     TRect{1, 1, 4, 3}},
    {"SinglePixel",
     {2, 3, 3, 4},
     "......\n"
     "......\n"
     "......\n"
     "..+...\n"
     "......\n",
     TRect{2, 3, 3, 4}},
    {"NegativeLeftAndTopClipped",
     {-2, -3, 2, 1},
     "++....\n"
     "......\n"
     "......\n"
     "......\n"
     "......\n",
     TRect{0, 0, 2, 1}},
    {"RightAndBottomClipped",
     {4, 3, 9, 9},
     "......\n"
     "......\n"
     "......\n"
     "....++\n"
     "....++\n",
     TRect{4, 3, 6, 5}},
    {"EndsExactlyAtTheBitmapEdges",
     {3, 2, 6, 5},
     "......\n"
     "......\n"
     "...+++\n"
     "...+++\n"
     "...+++\n",
     TRect{3, 2, 6, 5}},
    {"LargerThanTheBitmap",
     {-10, -10, 100, 100},
     "++++++\n"
     "++++++\n"
     "++++++\n"
     "++++++\n"
     "++++++\n",
     TRect{0, 0, 6, 5}},
    {"WhollyRightOfTheBitmap",
     {6, 0, 9, 5},
     "......\n"
     "......\n"
     "......\n"
     "......\n"
     "......\n",
     std::nullopt},
    {"WhollyBelowTheBitmap",
     {0, 5, 6, 8},
     "......\n"
     "......\n"
     "......\n"
     "......\n"
     "......\n",
     std::nullopt},
    {"WhollyAtNegativeCoordinates",
     {-5, -5, 0, 0},
     "......\n"
     "......\n"
     "......\n"
     "......\n"
     "......\n",
     std::nullopt},
    {"ZeroWidth",
     {2, 1, 2, 4},
     "......\n"
     "......\n"
     "......\n"
     "......\n"
     "......\n",
     std::nullopt},
    {"ZeroHeight",
     {1, 2, 5, 2},
     "......\n"
     "......\n"
     "......\n"
     "......\n"
     "......\n",
     std::nullopt},
    {"Reversed",
     {4, 3, 1, 1},
     "......\n"
     "......\n"
     "......\n"
     "......\n"
     "......\n",
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, FillRectTest, testing::ValuesIn(FillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows are filled with overlapping 4-pixel stores, and one- or two-pixel
// columns without a run: every width and offset must set exactly its own
// pixels, none beside them.
TEST(FillRectTest, EveryWidthSetsExactlyItsPixels) {
    for (int width = 1; width <= 20; ++width)
        for (int left = 0; left <= 3; ++left) {
            Sheet sheet(26, 5);
            sheet.canvas.FillRect({left + 1, 1, left + 1 + width, 4});
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 26; ++x) {
                    const bool inside = x > left && x <= left + width && y >= 1 && y < 4;
                    EXPECT_EQ(sheet.bitmap.Row(y)[x], inside ? BrushColor : Background)
                        << "width " << width << " from x = " << left + 1 << ", at (" << x << ", "
                        << y << ")";
                }
        }
}

// ---- Ellipse pictures ------------------------------------------------

struct EllipseCase {
    const char* name;
    int x1, y1, x2, y2;
    int penWidth;
    const char* picture; // 10 x 10
};

class EllipsePictureTest : public testing::TestWithParam<EllipseCase> {};

TEST_P(EllipsePictureTest, DrawsTheExactPixels) {
    const EllipseCase& c = GetParam();
    Sheet sheet(10, 10);
    sheet.canvas.Pen.Width = c.penWidth;
    sheet.canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Picture(sheet.bitmap), c.picture);
}

TEST_P(EllipsePictureTest, RectangleOverloadDrawsTheSame) {
    const EllipseCase& c = GetParam();
    Sheet byCoordinates(10, 10), byRect(10, 10);
    byCoordinates.canvas.Pen.Width = byRect.canvas.Pen.Width = c.penWidth;
    byCoordinates.canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    byRect.canvas.Ellipse(TRect{c.x1, c.y1, c.x2, c.y2});
    EXPECT_EQ(Picture(byRect.bitmap), Picture(byCoordinates.bitmap));
    EXPECT_EQ(byRect.changes, byCoordinates.changes);
}

TEST_P(EllipsePictureTest, CornersInAnyOrderDrawTheSame) {
    const EllipseCase& c = GetParam();
    const std::pair<TPoint, TPoint> orders[] = {
        {{c.x2, c.y2}, {c.x1, c.y1}},
        {{c.x2, c.y1}, {c.x1, c.y2}},
        {{c.x1, c.y2}, {c.x2, c.y1}},
    };
    for (const auto& [a, b] : orders) {
        Sheet sheet(10, 10);
        sheet.canvas.Pen.Width = c.penWidth;
        sheet.canvas.Ellipse(a.X, a.Y, b.X, b.Y);
        EXPECT_EQ(Picture(sheet.bitmap), c.picture)
            << "Ellipse(" << a.X << ", " << a.Y << ", " << b.X << ", " << b.Y << ")";
    }
}

// The picture drawn over a picture of another colour replaces only the
// ellipse's own pixels.
TEST_P(EllipsePictureTest, LeavesPixelsOutsideTheEllipseAlone) {
    const EllipseCase& c = GetParam();
    Sheet plain(10, 10);
    plain.canvas.Pen.Width = c.penWidth;
    plain.canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);

    constexpr TColor under = 0x123456;
    Sheet over(10, 10, under);
    over.canvas.Pen.Width = c.penWidth;
    over.canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const TColor drawn = plain.bitmap.Row(y)[x];
            const TColor expected = drawn == Background ? under : drawn;
            EXPECT_EQ(over.bitmap.Row(y)[x], expected) << "at (" << x << ", " << y << ")";
        }
}

// Dots are drawn with brush and pen of one colour; that must cover exactly
// the pixels that outline and inside cover together.
TEST_P(EllipsePictureTest, OneColourCoversOutlineAndInsideTogether) {
    const EllipseCase& c = GetParam();
    Sheet sheet(10, 10);
    sheet.canvas.Pen.Width = c.penWidth;
    sheet.canvas.Pen.Color = PenColor;
    sheet.canvas.Brush.Color = PenColor;
    sheet.canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    std::string expected = c.picture;
    std::replace(expected.begin(), expected.end(), '+', '#');
    EXPECT_EQ(Picture(sheet.bitmap), expected);
}

// Worked by hand from the rule: the outline band is centred on the ellipse
// with semi-axes a quarter pixel short of half the box (2.75 for a 6-pixel
// side, 3.25 for 7) and is Pen.Width wide: for the 6 / 7 box the outer
// edge is 3.25 / 3.75 at width 1 and 3.75 / 4.25 at width 2, the inner
// edge 2.25 / 2.75 and 1.75 / 2.25. A pixel whose centre lies (dx, dy) from
// the box's centre is in when dx^2 + dy^2 <= edge^2: half-pixel offsets for
// the even box, whole ones for the odd box.
const EllipseCase EllipseCases[] = {
    // Outer 10.5625: row offsets 0.5 and 1.5 reach 2.5 across, 2.5 reaches
    // 1.5 (2.5^2 + 2.5^2 = 12.5 is out). Inner 5.0625: 0.5 and 1.5 reach
    // 1.5, 2.5 nothing.
    {"Box6Width1", 2, 2, 8, 8, 1,
     "..........\n"
     "..........\n"
     "...####...\n"
     "..#++++#..\n"
     "..#++++#..\n"
     "..#++++#..\n"
     "..#++++#..\n"
     "...####...\n"
     "..........\n"
     "..........\n"},
    // Outer 14.0625: 0.5 reaches 3.5 (one pixel past the box), 1.5 and 2.5
    // reach 2.5, 3.5 reaches 0.5. Inner 3.0625: 0.5 reaches 1.5, 1.5
    // reaches 0.5.
    {"Box6Width2", 2, 2, 8, 8, 2,
     "..........\n"
     "....##....\n"
     "..######..\n"
     "..##++##..\n"
     ".##++++##.\n"
     ".##++++##.\n"
     "..##++##..\n"
     "..######..\n"
     "....##....\n"
     "..........\n"},
    // Outer 14.0625: offsets 0, 1, 2 reach 3 across, 3 reaches 2 (the
    // 6 x 6 box's circle fits: its lower right pixels (7, 6) and (6, 7) are
    // in). Inner 7.5625: 0 and 1 reach 2, 2 reaches 1.
    {"Box7Width1", 1, 1, 8, 8, 1,
     "..........\n"
     "..#####...\n"
     ".##+++##..\n"
     ".#+++++#..\n"
     ".#+++++#..\n"
     ".#+++++#..\n"
     ".##+++##..\n"
     "..#####...\n"
     "..........\n"
     "..........\n"},
    // Outer 18.0625: 0 and 1 reach 4 across (one pixel past the box), 2
    // and 3 reach 3, 4 reaches 1. Inner 5.0625: 0 and 1 reach 2, 2 reaches
    // 1.
    {"Box7Width2", 1, 1, 8, 8, 2,
     "...###....\n"
     ".#######..\n"
     ".##+++##..\n"
     "##+++++##.\n"
     "##+++++##.\n"
     "##+++++##.\n"
     ".##+++##..\n"
     ".#######..\n"
     "...###....\n"
     "..........\n"},
    {"SinglePixelBox", 4, 4, 5, 5, 1,
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "....#.....\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"},
    // Outer edge 1.25 from the pixel's own centre: the four neighbours
    // along the axes are in, the diagonal ones (sqrt 2 away) are not; the
    // inner edge is negative, so all of it is pen.
    {"SinglePixelBoxWidth2", 4, 4, 5, 5, 2,
     "..........\n"
     "..........\n"
     "..........\n"
     "....#.....\n"
     "...###....\n"
     "....#.....\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EllipsePictureTest, testing::ValuesIn(EllipseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Ellipse coverage over many box sizes -------------------------------

struct Coverage {
    TRect bounds; // of every drawn pixel
    bool mirrored = true;
};

Coverage DrawAndMeasure(int width, int height, int penWidth) {
    constexpr int origin = 10;
    Sheet sheet(40, 40);
    sheet.canvas.Pen.Width = penWidth;
    sheet.canvas.Ellipse(origin, origin, origin + width, origin + height);
    Coverage result;
    // The shape must be the same seen from either side of the box.
    const int lo = origin - 1, hiX = origin + width, hiY = origin + height;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const TColor c = sheet.bitmap.Row(y)[x];
            if (c != Background)
                result.bounds = result.bounds.United({x, y, x + 1, y + 1});
            if (x >= lo && x <= hiX && y >= lo && y <= hiY) {
                const int mx = lo + hiX - x, my = lo + hiY - y;
                if (sheet.bitmap.Row(y)[mx] != c || sheet.bitmap.Row(my)[x] != c)
                    result.mirrored = false;
            }
        }
    return result;
}

TEST(EllipseCoverageTest, WidthOneStaysInsideTheBoxAndWidthTwoAtMostOnePixelBeyond) {
    for (int w = 1; w <= 12; ++w)
        for (int h = 1; h <= 12; ++h) {
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            const TRect box{10, 10, 10 + w, 10 + h};
            const TRect grown{9, 9, 11 + w, 11 + h};

            const Coverage thin = DrawAndMeasure(w, h, 1);
            EXPECT_FALSE(thin.bounds.IsEmpty());
            EXPECT_EQ(thin.bounds.Intersected(box), thin.bounds) << "width 1 left the box";
            EXPECT_TRUE(thin.mirrored);

            const Coverage thick = DrawAndMeasure(w, h, 2);
            EXPECT_EQ(thick.bounds.Intersected(grown), thick.bounds)
                << "width 2 went more than one pixel beyond the box";
            EXPECT_TRUE(thick.mirrored);
        }
}

TEST(EllipseTest, EmptyBoxDrawsNothing) {
    const TRect boxes[] = {{2, 2, 2, 8}, {2, 2, 8, 2}, {5, 5, 5, 5}, {8, 3, 8, 1}};
    for (int penWidth : {1, 2})
        for (const TRect& box : boxes) {
            Sheet sheet(10, 10);
            sheet.canvas.Pen.Width = penWidth;
            sheet.canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
            sheet.canvas.Ellipse(box);
            EXPECT_EQ(Picture(sheet.bitmap), Picture(TBitmap(10, 10, Background)))
                << "box " << box.Left << "," << box.Top << "," << box.Right << "," << box.Bottom
                << " pen width " << penWidth;
            EXPECT_TRUE(sheet.changes.empty());
        }
}

// ---- Ellipse clipped at the bitmap's edges --------------------------------

struct ClipCase {
    const char* name;
    TRect box;
    int penWidth;
    Ink ink = Ink::PenAndBrush;
};

class EllipseClipTest : public testing::TestWithParam<ClipCase> {};

// Drawn on a small bitmap, an ellipse must show exactly the part of itself
// that falls inside, as cut out of the same ellipse drawn whole.
TEST_P(EllipseClipTest, ShowsTheSamePixelsAsAnUnclippedDrawing) {
    const ClipCase& c = GetParam();
    constexpr int margin = 20;
    Sheet whole(10 + 2 * margin, 10 + 2 * margin);
    whole.canvas.Pen.Width = c.penWidth;
    UseInk(whole.canvas, c.ink);
    whole.canvas.Ellipse(c.box.Left + margin, c.box.Top + margin, c.box.Right + margin,
                         c.box.Bottom + margin);

    Sheet clipped(10, 10);
    clipped.canvas.Pen.Width = c.penWidth;
    UseInk(clipped.canvas, c.ink);
    clipped.canvas.Ellipse(c.box);

    TBitmap window(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            window.Row(y)[x] = whole.bitmap.Row(y + margin)[x + margin];
    EXPECT_EQ(Picture(clipped.bitmap), Picture(window));
}

const ClipCase ClipCases[] = {
    {"OffTheTopLeft", {-3, -2, 4, 5}, 1},
    {"OffTheTopLeftWidth2", {-3, -2, 4, 5}, 2},
    {"OffTheBottomRight", {6, 7, 13, 12}, 1},
    {"OffTheBottomRightWidth2", {6, 7, 13, 12}, 2},
    {"CoveringTheBitmap", {-4, -6, 14, 16}, 1},
    {"CoveringTheBitmapWidth2", {-4, -6, 14, 16}, 2},
    {"JustLeftOfTheBitmap", {-6, 2, 0, 8}, 1},
    {"JustLeftOfTheBitmapWidth2", {-6, 2, 0, 8}, 2},
    {"FarOutside", {30, 30, 36, 36}, 2},
    {"OneColourOffTheTopLeft", {-3, -2, 4, 5}, 1, Ink::OneColour},
    {"OneColourOffTheTopLeftWidth2", {-3, -2, 4, 5}, 2, Ink::OneColour},
    {"OneColourOffTheBottomRight", {6, 7, 13, 12}, 1, Ink::OneColour},
    {"OneColourOffTheBottomRightWidth2", {6, 7, 13, 12}, 2, Ink::OneColour},
    {"OneColourCoveringTheBitmap", {-4, -6, 14, 16}, 2, Ink::OneColour},
    {"OneColourJustLeftOfTheBitmapWidth2", {-6, 2, 0, 8}, 2, Ink::OneColour},
};

INSTANTIATE_TEST_SUITE_P(Cases, EllipseClipTest, testing::ValuesIn(ClipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- LineTo ----------------------------------------------------------

struct LineCase {
    const char* name;
    TPoint from, to;
    int penWidth;
    const char* picture; // 8 x 6
};

class LineToTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineToTest, DrawsTheExactPixels) {
    const LineCase& c = GetParam();
    Sheet sheet(8, 6);
    sheet.canvas.Pen.Width = c.penWidth;
    sheet.canvas.MoveTo(c.from.X, c.from.Y);
    sheet.canvas.LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Picture(sheet.bitmap), c.picture);
    EXPECT_EQ(sheet.canvas.PenPos(), c.to);
}

const LineCase LineCases[] = {
    {"RightwardEndNotDrawn",
     {1, 2},
     {5, 2},
     1,
     "........\n"
     "........\n"
     ".####...\n"
     "........\n"
     "........\n"
     "........\n"},
    {"LeftwardEndNotDrawn",
     {5, 2},
     {1, 2},
     1,
     "........\n"
     "........\n"
     "..####..\n"
     "........\n"
     "........\n"
     "........\n"},
    {"DownwardEndNotDrawn",
     {3, 1},
     {3, 4},
     1,
     "........\n"
     "...#....\n"
     "...#....\n"
     "...#....\n"
     "........\n"
     "........\n"},
    {"UpwardEndNotDrawn",
     {3, 4},
     {3, 1},
     1,
     "........\n"
     "........\n"
     "...#....\n"
     "...#....\n"
     "...#....\n"
     "........\n"},
    {"DiagonalEndNotDrawn",
     {1, 1},
     {5, 5},
     1,
     "........\n"
     ".#......\n"
     "..#.....\n"
     "...#....\n"
     "....#...\n"
     "........\n"},
    {"ToItsOwnStartDrawsNothing",
     {3, 3},
     {3, 3},
     1,
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"},
    {"HorizontalWidth2AddsTheRowBelow",
     {1, 2},
     {5, 2},
     2,
     "........\n"
     "........\n"
     ".####...\n"
     ".####...\n"
     "........\n"
     "........\n"},
    {"LeftwardWidth2AddsTheRowBelow",
     {5, 2},
     {1, 2},
     2,
     "........\n"
     "........\n"
     "..####..\n"
     "..####..\n"
     "........\n"
     "........\n"},
    {"VerticalWidth2AddsTheColumnToTheRight",
     {3, 1},
     {3, 4},
     2,
     "........\n"
     "...##...\n"
     "...##...\n"
     "...##...\n"
     "........\n"
     "........\n"},
    {"UpwardWidth2AddsTheColumnToTheRight",
     {3, 4},
     {3, 1},
     2,
     "........\n"
     "........\n"
     "...##...\n"
     "...##...\n"
     "...##...\n"
     "........\n"},
    // A 45-degree line runs no more across than down, so it counts as steep.
    {"DiagonalWidth2AddsThePixelToTheRight",
     {1, 1},
     {5, 5},
     2,
     "........\n"
     ".##.....\n"
     "..##....\n"
     "...##...\n"
     "....##..\n"
     "........\n"},
    {"ClippedAtTheLeft",
     {-3, 2},
     {4, 2},
     1,
     "........\n"
     "........\n"
     "####....\n"
     "........\n"
     "........\n"
     "........\n"},
    {"ClippedAtTheRight",
     {5, 1},
     {12, 1},
     1,
     "........\n"
     ".....###\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"},
    {"SecondRowClippedAtTheBottom",
     {2, 5},
     {6, 5},
     2,
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "..####..\n"},
    {"SecondColumnClippedAtTheRight",
     {7, 0},
     {7, 3},
     2,
     ".......#\n"
     ".......#\n"
     ".......#\n"
     "........\n"
     "........\n"
     "........\n"},
    {"AboveTheBitmapWidth2ShowsOnlyItsSecondRow",
     {1, -1},
     {5, -1},
     2,
     ".####...\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"},
    {"WhollyOutside",
     {-5, 3},
     {-1, 3},
     2,
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineToTest, testing::ValuesIn(LineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- LineTo along arbitrary slopes ---------------------------------------

using PixelSet = std::set<std::pair<int, int>>;

PixelSet DrawnPixels(TPoint from, TPoint to, int penWidth) {
    Sheet sheet(30, 30);
    sheet.canvas.Pen.Width = penWidth;
    sheet.canvas.MoveTo(from.X, from.Y);
    sheet.canvas.LineTo(to.X, to.Y);
    PixelSet drawn;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (sheet.bitmap.Row(y)[x] != Background)
                drawn.insert({x, y});
    return drawn;
}

struct SlopeCase {
    const char* name;
    TPoint from, to;
};

class LineSlopeTest : public testing::TestWithParam<SlopeCase> {};

// One pixel per step along the longer axis, from the start up to but not
// including the end, never more than half a pixel off the ideal line.
TEST_P(LineSlopeTest, WidthOneIsAStraightLineWithoutItsEndPixel) {
    const SlopeCase& c = GetParam();
    const PixelSet drawn = DrawnPixels(c.from, c.to, 1);
    const int dx = c.to.X - c.from.X, dy = c.to.Y - c.from.Y;
    const bool shallow = std::abs(dx) > std::abs(dy);
    const int steps = std::max(std::abs(dx), std::abs(dy));

    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(steps));
    EXPECT_TRUE(drawn.count({c.from.X, c.from.Y}));
    EXPECT_FALSE(drawn.count({c.to.X, c.to.Y}));
    std::set<int> majors;
    for (const auto& [x, y] : drawn) {
        const int major = shallow ? x - c.from.X : y - c.from.Y;
        const int majorSpan = shallow ? dx : dy;
        majors.insert(major);
        // major / majorSpan of the way along, and inside the segment.
        EXPECT_GE(major * majorSpan, 0) << x << "," << y;
        EXPECT_LT(std::abs(major), std::abs(majorSpan)) << x << "," << y;
        // Twice the offset from the ideal line, measured along the minor axis.
        const long off = shallow ? 2L * ((y - c.from.Y) * dx - (x - c.from.X) * dy)
                                 : 2L * ((x - c.from.X) * dy - (y - c.from.Y) * dx);
        EXPECT_LE(std::abs(off), std::abs(majorSpan)) << x << "," << y;
    }
    EXPECT_EQ(majors.size(), drawn.size()) << "two pixels on one step";
}

TEST_P(LineSlopeTest, WidthTwoDoublesTheSamePath) {
    const SlopeCase& c = GetParam();
    const PixelSet thin = DrawnPixels(c.from, c.to, 1);
    const bool shallow = std::abs(c.to.X - c.from.X) > std::abs(c.to.Y - c.from.Y);
    PixelSet expected = thin;
    for (const auto& [x, y] : thin)
        expected.insert(shallow ? std::pair{x, y + 1} : std::pair{x + 1, y});
    EXPECT_EQ(DrawnPixels(c.from, c.to, 2), expected);
}

const SlopeCase SlopeCases[] = {
    {"ShallowDownRight", {3, 4}, {20, 9}},
    {"ShallowUpLeft", {20, 9}, {3, 4}},
    {"ShallowUpRight", {2, 20}, {25, 12}},
    {"SteepDownRight", {4, 2}, {9, 22}},
    {"SteepUpLeft", {9, 22}, {4, 2}},
    {"SteepDownLeft", {20, 3}, {13, 25}},
    {"Diagonal", {2, 2}, {15, 15}},
    {"AntiDiagonal", {20, 3}, {5, 18}},
    {"OneStepAcrossFarDown", {10, 2}, {11, 20}},
    {"Horizontal", {2, 7}, {21, 7}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineSlopeTest, testing::ValuesIn(SlopeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pen position ----------------------------------------------------

TEST(PenPositionTest, MoveToDrawsNothingAndSetsThePosition) {
    Sheet sheet(8, 6);
    sheet.canvas.Pen.Width = 2;
    sheet.canvas.MoveTo(3, 2);
    sheet.canvas.MoveTo(-4, 9);
    EXPECT_EQ(sheet.canvas.PenPos(), (TPoint{-4, 9}));
    EXPECT_EQ(Picture(sheet.bitmap), Picture(TBitmap(8, 6, Background)));
    EXPECT_TRUE(sheet.changes.empty());
}

TEST(PenPositionTest, ConsecutiveLinesContinueFromTheLastEnd) {
    Sheet sheet(8, 6);
    sheet.canvas.MoveTo(1, 1);
    sheet.canvas.LineTo(5, 1);
    sheet.canvas.LineTo(5, 4);
    sheet.canvas.LineTo(1, 4);
    EXPECT_EQ(sheet.canvas.PenPos(), (TPoint{1, 4}));
    // Each line leaves out its end, which the next line starts with.
    EXPECT_EQ(Picture(sheet.bitmap), "........\n"
                                     ".#####..\n"
                                     ".....#..\n"
                                     ".....#..\n"
                                     "..####..\n"
                                     "........\n");
}

TEST(PenPositionTest, LineEndingOutsideStillMovesThePen) {
    Sheet sheet(8, 6);
    sheet.canvas.MoveTo(2, 2);
    sheet.canvas.LineTo(40, -7);
    EXPECT_EQ(sheet.canvas.PenPos(), (TPoint{40, -7}));
}

// ---- DrawLines ---------------------------------------------------------

// DrawLines must set exactly what MoveTo and LineTo of each line set, at
// either pen width; the bitmap starts striped so a stray pixel shows.
struct LinesCase {
    const char* name;
    std::vector<TLine> lines;
};

class DrawLinesTest : public testing::TestWithParam<std::tuple<LinesCase, int>> {};

TEST_P(DrawLinesTest, SetsThePixelsOfEachLineDrawnInTurn) {
    const auto& [c, penWidth] = GetParam();
    Sheet together(23, 17), oneByOne(23, 17);
    for (Sheet* sheet : {&together, &oneByOne}) {
        for (int y = 0; y < 17; y += 3)
            for (int x = 0; x < 23; ++x)
                sheet->bitmap.Row(y)[x] = BrushColor;
        sheet->canvas.Pen.Width = penWidth;
    }
    together.canvas.DrawLines(c.lines);
    for (const TLine& line : c.lines) {
        oneByOne.canvas.MoveTo(line.From.X, line.From.Y);
        oneByOne.canvas.LineTo(line.To.X, line.To.Y);
    }
    EXPECT_EQ(Picture(together.bitmap), Picture(oneByOne.bitmap));
    EXPECT_EQ(together.canvas.PenPos(), oneByOne.canvas.PenPos());
    TRect reported, expected;
    for (const TRect& r : together.changes)
        reported = reported.United(r);
    for (const TRect& r : oneByOne.changes)
        expected = expected.United(r);
    EXPECT_EQ(reported, expected);
}

// A small grid like the raster's: upright lines of several lengths starting
// in different rows, level lines, and borders on the edges.
std::vector<TLine> SmallGrid() {
    std::vector<TLine> lines;
    for (int k = 0; k <= 5; ++k) {
        lines.push_back({{4 * k, k}, {4 * k, 16 - k}});
        lines.push_back({{0, 3 * k + 1}, {22, 3 * k + 1}});
    }
    lines.push_back({{22, 0}, {22, 17}});
    return lines;
}

const LinesCase LinesCases[] = {
    {"Grid", SmallGrid()},
    {"AgainstTheGrain", {{{20, 15}, {20, 2}}, {{18, 9}, {3, 9}}, {{7, 16}, {7, 0}}}},
    {"ClippedAtEveryEdge",
     {{{-3, 5}, {30, 5}},
      {{6, -4}, {6, 40}},
      {{22, 10}, {22, 30}},
      {{0, -9}, {0, -1}},
      {{-5, 16}, {5, 16}},
      {{30, 2}, {40, 2}}}},
    {"SlantingAmongStraight",
     {{{2, 2}, {9, 2}}, {{1, 1}, {15, 9}}, {{5, 0}, {5, 12}}, {{20, 3}, {12, 14}}}},
    {"OnePixelAndNoPixel", {{{3, 3}, {4, 3}}, {{8, 8}, {8, 8}}, {{10, 4}, {10, 5}}}},
    {"Overlapping", {{{6, 1}, {6, 12}}, {{6, 4}, {6, 16}}, {{7, 2}, {7, 3}}, {{2, 6}, {12, 6}}}},
    {"None", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrawLinesTest,
                         testing::Combine(testing::ValuesIn(LinesCases), testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Width" +
                                    std::to_string(std::get<1>(info.param));
                         });

// ---- Pixel and SetPixel ------------------------------------------------

TEST(PixelTest, ReadsBackWhatWasWritten) {
    Sheet sheet(4, 3);
    sheet.canvas.SetPixel(0, 0, 0x010203);
    sheet.canvas.SetPixel(3, 2, 0xFEDCBA);
    sheet.canvas.SetPixel(2, 1, 0x00EE00);
    EXPECT_EQ(sheet.canvas.Pixel(0, 0), 0x010203u);
    EXPECT_EQ(sheet.canvas.Pixel(3, 2), 0xFEDCBAu);
    EXPECT_EQ(sheet.canvas.Pixel(2, 1), 0x00EE00u);
    EXPECT_EQ(sheet.canvas.Pixel(1, 1), Background);
    EXPECT_EQ(sheet.changes, (std::vector<TRect>{{0, 0, 1, 1}, {3, 2, 4, 3}, {2, 1, 3, 2}}));
}

const TPoint OutsidePoints[] = {
    {-1, 0},  {0, -1},      {4, 0},       {0, 3},       {4, 3},       {-1, -1},          {100, 1},
    {1, 100}, {INT_MIN, 0}, {0, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, INT_MIN}};

TEST(PixelTest, OutsideTheBitmapAnswersTheInvalidColour) {
    Sheet sheet(4, 3, 0xFFFFFF);
    for (const TPoint& p : OutsidePoints)
        EXPECT_EQ(sheet.canvas.Pixel(p.X, p.Y), 0xFFFFFFFFu) << p.X << "," << p.Y;
    // The invalid colour is no colour a pixel can hold, even a white one.
    EXPECT_EQ(sheet.canvas.Pixel(0, 0), 0xFFFFFFu);
}

TEST(PixelTest, SetPixelOutsideIsIgnored) {
    Sheet sheet(4, 3);
    for (const TPoint& p : OutsidePoints)
        sheet.canvas.SetPixel(p.X, p.Y, 0x00EE00);
    EXPECT_EQ(Picture(sheet.bitmap), Picture(TBitmap(4, 3, Background)));
    EXPECT_TRUE(sheet.changes.empty());
}

// ---- Canvas state and window-system colours -----------------------------

TEST(CanvasStateTest, BrushAndPenPersistAcrossOperations) {
    Sheet sheet(10, 10);
    sheet.canvas.Brush.Color = clAppWorkSpace;
    sheet.canvas.Pen.Color = clWindowText;
    sheet.canvas.Pen.Width = 2;
    sheet.canvas.FillRect({0, 0, 2, 2});
    sheet.canvas.Ellipse(2, 2, 8, 8);
    sheet.canvas.MoveTo(0, 9);
    sheet.canvas.LineTo(9, 9);
    sheet.canvas.SetPixel(9, 0, clMenu);
    // Drawing resolves a window-system colour for its own use only.
    EXPECT_EQ(sheet.canvas.Brush.Color, clAppWorkSpace);
    EXPECT_EQ(sheet.canvas.Pen.Color, clWindowText);
    EXPECT_EQ(sheet.canvas.Pen.Width, 2);
    // A later operation still draws with them.
    sheet.canvas.FillRect({9, 5, 10, 6});
    EXPECT_EQ(sheet.canvas.Pixel(9, 5), 0xABABABu);
    EXPECT_EQ(sheet.canvas.Pixel(5, 5), 0xABABABu); // ellipse inside
    EXPECT_EQ(sheet.canvas.Pixel(1, 4), 0x000000u); // ellipse outline, window text
}

struct SystemColorCase {
    const char* name;
    std::function<void(TCanvas&)> draw;
    TPoint probe;
};

class SystemColorTest : public testing::TestWithParam<SystemColorCase> {};

TEST_P(SystemColorTest, AppWorkSpaceDrawsItsRGBValue) {
    const SystemColorCase& c = GetParam();
    Sheet sheet(10, 10);
    sheet.canvas.Pen.Color = clAppWorkSpace;
    sheet.canvas.Brush.Color = clAppWorkSpace;
    c.draw(sheet.canvas);
    EXPECT_EQ(sheet.canvas.Pixel(c.probe.X, c.probe.Y), 0xABABABu);
}

const SystemColorCase SystemColorCases[] = {
    {"FillRect",
     [](TCanvas& c) {
         c.FillRect({1, 1, 3, 3});
     },
     {2, 2}},
    {"EllipseOutline", [](TCanvas& c) { c.Ellipse(2, 2, 8, 8); }, {2, 4}},
    {"EllipseInside", [](TCanvas& c) { c.Ellipse(2, 2, 8, 8); }, {4, 4}},
    {"LineTo",
     [](TCanvas& c) {
         c.MoveTo(0, 5);
         c.LineTo(9, 5);
     },
     {4, 5}},
    {"SetPixel", [](TCanvas& c) { c.SetPixel(7, 7, clAppWorkSpace); }, {7, 7}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SystemColorTest, testing::ValuesIn(SystemColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemColorTest, UnknownWindowColourAndTheInvalidColourDrawBlack) {
    Sheet sheet(4, 3, 0xFFFFFF);
    sheet.canvas.SetPixel(0, 0, 0xFF000063);
    sheet.canvas.SetPixel(1, 0, clInvalid);
    sheet.canvas.Pen.Color = 0xFF0000FE;
    sheet.canvas.MoveTo(0, 2);
    sheet.canvas.LineTo(4, 2);
    EXPECT_EQ(sheet.canvas.Pixel(0, 0), 0x000000u);
    EXPECT_EQ(sheet.canvas.Pixel(1, 0), 0x000000u);
    EXPECT_EQ(sheet.canvas.Pixel(3, 2), 0x000000u);
    EXPECT_EQ(sheet.canvas.Pixel(2, 0), 0xFFFFFFu);
}

// ---- Rows of shapes, spans and pixel rows -----------------------------

// The row forms must set exactly what the one-by-one calls set, and report
// the bounds of it once. They are checked on a bitmap of a colour no case
// draws, against a sheet where each shape is drawn in turn with brush and
// pen in its colour.
enum class RowShape { Ellipse, Rect };

struct RowCase {
    const char* name;
    RowShape shape;
    TRect first;
    int step;
    std::vector<TColor> colours;
    int penWidth = 2;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(ShapeRowTest, SetsWhatEachShapeInTurnSetsAndReportsItOnce) {
    const RowCase& c = GetParam();
    constexpr TColor fill = 0x010101;
    Sheet row(40, 14, fill), oneByOne(40, 14, fill);
    for (Sheet* s : {&row, &oneByOne})
        s->canvas.Pen.Width = c.penWidth;
    for (std::size_t i = 0; i < c.colours.size(); ++i) {
        TCanvas& canvas = oneByOne.canvas;
        canvas.Brush.Color = canvas.Pen.Color = c.colours[i];
        const int dx = static_cast<int>(i) * c.step;
        const TRect box{c.first.Left + dx, c.first.Top, c.first.Right + dx, c.first.Bottom};
        if (c.shape == RowShape::Ellipse)
            canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
        else
            canvas.FillRect(box);
    }

    const TBitmap before = row.bitmap;
    if (c.shape == RowShape::Ellipse)
        row.canvas.EllipseRow(c.first, c.step, c.colours);
    else
        row.canvas.FillRectRow(c.first, c.step, c.colours);

    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(row.bitmap.Row(y)[x], oneByOne.bitmap.Row(y)[x])
                << "at (" << x << ", " << y << ")";
    ExpectOneReportOfWhatChanged(row, before);
    EXPECT_EQ(row.canvas.Brush.Color, BrushColor);
    EXPECT_EQ(row.canvas.Pen.Color, PenColor);
    EXPECT_EQ(row.canvas.Pen.Width, c.penWidth);
}

constexpr TColor G = 0x00EE00, R = 0x0000FF, O = 0x0099FF, K = 0x000000;

const RowCase ShapeRowCases[] = {
    {"DotsWidth2", RowShape::Ellipse, {2, 2, 8, 8}, 8, {G, R, O, K}},
    {"DotsWidth1", RowShape::Ellipse, {2, 2, 8, 8}, 8, {G, R, O, K}, 1},
    // Neighbours that overlap in one colour, as a row of erased cells does,
    // and in different colours, where the later one must end on top.
    {"OneColourOverlapping", RowShape::Ellipse, {1, 1, 8, 8}, 8, {K, K, K, K, K}},
    {"OverlappingColours", RowShape::Ellipse, {1, 1, 8, 8}, 5, {G, R, O, G, R, O}},
    {"OneColourOverlappingWidth1", RowShape::Ellipse, {1, 1, 8, 8}, 6, {R, R, R, R}, 1},
    {"ClippedLeftAndRight", RowShape::Ellipse, {-5, 3, 1, 9}, 8, {G, R, O, G, R, O}},
    {"OneColourClippedLeftAndRight", RowShape::Ellipse, {-5, 3, 2, 10}, 7, {O, O, O, O, O, O, O}},
    // The first dot's widest rows start a pixel left of the bitmap: they
    // are cut, and the pixel before each row (the end of the row above) is
    // left alone.
    {"OnePixelOffTheLeft", RowShape::Ellipse, {0, 3, 6, 9}, 8, {G, R, O, G}},
    {"OnePixelOffTheLeftWidth1", RowShape::Ellipse, {-1, 3, 5, 9}, 8, {G, R, O, G}, 1},
    {"ClippedAboveAndBelow", RowShape::Ellipse, {3, -3, 9, 3}, 9, {G, R, O}},
    {"BelowTheBitmap", RowShape::Ellipse, {3, 12, 9, 18}, 9, {G, R, O}},
    {"WhollyOutside", RowShape::Ellipse, {50, 2, 56, 8}, 8, {G, R}},
    {"RunsLongerThanEight", RowShape::Ellipse, {0, 0, 12, 12}, 13, {G, R, O}},
    {"OneDot", RowShape::Ellipse, {4, 4, 10, 10}, 8, {R}},
    {"NoDots", RowShape::Ellipse, {4, 4, 10, 10}, 8, {}},
    // Corners in the other order and steps that go back or stand still are
    // drawn one after the other.
    {"CornersReversed", RowShape::Ellipse, {8, 8, 2, 2}, 8, {G, R, O}},
    {"StepBackwards", RowShape::Ellipse, {28, 2, 34, 8}, -7, {G, R, O}},
    {"StepZero", RowShape::Ellipse, {4, 2, 10, 8}, 0, {G, R}},
    {"Squares", RowShape::Rect, {1, 1, 8, 8}, 8, {G, R, O, K}},
    {"SquaresOneColourTouching", RowShape::Rect, {1, 1, 8, 8}, 7, {G, G, G, G, G}},
    {"SquaresOneColourWithGaps", RowShape::Rect, {1, 1, 8, 8}, 8, {G, G, G, G, G}},
    {"SquaresOverlapping", RowShape::Rect, {1, 1, 8, 8}, 3, {G, R, O, K, G}},
    {"NarrowSquares", RowShape::Rect, {0, 2, 1, 12}, 2, {G, R, O, K, G, R}},
    {"SquaresClipped", RowShape::Rect, {-4, -2, 3, 5}, 9, {G, R, O, K, G}},
    {"SquaresReversed", RowShape::Rect, {8, 8, 1, 1}, 8, {G, R}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShapeRowTest, testing::ValuesIn(ShapeRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A row of the raster's width and more: the colours are taken 128 at a time.
TEST(ShapeRowTest, RowsLongerThanTheRasterAreDrawnWhole) {
    std::vector<TColor> colours;
    for (int i = 0; i < 300; ++i)
        colours.push_back(i % 5 == 0 ? R : G);
    Sheet row(2500, 10), oneByOne(2500, 10);
    row.canvas.Pen.Width = oneByOne.canvas.Pen.Width = 2;
    row.canvas.EllipseRow({2, 2, 8, 8}, 8, colours);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        oneByOne.canvas.Brush.Color = oneByOne.canvas.Pen.Color = colours[i];
        const int dx = 8 * static_cast<int>(i);
        oneByOne.canvas.Ellipse(2 + dx, 2, 8 + dx, 8);
    }
    EXPECT_EQ(Picture(row.bitmap), Picture(oneByOne.bitmap));
    // A 2-pixel outline reaches one pixel beyond each box: from x = 1 to the
    // last box's right edge, 8 + 8 * 299, and one more.
    EXPECT_EQ(DiffBounds(TBitmap(2500, 10, Background), row.bitmap), (TRect{1, 1, 2401, 9}));
}

struct SpansCase {
    const char* name;
    int y;
    std::vector<TSpanSeries> series;
};

class SetSpansTest : public testing::TestWithParam<SpansCase> {};

TEST_P(SetSpansTest, SetsThePixelsOfEveryRunAndReportsThemOnce) {
    const SpansCase& c = GetParam();
    constexpr TColor fill = 0x010101;
    Sheet spans(30, 4, fill), pixels(30, 4, fill);
    spans.canvas.SetSpans(c.y, c.series, PenColor);
    for (const TSpanSeries& s : c.series)
        for (int i = 0; i < s.Count; ++i)
            for (int x = 0; x < s.Width; ++x)
                pixels.canvas.SetPixel(s.Left + i * s.Step + x, c.y, PenColor);
    EXPECT_EQ(Picture(spans.bitmap), Picture(pixels.bitmap));
    ExpectOneReportOfWhatChanged(spans, TBitmap(30, 4, fill));
    EXPECT_EQ(spans.canvas.Pen.Color, PenColor);
    EXPECT_EQ(spans.canvas.Brush.Color, BrushColor);
}

const SpansCase SpansCases[] = {
    {"UprightLines", 1, {{0, 1, 8, 4}}},
    {"BordersAndLines", 2, {{0, 1, 1, 1}, {8, 2, 8, 2}, {27, 3, 3, 1}}},
    {"LongRuns", 0, {{1, 9, 10, 3}}},
    {"PartlyLeftOfTheBitmap", 1, {{-5, 3, 4, 4}}},
    {"PartlyRightOfTheBitmap", 1, {{20, 2, 4, 4}}},
    {"RunsThatOverlap", 1, {{2, 5, 2, 4}}},
    {"Backwards", 1, {{25, 2, -6, 5}}},
    {"NothingToSet", 1, {{3, 0, 2, 4}, {3, 2, 2, 0}}},
    {"RowAboveTheBitmap", -1, {{0, 5, 6, 3}}},
    {"RowBelowTheBitmap", 4, {{0, 5, 6, 3}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SetSpansTest, testing::ValuesIn(SpansCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetPixelRowTest, SetsWhatSetPixelOfEachSetsAndReportsItOnce) {
    const std::vector<TColor> colours{G, R, O, clAppWorkSpace, K, G};
    for (const TPoint at :
         {TPoint{2, 1}, TPoint{-3, 2}, TPoint{7, 0}, TPoint{-6, 1}, TPoint{3, 5}}) {
        constexpr TColor fill = 0x010101;
        Sheet row(10, 3, fill), pixels(10, 3, fill);
        row.canvas.SetPixelRow(at.X, at.Y, colours);
        for (std::size_t i = 0; i < colours.size(); ++i)
            pixels.canvas.SetPixel(at.X + static_cast<int>(i), at.Y, colours[i]);
        EXPECT_EQ(Picture(row.bitmap), Picture(pixels.bitmap)) << "from " << at.X << ", " << at.Y;
        const TRect changed = DiffBounds(TBitmap(10, 3, fill), row.bitmap);
        EXPECT_EQ(row.changes,
                  changed.IsEmpty() ? std::vector<TRect>{} : std::vector<TRect>{changed})
            << "from " << at.X << ", " << at.Y;
    }
}

// A rectangle across the whole bitmap is one run of memory, and a long
// black run is a memset: both must still stop at the rectangle's rows.
TEST(FillRectTest, RowsAcrossTheWholeBitmapSetExactlyThoseRows) {
    for (const TColor colour : {clBlack, BrushColor})
        for (const TRect r : {TRect{0, 2, 70, 5}, TRect{-3, 0, 80, 1}, TRect{0, 4, 70, 9}}) {
            Sheet sheet(70, 7, 0x010101);
            sheet.canvas.Brush.Color = colour;
            sheet.canvas.FillRect(r);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 70; ++x) {
                    const bool inside = y >= r.Top && y < r.Bottom;
                    ASSERT_EQ(sheet.bitmap.Row(y)[x], inside ? colour : 0x010101u)
                        << "rows " << r.Top << " to " << r.Bottom << " at (" << x << ", " << y
                        << ")";
                }
            EXPECT_EQ(sheet.changes, (std::vector<TRect>{r.Intersected({0, 0, 70, 7})}));
        }
}

// ---- OnChange --------------------------------------------------------

struct ChangeCase {
    const char* name;
    std::function<void(TCanvas&)> draw;
};

class OnChangeTest : public testing::TestWithParam<ChangeCase> {};

// The view repaints only what OnChange names, so the rectangle must hold
// every pixel the operation set, and ought to hold nothing more.
TEST_P(OnChangeTest, ReportsExactlyTheBoundsOfTheChangedPixels) {
    constexpr TColor fill = 0x010101; // a colour no operation here draws
    Sheet sheet(10, 10, fill);
    const TBitmap before = sheet.bitmap;
    GetParam().draw(sheet.canvas);
    ExpectOneReportOfWhatChanged(sheet, before);
}

auto Line(int x1, int y1, int x2, int y2, int width) {
    return [=](TCanvas& c) {
        c.Pen.Width = width;
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
}

auto Oval(int x1, int y1, int x2, int y2, int width, Ink ink = Ink::PenAndBrush) {
    return [=](TCanvas& c) {
        c.Pen.Width = width;
        UseInk(c, ink);
        c.Ellipse(x1, y1, x2, y2);
    };
}

const ChangeCase ChangeCases[] = {
    {"FillInside",
     [](TCanvas& c) {
         c.FillRect({2, 3, 5, 7});
     }},
    {"FillClipped",
     [](TCanvas& c) {
         c.FillRect({-3, 8, 4, 20});
     }},
    {"HorizontalLine", Line(1, 4, 8, 4, 1)},
    {"HorizontalLineWidth2", Line(1, 4, 8, 4, 2)},
    {"VerticalLineWidth2", Line(6, 8, 6, 1, 2)},
    {"SlopedLine", Line(0, 9, 9, 2, 1)},
    {"LineWidth2AlongTheBottomEdge", Line(0, 9, 10, 9, 2)},
    {"LineWidth2AlongTheRightEdge", Line(9, 0, 9, 10, 2)},
    {"LineClippedAtBothEnds", Line(-5, 3, 15, 6, 1)},
    // The pixels (-1, 0) and (0, -1) lie just outside two edges; the line's
    // bounding box overlaps the bitmap although no pixel of it does.
    {"DiagonalPassingOutsideTheCorner", Line(-4, 3, 3, -4, 1)},
    {"LineJustBelowTheBitmap", Line(0, 10, 9, 10, 2)},
    {"EllipseInside", Oval(2, 2, 8, 8, 1)},
    {"EllipseInsideWidth2", Oval(2, 2, 8, 8, 2)},
    {"EllipseOffTheTopLeft", Oval(-3, -3, 4, 4, 2)},
    {"EllipseOffTheBottomRight", Oval(7, 6, 14, 13, 1)},
    // Only the box's empty corner overlaps the bitmap.
    {"EllipseCornerOnlyOverlaps", Oval(-6, -6, 1, 1, 1)},
    {"EllipseCornerAndOnePixelOverlap", Oval(-6, -6, 2, 2, 1)},
    {"EllipseBottomRightCornerOnly", Oval(9, 9, 16, 16, 1)},
    {"EllipseWidth2ReachesIn", Oval(10, 2, 16, 8, 2)},
    {"OneColourEllipseInside", Oval(2, 2, 8, 8, 2, Ink::OneColour)},
    {"OneColourEllipseOffTheTopLeft", Oval(-3, -3, 4, 4, 1, Ink::OneColour)},
    {"OneColourEllipseCornerOnlyOverlaps", Oval(-6, -6, 1, 1, 1, Ink::OneColour)},
    {"OneColourEllipseCornerAndOnePixelOverlap", Oval(-6, -6, 2, 2, 1, Ink::OneColour)},
    {"OneColourEllipseWidth2ReachesIn", Oval(10, 2, 16, 8, 2, Ink::OneColour)},
    {"OneColourEllipseBelowTheBitmap", Oval(2, 11, 8, 17, 2, Ink::OneColour)},
};

INSTANTIATE_TEST_SUITE_P(Cases, OnChangeTest, testing::ValuesIn(ChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- ChangeBatch -----------------------------------------------------

// Inside a batch the view hears of the whole command once, as the bounds of
// everything it set; a view repainting that rectangle repaints every pixel
// that changed.
TEST(ChangeBatchTest, ReportsTheBoundsOfEveryOperationOnceAtTheEnd) {
    constexpr TColor fill = 0x010101;
    Sheet sheet(20, 12, fill);
    const TBitmap before = sheet.bitmap;
    {
        const TCanvas::ChangeBatch batch(sheet.canvas);
        sheet.canvas.FillRect({2, 3, 4, 5});
        sheet.canvas.Ellipse(10, 4, 16, 10);
        sheet.canvas.SetPixel(18, 1, PenColor);
        sheet.canvas.FillRect({30, 30, 40, 40}); // wholly outside: adds nothing
        EXPECT_TRUE(sheet.changes.empty());
    }
    ASSERT_EQ(sheet.changes.size(), 1u);
    EXPECT_EQ(sheet.changes[0], DiffBounds(before, sheet.bitmap));
    EXPECT_EQ(sheet.changes[0], (TRect{2, 1, 19, 10}));
}

TEST(ChangeBatchTest, NestedBatchesReportOnceWhenTheOutermostEnds) {
    Sheet sheet(10, 10);
    {
        const TCanvas::ChangeBatch outer(sheet.canvas);
        {
            const TCanvas::ChangeBatch inner(sheet.canvas);
            sheet.canvas.FillRect({1, 1, 3, 3});
        }
        EXPECT_TRUE(sheet.changes.empty());
        sheet.canvas.FillRect({6, 7, 8, 9});
    }
    EXPECT_EQ(sheet.changes, (std::vector<TRect>{{1, 1, 8, 9}}));
}

TEST(ChangeBatchTest, ABatchThatSetsNothingReportsNothing) {
    Sheet sheet(10, 10);
    {
        const TCanvas::ChangeBatch batch(sheet.canvas);
        sheet.canvas.FillRect({-5, -5, 0, 0});
        sheet.canvas.Ellipse(3, 3, 3, 9);
    }
    EXPECT_TRUE(sheet.changes.empty());
}

// After a batch the canvas reports per operation again, and a later batch
// does not carry the earlier one's rectangle.
TEST(ChangeBatchTest, AfterTheBatchEveryOperationReportsItsOwnPixels) {
    Sheet sheet(10, 10);
    {
        const TCanvas::ChangeBatch batch(sheet.canvas);
        sheet.canvas.FillRect({0, 0, 2, 2});
    }
    sheet.canvas.FillRect({4, 4, 5, 5});
    sheet.canvas.SetPixel(8, 8, PenColor);
    {
        const TCanvas::ChangeBatch batch(sheet.canvas);
        sheet.canvas.SetPixel(9, 0, PenColor);
    }
    EXPECT_EQ(sheet.changes,
              (std::vector<TRect>{{0, 0, 2, 2}, {4, 4, 5, 5}, {8, 8, 9, 9}, {9, 0, 10, 1}}));
}

} // namespace
