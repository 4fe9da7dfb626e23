#include "graphics/Canvas.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Whether the pixel centre lies inside the ellipse centred on (cx4, cy4)
// with semi-axes a4 and b4, everything in quarter pixels so the shape never
// depends on rounding.
bool insideEllipse(long long x, long long y, long long cx4, long long cy4, long long a4,
                   long long b4) {
    if (a4 <= 0 || b4 <= 0)
        return false;
    const long long dx = 4 * x + 2 - cx4;
    const long long dy = 4 * y + 2 - cy4;
    return dx * dx * b4 * b4 + dy * dy * a4 * a4 <= a4 * a4 * b4 * b4;
}

// Four pixels in one 16-byte register, stored with one unaligned store. A
// plain array of four would do as well in principle, but the compiler may
// spill it to the stack and read it back in halves, which stalls every
// store behind the read.
using Quad = std::uint32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Quad quadOf(std::uint32_t c) {
    return Quad{c, c, c, c};
}

[[gnu::always_inline]] inline void storeQuad(std::uint32_t* p, Quad q) {
    std::memcpy(p, &q, sizeof q);
}

[[gnu::always_inline]] inline void storePair(std::uint32_t* p, std::uint32_t c) {
    const std::uint64_t pair = c | static_cast<std::uint64_t>(c) << 32;
    std::memcpy(p, &pair, sizeof pair);
}

// Sets n pixels from p on. A store costs about the same whatever its width,
// and most runs are short (a dot's rows are 2 to 9 pixels), so the fewest
// stores win: a run of 4 or more is covered by 4-pixel stores, the last one
// overlapping the one before, and up to 8 pixels take two stores and no
// loop; 2 or 3 pixels are one or two overlapping 2-pixel stores.
[[gnu::always_inline]] inline void fillRun(std::uint32_t* p, int n, std::uint32_t c) {
    // A long run in a colour whose four bytes are alike (black) is a memset,
    // which the C library does with the widest stores the machine has.
    if (n >= 64 && c == (c & 0xFFu) * 0x01010101u) {
        std::memset(p, static_cast<int>(c & 0xFFu), static_cast<std::size_t>(n) * sizeof c);
        return;
    }
    if (n < 4) {
        if (n == 1) {
            p[0] = c;
        } else if (n > 1) {
            storePair(p, c);
            storePair(p + n - 2, c);
        }
        return;
    }
    const Quad quad = quadOf(c);
    storeQuad(p, quad);
    for (int i = 4; i < n - 4; i += 4)
        storeQuad(p + i, quad);
    storeQuad(p + n - 4, quad);
}

// Sets the run of n pixels from x on in a row `width` pixels long, cut at
// its ends, and widens [first, last) to hold what it set.
void fillClippedRun(std::uint32_t* row, int width, long long x, int n, std::uint32_t c, int& first,
                    int& last) {
    const int from = static_cast<int>(std::max(x, 0LL));
    const int to = static_cast<int>(std::min(x + n, static_cast<long long>(width)));
    if (from >= to)
        return;
    fillRun(row + from, to - from, c);
    first = std::min(first, from);
    last = std::max(last, to);
}

} // namespace

void TCanvas::FillRect(const TRect& r) {
    fillClipped(r, ColorToRGB(Brush.Color));
}

const TCanvas::EllipseMask& TCanvas::findOrAddMask(int width, int height, int penWidth) {
    for (EllipseMask& m : masks_)
        if (m.Fits(width, height, penWidth, bitmap_.Width())) {
            std::swap(m, masks_.front());
            return masks_.front();
        }

    EllipseMask m;
    m.width = width;
    m.height = height;
    m.penWidth = penWidth;
    m.grow = penWidth / 2;
    const int side = 2 * m.grow;
    const int mw = width + side, mh = height + side;
    m.cells.assign(static_cast<std::size_t>(mw) * mh, 0);
    // Box coordinates with the box's left/top at (grow, grow) of the mask.
    // The pen's band is centred on the ellipse a quarter pixel inside the
    // box's edges (semi-axes 2 * width - 1 in quarter pixels).
    const long long cx4 = 4LL * m.grow + 2LL * width, cy4 = 4LL * m.grow + 2LL * height;
    const long long outerA = 2LL * width - 1 + 2LL * penWidth;
    const long long outerB = 2LL * height - 1 + 2LL * penWidth;
    const long long innerA = outerA - 4LL * penWidth, innerB = outerB - 4LL * penWidth;
    m.runs.assign(static_cast<std::size_t>(mh), {0, 0});
    for (int y = 0; y < mh; ++y) {
        int first = mw, last = 0;
        for (int x = 0; x < mw; ++x) {
            if (!insideEllipse(x, y, cx4, cy4, outerA, outerB))
                continue;
            m.cells[static_cast<std::size_t>(y) * mw + x] =
                insideEllipse(x, y, cx4, cy4, innerA, innerB) ? 1 : 2;
            first = std::min(first, x);
            last = x + 1;
        }
        if (first < last) {
            m.runs[static_cast<std::size_t>(y)] = {first, last};
            m.bounds = m.bounds.United({first, y, last, y + 1});
        }
    }
    // The same runs as the stores fillRun would make: 4-pixel ones, the
    // last of a run overlapping the one before, and for runs of 2 or 3
    // pixels two 2-pixel ones.
    m.stride = bitmap_.Width();
    for (int y = 0; y < mh; ++y) {
        const auto [first, last] = m.runs[static_cast<std::size_t>(y)];
        const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(y) * m.stride + first;
        const int n = last - first;
        if (n == 1)
            m.pixelStores.push_back(start);
        if (n == 2 || n == 3) {
            m.pairStores.push_back(start);
            m.pairStores.push_back(start + n - 2);
        }
        if (n < 4)
            continue;
        for (int i = 0; i < n - 4; i += 4)
            m.quadStores.push_back(start + i);
        m.quadStores.push_back(start + n - 4);
    }
    // The few shapes a program draws repeat endlessly; keep them.
    if (masks_.size() >= 16)
        masks_.pop_back();
    masks_.insert(masks_.begin(), std::move(m));
    return masks_.front();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const int width = x2 - x1, height = y2 - y1;
    if (width <= 0 || height <= 0)
        return;
    const int penWidth = Pen.Width < 1 ? 1 : Pen.Width;
    const EllipseMask& m = maskFor(width, height, penWidth);
    const std::uint32_t brush = ColorToRGB(Brush.Color);
    const std::uint32_t pen = ColorToRGB(Pen.Color);
    const int mw = width + 2 * m.grow, mh = height + 2 * m.grow;
    const int left = x1 - m.grow, top = y1 - m.grow;
    const int stride = bitmap_.Width();
    const bool wholly =
        left >= 0 && top >= 0 && left + mw <= stride && top + mh <= bitmap_.Height();

    // A dot: one colour inside and out, wholly on the bitmap.
    if (brush == pen && wholly) {
        std::uint32_t* const origin = bitmap_.Row(top) + left;
        const Quad quad = quadOf(brush);
        for (const std::ptrdiff_t offset : m.quadStores)
            storeQuad(origin + offset, quad);
        for (const std::ptrdiff_t offset : m.pairStores)
            storePair(origin + offset, brush);
        for (const std::ptrdiff_t offset : m.pixelStores)
            origin[offset] = brush;
        const TRect& b = m.bounds;
        changed({left + b.Left, top + b.Top, left + b.Right, top + b.Bottom});
        return;
    }

    const TRect clip =
        TRect{left, top, left + mw, top + mh}.Intersected({0, 0, stride, bitmap_.Height()});
    if (clip.IsEmpty())
        return;

    // Only the pixels the ellipse sets count as changed: where no more than
    // an empty corner of its box overlaps the bitmap, that is none at all.
    TRect touched;
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        std::uint32_t* row = bitmap_.Row(y);
        if (brush == pen) {
            const auto [first, last] = m.runs[static_cast<std::size_t>(y - top)];
            const int from = std::max(clip.Left, left + first),
                      to = std::min(clip.Right, left + last);
            fillRun(row + from, to - from, brush);
            touched = touched.United({from, y, to, y + 1});
            continue;
        }
        const std::uint8_t* cells = m.cells.data() + static_cast<std::size_t>(y - top) * mw;
        for (int x = clip.Left; x < clip.Right; ++x) {
            const std::uint8_t cell = cells[x - left];
            if (cell == 0)
                continue;
            row[x] = cell == 1 ? brush : pen;
            touched = touched.United({x, y, x + 1, y + 1});
        }
    }
    changed(touched);
}

// Shapes of one size side by side: shape i has its top-left pixel at
// (left + i * step, top), and in its row r the run runAt(r) of pixels,
// [first, last) from its left.
template <class RunAt>
void TCanvas::shapeRow(int left0, int top, int rows, int step, std::span<const TColor> colours,
                       RunAt runAt) {
    // Locals, which no store to the bitmap can change, stay in registers.
    const int width = bitmap_.Width(), height = bitmap_.Height();
    TRect touched;
    // A row of the raster's length at a time, with the RGB values worked out
    // once for all the rows of pixels.
    std::array<std::uint32_t, 128> rgb;
    for (std::size_t start = 0; start < colours.size(); start += rgb.size()) {
        const int count = static_cast<int>(std::min(rgb.size(), colours.size() - start));
        for (int i = 0; i < count; ++i)
            rgb[static_cast<std::size_t>(i)] =
                ColorToRGB(colours[start + static_cast<std::size_t>(i)]);
        const long long left = left0 + static_cast<long long>(start) * step;
        const bool oneColour = std::all_of(rgb.begin(), rgb.begin() + count,
                                           [&](std::uint32_t c) { return c == rgb[0]; });
        for (int r = std::max(0, -top); r < std::min(rows, height - top); ++r) {
            const int y = top + r;
            const auto [runFirst, runLast] = runAt(r);
            const int n = runLast - runFirst;
            if (n <= 0)
                continue;
            std::uint32_t* const row = bitmap_.Row(y);
            const long long x0 = left + runFirst;
            auto xOf = [&](int i) { return x0 + static_cast<long long>(i) * step; };
            int rowFrom = width, rowTo = 0;
            if (oneColour && n >= step) {
                // Each run reaches the next: the row of them is one run,
                // which for a row of erased cells is one long black fill.
                rowFrom = static_cast<int>(std::max(x0, 0LL));
                rowTo =
                    static_cast<int>(std::min(xOf(count - 1) + n, static_cast<long long>(width)));
                if (rowFrom < rowTo)
                    fillRun(row + rowFrom, rowTo - rowFrom, rgb[0]);
            } else {
                // The runs wholly on the bitmap are lo <= i < hi; those
                // before and after are cut at its edges.
                int lo = 0, hi = count;
                while (lo < count && xOf(lo) < 0)
                    ++lo;
                while (hi > lo && xOf(hi - 1) + n > width)
                    --hi;
                auto clipped = [&](int i) {
                    fillClippedRun(row, width, xOf(i), n, rgb[static_cast<std::size_t>(i)], rowFrom,
                                   rowTo);
                };
                for (int i = 0; i < lo; ++i)
                    clipped(i);
                if (lo < hi) {
                    std::uint32_t* p = row + xOf(lo);
                    if (n >= 4 && n <= 8) {
                        // A dot's row: two 4-pixel stores, the second
                        // overlapping the first.
                        for (int i = lo; i < hi; ++i, p += step) {
                            const Quad quad = quadOf(rgb[static_cast<std::size_t>(i)]);
                            storeQuad(p, quad);
                            storeQuad(p + n - 4, quad);
                        }
                    } else {
                        for (int i = lo; i < hi; ++i, p += step)
                            fillRun(p, n, rgb[static_cast<std::size_t>(i)]);
                    }
                    rowFrom = std::min(rowFrom, static_cast<int>(xOf(lo)));
                    rowTo = std::max(rowTo, static_cast<int>(xOf(hi - 1) + n));
                }
                for (int i = hi; i < count; ++i)
                    clipped(i);
            }
            touched = touched.United({rowFrom, y, rowTo, y + 1});
        }
    }
    changed(touched);
}

// Corners in the other order, or a row that runs back over itself: one
// shape after the other, with brush and pen in its colour.
template <class Draw>
void TCanvas::eachInTurn(const TRect& first, int step, std::span<const TColor> colours, Draw draw) {
    const ChangeBatch batch(*this);
    const TBrush brush = Brush;
    const TPen pen = Pen;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        Brush.Color = Pen.Color = colours[i];
        const int dx = static_cast<int>(i) * step;
        draw(first.Left + dx, first.Top, first.Right + dx, first.Bottom);
    }
    Brush = brush;
    Pen = pen;
}

void TCanvas::EllipseRow(const TRect& first, int step, std::span<const TColor> colours) {
    if (colours.empty())
        return;
    if (first.IsEmpty() || step <= 0) {
        eachInTurn(first, step, colours,
                   [this](int x1, int y1, int x2, int y2) { Ellipse(x1, y1, x2, y2); });
        return;
    }

    const EllipseMask& m = maskFor(first.Width(), first.Height(), Pen.Width < 1 ? 1 : Pen.Width);
    shapeRow(first.Left - m.grow, first.Top - m.grow, first.Height() + 2 * m.grow, step, colours,
             [&](int maskRow) { return m.runs[static_cast<std::size_t>(maskRow)]; });
}

void TCanvas::FillRectRow(const TRect& first, int step, std::span<const TColor> colours) {
    if (colours.empty())
        return;
    if (first.IsEmpty() || step <= 0) {
        eachInTurn(first, step, colours, [this](int x1, int y1, int x2, int y2) {
            FillRect({x1, y1, x2, y2});
        });
        return;
    }
    const std::pair<int, int> run{0, first.Width()};
    shapeRow(first.Left, first.Top, first.Height(), step, colours, [&](int) { return run; });
}

void TCanvas::fillClipped(const TRect& r, std::uint32_t c) {
    const TRect clip = r.Intersected({0, 0, bitmap_.Width(), bitmap_.Height()});
    if (clip.IsEmpty())
        return;
    const int width = clip.Width(), stride = bitmap_.Width();
    std::uint32_t* row = bitmap_.Row(clip.Top) + clip.Left;
    if (width == stride) {
        // Rows across the whole bitmap follow each other in memory: one run.
        fillRun(row, width * clip.Height(), c);
    } else if (width == 1) {
        // An upright line: a pixel a row, no run to set up.
        for (int y = clip.Top; y < clip.Bottom; ++y, row += stride)
            row[0] = c;
    } else {
        for (int y = clip.Top; y < clip.Bottom; ++y, row += stride)
            fillRun(row, width, c);
    }
    changed(clip);
}

void TCanvas::LineTo(int x, int y) {
    const TPoint from = pos_;
    pos_ = {x, y};
    const int dx = std::abs(x - from.X), dy = std::abs(y - from.Y);
    const int sx = from.X < x ? 1 : -1, sy = from.Y < y ? 1 : -1;
    // A 45-degree line runs no more across than down, so it counts as steep.
    const bool shallow = dx > dy;
    const int extra = Pen.Width < 1 ? 0 : Pen.Width - 1;
    const std::uint32_t c = ColorToRGB(Pen.Color);

    // Grid lines are all straight across or down: fill them as rectangles.
    if (const std::optional<TRect> straight = straightLine(from, pos_)) {
        fillClipped(*straight, c);
        return;
    }

    // Only pixels that land on the bitmap count as changed, so a line that
    // passes beside it reports nothing.
    TRect touched;
    auto plot = [&](int px, int py) {
        for (int i = 0; i <= extra; ++i) {
            const int qx = shallow ? px : px + i;
            const int qy = shallow ? py + i : py;
            if (bitmap_.Contains(qx, qy)) {
                bitmap_.Row(qy)[qx] = c;
                touched = touched.United({qx, qy, qx + 1, qy + 1});
            }
        }
    };

    // Bresenham, stopping one pixel short of the end point.
    int px = from.X, py = from.Y;
    int err = dx - dy;
    while (px != x || py != y) {
        plot(px, py);
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            px += sx;
        }
        if (e2 < dx) {
            err += dx;
            py += sy;
        }
    }
    changed(touched);
}

std::optional<TRect> TCanvas::straightLine(TPoint from, TPoint to) const {
    const int extra = Pen.Width < 1 ? 0 : Pen.Width - 1;
    if (from.Y == to.Y && from.X != to.X) {
        // Leftwards the end pixel is the left one, so the run starts after it.
        const int left = from.X < to.X ? from.X : to.X + 1;
        return TRect{left, from.Y, left + std::abs(to.X - from.X), from.Y + 1 + extra};
    }
    if (from.X == to.X && from.Y != to.Y) {
        const int top = from.Y < to.Y ? from.Y : to.Y + 1;
        return TRect{from.X, top, from.X + 1 + extra, top + std::abs(to.Y - from.Y)};
    }
    return std::nullopt;
}

void TCanvas::DrawLines(std::span<const TLine> lines) {
    // All the lines are in the pen colour, so the order they are set in
    // does not matter.
    const TRect whole{0, 0, bitmap_.Width(), bitmap_.Height()};
    const std::uint32_t c = ColorToRGB(Pen.Color);
    std::vector<TRect> upright;
    TRect touched;
    for (const TLine& line : lines) {
        const std::optional<TRect> straight = straightLine(line.From, line.To);
        if (!straight) {
            MoveTo(line.From.X, line.From.Y);
            LineTo(line.To.X, line.To.Y);
            continue;
        }
        pos_ = line.To;
        const TRect r = straight->Intersected(whole);
        if (r.IsEmpty())
            continue;
        touched = touched.United(r);
        if (line.From.X == line.To.X)
            upright.push_back(r);
        else
            for (int y = r.Top; y < r.Bottom; ++y)
                fillRun(bitmap_.Row(y) + r.Left, r.Width(), c);
    }

    // Down the rows, keeping the pixel columns of the upright lines that
    // cross the row; they change only where one of the lines starts or ends.
    std::sort(upright.begin(), upright.end(),
              [](const TRect& a, const TRect& b) { return a.Top < b.Top; });
    std::vector<TRect> crossing;
    std::vector<int> columns;
    std::size_t next = 0;
    int change = 0;
    for (int y = 0; y < whole.Bottom && (next < upright.size() || !crossing.empty()); ++y) {
        if (y >= change) {
            std::erase_if(crossing, [y](const TRect& r) { return r.Bottom <= y; });
            for (; next < upright.size() && upright[next].Top <= y; ++next)
                crossing.push_back(upright[next]);
            change = next < upright.size() ? upright[next].Top : whole.Bottom;
            columns.clear();
            for (const TRect& r : crossing) {
                change = std::min(change, r.Bottom);
                for (int x = r.Left; x < r.Right; ++x)
                    columns.push_back(x);
            }
        }
        std::uint32_t* row = bitmap_.Row(y);
        for (const int x : columns)
            row[x] = c;
    }
    changed(touched);
}

void TCanvas::SetSpans(int y, std::span<const TSpanSeries> series, TColor c) {
    if (y < 0 || y >= bitmap_.Height())
        return;
    const std::uint32_t rgb = ColorToRGB(c);
    const int width = bitmap_.Width();
    std::uint32_t* row = bitmap_.Row(y);
    int first = width, last = 0;
    for (const TSpanSeries& s : series) {
        if (s.Count <= 0 || s.Width <= 0)
            continue;
        const long long end = s.Left + static_cast<long long>(s.Count - 1) * s.Step + s.Width;
        if (s.Left < 0 || end > width || s.Step < s.Width) {
            // Partly off the bitmap, or runs that overlap or go backwards.
            for (int i = 0; i < s.Count; ++i)
                fillClippedRun(row, width, s.Left + static_cast<long long>(i) * s.Step, s.Width,
                               rgb, first, last);
            continue;
        }
        // The plain case, in a loop that reads nothing from memory. The
        // series is copied first: a pixel store might change an int as far
        // as the compiler knows, so it would read the series again after
        // every store.
        const int count = s.Count, step = s.Step, runWidth = s.Width;
        if (runWidth == 1)
            for (int i = 0, x = s.Left; i < count; ++i, x += step)
                row[x] = rgb;
        else
            for (int i = 0, x = s.Left; i < count; ++i, x += step)
                fillRun(row + x, runWidth, rgb);
        first = std::min(first, s.Left);
        last = std::max(last, static_cast<int>(end));
    }
    changed({first, y, last, y + 1});
}

void TCanvas::SetPixelRow(int x, int y, std::span<const TColor> colours) {
    if (y < 0 || y >= bitmap_.Height())
        return;
    const long long end = static_cast<long long>(x) + static_cast<long long>(colours.size());
    const int from = std::max(x, 0);
    const int to = static_cast<int>(std::min<long long>(end, bitmap_.Width()));
    std::uint32_t* row = bitmap_.Row(y);
    for (int i = from; i < to; ++i)
        row[i] = ColorToRGB(colours[static_cast<std::size_t>(i - x)]);
    changed({from, y, to, y + 1});
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    if (!bitmap_.Contains(x, y))
        return;
    bitmap_.Row(y)[x] = ColorToRGB(c);
    changed({x, y, x + 1, y + 1});
}
