#pragma once

#include "signfile/DotFile.h"
#include "signlayout/DotImage.h"
#include "signlayout/TextLayout.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Many pictures of the sign on one image, for reviewing a whole route.
namespace signlayout {

struct SheetPicture {
    SheetPicture(const signfile::Picture& picture, std::string label, bool scrolls = false)
        : label(std::move(label)), scrolls(scrolls), dots_(signfile::encodeDotFile(picture)) {}

    signfile::Picture picture() const { return signfile::decodeDotFile(dots_); }

    std::string label; // UTF-8, drawn under the picture
    // A page whose text runs through its box: the sheet shows where it
    // starts, and marks it, since the picture alone does not say that the
    // rest of the text comes later.
    bool scrolls = false;

private:
    // Two bits a dot, as a dot data file holds them: a feed's sheet keeps
    // every page until the last is drawn, at a quarter of a picture's size.
    std::array<std::uint8_t, signfile::DotFileSize> dots_;
};

struct SheetOptions {
    int columns = 4;
    RenderOptions render{3, DotShape::Circle, OffDots::Dim};
    // What the label line of a scrolling page ends with, UTF-8, in the
    // reader's language.
    std::string scrollNote = "\u2190 scrolls";
};

inline constexpr Rgb SheetBackground = 0x3C3C3C;
inline constexpr Rgb SheetLabel = 0xE6E6E6;
// The frame and note of a scrolling page: a colour no dot of the sign has.
inline constexpr Rgb SheetScrollMark = 0x38B6FF;
inline constexpr int SheetMargin = 8;
// A scrolling page's frame: this wide, one pixel off the picture and its
// label line, inside the half of the margin that is the page's own.
inline constexpr int SheetFrameWidth = 2;

// Where the pictures of a sheet of `count` go: rows of `columns`, left to
// right and top to bottom, each cell the rendering and a label line under
// it, with SheetMargin pixels around every cell. In 64-bit figures, so that
// a size to refuse cannot overflow.
struct SheetGrid {
    std::int64_t columns = 1;
    std::int64_t rows = 1;
    std::int64_t cellWidth = 0;
    std::int64_t cellHeight = 0;

    std::int64_t width() const { return SheetMargin + columns * cellWidth; }
    std::int64_t height() const { return SheetMargin + rows * cellHeight; }
    // The sheet's first pixel row of the band of picture rows that starts
    // at `row`, and of the band that starts after the last (the height).
    // A band runs from half the margin above its first picture to half the
    // margin under its last, so a band drawn or looked at alone has room
    // around its pictures; the first has the whole top margin and the last
    // the whole bottom one.
    std::int64_t bandTop(std::int64_t row) const {
        return row <= 0 ? 0 : row >= rows ? height() : SheetMargin / 2 + row * cellHeight;
    }
};
// The label line is the font's height, `labelHeight`, and 2 pixels above
// and below.
SheetGrid sheetGrid(std::int64_t count, const SheetOptions& options, int labelHeight);

// The width and height in pixels of the sheet of `count` pictures, without
// drawing it: for refusing one too large before anything is drawn.
struct SheetSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t pixels() const { return width * height; }
};
SheetSize sheetSize(std::int64_t count, const SheetOptions& options, int labelHeight);

// The band of the sheet of `pictures` that holds picture rows `firstRow`
// up to `endRow` (see SheetGrid::bandTop): each picture rendered as the lit
// sign with its label under it in `labels`' glyphs, on a grey ground. A
// label wider than its picture is cut at the picture's right edge;
// characters the font lacks are left out. A scrolling page has a frame
// round it and its label line ends with options.scrollNote, before which
// its label is cut. Bands drawn one after the other make the whole sheet,
// pixel for pixel, with only one band's pixels at a time.
RgbImage sheetBand(const std::vector<SheetPicture>& pictures, const SheetOptions& options,
                   GlyphSource& labels, std::int64_t firstRow, std::int64_t endRow);

// The whole sheet as one image: every band at once.
RgbImage contactSheet(const std::vector<SheetPicture>& pictures, const SheetOptions& options,
                      GlyphSource& labels);

} // namespace signlayout
