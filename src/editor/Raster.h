#pragma once

#include "graphics/Canvas.h"
#include "graphics/Color.h"
#include "graphics/Rect.h"
#include "signfile/DotColours.h"

#include <span>

// The dot raster: the sign's 128 x 32 dots as 8 x 8-pixel cells of a
// 1026 x 258 bitmap. Every reading and drawing of a dot goes through here.
namespace raster {

inline constexpr int Columns = 128;
inline constexpr int Rows = 32;
inline constexpr int CellSize = 8;
inline constexpr int Width = 1026;
inline constexpr int Height = 258;

enum ColorIndex : int { Green = 0, Red = 1, Orange = 2, Off = 3, StartMarker = 4, EndMarker = 5 };

// Indexed by colour index. Index 4 is also what any colour that is none of
// the four dot colours reads as.
// The four dot colours are the ones dotsign renders with.
constexpr TColor colorOfRgb(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFFu, (rgb >> 8) & 0xFFu, rgb & 0xFFu);
}
inline constexpr TColor DotColors[6] = {colorOfRgb(signfile::GreenRgb),
                                        colorOfRgb(signfile::RedRgb),
                                        colorOfRgb(signfile::OrangeRgb),
                                        colorOfRgb(signfile::OffRgb),
                                        0xFF0000,
                                        0x666666};
static_assert(DotColors[Green] == 0x00EE00 && DotColors[Red] == 0x0000FF &&
              DotColors[Orange] == 0x0099FF && DotColors[Off] == 0x000000);

// 0..3 for an exact dot colour, else 4 (markers, grid, clInvalid, near misses).
constexpr int ColorToIndex(TColor c) {
    for (int i = 0; i <= Off; ++i)
        if (DotColors[i] == c)
            return i;
    return StartMarker;
}

// The pixels a dot's drawing covers: 8c+1..8c+7 by 8r+1..8r+7 (right and
// bottom excluded from the rectangle). Pixel column 8c and row 8r carry the
// grid.
constexpr TRect CellRectOf(int column, int row) {
    return {column * CellSize + 1, row * CellSize + 1, column * CellSize + CellSize,
            row * CellSize + CellSize};
}

// The pixel a dot is read from, by every command that reads one. Any pixel
// inside both a square and a round dot would do; one for all keeps a
// marker's saved colour what a move reads there.
constexpr TPoint SamplePoint(int column, int row) {
    return {column * CellSize + 3, row * CellSize + 3};
}

// A mouse coordinate to a dot column or row: truncates toward zero and does
// not clamp, so -7..7 give 0, -8 gives -1 and 1024 gives 128.
constexpr int PixelToDot(int pixel) {
    return pixel / CellSize;
}

inline TColor ReadDot(const TCanvas& canvas, int column, int row) {
    const TPoint p = SamplePoint(column, row);
    return canvas.Pixel(p.X, p.Y);
}

// The shape dots are drawn in. Any other value draws nothing.
enum DotShape : int { Square = 0, Circle = 1 };

// A round dot's box: the 6 x 6 pixels at the lower right of its cell
// rectangle.
constexpr TRect CircleBox(const TRect& cell) {
    return {cell.Left + 1, cell.Top + 1, cell.Right, cell.Bottom};
}

// Draws the dot whose cell rectangle is `cell` with the canvas's brush and
// pen: a filled square, a circle in the 6 x 6 box inside the cell, or
// nothing for any other dot type. Painting and the markers draw a cell at
// a time with this; whole-picture commands draw a row at a time with
// DrawDotRow.
inline void DrawDot(TCanvas& canvas, const TRect& cell, DotShape dotType) {
    switch (dotType) {
    case Square:
        canvas.FillRect(cell);
        break;
    case Circle:
        canvas.Ellipse(CircleBox(cell));
        break;
    default:
        break;
    }
}

// The dots of consecutive cells of one row from firstColumn on, the i-th
// in colours[i]: the same pixels as DrawDot of each cell in turn with brush
// and pen in its colour. Brush and pen are left alone.
void DrawDotRow(TCanvas& canvas, int firstColumn, int row, std::span<const TColor> colours,
                DotShape dotType);

// Erases count consecutive cells of one row from firstColumn on, as a move
// does: a square dot with its cell rectangle, a round one with the ellipse
// of that whole rectangle, which covers every pixel the dot can have.
// Brush and pen are left alone.
void EraseCellRow(TCanvas& canvas, int firstColumn, int row, int count, DotShape dotType);

// The whole grid: 1-pixel cell lines, 2-pixel block and band borders and
// frame. Leaves the pen at the grid colour and width 2.
void DrawCellGrid(TCanvas& canvas);

// Only the inner block borders and the band border, 2 pixels wide, over
// the full height and width. Leaves the pen at the grid colour and width 2.
void DrawBlockGrid(TCanvas& canvas);

// The cell grid's pixels in the pixel rows top <= y < bottom only. Brush,
// pen and pen position are left alone.
void DrawCellGridRows(TCanvas& canvas, int top, int bottom);

// Leaves the pen as drawing the cell grid does: the grid colour, 2 pixels
// wide, at the end of the grid's last line.
void SetGridPen(TCanvas& canvas);

// A whole picture and then the cell grid, drawn a row of dots at a time:
// drawRow(row, top, bottom) for each row from the top, and right after it
// the grid in pixel rows top..bottom, while they are still in the cache.
// Drawn one after the other, each would go through the whole megabyte of
// the raster again.
// top..bottom (bottom excluded) are the pixel rows nothing drawn for a
// later row reaches: a dot reaches the grid line below its row, 8 row + 8,
// and no higher than the pixel row under its own grid line, 8 row + 1. As
// long as drawRow keeps to its rows of pixels, the result is that of
// drawing every row and then DrawCellGrid, pen included.
template <class DrawRow> void DrawRowsWithGrid(TCanvas& canvas, DrawRow&& drawRow) {
    for (int row = 0; row < Rows; ++row) {
        const int top = row == 0 ? 0 : CellSize * row + 1;
        const int bottom = row == Rows - 1 ? Height : CellSize * (row + 1) + 1;
        drawRow(row, top, bottom);
        DrawCellGridRows(canvas, top, bottom);
    }
    SetGridPen(canvas);
}

} // namespace raster
