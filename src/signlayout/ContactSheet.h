#pragma once

#include "signlayout/DotImage.h"
#include "signlayout/TextLayout.h"

#include <cstdint>
#include <string>
#include <vector>

// Many pictures of the sign on one image, for reviewing a whole route.
namespace signlayout {

struct SheetPicture {
    signfile::Picture picture;
    std::string label; // UTF-8, drawn under the picture
};

struct SheetOptions {
    int columns = 4;
    RenderOptions render{3, DotShape::Circle, OffDots::Dim};
};

inline constexpr Rgb SheetBackground = 0x3C3C3C;
inline constexpr Rgb SheetLabel = 0xE6E6E6;
inline constexpr int SheetMargin = 8;

// The pictures in rows of `columns`, left to right and top to bottom, each
// rendered as the lit sign with its label under it in `labels`' glyphs, on a
// grey ground with SheetMargin pixels around every picture. A label wider
// than its picture is cut at the picture's right edge; characters the font
// lacks are left out.
// The width and height in pixels of the sheet of `count` pictures, labels
// `labelHeight` dots high, without drawing it: for refusing one too large
// before its pixels are allocated. Wide enough not to overflow for any count.
struct SheetSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t pixels() const { return width * height; }
};
SheetSize sheetSize(std::int64_t count, const SheetOptions& options, int labelHeight);

RgbImage contactSheet(const std::vector<SheetPicture>& pictures, const SheetOptions& options,
                      GlyphSource& labels);

} // namespace signlayout
