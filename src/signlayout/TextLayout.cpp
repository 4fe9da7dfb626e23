#include "signlayout/TextLayout.h"

#include "text/Quoting.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdio>

namespace signlayout {

using text::appendUtf8;

namespace {

constexpr int BandRows = 16;

struct PlacedGlyph {
    Glyph glyph;
    int pen = 0;
};

struct LaidOut {
    std::vector<PlacedGlyph> glyphs;
    int left = 0;  // leftmost pixel, relative to the first pen position
    int right = 0; // one past the rightmost pixel
};

// Lays out `text` until its width passes `room` pixels.
std::variant<LaidOut, LineFault> layOut(std::u32string_view text, GlyphSource& glyphs, int room,
                                        int scale) {
    LaidOut line;
    MissingGlyphs missing;
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        std::optional<Glyph> glyph = glyphs.glyph(c);
        if (!glyph) {
            if (std::find(missing.characters.begin(), missing.characters.end(), c) ==
                missing.characters.end())
                missing.characters.push_back(c);
            continue;
        }
        if (glyph->width > 0 && glyph->rows > 0) {
            line.left = std::min(line.left, pen + glyph->left);
            line.right = std::max(line.right, pen + glyph->left + glyph->width);
        }
        const int advance = glyph->advance;
        line.glyphs.push_back({std::move(*glyph), pen});
        pen += advance;
        line.right = std::max(line.right, pen);
        if ((line.right - line.left) * scale > room && missing.characters.empty())
            return TooWide{(line.right - line.left) * scale, i + 1, text.size()};
    }
    if (!missing.characters.empty())
        return missing;
    return line;
}

int firstColumn(Align align, int width) {
    switch (align) {
    case Align::Left:
        return 0;
    case Align::Right:
        return signfile::Columns - width;
    case Align::Centre:
        break;
    }
    return (signfile::Columns - width) / 2;
}

} // namespace

std::optional<LineFault> drawTextLine(signfile::Picture& picture, const TextLine& line,
                                      GlyphSource& glyphs) {
    const int scale = line.band == Band::Both ? 2 : 1;
    const int room = BandRows * scale;
    const int lineDots = glyphs.height() * scale;
    if (lineDots > room)
        return TooHigh{lineDots, room};
    auto laidOut = layOut(line.text, glyphs, signfile::Columns, scale);
    if (auto* fault = std::get_if<LineFault>(&laidOut))
        return *fault;
    const LaidOut& text = std::get<LaidOut>(laidOut);
    const int width = (text.right - text.left) * scale;

    // Both bands centre the doubled line in all 32 rows, not a single
    // band's centring doubled: that put a 13-pixel font 2 rows from the top
    // and 4 from the bottom.
    const int bandTop = line.band == Band::Lower ? BandRows : 0;
    const int bandBottom = bandTop + room; // one past the last row
    const int baseline = bandTop + (room - lineDots) / 2 + scale * glyphs.ascent();
    const int origin = firstColumn(line.align, width) - text.left * scale;

    for (const PlacedGlyph& placed : text.glyphs) {
        const Glyph& g = placed.glyph;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                if (!g.inked(x, y))
                    continue;
                const int column = origin + scale * (placed.pen + g.left + x);
                const int row = baseline + scale * (y - g.top);
                for (int dy = 0; dy < scale; ++dy)
                    if (row + dy >= bandTop && row + dy < bandBottom)
                        for (int dx = 0; dx < scale; ++dx)
                            picture.set(column + dx, row + dy, line.colour);
            }
    }
    return std::nullopt;
}

i18n::Text characterText(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return I18N_TEXT("signlayout", "%1 (a control character)").arg(std::string(code));
    std::string utf8;
    appendUtf8(utf8, c);
    return std::string(code) + " '" + utf8 + "'";
}

std::string characterName(char32_t c) {
    return characterText(c).english();
}

} // namespace signlayout
