#include "graphics/Canvas.h"

#include <algorithm>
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

// Sets n pixels from p on. Most runs are short (a dot's rows are 2 to 9
// pixels), so a run of 4 or more is covered by 4-pixel stores, the last one
// overlapping the one before, rather than pixel by pixel: up to 8 pixels
// take two stores and no loop. memcpy of a 16-byte block is one store.
[[gnu::always_inline]] inline void fillRun(std::uint32_t* p, int n, std::uint32_t c) {
    if (n < 4) {
        for (int i = 0; i < n; ++i)
            p[i] = c;
        return;
    }
    const std::uint32_t quad[4] = {c, c, c, c};
    std::memcpy(p, quad, sizeof quad);
    for (int i = 4; i < n - 4; i += 4)
        std::memcpy(p + i, quad, sizeof quad);
    std::memcpy(p + n - 4, quad, sizeof quad);
}

} // namespace

void TCanvas::FillRect(const TRect& r) { fillClipped(r, ColorToRGB(Brush.Color)); }

const TCanvas::EllipseMask& TCanvas::maskFor(int width, int height, int penWidth) {
    // Dots are drawn thousands of times in a row: the latest mask comes first.
    if (!masks_.empty() && masks_.front().Fits(width, height, penWidth, bitmap_.Width()))
        return masks_.front();
    return findOrAddMask(width, height, penWidth);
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
    // The same runs as stores: 4-pixel ones, the last of a run overlapping
    // the one before, and single pixels for runs shorter than 4.
    m.stride = bitmap_.Width();
    for (int y = 0; y < mh; ++y) {
        const auto [first, last] = m.runs[static_cast<std::size_t>(y)];
        const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(y) * m.stride + first;
        const int n = last - first;
        if (n < 4) {
            for (int i = 0; i < n; ++i)
                m.pixelStores.push_back(start + i);
            continue;
        }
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
        const std::uint32_t quad[4] = {brush, brush, brush, brush};
        for (const std::ptrdiff_t offset : m.quadStores)
            std::memcpy(origin + offset, quad, sizeof quad);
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
            const int from = std::max(clip.Left, left + first), to = std::min(clip.Right, left + last);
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

void TCanvas::fillClipped(const TRect& r, std::uint32_t c) {
    const TRect clip = r.Intersected({0, 0, bitmap_.Width(), bitmap_.Height()});
    if (clip.IsEmpty())
        return;
    const int width = clip.Width(), stride = bitmap_.Width();
    std::uint32_t* row = bitmap_.Row(clip.Top) + clip.Left;
    if (width <= 2) {
        // The grid's upright lines: one or two pixels a row, no run to set up.
        for (int y = clip.Top; y < clip.Bottom; ++y, row += stride)
            row[0] = row[width - 1] = c;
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
    if (dy == 0 && dx > 0) {
        const int left = sx > 0 ? from.X : x + 1;
        fillClipped({left, from.Y, left + dx, from.Y + 1 + extra}, c);
        return;
    }
    if (dx == 0 && dy > 0) {
        const int top = sy > 0 ? from.Y : y + 1;
        fillClipped({from.X, top, from.X + 1 + extra, top + dy}, c);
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

void TCanvas::SetPixel(int x, int y, TColor c) {
    if (!bitmap_.Contains(x, y))
        return;
    bitmap_.Row(y)[x] = ColorToRGB(c);
    changed({x, y, x + 1, y + 1});
}
