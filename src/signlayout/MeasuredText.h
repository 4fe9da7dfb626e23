#pragma once

#include "signlayout/LayoutModel.h"
#include "signlayout/TextLayout.h"

#include <optional>
#include <string>
#include <vector>

// A line of text measured in a font's glyphs, at its natural width or
// condensed to a room.
namespace signlayout {

// A text whose width passes this is not laid out further: the width it
// reports is then a lower bound.
constexpr int MeasureLimit = 4 * signfile::Columns;

struct PlacedGlyph {
    Glyph glyph;
    int pen = 0; // dots from the first pen position
};

// A line of text measured in dots: ink and advances from `left` to `right`.
struct MeasuredText {
    std::vector<PlacedGlyph> glyphs;
    int left = 0;
    int right = 0;
    bool whole = true;
    std::vector<char32_t> missing;

    int width() const { return right - left; }
};

// The glyphs of `text` side by side, `spacing` dots apart, each font pixel
// `scale` x `scale` dots; measuring stops once the width passes `limit`.
// The characters the font lacks are listed, each once, and left out.
MeasuredText measure(const std::u32string& text, GlyphSource& glyphs, int scale, int spacing,
                     int limit = MeasureLimit);

// Calls `dot(column, row)` for every dot that `line`'s ink lights at
// `scale`, the first pen position at column 0 and the baseline at row 0.
template <class DotAt> void forEachInkedDot(const MeasuredText& line, int scale, DotAt dot) {
    for (const PlacedGlyph& placed : line.glyphs) {
        const Glyph& g = placed.glyph;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                if (!g.inked(x, y))
                    continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        dot(placed.pen + scale * (g.left + x) + dx, scale * (y - g.top) + dy);
            }
    }
}

// The characters as messages name them, comma-separated.
std::string namesOf(const std::vector<char32_t>& characters);

// `natural` narrowed to at most `room` dots: the letter spacing shrinks
// first, a dot at a time; then, with no spacing left, every glyph is
// condensed to about the same share of its width, so the line takes the
// room (or the widest width of whole font pixels within it at scale 2).
// Nothing when it would take more than that.
std::optional<MeasuredText> condensedLine(const std::u32string& characters,
                                          const MeasuredText& natural, GlyphSource& glyphs,
                                          const TextElement& element, int room);

} // namespace signlayout
