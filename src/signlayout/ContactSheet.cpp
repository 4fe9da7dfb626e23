#include "signlayout/ContactSheet.h"

#include "signlayout/Layout.h"

#include <algorithm>

namespace signlayout {

namespace {

// Draws `text` with its first pen position at (x, baseline), within
// columns x .. right - 1.
void drawLabel(RgbImage& image, const std::string& text, int x, int baseline, int right,
               GlyphSource& glyphs) {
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
                    image.pixels[static_cast<std::size_t>(py) * image.width + px] = SheetLabel;
            }
        pen += glyph->advance;
    }
}

} // namespace

SheetSize sheetSize(std::int64_t count, const SheetOptions& options, int labelHeight) {
    using std::int64_t;
    const int64_t columns =
        std::max<int64_t>(1, std::min<int64_t>(options.columns, std::max<int64_t>(count, 1)));
    const int64_t rows = std::max<int64_t>(1, (count + columns - 1) / columns);
    const int64_t cellWidth = int64_t{signfile::Columns} * options.render.scale + SheetMargin;
    // The label line is the font's height and 2 pixels above and below.
    const int64_t cellHeight =
        int64_t{signfile::Rows} * options.render.scale + labelHeight + 4 + SheetMargin;
    return {SheetMargin + columns * cellWidth, SheetMargin + rows * cellHeight};
}

RgbImage contactSheet(const std::vector<SheetPicture>& pictures, const SheetOptions& options,
                      GlyphSource& labels) {
    const int count = static_cast<int>(pictures.size());
    const int columns = std::max(1, std::min(options.columns, std::max(count, 1)));
    const int rows = std::max(1, (count + columns - 1) / columns);
    const int pictureWidth = signfile::Columns * options.render.scale;
    const int pictureHeight = signfile::Rows * options.render.scale;
    const int labelHeight = labels.height() + 4;
    const int cellWidth = pictureWidth + SheetMargin;
    const int cellHeight = pictureHeight + labelHeight + SheetMargin;

    RgbImage sheet{SheetMargin + columns * cellWidth, SheetMargin + rows * cellHeight, {}};
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, SheetBackground);
    for (int i = 0; i < count; ++i) {
        const int left = SheetMargin + (i % columns) * cellWidth;
        const int top = SheetMargin + (i / columns) * cellHeight;
        const RgbImage rendered = renderPicture(pictures[i].picture, options.render);
        for (int y = 0; y < rendered.height; ++y)
            std::copy_n(rendered.pixels.begin() + static_cast<std::ptrdiff_t>(y) * rendered.width,
                        rendered.width,
                        sheet.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * sheet.width +
                            left);
        drawLabel(sheet, pictures[i].label, left, top + pictureHeight + 2 + labels.ascent(),
                  left + pictureWidth, labels);
    }
    return sheet;
}

} // namespace signlayout
