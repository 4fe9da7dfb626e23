#include "editor/Raster.h"

#include "Printers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using raster::CellRectOf;
using raster::ColorToIndex;
using raster::DrawDot;
using raster::SamplePoint;

constexpr TColor Black = 0x000000;
constexpr TColor Grid = 0xABABAB;
constexpr TColor Green = 0x00EE00;
constexpr TColor Red = 0x0000FF;

// The raster as the editor has it: 1026 x 258, here starting black.
struct RasterSheet {
    TBitmap bitmap{raster::Width, raster::Height, Black};
    TCanvas canvas{bitmap};
    int changes = 0;

    RasterSheet() {
        canvas.OnChange = [this](const TRect&) { ++changes; };
    }
    RasterSheet(const RasterSheet&) = delete;
    RasterSheet& operator=(const RasterSheet&) = delete;

    void Paint(TColor c) {
        canvas.Brush.Color = c;
        canvas.Pen.Color = c;
    }
};

// Walks every pixel and lists the first few where `actual` differs from
// `expected(x, y)`; an empty string means they all agree.
std::string Mismatches(const TBitmap& actual, const std::function<TColor(int, int)>& expected) {
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x) {
            const TColor want = expected(x, y);
            const TColor got = actual.Row(y)[x];
            if (got != want && count++ < 10)
                out << "(" << x << ", " << y << ") is 0x" << std::hex << got << " not 0x" << want
                    << std::dec << "\n";
        }
    if (count > 10)
        out << "... " << count << " pixels in all\n";
    return out.str();
}

std::string Mismatches(const TBitmap& actual, const TBitmap& expected) {
    return Mismatches(actual, [&](int x, int y) { return expected.Row(y)[x]; });
}

bool InRect(const TRect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// ---- ColorToIndex ----------------------------------------------------

struct IndexCase {
    const char* name;
    TColor color;
    int index;
};

class ColorToIndexTest : public testing::TestWithParam<IndexCase> {};

TEST_P(ColorToIndexTest, MapsExactDotColoursAndNothingElse) {
    EXPECT_EQ(ColorToIndex(GetParam().color), GetParam().index);
}

const IndexCase IndexCases[] = {
    {"Green", 0x00EE00, 0},
    {"Red", 0x0000FF, 1},
    {"Orange", 0x0099FF, 2},
    {"Black", 0x000000, 3},
    {"StartMarkerBlue", 0xFF0000, 4},
    {"EndMarkerGrey", 0x666666, 4},
    {"OutsideTheRaster", 0xFFFFFFFF, 4},
    {"NearGreen", 0x00EF00, 4},
    {"NearBlack", 0x000001, 4},
    {"GridColour", 0xABABAB, 4},
    {"GridColourUnresolved", clAppWorkSpace, 4},
    {"White", 0xFFFFFF, 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, ColorToIndexTest, testing::ValuesIn(IndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Geometry --------------------------------------------------------

struct GeometryCase {
    const char* name;
    int column, row;
    TRect cell;
    TPoint sample;
};

class GeometryTest : public testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryTest, CellRectangleAndSamplePoint) {
    const GeometryCase& c = GetParam();
    EXPECT_EQ(CellRectOf(c.column, c.row), c.cell);
    EXPECT_EQ(SamplePoint(c.column, c.row), c.sample);
}

const GeometryCase GeometryCases[] = {
    {"FirstDot", 0, 0, {1, 1, 8, 8}, {3, 3}},
    {"LastDot", 127, 31, {1017, 249, 1024, 256}, {1019, 251}},
    {"RightOfABlockBorder", 16, 8, {129, 65, 136, 72}, {131, 67}},
    {"ColumnPastTheSign", 128, 0, {1025, 1, 1032, 8}, {1027, 3}},
    {"NegativeColumn", -1, -1, {-7, -7, 0, 0}, {-5, -5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, GeometryTest, testing::ValuesIn(GeometryCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PixelToDotCase {
    const char* name;
    int pixel;
    int dot;
};

class PixelToDotTest : public testing::TestWithParam<PixelToDotCase> {};

TEST_P(PixelToDotTest, TruncatesTowardZeroWithoutClamping) {
    EXPECT_EQ(raster::PixelToDot(GetParam().pixel), GetParam().dot);
}

const PixelToDotCase PixelToDotCases[] = {
    {"Zero", 0, 0},
    {"MinusOne", -1, 0},
    {"MinusSeven", -7, 0},
    {"MinusEight", -8, -1},
    {"MinusFifteen", -15, -1},
    {"MinusSixteen", -16, -2},
    {"Seven", 7, 0},
    {"Eight", 8, 1},
    {"LastDotPixel", 1023, 127},
    {"RightMargin", 1024, 128},
    {"LastRasterColumn", 1025, 128},
    {"PastTheRaster", 1032, 129},
};

INSTANTIATE_TEST_SUITE_P(Cases, PixelToDotTest, testing::ValuesIn(PixelToDotCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- DrawDot ---------------------------------------------------------

struct SquareCase {
    const char* name;
    int column, row;
    TRect filled;
};

class DrawSquareTest : public testing::TestWithParam<SquareCase> {};

TEST_P(DrawSquareTest, FillsTheSevenBySevenDotPixelsOnly) {
    const SquareCase& c = GetParam();
    RasterSheet sheet;
    sheet.Paint(Green);
    sheet.canvas.Pen.Width = 2;
    DrawDot(sheet.canvas, CellRectOf(c.column, c.row), raster::Square);
    EXPECT_EQ(Mismatches(sheet.bitmap,
                         [&](int x, int y) { return InRect(c.filled, x, y) ? Green : Black; }),
              "");
}

const SquareCase SquareCases[] = {
    // (1, 1) to (7, 7) inclusive.
    {"FirstDot", 0, 0, {1, 1, 8, 8}},
    // (1017, 249) to (1023, 255) inclusive.
    {"LastDot", 127, 31, {1017, 249, 1024, 256}},
    {"MiddleDot", 64, 16, {513, 129, 520, 136}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrawSquareTest, testing::ValuesIn(SquareCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CircleCase {
    const char* name;
    int column, row;
    int penWidth;
    TRect box;
};

class DrawCircleTest : public testing::TestWithParam<CircleCase> {};

TEST_P(DrawCircleTest, IsTheEllipseInTheSixBySixBox) {
    const CircleCase& c = GetParam();
    RasterSheet dot, reference;
    dot.Paint(Green);
    dot.canvas.Pen.Color = Red;
    dot.canvas.Pen.Width = c.penWidth;
    DrawDot(dot.canvas, CellRectOf(c.column, c.row), raster::Circle);

    reference.Paint(Green);
    reference.canvas.Pen.Color = Red;
    reference.canvas.Pen.Width = c.penWidth;
    reference.canvas.Ellipse(c.box.Left, c.box.Top, c.box.Right, c.box.Bottom);
    EXPECT_EQ(Mismatches(dot.bitmap, reference.bitmap), "");
    EXPECT_NE(Mismatches(reference.bitmap, [](int, int) { return Black; }), "")
        << "the reference drew nothing";
}

const CircleCase CircleCases[] = {
    {"FirstDot", 0, 0, 1, {2, 2, 8, 8}},
    {"FirstDotWidth2", 0, 0, 2, {2, 2, 8, 8}},
    {"LastDot", 127, 31, 1, {1018, 250, 1024, 256}},
    {"LastDotWidth2", 127, 31, 2, {1018, 250, 1024, 256}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrawCircleTest, testing::ValuesIn(CircleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OverlayCase {
    const char* name;
    int column, row;
    int penWidth;
};

class CircleOverSquareTest : public testing::TestWithParam<OverlayCase> {};

TEST_P(CircleOverSquareTest, CornerKeepsTheSquareAndBothSamplePointsShowTheCircle) {
    const OverlayCase& c = GetParam();
    RasterSheet sheet;
    sheet.canvas.Pen.Width = c.penWidth;
    const TRect cell = CellRectOf(c.column, c.row);
    sheet.Paint(Red);
    DrawDot(sheet.canvas, cell, raster::Square);
    sheet.Paint(Green);
    DrawDot(sheet.canvas, cell, raster::Circle);

    const int x = 8 * c.column, y = 8 * c.row;
    EXPECT_EQ(sheet.canvas.Pixel(x + 1, y + 1), Red);
    EXPECT_EQ(sheet.canvas.Pixel(x + 7, y + 1), Red);
    EXPECT_EQ(sheet.canvas.Pixel(x + 1, y + 7), Red);
    EXPECT_EQ(sheet.canvas.Pixel(x + 3, y + 3), Green);
    EXPECT_EQ(sheet.canvas.Pixel(x + 4, y + 4), Green);
    EXPECT_EQ(raster::ReadDot(sheet.canvas, c.column, c.row), Green);
}

const OverlayCase OverlayCases[] = {
    {"FirstDot", 0, 0, 1},         {"FirstDotWidth2", 0, 0, 2}, {"LastDot", 127, 31, 1},
    {"LastDotWidth2", 127, 31, 2}, {"MiddleDot", 70, 20, 1},    {"MiddleDotWidth2", 70, 20, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, CircleOverSquareTest, testing::ValuesIn(OverlayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A region move erases a round dot with the ellipse of the whole cell
// rectangle. Until the first grid drawing the pen is 1 pixel wide and the
// dots were drawn at that width too; afterwards dots of either width can
// be on the raster. The erase must leave none of their pixels behind.
struct EraseCase {
    const char* name;
    int column, row;
    int dotPenWidth, erasePenWidth;
};

class EraseEllipseTest : public testing::TestWithParam<EraseCase> {};

TEST_P(EraseEllipseTest, LeavesNoSpeckOfTheCellsCircle) {
    const EraseCase& c = GetParam();
    RasterSheet sheet;
    sheet.Paint(Green);
    sheet.canvas.Pen.Width = c.dotPenWidth;
    DrawDot(sheet.canvas, CellRectOf(c.column, c.row), raster::Circle);
    sheet.Paint(Black);
    sheet.canvas.Pen.Width = c.erasePenWidth;
    sheet.canvas.Ellipse(CellRectOf(c.column, c.row));
    EXPECT_EQ(Mismatches(sheet.bitmap, [](int, int) { return Black; }), "");
}

const EraseCase EraseCases[] = {
    {"Width1DotWidth1Erase", 9, 4, 1, 1}, {"Width1DotWidth2Erase", 9, 4, 1, 2},
    {"Width2DotWidth2Erase", 9, 4, 2, 2}, {"LastDotWidth1", 127, 31, 1, 1},
    {"LastDotWidth2", 127, 31, 2, 2},     {"FirstDotWidth1DotWidth2Erase", 0, 0, 1, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, EraseEllipseTest, testing::ValuesIn(EraseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawDotTest, OtherDotTypesDrawNothing) {
    for (int dotType : {2, -1, 3, 100}) {
        RasterSheet sheet;
        sheet.Paint(Green);
        DrawDot(sheet.canvas, CellRectOf(5, 5), static_cast<raster::DotShape>(dotType));
        EXPECT_EQ(Mismatches(sheet.bitmap, [](int, int) { return Black; }), "")
            << "dot type " << dotType;
        EXPECT_EQ(sheet.changes, 0) << "dot type " << dotType;
    }
}

// Dots outside the sign's 128 x 32 are clipped by the raster: the two spare
// pixel columns and rows at the right and bottom show a strip of a square,
// and a wide pen lets a circle reach onto the outermost column or row.
struct OutsideCase {
    const char* name;
    int column, row;
    raster::DotShape dotType;
    int penWidth;
    std::optional<TRect> shown;
};

class OutsideDotTest : public testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideDotTest, ShowsOnlyWhatFallsOnTheRaster) {
    const OutsideCase& c = GetParam();
    RasterSheet sheet;
    sheet.Paint(Green);
    sheet.canvas.Pen.Width = c.penWidth;
    DrawDot(sheet.canvas, CellRectOf(c.column, c.row), c.dotType);
    EXPECT_EQ(
        Mismatches(sheet.bitmap,
                   [&](int x, int y) { return c.shown && InRect(*c.shown, x, y) ? Green : Black; }),
        "");
}

const OutsideCase OutsideCases[] = {
    {"SquareInColumn128", 128, 5, raster::Square, 1, TRect{1025, 41, 1026, 48}},
    {"SquareInRow32", 5, 32, raster::Square, 1, TRect{41, 257, 48, 258}},
    {"SquareInColumn128Row32", 128, 32, raster::Square, 1, TRect{1025, 257, 1026, 258}},
    {"SquareInColumn129", 129, 5, raster::Square, 2, std::nullopt},
    {"SquareInRow33", 5, 33, raster::Square, 2, std::nullopt},
    {"SquareInColumnMinus1", -1, 5, raster::Square, 2, std::nullopt},
    {"SquareInRowMinus1", 5, -1, raster::Square, 2, std::nullopt},
    {"CircleInColumn128", 128, 5, raster::Circle, 1, std::nullopt},
    {"CircleInRow32", 5, 32, raster::Circle, 1, std::nullopt},
    {"CircleInColumnMinus1", -1, 5, raster::Circle, 1, std::nullopt},
    {"CircleInRowMinus1", 5, -1, raster::Circle, 1, std::nullopt},
    // At width 2 a circle reaches past its box only beside its two middle
    // rows (or columns), 8r + 4 and 8r + 5: the outer semi-axis is 3.75,
    // and a pixel centre 3.5 across is inside only 0.5 off the axis
    // (3.5^2 + 0.5^2 <= 3.75^2 < 3.5^2 + 1.5^2).
    {"CircleInColumn128Width2", 128, 5, raster::Circle, 2, TRect{1025, 44, 1026, 46}},
    {"CircleInRow32Width2", 5, 32, raster::Circle, 2, TRect{44, 257, 46, 258}},
    {"CircleInColumnMinus1Width2", -1, 5, raster::Circle, 2, TRect{0, 44, 1, 46}},
    {"CircleInRowMinus1Width2", 5, -1, raster::Circle, 2, TRect{44, 0, 46, 1}},
    {"CircleInColumn129Width2", 129, 5, raster::Circle, 2, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutsideDotTest, testing::ValuesIn(OutsideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadDotTest, ReadsTheSamplePixel) {
    RasterSheet sheet;
    sheet.canvas.SetPixel(8 * 9 + 3, 8 * 4 + 3, Red);
    sheet.canvas.SetPixel(8 * 9 + 4, 8 * 4 + 4, Green); // the marker pixel is not read
    EXPECT_EQ(raster::ReadDot(sheet.canvas, 9, 4), Red);
    EXPECT_EQ(raster::ReadDot(sheet.canvas, 10, 4), Black);
}

// Column 128's sample point (1027, y) lies past the right edge and row 32's
// (x, 259) past the bottom, although both cells show a strip of a square.
TEST(ReadDotTest, DotsOffTheRasterReadAsTheInvalidColour) {
    RasterSheet sheet;
    const TPoint offTheRaster[] = {{128, 0}, {-1, 0}, {0, -1}, {0, 32}, {-128, -128}};
    for (const TPoint& d : offTheRaster) {
        EXPECT_EQ(raster::ReadDot(sheet.canvas, d.X, d.Y), clInvalid) << d.X << "," << d.Y;
        EXPECT_EQ(ColorToIndex(raster::ReadDot(sheet.canvas, d.X, d.Y)), 4);
    }
}

// ---- The grids -------------------------------------------------------

// Where the full grid lies: 1-pixel lines on every eighth pixel column and
// row, each 127 pixels long within its band (vertical) or block
// (horizontal), and a second pixel right of every block border and below
// the band border and the frame's right and bottom lines.
bool OnCellGrid(int x, int y) {
    const bool lineColumn = x % 8 == 0 || (x % 128 == 1 && x > 1);
    const bool lineRow = y % 8 == 0 || (y % 128 == 1 && y > 1);
    const bool withinBand = y % 128 <= 126 && y < 256;
    const bool withinBlock = x % 128 <= 126 && x < 1024;
    return (lineColumn && withinBand) || (lineRow && withinBlock);
}

// The inner block borders over the full height and the band border over
// the full width, 2 pixels wide; no cell lines, no frame.
bool OnBlockGrid(int x, int y) {
    const bool border = x >= 128 && x < 1024 && (x % 128 == 0 || x % 128 == 1);
    const bool bandBorder = y == 128 || y == 129;
    return (border && y >= 1 && y <= 255) || (bandBorder && x >= 1 && x <= 1022);
}

TEST(CellGridTest, DrawsTheGridPictureOverBlack) {
    RasterSheet sheet;
    raster::DrawCellGrid(sheet.canvas);
    EXPECT_EQ(
        Mismatches(sheet.bitmap, [](int x, int y) { return OnCellGrid(x, y) ? Grid : Black; }), "");
}

struct GridPixelCase {
    const char* name;
    TPoint p;
    bool grid;
};

class CellGridPixelTest : public testing::TestWithParam<GridPixelCase> {};

TEST_P(CellGridPixelTest, LandmarkPixel) {
    RasterSheet sheet;
    raster::DrawCellGrid(sheet.canvas);
    EXPECT_EQ(sheet.canvas.Pixel(GetParam().p.X, GetParam().p.Y), GetParam().grid ? Grid : Black);
}

const GridPixelCase GridPixelCases[] = {
    {"TopLeftCorner", {0, 0}, true},
    {"LeftFrameIsOnePixel", {1, 20}, false},
    {"TopFrameIsOnePixel", {20, 1}, false},
    {"FirstSamplePoint", {3, 3}, false},
    {"VerticalLineStopsAboveTheBandBorder", {8, 127}, false},
    {"HorizontalLineStopsBeforeTheBlockBorder", {127, 8}, false},
    {"BlockBorderSecondPixel", {129, 40}, true},
    {"BandBorderSecondPixel", {40, 129}, true},
    {"RightFrameTwoPixels", {1025, 60}, true},
    {"BottomFrameTwoPixels", {60, 257}, true},
    {"BottomRightCornerOpen", {1024, 256}, false},
    {"LastBlockBottomFrameEnd", {1022, 256}, true},
    {"LastBandRightFrameEnd", {1024, 254}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, CellGridPixelTest, testing::ValuesIn(GridPixelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CellGridTest, LeavesEverySamplePointAlone) {
    RasterSheet sheet;
    sheet.Paint(Green);
    for (int r = 0; r < raster::Rows; ++r)
        for (int c = 0; c < raster::Columns; ++c)
            DrawDot(sheet.canvas, CellRectOf(c, r), raster::Square);
    raster::DrawCellGrid(sheet.canvas);
    for (int r = 0; r < raster::Rows; ++r)
        for (int c = 0; c < raster::Columns; ++c) {
            const TPoint s = SamplePoint(c, r);
            ASSERT_EQ(sheet.canvas.Pixel(s.X, s.Y), Green) << "dot " << c << "," << r;
            ASSERT_EQ(sheet.canvas.Pixel(s.X + 1, s.Y + 1), Green) << "dot " << c << "," << r;
        }
}

TEST(BlockGridTest, DrawsOnlyTheBlockAndBandBorders) {
    RasterSheet sheet;
    raster::DrawBlockGrid(sheet.canvas);
    EXPECT_EQ(
        Mismatches(sheet.bitmap, [](int x, int y) { return OnBlockGrid(x, y) ? Grid : Black; }),
        "");
}

// A square right of a block border covers the border's second pixel column;
// the block grid is what puts it back after a region operation.
TEST(BlockGridTest, RestoresABorderThatADotCovered) {
    RasterSheet sheet;
    raster::DrawCellGrid(sheet.canvas);
    sheet.Paint(Green);
    DrawDot(sheet.canvas, CellRectOf(16, 2), raster::Square);
    DrawDot(sheet.canvas, CellRectOf(3, 16), raster::Square);
    ASSERT_EQ(sheet.canvas.Pixel(129, 20), Green);
    ASSERT_EQ(sheet.canvas.Pixel(27, 129), Green);
    raster::DrawBlockGrid(sheet.canvas);
    EXPECT_EQ(sheet.canvas.Pixel(129, 20), Grid);
    EXPECT_EQ(sheet.canvas.Pixel(27, 129), Grid);
    EXPECT_EQ(raster::ReadDot(sheet.canvas, 16, 2), Green);
    EXPECT_EQ(raster::ReadDot(sheet.canvas, 3, 16), Green);
}

// The grids as plain MoveTo and LineTo calls, one line after another, with
// the pen width of each line.
void CellGridLineByLine(TCanvas& canvas) {
    canvas.Pen.Color = clAppWorkSpace;
    for (int band = 0; band < 2; ++band)
        for (int block = 0; block < 8; ++block)
            for (int k = 0; k <= 16; ++k) {
                canvas.Pen.Width = k == 16 ? 2 : 1;
                const int x = 128 * block + 8 * k, y = 128 * band + 8 * k;
                canvas.MoveTo(x, 128 * band);
                canvas.LineTo(x, 128 * band + 127);
                canvas.MoveTo(128 * block, y);
                canvas.LineTo(128 * block + 127, y);
            }
}

void BlockGridLineByLine(TCanvas& canvas) {
    canvas.Pen.Color = clAppWorkSpace;
    canvas.Pen.Width = 2;
    for (int i = 1; i <= 7; ++i) {
        canvas.MoveTo(128 * i, 1);
        canvas.LineTo(128 * i, 256);
    }
    canvas.MoveTo(1, 128);
    canvas.LineTo(1023, 128);
}

struct GridAgreement {
    const char* name;
    void (*draw)(TCanvas&);
    void (*lineByLine)(TCanvas&);
};

class GridAgreementTest : public testing::TestWithParam<std::tuple<GridAgreement, int>> {};

// Over circles that reach onto their neighbours' grid lines, in a pen
// width of 1 or 2, and in every dot colour.
TEST_P(GridAgreementTest, SetsTheSamePixelsAsTheGridDrawnLineByLine) {
    const auto& [grid, dotPen] = GetParam();
    RasterSheet fast, plain;
    for (RasterSheet* sheet : {&fast, &plain}) {
        sheet->canvas.Pen.Width = dotPen;
        for (int r = 0; r < raster::Rows; ++r)
            for (int c = 0; c < raster::Columns; ++c) {
                sheet->Paint(raster::DotColors[(c * 7 + r * 3) % 4]);
                DrawDot(sheet->canvas, CellRectOf(c, r),
                        (c + r) % 5 == 0 ? raster::Square : raster::Circle);
            }
    }
    grid.draw(fast.canvas);
    grid.lineByLine(plain.canvas);
    EXPECT_EQ(Mismatches(fast.bitmap, plain.bitmap), "");
    EXPECT_EQ(fast.canvas.PenPos(), plain.canvas.PenPos());
    EXPECT_EQ(fast.canvas.Pen.Width, plain.canvas.Pen.Width);
}

const GridAgreement GridAgreements[] = {
    {"CellGrid", raster::DrawCellGrid, CellGridLineByLine},
    {"BlockGrid", raster::DrawBlockGrid, BlockGridLineByLine},
};

INSTANTIATE_TEST_SUITE_P(Cases, GridAgreementTest,
                         testing::Combine(testing::ValuesIn(GridAgreements), testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "OverDotsWidth" +
                                    std::to_string(std::get<1>(info.param));
                         });

struct GridDrawing {
    const char* name;
    void (*draw)(TCanvas&);
};

class GridPenTest : public testing::TestWithParam<GridDrawing> {};

TEST_P(GridPenTest, LeavesTheGridPenTwoPixelsWide) {
    RasterSheet sheet;
    sheet.Paint(Green);
    sheet.canvas.Pen.Width = 1;
    GetParam().draw(sheet.canvas);
    EXPECT_EQ(sheet.canvas.Pen.Width, 2);
    EXPECT_EQ(sheet.canvas.Pen.Color, clAppWorkSpace);

    // So the next circle gets a 2-pixel outline that reaches one pixel left
    // of its box, which a 1-pixel one never does.
    sheet.Paint(Red);
    DrawDot(sheet.canvas, CellRectOf(5, 3), raster::Circle);
    EXPECT_EQ(sheet.canvas.Pixel(8 * 5 + 1, 8 * 3 + 4), Red);
}

const GridDrawing GridDrawings[] = {
    {"CellGrid", raster::DrawCellGrid},
    {"BlockGrid", raster::DrawBlockGrid},
};

INSTANTIATE_TEST_SUITE_P(Cases, GridPenTest, testing::ValuesIn(GridDrawings),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Every dot stays in its own cell ----------------------------------

// For each of the 4096 dots in turn: the drawing covers both of the dot's
// sample points, keeps its pixels within `reach` of the cell (offsets from
// the cell's top-left pixel 8c, 8r; right and bottom excluded), and touches
// no other dot's sample points. Each dot gets a colour of its own and is
// checked at once, before a later dot can paint over what it did.
struct IsolationCase {
    const char* name;
    void (*prepare)(TCanvas&);
    void (*draw)(TCanvas&, int column, int row);
    TRect reach;
};

class DotIsolationTest : public testing::TestWithParam<IsolationCase> {};

TColor OwnColor(int column, int row) {
    const int n = row * raster::Columns + column;
    return RGB(n & 0xFF, (n >> 8) & 0xFF, 0x5A);
}

TEST_P(DotIsolationTest, CoversItsSamplePointsAndNoOtherDotsOnes) {
    const IsolationCase& c = GetParam();
    RasterSheet sheet;
    c.prepare(sheet.canvas);
    // Offsets into the bitmap of both sample pixels of every dot, row by row:
    // 4096 dots each check all 8192, so skip the per-pixel bounds test.
    std::vector<std::pair<std::size_t, std::size_t>> samples;
    for (int r = 0; r < raster::Rows; ++r)
        for (int col = 0; col < raster::Columns; ++col) {
            const TPoint s = SamplePoint(col, r);
            const auto offset = [](int x, int y) {
                return static_cast<std::size_t>(y) * raster::Width + static_cast<std::size_t>(x);
            };
            samples.emplace_back(offset(s.X, s.Y), offset(s.X + 1, s.Y + 1));
        }
    int failures = 0;
    for (int r = 0; r < raster::Rows && failures < 5; ++r)
        for (int col = 0; col < raster::Columns && failures < 5; ++col) {
            const TColor own = OwnColor(col, r);
            sheet.Paint(own);
            c.draw(sheet.canvas, col, r);

            const TPoint s = SamplePoint(col, r);
            if (sheet.canvas.Pixel(s.X, s.Y) != own ||
                sheet.canvas.Pixel(s.X + 1, s.Y + 1) != own) {
                ADD_FAILURE() << "dot " << col << "," << r << " misses a sample point";
                ++failures;
            }
            const std::uint32_t* pixels = sheet.bitmap.Data();
            for (std::size_t other = 0; other < samples.size(); ++other) {
                if (other == static_cast<std::size_t>(r * raster::Columns + col))
                    continue;
                if (pixels[samples[other].first] == own || pixels[samples[other].second] == own) {
                    ADD_FAILURE() << "dot " << col << "," << r << " reaches the sample point of "
                                  << other % raster::Columns << "," << other / raster::Columns;
                    ++failures;
                }
            }
            const TRect reach{8 * col + c.reach.Left, 8 * r + c.reach.Top, 8 * col + c.reach.Right,
                              8 * r + c.reach.Bottom};
            for (int y = 8 * r - 16; y < 8 * r + 24; ++y)
                for (int x = 8 * col - 16; x < 8 * col + 24; ++x)
                    if (sheet.canvas.Pixel(x, y) == own && !InRect(reach, x, y)) {
                        ADD_FAILURE()
                            << "dot " << col << "," << r << " drew (" << x << ", " << y << ")";
                        ++failures;
                    }
        }
}

void PenWidth1(TCanvas& canvas) {
    canvas.Pen.Width = 1;
}
void CellGridFirst(TCanvas& canvas) {
    raster::DrawCellGrid(canvas);
}
void BlockGridFirst(TCanvas& canvas) {
    raster::DrawBlockGrid(canvas);
}
void Circle(TCanvas& canvas, int column, int row) {
    DrawDot(canvas, CellRectOf(column, row), raster::Circle);
}
void Square(TCanvas& canvas, int column, int row) {
    DrawDot(canvas, CellRectOf(column, row), raster::Square);
}
// A region move erases a circular dot with the ellipse of the whole cell
// rectangle, one pixel larger than the dot's own circle.
void EraseEllipse(TCanvas& canvas, int column, int row) {
    canvas.Ellipse(CellRectOf(column, row));
}

const IsolationCase IsolationCases[] = {
    {"CircleWidth1", PenWidth1, Circle, {2, 2, 8, 8}},
    {"CircleAfterCellGrid", CellGridFirst, Circle, {1, 1, 9, 9}},
    {"CircleAfterBlockGrid", BlockGridFirst, Circle, {1, 1, 9, 9}},
    {"SquareWidth1", PenWidth1, Square, {1, 1, 8, 8}},
    {"SquareAfterCellGrid", CellGridFirst, Square, {1, 1, 8, 8}},
    {"EraseEllipseWidth1", PenWidth1, EraseEllipse, {1, 1, 8, 8}},
    {"EraseEllipseAfterCellGrid", CellGridFirst, EraseEllipse, {0, 0, 9, 9}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DotIsolationTest, testing::ValuesIn(IsolationCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
