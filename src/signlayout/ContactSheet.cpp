#include "signlayout/ContactSheet.h"

#include "signlayout/Layout.h"

#include "text/Utf8.h"

#include <algorithm>

namespace signlayout {

using text::decodeUtf8;

namespace {

// Draws `text` in `colour` with its first pen position at (x, baseline),
// within columns x .. right - 1.
void drawLabel(RgbImage& image, const std::string& text, int x, int baseline, int right,
               GlyphSource& glyphs, Rgb colour) {
    int pen = x;
    for (char32_t c : decodeUtf8(text)) {
        const std::optional<Glyph> glyph = glyphs.glyph(c);
        if (!glyph)
            continue;
        if (pen + glyph->advance > right)
            break;
        for (int gy = 0; gy < glyph->rows; ++gy)
            for (int gx = 0; gx < glyph->width; ++gx) {
                const int px = pen + glyph->left + gx;
                const int py = baseline - glyph->top + gy;
                if (glyph->inked(gx, gy) && px >= 0 && px < image.width && py >= 0 &&
                    py < image.height)
                    image.pixels[static_cast<std::size_t>(py) * image.width + px] = colour;
            }
        pen += glyph->advance;
    }
}

// The advance of `text` in `glyphs`, of the characters the font has.
int labelWidth(const std::string& text, GlyphSource& glyphs) {
    int width = 0;
    for (char32_t c : decodeUtf8(text))
        if (const std::optional<Glyph> glyph = glyphs.glyph(c))
            width += glyph->advance;
    return width;
}

void fill(RgbImage& image, int left, int top, int width, int height, Rgb colour) {
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + width, image.width);
    for (int y = std::max(top, 0); y < std::min(top + height, image.height); ++y)
        std::fill(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + x0,
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + x1, colour);
}

// The frame round a scrolling page whose cell content (picture and label
// line) is width x height at (left, top).
void drawFrame(RgbImage& image, int left, int top, int width, int height) {
    constexpr int Off = 1 + SheetFrameWidth;
    const int outerWidth = width + 2 * Off;
    const int outerHeight = height + 2 * Off;
    fill(image, left - Off, top - Off, outerWidth, SheetFrameWidth, SheetScrollMark);
    fill(image, left - Off, top + height + 1, outerWidth, SheetFrameWidth, SheetScrollMark);
    fill(image, left - Off, top - Off, SheetFrameWidth, outerHeight, SheetScrollMark);
    fill(image, left + width + 1, top - Off, SheetFrameWidth, outerHeight, SheetScrollMark);
}

} // namespace

SheetGrid sheetGrid(std::int64_t count, const SheetOptions& options, int labelHeight) {
    using std::int64_t;
    SheetGrid grid;
    grid.columns =
        std::max<int64_t>(1, std::min<int64_t>(options.columns, std::max<int64_t>(count, 1)));
    grid.rows = std::max<int64_t>(1, (count + grid.columns - 1) / grid.columns);
    grid.cellWidth = int64_t{signfile::Columns} * options.render.scale + SheetMargin;
    grid.cellHeight =
        int64_t{signfile::Rows} * options.render.scale + labelHeight + 4 + SheetMargin;
    return grid;
}

SheetSize sheetSize(std::int64_t count, const SheetOptions& options, int labelHeight) {
    const SheetGrid grid = sheetGrid(count, options, labelHeight);
    return {grid.width(), grid.height()};
}

RgbImage sheetBand(const std::vector<SheetPicture>& pictures, const SheetOptions& options,
                   GlyphSource& labels, std::int64_t firstRow, std::int64_t endRow) {
    const auto count = static_cast<std::int64_t>(pictures.size());
    const SheetGrid grid = sheetGrid(count, options, labels.height());
    firstRow = std::clamp<std::int64_t>(firstRow, 0, grid.rows);
    endRow = std::clamp<std::int64_t>(endRow, firstRow, grid.rows);
    const int pictureWidth = signfile::Columns * options.render.scale;
    const int pictureHeight = signfile::Rows * options.render.scale;
    const int labelHeight = labels.height() + 4;
    const auto cellWidth = static_cast<int>(grid.cellWidth);
    const std::int64_t bandTop = grid.bandTop(firstRow);

    RgbImage band{
        static_cast<int>(grid.width()), static_cast<int>(grid.bandTop(endRow) - bandTop), {}};
    band.pixels.assign(static_cast<std::size_t>(band.width) * band.height, SheetBackground);
    const int noteWidth = labelWidth(options.scrollNote, labels);
    for (std::int64_t i = firstRow * grid.columns; i < std::min(count, endRow * grid.columns);
         ++i) {
        const SheetPicture& page = pictures[static_cast<std::size_t>(i)];
        const int left = SheetMargin + static_cast<int>(i % grid.columns) * cellWidth;
        const int top =
            static_cast<int>(SheetMargin + (i / grid.columns) * grid.cellHeight - bandTop);
        const RgbImage rendered = renderPicture(page.picture(), options.render);
        for (int y = 0; y < rendered.height; ++y)
            std::copy_n(rendered.pixels.begin() + static_cast<std::ptrdiff_t>(y) * rendered.width,
                        rendered.width,
                        band.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * band.width +
                            left);
        const int baseline = top + pictureHeight + 2 + labels.ascent();
        int labelRight = left + pictureWidth;
        if (page.scrolls) {
            drawFrame(band, left, top, pictureWidth, pictureHeight + labelHeight);
            // The note keeps its place at the right; the name gives way.
            const int noteLeft = std::max(left, left + pictureWidth - noteWidth);
            drawLabel(band, options.scrollNote, noteLeft, baseline, left + pictureWidth, labels,
                      SheetScrollMark);
            labelRight = std::max(left, noteLeft - labels.height() / 2);
        }
        drawLabel(band, page.label, left, baseline, labelRight, labels, SheetLabel);
    }
    return band;
}

RgbImage contactSheet(const std::vector<SheetPicture>& pictures, const SheetOptions& options,
                      GlyphSource& labels) {
    const SheetGrid grid =
        sheetGrid(static_cast<std::int64_t>(pictures.size()), options, labels.height());
    return sheetBand(pictures, options, labels, 0, grid.rows);
}

} // namespace signlayout
