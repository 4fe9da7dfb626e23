#include "editor/Raster.h"

#include "graphics/Bitmap.h"

#include <algorithm>
#include <array>
#include <vector>

namespace raster {

namespace {

// The cell grid's pixels, found once by drawing the grid on a blank
// bitmap, as series of runs per pixel row. Rows repeat a handful of
// patterns (lines across, upright lines only, borders), so each pattern is
// kept once and stays in the cache.
struct GridRows {
    std::vector<std::vector<TSpanSeries>> patterns;
    std::vector<std::size_t> patternOfRow;
    TPoint penPos; // where drawing the grid leaves the pen
};

const GridRows& cellGridRows() {
    static const GridRows grid = [] {
        GridRows g;
        constexpr std::uint32_t blankPixel = 0;
        TBitmap blank(Width, Height, blankPixel);
        TCanvas canvas(blank);
        DrawCellGrid(canvas);
        g.penPos = canvas.PenPos();
        for (int y = 0; y < Height; ++y) {
            const std::uint32_t* pixels = blank.Row(y);
            // Runs of grid pixels, each joining the series before it when
            // it has the series' width and lies its step further on.
            std::vector<TSpanSeries> spans;
            for (int x = 0; x < Width; ++x) {
                if (pixels[x] == blankPixel)
                    continue;
                const int left = x;
                while (x + 1 < Width && pixels[x + 1] != blankPixel)
                    ++x;
                const int width = x + 1 - left;
                if (!spans.empty()) {
                    TSpanSeries& s = spans.back();
                    const int lastLeft = s.Left + (s.Count - 1) * s.Step;
                    if (s.Width == width && (s.Count == 1 || left - lastLeft == s.Step)) {
                        s.Step = left - lastLeft;
                        ++s.Count;
                        continue;
                    }
                }
                spans.push_back({left, width, width, 1});
            }
            const auto known = std::find(g.patterns.begin(), g.patterns.end(), spans);
            g.patternOfRow.push_back(static_cast<std::size_t>(known - g.patterns.begin()));
            if (known == g.patterns.end())
                g.patterns.push_back(std::move(spans));
        }
        return g;
    }();
    return grid;
}

// The row's squares or circles, one a cell, each in the colour of its cell:
// the first cell's square and circle boxes are given.
void drawRow(TCanvas& canvas, const TRect& square, const TRect& circle,
             std::span<const TColor> colours, DotShape dotType) {
    if (dotType == Square)
        canvas.FillRectRow(square, CellSize, colours);
    else if (dotType == Circle)
        canvas.EllipseRow(circle, CellSize, colours);
}

} // namespace

void DrawDotRow(TCanvas& canvas, int firstColumn, int row, std::span<const TColor> colours,
                DotShape dotType) {
    const TRect cell = CellRectOf(firstColumn, row);
    drawRow(canvas, cell, CircleBox(cell), colours, dotType);
}

void EraseCellRow(TCanvas& canvas, int firstColumn, int row, int count, DotShape dotType) {
    std::array<TColor, Columns> off;
    off.fill(DotColors[Off]);
    for (int start = 0; start < count; start += Columns) {
        const TRect cell = CellRectOf(firstColumn + start, row);
        drawRow(canvas, cell, cell,
                std::span(off).first(static_cast<std::size_t>(std::min(count - start, Columns))),
                dotType);
    }
}

void DrawCellGrid(TCanvas& canvas) {
    // The cell lines and, 2 pixels wide, the block and band borders: the
    // k = 16 line of a block is its right (or the band's bottom) border.
    std::vector<TLine> cellLines, borders;
    for (int band = 0; band < 2; ++band)
        for (int block = 0; block < 8; ++block)
            for (int k = 0; k <= 16; ++k) {
                std::vector<TLine>& lines = k == 16 ? borders : cellLines;
                const int x = 128 * block + 8 * k, y = 128 * band + 8 * k;
                lines.push_back({{x, 128 * band}, {x, 128 * band + 127}});
                lines.push_back({{128 * block, y}, {128 * block + 127, y}});
            }
    // One colour throughout, so the borders drawn after all the cell lines
    // give the same pixels as each line drawn in its turn.
    canvas.Pen.Color = clAppWorkSpace;
    canvas.Pen.Width = 1;
    canvas.DrawLines(cellLines);
    canvas.Pen.Width = 2;
    canvas.DrawLines(borders);
}

void DrawBlockGrid(TCanvas& canvas) {
    std::vector<TLine> borders;
    for (int i = 1; i <= 7; ++i)
        borders.push_back({{128 * i, 1}, {128 * i, 256}});
    borders.push_back({{1, 128}, {1023, 128}});
    canvas.Pen.Color = clAppWorkSpace;
    canvas.Pen.Width = 2;
    canvas.DrawLines(borders);
}

void DrawCellGridRows(TCanvas& canvas, int top, int bottom) {
    const GridRows& grid = cellGridRows();
    for (int y = std::max(top, 0); y < std::min(bottom, Height); ++y)
        canvas.SetSpans(y, grid.patterns[grid.patternOfRow[static_cast<std::size_t>(y)]],
                        clAppWorkSpace);
}

void SetGridPen(TCanvas& canvas) {
    canvas.Pen.Color = clAppWorkSpace;
    canvas.Pen.Width = 2;
    const TPoint end = cellGridRows().penPos;
    canvas.MoveTo(end.X, end.Y);
}

} // namespace raster
