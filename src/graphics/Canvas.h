#pragma once

#include "graphics/Bitmap.h"
#include "graphics/Color.h"
#include "graphics/Rect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

struct TBrush {
    TColor Color = clWhite;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

struct TLine {
    TPoint From;
    TPoint To;
};

// Count runs of Width pixels in one row, the first from Left and each
// Step pixels on from the one before: a stretch of a regular pattern, such
// as a grid's upright lines.
struct TSpanSeries {
    int Left = 0;
    int Width = 0;
    int Step = 0;
    int Count = 0;
    constexpr bool operator==(const TSpanSeries&) const = default;
};

// Draws on a TBitmap with fixed, documented pixel rules. Brush and pen
// persist between calls; a window-system colour is turned into RGB
// (ColorToRGB) at the moment it is used. Everything outside the bitmap is
// clipped away silently.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

    TBrush Brush;
    TPen Pen;

    // Called with the bounding rectangle of the pixels each operation set,
    // already clipped to the bitmap, so a view can repaint just that. Inside
    // a ChangeBatch it is called once instead, as the outermost batch ends.
    std::function<void(const TRect&)> OnChange;

    // A command that redraws the whole picture makes thousands of calls; for
    // as long as one of these lives, the canvas only grows the bounding
    // rectangle of what they set and reports it in a single OnChange at the
    // end of the outermost batch (none when nothing was set). Batches nest.
    class ChangeBatch {
    public:
        explicit ChangeBatch(TCanvas& canvas) : canvas_(canvas) { ++canvas_.batchDepth_; }
        ~ChangeBatch() {
            if (--canvas_.batchDepth_ == 0)
                canvas_.reportBatch();
        }
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        TCanvas& canvas_;
    };

    // Sets Left <= x < Right, Top <= y < Bottom to the brush colour. The pen
    // is not used.
    void FillRect(const TRect& r);

    // The ellipse inscribed in the box X1 <= x < X2, Y1 <= y < Y2 (corners
    // given in either order; an empty box draws nothing). Its outline is a
    // band Pen.Width pixels wide, drawn with the pen, centred on the ellipse
    // whose semi-axes are a quarter pixel short of half the box's sides; the
    // rest inside is drawn with the brush. A pixel belongs to the band or the
    // inside when its centre does (semi-axes measured along the axes).
    //   Width 1: the band's outer edge is a quarter pixel beyond the box's
    //            inscribed ellipse, so the right and bottom edges of the box
    //            are never touched, yet a 6 x 6 box's ellipse lies wholly
    //            inside that of the 7 x 7 box sharing its lower right corner
    //            (a dot's circle inside the cell's erase ellipse).
    //   Width 2: the outer edge is three quarters of a pixel beyond; it
    //            reaches one pixel beyond the box only near the middle of
    //            each side, and the 7 x 7 box's ellipse still covers the
    //            6 x 6 box's at width 1 and at width 2.
    // '#' pen, '+' brush: the 7 x 7 box (1,1)-(8,8) at width 1, and the
    // 6 x 6 box (2,2)-(8,8) at widths 1 and 2:
    //       x: 1 2 3 4 5 6 7    x: 1 2 3 4 5 6 7 8    x: 1 2 3 4 5 6 7 8
    //   y=1      # # # # #                                     # #
    //   y=2    # # + + + # #           # # # #             # # # # # #
    //   y=3    # + + + + + #         # + + + + #           # # + + # #
    //   y=4    # + + + + + #         # + + + + #         # # + + + + # #
    //   y=5    # + + + + + #         # + + + + #         # # + + + + # #
    //   y=6    # # + + + # #         # + + + + #           # # + + # #
    //   y=7      # # # # #             # # # #             # # # # # #
    //   y=8                                                    # #
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // A row of one-colour ellipses, such as a row of dots: the i-th in the
    // box `first` moved right by i * step pixels, outline and inside in
    // colours[i]. The same pixels as Ellipse of each box in turn with brush
    // and pen in its colour, at the current pen width; brush and pen are
    // left alone, and OnChange hears once, of the bounds of all of them.
    // They are drawn down the pixel rows, each row across all of them: that
    // sets each row of the bitmap in one sweep, and since an ellipse's pixels
    // in a row are still set before the next one's, where they overlap the
    // later one ends on top as before.
    void EllipseRow(const TRect& first, int step, std::span<const TColor> colours);
    // The same for rectangles: the same pixels as FillRect of each box in
    // turn with the brush in its colour; the brush is left alone.
    void FillRectRow(const TRect& first, int step, std::span<const TColor> colours);

    void MoveTo(int x, int y) { pos_ = {x, y}; }
    // A straight line from the current position to (x, y), which becomes
    // the current position. The end pixel itself is not drawn. At width 2
    // every pixel of that same path gets a second pixel beside it: below
    // for a line that runs more across than down, to the right otherwise.
    void LineTo(int x, int y);
    TPoint PenPos() const { return pos_; }
    // Exactly the pixels of MoveTo(From) and LineTo(To) for each line in
    // turn, and the same current position afterwards. The upright lines are
    // set together, row by row from the top: drawn one after another, each
    // of their pixels lies in another memory page, and a grid of them is
    // bound by that.
    void DrawLines(std::span<const TLine> lines);

    // clInvalid outside the bitmap.
    TColor Pixel(int x, int y) const {
        return bitmap_.Contains(x, y) ? TColor{bitmap_.Row(y)[x]} : clInvalid;
    }
    void SetPixel(int x, int y, TColor c);
    // Pixels x, x + 1, ... of row y in the colours given, as SetPixel of each
    // in turn would set them; OnChange hears once.
    void SetPixelRow(int x, int y, std::span<const TColor> colours);
    // Sets the pixels of every run of row y to c, as SetPixel would one by
    // one; brush and pen are left alone, and OnChange hears once. For a
    // fixed pattern such as the grid, a few rows at a time.
    void SetSpans(int y, std::span<const TSpanSeries> series, TColor c);

    TBitmap& Bitmap() { return bitmap_; }
    const TBitmap& Bitmap() const { return bitmap_; }

private:
    // Per pixel of an ellipse's bounding box: 0 untouched, 1 brush, 2 pen.
    struct EllipseMask {
        int width = 0, height = 0, penWidth = 0;
        int grow = 0; // pixels the mask reaches beyond the box on each side
        std::vector<std::uint8_t> cells;
        // Per mask row, the covered cells [first, last): an ellipse is
        // convex, so they are one run.
        std::vector<std::pair<int, int>> runs;
        TRect bounds; // of the covered cells
        // A one-colour ellipse wholly on the bitmap is drawn from these
        // alone: offsets from the mask's top-left pixel, with the bitmap's
        // row stride, of 4-pixel, 2-pixel and single-pixel stores that
        // together set exactly the covered cells.
        int stride = 0;
        std::vector<std::ptrdiff_t> quadStores, pairStores, pixelStores;
        bool Fits(int w, int h, int pw, int s) const {
            return width == w && height == h && penWidth == pw && stride == s;
        }
    };
    const EllipseMask& maskFor(int width, int height, int penWidth) {
        // Dots are drawn thousands of times in a row: the latest mask comes
        // first.
        if (!masks_.empty() && masks_.front().Fits(width, height, penWidth, bitmap_.Width()))
            return masks_.front();
        return findOrAddMask(width, height, penWidth);
    }
    const EllipseMask& findOrAddMask(int width, int height, int penWidth);
    void changed(const TRect& r) {
        if (r.IsEmpty())
            return;
        if (batchDepth_ > 0)
            batched_ = batched_.United(r);
        else if (OnChange)
            OnChange(r);
    }
    void reportBatch() {
        const TRect r = std::exchange(batched_, TRect{});
        if (OnChange && !r.IsEmpty())
            OnChange(r);
    }
    void fillClipped(const TRect& r, std::uint32_t c);
    template <class Draw>
    void eachInTurn(const TRect& first, int step, std::span<const TColor> colours, Draw draw);
    template <class RunAt>
    void shapeRow(int left, int top, int rows, int step, std::span<const TColor> colours,
                  RunAt runAt);
    // The pixels of a line straight across or down, before clipping: the
    // path without its end pixel, widened by the pen. None for other lines.
    std::optional<TRect> straightLine(TPoint from, TPoint to) const;

    TBitmap& bitmap_;
    TPoint pos_;
    std::vector<EllipseMask> masks_;
    int batchDepth_ = 0;
    TRect batched_;
};
