#pragma once

#include "signlayout/ContactSheet.h"
#include "signlayout/Layout.h"
#include "text/Utf8.h"

#include <algorithm>
#include <string>
#include <vector>

// The contact sheet as one image, drawn the way it was before sheets were
// drawn band by band: the reference that a sheet's bands and files must
// add up to, pixel for pixel. It knows nothing of scrolling pages.
namespace sheettest {

inline void drawLabelAsBefore(signlayout::RgbImage& image, const std::string& text, int x,
                              int baseline, int right, signlayout::GlyphSource& glyphs) {
    int pen = x;
    for (char32_t c : text::decodeUtf8(text)) {
        const std::optional<signlayout::Glyph> glyph = glyphs.glyph(c);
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
                    image.pixels[static_cast<std::size_t>(py) * image.width + px] =
                        signlayout::SheetLabel;
            }
        pen += glyph->advance;
    }
}

inline signlayout::RgbImage sheetAsBefore(const std::vector<signlayout::SheetPicture>& pictures,
                                          const signlayout::SheetOptions& options,
                                          signlayout::GlyphSource& labels) {
    using namespace signlayout;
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
        const RgbImage rendered = renderPicture(pictures[i].picture(), options.render);
        for (int y = 0; y < rendered.height; ++y)
            std::copy_n(rendered.pixels.begin() + static_cast<std::ptrdiff_t>(y) * rendered.width,
                        rendered.width,
                        sheet.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * sheet.width +
                            left);
        drawLabelAsBefore(sheet, pictures[i].label, left, top + pictureHeight + 2 + labels.ascent(),
                          left + pictureWidth, labels);
    }
    return sheet;
}

} // namespace sheettest
