#pragma once

#include "i18n/Translatable.h"
#include "signfile/Picture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Lines of text laid out on the sign from a bitmap font.
namespace signlayout {

// One character's pixels as a bitmap font holds them: `rows` rows of
// `width` pixels whose top row stands `top` pixels above the baseline and
// whose left column stands `left` pixels right of the pen; the pen then
// moves on by `advance`.
struct Glyph {
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<std::uint8_t> ink; // rows x width, row by row; nonzero is ink

    bool inked(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
};

// Where glyphs come from: one font, or several tried in turn.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // The glyph of `c`, or nothing when the font has none.
    virtual std::optional<Glyph> glyph(char32_t c) = 0;
    // Pixels from the top of a line to its baseline, and from the top to the
    // bottom of a line.
    virtual int ascent() const = 0;
    virtual int height() const = 0;
};

// Upper and Lower: one band of 16 rows, the font at its own size. Both: one
// line over all 32 rows, every font pixel drawn as 2 x 2 dots.
enum class Band { Upper, Lower, Both };
enum class Align { Left, Centre, Right };

struct TextLine {
    std::u32string_view text;
    Band band = Band::Upper;
    Align align = Align::Centre;
    signfile::Dot colour = signfile::Dot::Orange;
};

// Why a line was not drawn: a font whose line is taller than the room for
// it, the characters the font lacks (each once, in order of appearance), or
// the width in dots of a line that does not fit.
// Laying out stops as soon as the width passes the sign's, so a long text
// costs no more than its first 128 dots: `characters` of the text's `of`
// characters then make `dots`.
// The font's line, in dots (doubled for both bands), and the rows it has.
struct TooHigh {
    int dots = 0;
    int room = 0;
};
struct MissingGlyphs {
    std::vector<char32_t> characters;
};
struct TooWide {
    int dots = 0;
    std::size_t characters = 0;
    std::size_t of = 0;

    bool whole() const { return characters == of; }
};
using LineFault = std::variant<TooHigh, MissingGlyphs, TooWide>;

// Draws the line's ink into `picture` in its colour, leaving every other
// dot as it was. The line's width runs from its leftmost to its rightmost
// pixel, ink or advance; it is aligned within the sign's 128 columns and the
// font's line is centred in the band's rows, the spare rows split with the
// odd one below, and in both bands as a whole. A font taller than its room
// (16 rows for one band, 32 for both at double size) is refused rather than
// cut. Nothing is drawn when the line has a fault.
std::optional<LineFault> drawTextLine(signfile::Picture& picture, const TextLine& line,
                                      GlyphSource& glyphs);

// A character as messages name it: "U+6771 '東'", or "U+0007 (a control
// character)" for one that would upset a terminal; in English, and as a
// message for the programs to translate.
std::string characterName(char32_t c);
i18n::Text characterText(char32_t c);

} // namespace signlayout
