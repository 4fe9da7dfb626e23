#include "signlayout/MeasuredText.h"

#include "signlayout/Animation.h"
#include "signlayout/Condense.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace signlayout {

using signfile::Dot;
using text::decodeUtf8;

namespace {

// The width of each glyph of a condensed line, `total` columns in all.
// First the glyphs' spare empty columns go, a column at a time from the
// glyph with most left (the leftmost of equals): all but one of a glyph's
// own, so letters stay apart, and half of a space. Then the glyphs are cut
// a column at a time from the one least condensed so far, each to about
// the same share of its width, none below its share `minima[i]` or one
// column. Nothing when they cannot get there.
std::optional<std::vector<int>> condensedWidths(const std::vector<Glyph>& glyphs, int total,
                                                const std::vector<double>& minima) {
    const std::size_t count = glyphs.size();
    std::vector<int> natural(count);
    std::vector<int> least(count);
    std::vector<int> spare(count);
    int sum = 0;
    int floor = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int n = cellWidth(glyphs[i]);
        const int empty = emptyColumns(glyphs[i]);
        natural[i] = n;
        least[i] = n == 0 ? 0 : std::max(1, static_cast<int>(std::ceil(minima[i] * n - 1e-9)));
        spare[i] = std::min(n - least[i], empty == n ? n / 2 : std::max(0, empty - 1));
        sum += n;
        floor += least[i];
    }
    if (floor > total)
        return std::nullopt;
    std::vector<int> widths = natural;
    for (; sum > total; --sum) {
        std::size_t most = 0;
        for (std::size_t i = 1; i < count; ++i)
            if (spare[i] > spare[most])
                most = i;
        if (spare[most] == 0)
            break;
        --spare[most];
        --widths[most];
    }
    for (; sum > total; --sum) {
        std::size_t pick = count;
        for (std::size_t i = 0; i < count; ++i) {
            if (widths[i] <= least[i])
                continue;
            // widths[i] / natural[i] > widths[pick] / natural[pick]
            if (pick == count || static_cast<long>(widths[i]) * natural[pick] >
                                     static_cast<long>(widths[pick]) * natural[i])
                pick = i;
        }
        --widths[pick];
    }
    return widths;
}

// Latin letters, digits and signs, half-width or full-width: what
// min_condense_latin holds to its own floor.
bool isLatinSign(char32_t c) {
    return (c > U' ' && c < 0x2E80) || (c >= U'\uFF01' && c <= U'\uFF5E');
}

} // namespace

MeasuredText measure(const std::u32string& text, GlyphSource& glyphs, int scale, int spacing,
                     int limit) {
    MeasuredText line;
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::optional<Glyph> glyph = glyphs.glyph(text[i]);
        if (!glyph) {
            if (std::find(line.missing.begin(), line.missing.end(), text[i]) == line.missing.end())
                line.missing.push_back(text[i]);
            continue;
        }
        if (!line.glyphs.empty())
            pen += spacing;
        if (glyph->width > 0 && glyph->rows > 0) {
            line.left = std::min(line.left, pen + scale * glyph->left);
            line.right = std::max(line.right, pen + scale * (glyph->left + glyph->width));
        }
        const int advance = scale * glyph->advance;
        line.glyphs.push_back({std::move(*glyph), pen});
        pen += advance;
        line.right = std::max(line.right, pen);
        if (line.width() > limit && i + 1 < text.size()) {
            line.whole = false;
            break;
        }
    }
    return line;
}

std::string namesOf(const std::vector<char32_t>& characters) {
    std::string names;
    for (char32_t c : characters)
        names += (names.empty() ? "" : ", ") + characterName(c);
    return names;
}

std::optional<MeasuredText> condensedLine(const std::u32string& characters,
                                          const MeasuredText& natural, GlyphSource& glyphs,
                                          const TextElement& element, int room) {
    if (!natural.whole)
        return std::nullopt;
    for (int spacing = element.spacing - 1; spacing >= 0 && natural.glyphs.size() > 1; --spacing) {
        MeasuredText line = measure(characters, glyphs, element.scale, spacing);
        if (line.width() <= room)
            return line;
    }
    std::vector<Glyph> glyphsOfLine;
    std::vector<double> minima;
    int sum = 0;
    for (std::size_t i = 0; i < natural.glyphs.size(); ++i) {
        glyphsOfLine.push_back(natural.glyphs[i].glyph);
        sum += cellWidth(natural.glyphs[i].glyph);
        minima.push_back(element.minCondenseLatin && isLatinSign(characters[i])
                             ? *element.minCondenseLatin
                             : element.minCondense);
    }
    const std::optional<std::vector<int>> widths =
        condensedWidths(glyphsOfLine, std::min(sum, room / element.scale), minima);
    if (!widths)
        return std::nullopt;
    MeasuredText line;
    int pen = 0;
    for (std::size_t i = 0; i < glyphsOfLine.size(); ++i) {
        Glyph glyph = condenseGlyph(glyphsOfLine[i], (*widths)[i]).glyph;
        if (glyph.width > 0 && glyph.rows > 0)
            line.right = std::max(line.right, pen + element.scale * glyph.width);
        const int advance = element.scale * glyph.advance;
        line.glyphs.push_back({std::move(glyph), pen});
        pen += advance;
        line.right = std::max(line.right, pen);
    }
    return line;
}

DotGrid textStrip(const std::string& text, GlyphSource& glyphs, Dot colour, int scale) {
    constexpr int MaxStrip = 1 << 14;
    const MeasuredText line = measure(decodeUtf8(text), glyphs, scale, 0, MaxStrip);
    if (!line.missing.empty())
        throw DrawError(
            I18N_TEXT("signlayout", "the fonts have no glyph for %1").arg(namesOf(line.missing)));
    if (!line.whole || line.width() > MaxStrip)
        throw DrawError(
            I18N_TEXT("signlayout", "the text is more than %1 dots wide").arg(MaxStrip));
    DotGrid strip{line.width(), scale * glyphs.height(), {}};
    strip.dots.assign(static_cast<std::size_t>(strip.width) * strip.height, Dot::Off);
    const int baseline = scale * glyphs.ascent();
    forEachInkedDot(line, scale, [&](int column, int row) {
        column -= line.left;
        row += baseline;
        if (row >= 0 && row < strip.height && column >= 0 && column < strip.width)
            strip.dots[static_cast<std::size_t>(row) * strip.width + column] = colour;
    });
    return strip;
}

} // namespace signlayout
