#include "editor/Raster.h"

namespace raster {

void DrawDot(TCanvas& canvas, const TRect& cell, int dotType) {
    switch (dotType) {
    case Square:
        canvas.FillRect(cell);
        break;
    case Circle:
        canvas.Ellipse(cell.Left + 1, cell.Top + 1, cell.Right, cell.Bottom);
        break;
    default:
        break;
    }
}

void DrawCellGrid(TCanvas& canvas) {
    canvas.Pen.Color = clAppWorkSpace;
    for (int band = 0; band < 2; ++band)
        for (int block = 0; block < 8; ++block)
            for (int k = 0; k <= 16; ++k) {
                // The k = 16 line is the block's right (or the band's
                // bottom) border.
                canvas.Pen.Width = k == 16 ? 2 : 1;
                const int x = 128 * block + 8 * k, y = 128 * band + 8 * k;
                canvas.MoveTo(x, 128 * band);
                canvas.LineTo(x, 128 * band + 127);
                canvas.MoveTo(128 * block, y);
                canvas.LineTo(128 * block + 127, y);
            }
}

void DrawBlockGrid(TCanvas& canvas) {
    canvas.Pen.Color = clAppWorkSpace;
    canvas.Pen.Width = 2;
    for (int i = 1; i <= 7; ++i) {
        canvas.MoveTo(128 * i, 1);
        canvas.LineTo(128 * i, 256);
    }
    canvas.MoveTo(1, 128);
    canvas.LineTo(1023, 128);
}

} // namespace raster
