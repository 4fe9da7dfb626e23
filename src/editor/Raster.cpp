#include "editor/Raster.h"

#include <vector>

namespace raster {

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

} // namespace raster
