#include "signlayout/Layout.h"

#include "signlayout/Animation.h"

#include "signlayout/Condense.h"
#include "signlayout/FontCatalogue.h"
#include "signlayout/FontStack.h"
#include "signlayout/Scroll.h"

#include "text/Quoting.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <new>
#include <stdexcept>

namespace signlayout {

using text::decodeUtf8;
using text::quotedText;

namespace {

using signfile::Dot;
using signfile::Picture;

// Whether `values` meet `condition`; nothing when one of its names has no
// value, with that name in `unknown`.
std::optional<bool> meets(const Condition& condition, const Placeholders& values,
                          std::string& unknown) {
    bool met = true;
    for (const auto* names : {&condition.when, &condition.unless})
        for (const std::string& name : *names) {
            const auto value = values.find(name);
            if (value == values.end()) {
                unknown = name;
                return std::nullopt;
            }
            met = met && value->second.empty() == (names == &condition.unless);
        }
    return met;
}

// A text whose width passes this is not laid out further: the width it
// reports is then a lower bound.
constexpr int MeasureLimit = 4 * signfile::Columns;

void setDot(Picture& picture, int x, int y, Dot dot) {
    if (x >= 0 && x < signfile::Columns && y >= 0 && y < signfile::Rows)
        picture.set(x, y, dot);
}

void fillBox(Picture& picture, const DotRect& box, Dot dot) {
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            setDot(picture, x, y, dot);
}

// Bresenham's line: every dot whose centre the line passes nearest, both
// ends included.
void drawLine(Picture& picture, const LineElement& line) {
    int x = line.x0;
    int y = line.y0;
    const int dx = std::abs(line.x1 - line.x0);
    const int dy = -std::abs(line.y1 - line.y0);
    const int stepX = line.x0 < line.x1 ? 1 : -1;
    const int stepY = line.y0 < line.y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        setDot(picture, x, y, line.colour);
        if (x == line.x1 && y == line.y1)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void drawRect(Picture& picture, const RectElement& rect) {
    const DotRect& b = rect.box;
    if (rect.filled) {
        fillBox(picture, b, rect.colour);
        return;
    }
    for (int x = b.x; x < b.x + b.width; ++x) {
        setDot(picture, x, b.y, rect.colour);
        setDot(picture, x, b.y + b.height - 1, rect.colour);
    }
    for (int y = b.y; y < b.y + b.height; ++y) {
        setDot(picture, b.x, y, rect.colour);
        setDot(picture, b.x + b.width - 1, y, rect.colour);
    }
}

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

MeasuredText measure(const std::u32string& text, GlyphSource& glyphs, int scale, int spacing,
                     int limit = MeasureLimit) {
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

std::string namesOf(const std::vector<char32_t>& characters) {
    std::string names;
    for (char32_t c : characters)
        names += (names.empty() ? "" : ", ") + characterName(c);
    return names;
}

// The placeholder `name` has no value.
i18n::Text noValue(const std::string& name) {
    return I18N_TEXT("signlayout", "the placeholder {%1} has no value").arg(quotedText(name));
}

// How far above the folder it starts from `path` reaches, as a number of
// levels (0 when it never leaves); an absolute path starts at the root.
int lowestLevel(std::string_view path) {
    int level = 0;
    int lowest = 0;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part == "..")
            lowest = std::min(lowest, --level);
        else if (!part.empty() && part != ".")
            ++level;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return lowest;
}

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

// `natural` narrowed to at most `room` dots: the letter spacing shrinks
// first, a dot at a time; then, with no spacing left, every glyph is
// condensed to about the same share of its width, so the line takes the
// room (or the widest width of whole font pixels within it at scale 2).
// Nothing when it would take more than that.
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

std::string shareText(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::floor(share * 100 + 1e-6) / 100);
    return text;
}

// "condensed to 0.5 and every font of the list tried", for a refusal.
i18n::Text rulesTried(const TextElement& element, const std::vector<FitRule>& rules,
                      std::size_t fonts) {
    std::vector<i18n::Text> tried;
    for (FitRule rule : rules) {
        char share[32];
        std::snprintf(share, sizeof share, "%g", element.minCondense);
        tried.push_back(rule == FitRule::Condense
                            ? I18N_TEXT("signlayout", "condensed to %1").arg(share)
                        : rule == FitRule::Font
                            ? (fonts > 1 ? I18N_TEXT("signlayout", "every font of the list tried")
                                         : I18N_TEXT("signlayout", "the list has no other font"))
                        : rule == FitRule::Wrap ? I18N_TEXT("signlayout", "two lines tried")
                        : rule == FitRule::Abbreviate
                            ? I18N_TEXT("signlayout", "shorter forms of its words tried")
                        : rule == FitRule::Shorten
                            ? I18N_TEXT("signlayout", "the first items of its list tried")
                        : rule == FitRule::Omit ? I18N_TEXT("signlayout", "leaving it out tried")
                                                : I18N_TEXT("signlayout", "scrolling tried"));
    }
    i18n::Text text = tried.front();
    for (std::size_t i = 1; i < tried.size(); ++i)
        text = (i + 1 == tried.size() ? I18N_TEXT("signlayout", "%1 and %2")
                                      : I18N_TEXT("signlayout", "%1, %2"))
                   .arg(std::move(text))
                   .arg(tried[i]);
    return text;
}
// A text wider than this is not scrolled: at a few dozen dots a second it
// would take minutes to pass.
constexpr int MaxScrollDots = 1 << 14;

// What the scrolling texts of a page share: they start together and move
// at one speed, and the longest sets how far they all travel.
// One scrolling text as its one layout leaves it, for its strip: its box,
// the box's background row by row (as the elements under it left it, or
// as an inverse box lights it), and its ink at tape columns: the tape
// column of a dot is its box column plus the dots travelled.
struct ScrollInk {
    DotRect box;
    std::vector<Dot> background; // a dot a row of the box
    Dot ink = Dot::Orange;
    std::vector<std::pair<int, int>> dots; // tape column, row in the box
    // The tape column at the still picture's place: 0 for a text that
    // starts at the box's start, the box's width for one that enters.
    int stillAt = 0;
};

struct PageScroll {
    int travel = 0; // dots; 0 when no text of the page scrolls
    int speed = 0;
    int firstElement = 0;
    int holdMs = 0; // the first frame's extra time, its texts' heads in view
    std::vector<ScrollInk> inks;
    // Whether the frames are the still picture with each box showing its
    // tape: not when something under a text varies along its row, or
    // something drawn later covers the box, or boxes overlap, or a box is
    // not wholly on the sign; those pages are drawn frame by frame.
    bool strips = true;
};

class PageDrawer {
public:
    PageDrawer(const Placeholders& values, LayoutResources& resources, int page,
               ValuePaths valuePaths, const Abbreviations& abbreviations)
        : values_(values), resources_(resources), page_(page), valuePaths_(valuePaths),
          abbreviations_(abbreviations) {}

    // Draws scrolling texts `travelled` dots from where their scroll starts,
    // instead of still at the start of their boxes.
    void drawFrameAt(int travelled) { travelled_ = travelled; }

    void draw(Picture& picture, const Element& element, int index) {
        index_ = index;
        where_ = element.where;
        if (element.refused)
            return;
        try {
            if (!shown(element))
                return;
            if (element.colourFrom.empty()) {
                std::visit([&](const auto& shape) { drawShape(picture, shape); }, element.shape);
                return;
            }
            const std::optional<Dot> dot = filledColour(element.colourFrom);
            if (!dot)
                return;
            auto shape = element.shape;
            std::visit(
                [&](auto& s) {
                    if constexpr (requires { s.colour; })
                        s.colour = *dot;
                    drawShape(picture, s);
                },
                shape);
        } catch (const std::bad_alloc&) {
            // Not a fault of the element: the whole run cannot go on.
            throw;
        } catch (const std::exception& error) {
            fault(faultReason(error));
        }
    }

    std::vector<LayoutFault> faults;
    std::vector<FitOutcome> fits;
    PageScroll scroll;

private:
    void fault(i18n::Text message, int needed = 0, int room = 0) {
        faults.push_back({page_, index_, where_, std::move(message), needed, room});
    }

    std::optional<std::string> filled(const std::string& text) {
        std::string unknown;
        std::optional<std::string> result = fillPlaceholders(text, values_, unknown);
        if (!result)
            fault(noValue(unknown));
        return result;
    }

    // Whether the element's condition lets it be drawn for these values; a
    // placeholder without a value is a fault.
    bool shown(const Element& element) {
        std::string unknown;
        const std::optional<bool> shown = meets(element.condition, values_, unknown);
        if (!shown)
            fault(noValue(unknown));
        return shown.value_or(false);
    }

    std::optional<Dot> filledColour(const std::string& colour) {
        const std::optional<std::string> name = filled(colour);
        if (!name)
            return std::nullopt;
        const std::optional<Dot> dot = colourNamed(*name);
        if (!dot)
            fault(I18N_TEXT("signlayout",
                            "the colour '%1' that the values make is not green, red, orange or off")
                      .arg(quotedText(*name)));
        return dot;
    }

    std::optional<std::vector<FitRule>> filledRules(const TextElement& element) {
        if (!element.fitFrom)
            return element.fit;
        const std::optional<std::string> list = filled(*element.fitFrom);
        if (!list)
            return std::nullopt;
        i18n::Text why;
        std::optional<std::vector<FitRule>> rules = fitRules(*list, why);
        if (!rules)
            fault(I18N_TEXT("signlayout", "the fit '%1' that the values make: %2")
                      .arg(quotedText(*list))
                      .arg(std::move(why)));
        return rules;
    }

    std::optional<std::vector<std::string>> filledFonts(const TextElement& element) {
        std::vector<std::string> names;
        for (const std::string& font : element.fonts) {
            std::optional<std::string> name = filled(font);
            if (!name)
                return std::nullopt;
            names.push_back(std::move(*name));
        }
        return names;
    }

    // A way of drawing the text: its words at an abbreviation level, its
    // list less `shorten` of its items, in the fonts of the list from
    // `font` on, on one line or two, at natural width or condensed.
    struct Attempt {
        std::size_t abbrev = 0;
        std::size_t shorten = 0;
        std::size_t font = 0;
        int lines = 1;
        bool condensed = false;
        auto operator<=>(const Attempt&) const = default;
    };

    // A text set in the box: its lines, the glyphs they were measured in,
    // and the least share of its natural width a line was condensed to.
    struct SetText {
        std::vector<MeasuredText> lines;
        GlyphSource* glyphs = nullptr;
        double share = 1.0;
    };

    // The texts the wording rules may draw instead of the element's own:
    // texts[s][a] with `s` items of its list left out and its words at
    // abbreviation level `a`; texts[0][0] is the text as the values make it.
    struct Wordings {
        std::vector<std::vector<std::u32string>> texts;

        std::size_t abbreviations() const { return texts.front().size() - 1; }
        std::size_t shortenings() const { return texts.size() - 1; }
        const std::u32string& text(std::size_t abbrev, std::size_t shorten) const {
            const std::vector<std::u32string>& levels = texts[shorten];
            return levels[std::min(abbrev, levels.size() - 1)];
        }
    };

    std::vector<std::u32string> abbreviationsOf(std::u32string text, bool abbreviate) {
        std::vector<std::u32string> levels = {std::move(text)};
        if (!abbreviate)
            return levels;
        Abbreviations table = standardAbbreviations();
        for (const auto& [word, forms] : abbreviations_)
            table[word] = forms;
        for (std::u32string& shorter : abbreviated(levels.front(), table))
            levels.push_back(std::move(shorter));
        return levels;
    }

    Wordings wordings(const TextElement& element, const std::u32string& characters,
                      const std::vector<FitRule>& rules) {
        const auto uses = [&](FitRule rule) {
            return std::find(rules.begin(), rules.end(), rule) != rules.end();
        };
        const bool abbreviate = uses(FitRule::Abbreviate);
        Wordings result;
        result.texts.push_back(abbreviationsOf(characters, abbreviate));
        const auto list = values_.find(element.list);
        if (!uses(FitRule::Shorten) || element.list.empty() || list == values_.end())
            return result;
        const std::size_t items = listItems(list->second).size();
        for (std::size_t keep = items; keep-- > 1;) {
            Placeholders fewer = values_;
            fewer[element.list] = firstItems(list->second, keep);
            std::string unknown;
            const std::optional<std::string> text = fillPlaceholders(element.text, fewer, unknown);
            if (!text)
                break;
            result.texts.push_back(
                abbreviationsOf(decodeUtf8(resources_.drawnText(*text)), abbreviate));
        }
        return result;
    }

    // The break of `characters` over two lines whose longer line is the
    // shortest, the later of equals so the first line is the longer; both
    // measured, or nothing when the text has no break.
    std::optional<std::array<std::pair<std::u32string, MeasuredText>, 2>>
    balancedBreak(const std::u32string& characters, GlyphSource& glyphs,
                  const TextElement& element) {
        std::optional<std::array<std::pair<std::u32string, MeasuredText>, 2>> best;
        int bestWidth = 0;
        for (TwoLines& split : twoLineBreaks(characters)) {
            MeasuredText first = measure(split.first, glyphs, element.scale, element.spacing);
            MeasuredText second = measure(split.second, glyphs, element.scale, element.spacing);
            const int width = std::max(first.width(), second.width() + suffixRoom_);
            if (!first.missing.empty() || !second.missing.empty() || (best && width > bestWidth))
                continue;
            bestWidth = width;
            best = {{{std::move(split.first), std::move(first)},
                     {std::move(split.second), std::move(second)}}};
        }
        return best;
    }

    // The text in the attempt's way, when that fits the box.
    std::optional<SetText> attempt(const std::u32string& characters,
                                   const std::vector<std::string>& names,
                                   const TextElement& element, const Attempt& how) {
        GlyphSource& glyphs = resources_.fonts(std::vector<std::string>(
            names.begin() + static_cast<std::ptrdiff_t>(how.font), names.end()));
        const DotRect& box = element.box;
        if (element.scale * glyphs.height() * how.lines > box.height)
            return std::nullopt;
        std::vector<std::pair<std::u32string, MeasuredText>> lines;
        if (how.lines == 1) {
            lines.emplace_back(characters,
                               measure(characters, glyphs, element.scale, element.spacing));
            if (!lines.front().second.missing.empty())
                return std::nullopt;
        } else if (auto split = balancedBreak(characters, glyphs, element)) {
            lines.assign(std::make_move_iterator(split->begin()),
                         std::make_move_iterator(split->end()));
        } else {
            return std::nullopt;
        }
        bool natural = true;
        for (std::size_t i = 0; i < lines.size(); ++i)
            natural = natural && lines[i].second.width() <= roomOf(box, i, lines.size());
        if (natural != !how.condensed)
            return std::nullopt;
        SetText set{{}, &glyphs, 1.0};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            auto& [text, line] = lines[i];
            const int room = roomOf(box, i, lines.size());
            if (room <= 0)
                return std::nullopt;
            if (line.width() <= room) {
                set.lines.push_back(std::move(line));
                continue;
            }
            std::optional<MeasuredText> condensed =
                condensedLine(text, line, glyphs, element, room);
            if (!condensed)
                return std::nullopt;
            set.share = std::min(set.share, double(condensed->width()) / line.width());
            set.lines.push_back(std::move(*condensed));
        }
        return set;
    }

    // Tries the rules in their order, each added to those before it: with
    // "condense" then "font", the first font condensed, then the second at
    // natural width, then condensed, and so on; with "font" then
    // "condense", every font at natural width before any is condensed.
    // Within a font, one line comes before two, and condensed the one that
    // needs less of it. Abbreviate and shorten try each of their levels
    // with the rules before them; the rules after them take their last.
    bool fitByRules(Picture& picture, const std::string& text, const std::u32string& characters,
                    const std::vector<std::string>& names, const TextElement& element,
                    const std::vector<FitRule>& rules) {
        const Wordings words = wordings(element, characters, rules);
        bool condense = false;
        bool fonts = false;
        bool wrap = false;
        bool abbreviate = false;
        bool shorten = false;
        std::vector<Attempt> tried = {{}};
        const auto fresh = [&](const Attempt& how) {
            if (std::find(tried.begin(), tried.end(), how) != tried.end())
                return false;
            tried.push_back(how);
            return true;
        };
        const auto accept = [&](const Attempt& how, SetText& set) {
            fits.push_back({page_, index_, static_cast<int>(how.font), set.share, false,
                            static_cast<int>(set.lines.size()), how.abbrev > 0, how.shorten > 0});
            place(picture, element, set.lines, *set.glyphs);
        };
        for (FitRule rule : rules) {
            // A text that nothing before fitted is not drawn at all.
            if (rule == FitRule::Omit) {
                fits.push_back({page_, index_, 0, 1.0, false});
                fits.back().omitted = true;
                return true;
            }
            // Scrolling solves only width: the text runs through its box in
            // the first font of its list, at its own width, with its whole
            // list and its words as short as the rules before made them.
            if (rule == FitRule::Scroll) {
                GlyphSource& glyphs = resources_.fonts(names);
                if (element.scale * glyphs.height() <= element.box.height) {
                    const std::size_t abbrev = abbreviate ? words.abbreviations() : 0;
                    fits.push_back({page_, index_, 0, 1.0, true, 1, abbrev > 0, false});
                    drawScrolling(picture, element, text, words.text(abbrev, 0), glyphs);
                    return true;
                }
                continue;
            }
            (rule == FitRule::Condense     ? condense
             : rule == FitRule::Font       ? fonts
             : rule == FitRule::Wrap       ? wrap
             : rule == FitRule::Abbreviate ? abbreviate
                                           : shorten) = true;
            const auto levels = [&](FitRule own, bool on, std::size_t last) {
                return rule == own
                           ? std::pair<std::size_t, std::size_t>{0, last}
                           : std::pair<std::size_t, std::size_t>{on ? last : 0, on ? last : 0};
            };
            const auto [firstAbbrev, lastAbbrev] =
                levels(FitRule::Abbreviate, abbreviate, words.abbreviations());
            const auto [firstShorten, lastShorten] =
                levels(FitRule::Shorten, shorten, words.shortenings());
            for (std::size_t a = firstAbbrev; a <= lastAbbrev; ++a)
                for (std::size_t s = firstShorten; s <= lastShorten; ++s) {
                    const std::u32string& wording = words.text(a, s);
                    for (std::size_t font = 0; font < (fonts ? names.size() : 1); ++font) {
                        for (int lines = 1; lines <= (wrap ? 2 : 1); ++lines) {
                            const Attempt how{a, s, font, lines, false};
                            if (!fresh(how))
                                continue;
                            if (std::optional<SetText> set =
                                    attempt(wording, names, element, how)) {
                                accept(how, *set);
                                return true;
                            }
                        }
                        if (!condense)
                            continue;
                        std::optional<std::pair<Attempt, SetText>> best;
                        for (int lines = 1; lines <= (wrap ? 2 : 1); ++lines) {
                            const Attempt how{a, s, font, lines, true};
                            if (!fresh(how))
                                continue;
                            std::optional<SetText> set = attempt(wording, names, element, how);
                            if (set && (!best || set->share > best->second.share))
                                best.emplace(how, std::move(*set));
                        }
                        if (best) {
                            accept(best->first, best->second);
                            return true;
                        }
                    }
                }
        }
        return false;
    }

    void drawShape(Picture& picture, const TextElement& given) {
        // Padding keeps the box's left and right columns lit (or dark): the
        // text is set in the columns between them.
        TextElement element = given;
        std::optional<Picture> before;
        if (given.padding > 0) {
            if (given.inverse) {
                before = picture;
                fillBox(picture, given.box, given.colour);
            }
            element.box.x += given.padding;
            element.box.width = std::max(1, given.box.width - 2 * given.padding);
        }
        std::optional<std::string> text = filled(element.text);
        if (!text)
            return;
        *text = resources_.drawnText(*text);
        const std::optional<std::vector<std::string>> names = filledFonts(element);
        if (!names)
            return;
        const std::optional<std::vector<FitRule>> rules = filledRules(element);
        if (!rules)
            return;
        GlyphSource& glyphs = resources_.fonts(*names);
        const std::u32string characters = decodeUtf8(*text);
        MeasuredText line = measure(characters, glyphs, element.scale, element.spacing);
        if (!line.missing.empty()) {
            fault(I18N_TEXT("signlayout", "text \"%1\": the fonts have no glyph for %2")
                      .arg(quotedText(*text))
                      .arg(namesOf(line.missing)));
            return;
        }
        if (!element.suffix.empty() &&
            drawWithSuffix(picture, element, *text, characters, line, *names, *rules))
            return;
        const DotRect& box = element.box;
        const int lineHeight = element.scale * glyphs.height();
        if (line.width() <= box.width && lineHeight <= box.height) {
            fits.push_back({page_, index_, 0, 1.0, false});
            std::vector<MeasuredText> lines;
            lines.push_back(std::move(line));
            place(picture, element, lines, glyphs);
            return;
        }
        if (fitByRules(picture, *text, characters, *names, element, *rules)) {
            // Nothing of a text left out stays, its lit box neither.
            if (fits.back().omitted && before)
                picture = *before;
            return;
        }
        // With the rules tried, when there are any.
        const auto withRules = [&](i18n::Text reason) {
            if (rules->empty())
                return reason;
            return I18N_TEXT("signlayout", "%1 (%2)")
                .arg(std::move(reason))
                .arg(rulesTried(element, *rules, names->size()));
        };
        // Scrolling mends the width alone: a text it could not help is
        // refused for its height.
        const bool scrollTried =
            std::find(rules->begin(), rules->end(), FitRule::Scroll) != rules->end();
        if (line.width() > box.width && !(scrollTried && lineHeight > box.height)) {
            fault(withRules((line.whole ? I18N_TEXT("signlayout",
                                                    "text \"%1\" is %2 dots wide; its box has %3")
                                        : I18N_TEXT("signlayout", "text \"%1\" is at least %2 dots "
                                                                  "wide; its box has %3"))
                                .arg(quotedText(*text))
                                .arg(line.width())
                                .arg(box.width)),
                  line.width(), box.width);
            return;
        }
        fault(withRules(I18N_TEXT("signlayout", "text \"%1\" is %2 dots high; its box has %3")
                            .arg(quotedText(*text))
                            .arg(lineHeight)
                            .arg(box.height)),
              lineHeight, box.height);
    }

    // The text fitted into its box, its last line leaving room for the
    // suffix, by the rules other than scroll and omit, and the suffix after
    // that line on its baseline; false, with nothing drawn, when the suffix
    // is empty for these values or the text does not fit beside it.
    bool drawWithSuffix(Picture& picture, const TextElement& element, const std::string& text,
                        const std::u32string& characters, MeasuredText& line,
                        const std::vector<std::string>& names, const std::vector<FitRule>& rules) {
        std::optional<std::string> filledSuffix = filled(element.suffix);
        if (!filledSuffix || filledSuffix->empty())
            return false;
        std::vector<std::string> suffixNames;
        for (const std::string& font : element.suffixFonts) {
            std::optional<std::string> name = filled(font);
            if (!name)
                return false;
            suffixNames.push_back(std::move(*name));
        }
        GlyphSource& suffixGlyphs = resources_.fonts(suffixNames);
        const MeasuredText suffix = measure(decodeUtf8(resources_.drawnText(*filledSuffix)),
                                            suffixGlyphs, element.scale, element.spacing);
        GlyphSource& glyphs = resources_.fonts(names);
        if (!suffix.missing.empty() || !suffix.whole || suffix.width() >= element.box.width ||
            element.scale * suffixGlyphs.height() > element.box.height)
            return false;
        suffixRoom_ = suffix.width();
        if (line.width() + suffixRoom_ <= element.box.width &&
            element.scale * glyphs.height() <= element.box.height) {
            fits.push_back({page_, index_, 0, 1.0, false});
            std::vector<MeasuredText> lines;
            lines.push_back(std::move(line));
            place(picture, element, lines, glyphs);
        } else {
            std::vector<FitRule> kept;
            std::copy_if(rules.begin(), rules.end(), std::back_inserter(kept), [](FitRule rule) {
                return rule != FitRule::Scroll && rule != FitRule::Omit;
            });
            if (!fitByRules(picture, text, characters, names, element, kept)) {
                suffixRoom_ = 0;
                return false;
            }
        }
        suffixRoom_ = 0;
        drawInk(picture, element, suffix, lineEnd_.first - suffix.left, lineEnd_.second, false);
        return true;
    }

    // The row of the line's baseline in its box, as valign puts it.
    static int baselineIn(const TextElement& element, GlyphSource& glyphs) {
        const DotRect& box = element.box;
        const int vslack = box.height - element.scale * glyphs.height();
        const int top = element.valign == VAlign::Top      ? box.y
                        : element.valign == VAlign::Bottom ? box.y + vslack
                                                           : box.y + vslack / 2;
        return top + element.scale * glyphs.ascent();
    }

    // One line as valign puts it; two each in the middle of its half of the
    // box, the upper half the smaller of an odd height.
    void place(Picture& picture, const TextElement& element, const std::vector<MeasuredText>& lines,
               GlyphSource& glyphs) {
        const DotRect& box = element.box;
        const int lineHeight = element.scale * glyphs.height();
        const int upper = box.height / 2;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const MeasuredText& line = lines[i];
            const int slack = roomOf(box, i, lines.size()) - line.width();
            const int first = element.align == Align::Left    ? box.x
                              : element.align == Align::Right ? box.x + slack
                                                              : box.x + slack / 2;
            const int baseline =
                lines.size() == 1
                    ? baselineIn(element, glyphs)
                    : (i == 0 ? box.y + (upper - lineHeight) / 2
                              : box.y + upper + (box.height - upper - lineHeight) / 2) +
                          element.scale * glyphs.ascent();
            drawInk(picture, element, line, first - line.left, baseline, i == 0);
            lineEnd_ = {first + line.width(), baseline};
        }
    }

    // The text's ink with its first pen position at column `origin`, cut
    // to its box; an inverse box lit around it (once, for the first line).
    static void drawInk(Picture& picture, const TextElement& element, const MeasuredText& line,
                        int origin, int baseline, bool fill = true) {
        const DotRect& box = element.box;
        const Dot ink = element.inverse ? Dot::Off : element.colour;
        if (element.inverse && fill)
            fillBox(picture, box, element.colour);
        forEachInkedDot(line, element.scale, [&](int column, int row) {
            const int x = origin + column;
            const int y = baseline + row;
            if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height)
                setDot(picture, x, y, ink);
        });
    }

    // A text too wide for its box runs through it from right to left: it
    // enters at the box's right edge and moves on until it has left at the
    // left edge, as a sign's scrolling line does, so every character passes
    // the whole box. Still, it stands at the box's start. With hold_ms it
    // starts there instead, still for that long, so the first frame shows
    // its head, and runs until its end has left.
    void drawScrolling(Picture& picture, const TextElement& element, const std::string& text,
                       const std::u32string& characters, GlyphSource& glyphs) {
        const MeasuredText line =
            measure(characters, glyphs, element.scale, element.spacing, MaxScrollDots);
        if (!line.whole || line.width() > MaxScrollDots) {
            fault(I18N_TEXT("signlayout", "text \"%1\" is more than %2 dots wide: too long to "
                                          "scroll")
                      .arg(quotedText(text))
                      .arg(MaxScrollDots));
            return;
        }
        if (scroll.travel > 0 && element.speed != scroll.speed) {
            fault(I18N_TEXT("signlayout", "text \"%1\" scrolls at %2 dots per second, and the "
                                          "text of element %3 at %4: the texts of a page scroll "
                                          "together, at one speed")
                      .arg(quotedText(text))
                      .arg(element.speed)
                      .arg(scroll.firstElement)
                      .arg(scroll.speed));
            return;
        }
        const DotRect& box = element.box;
        if (scroll.travel == 0) {
            scroll.speed = element.speed;
            scroll.firstElement = index_;
        }
        const int travel = element.holdMs ? line.width() : box.width + line.width();
        scroll.travel = std::max(scroll.travel, travel);
        scroll.holdMs = std::max(scroll.holdMs, element.holdMs.value_or(0));
        fits.back().passMs = element.holdMs.value_or(0) +
                             static_cast<int>(std::int64_t{travel} * 1000 / element.speed);
        const int start = !travelled_      ? box.x
                          : element.holdMs ? box.x - *travelled_
                                           : box.x + box.width - *travelled_;
        if (!travelled_)
            recordInk(picture, element, line, baselineIn(element, glyphs));
        drawInk(picture, element, line, start - line.left, baselineIn(element, glyphs));
    }

    // What the strip of a scrolling text needs, taken from the one layout
    // the still picture draws, with the picture as the elements before it
    // left it.
    void recordInk(const Picture& picture, const TextElement& element, const MeasuredText& line,
                   int baseline) {
        const DotRect& box = element.box;
        if (box.x < 0 || box.y < 0 || box.width < 1 || box.height < 1 ||
            box.x + box.width > signfile::Columns || box.y + box.height > signfile::Rows) {
            scroll.strips = false;
            return;
        }
        for (const ScrollInk& other : scroll.inks)
            if (box.x < other.box.x + other.box.width && other.box.x < box.x + box.width &&
                box.y < other.box.y + other.box.height && other.box.y < box.y + box.height)
                scroll.strips = false;
        ScrollInk ink;
        ink.box = box;
        ink.ink = element.inverse ? Dot::Off : element.colour;
        ink.stillAt = element.holdMs ? 0 : box.width;
        for (int y = box.y; y < box.y + box.height; ++y) {
            const Dot first = element.inverse ? element.colour : picture.at(box.x, y);
            if (!element.inverse)
                for (int x = box.x + 1; x < box.x + box.width; ++x)
                    if (picture.at(x, y) != first)
                        scroll.strips = false;
            ink.background.push_back(first);
        }
        if (!scroll.strips)
            return;
        forEachInkedDot(line, element.scale, [&](int column, int row) {
            const int y = baseline + row - box.y;
            if (y >= 0 && y < box.height)
                ink.dots.emplace_back(ink.stillAt + column - line.left, y);
        });
        scroll.inks.push_back(std::move(ink));
    }

    void drawShape(Picture& picture, const LineElement& element) { drawLine(picture, element); }

    void drawShape(Picture& picture, const RectElement& element) { drawRect(picture, element); }

    // Whether the picture's part placed at the element's `at` may be drawn:
    // wholly on the sign, or with clip partly, as boxes, lines and texts
    // are never cut at the sign's edges unasked. A fault otherwise.
    bool onSign(const PictureElement& element, const DotRect& part, const std::string& file) {
        const int right = element.x + part.width;
        const int bottom = element.y + part.height;
        const bool inside = element.x >= 0 && element.y >= 0 && right <= signfile::Columns &&
                            bottom <= signfile::Rows;
        const bool touches =
            element.x < signfile::Columns && element.y < signfile::Rows && right > 0 && bottom > 0;
        const auto placed = [&](i18n::Text message) {
            return std::move(message)
                .arg(quotedText(file))
                .arg(part.width)
                .arg(part.height)
                .arg(element.x)
                .arg(element.y);
        };
        if (!touches)
            fault(placed(I18N_TEXT("signlayout", "the picture '%1', %2 x %3 dots at [%4, %5], lies "
                                                 "wholly outside the sign's 128 x 32 dots: nothing "
                                                 "of it would show")));
        else if (!inside && !element.clip)
            fault(placed(I18N_TEXT("signlayout", "the picture '%1', %2 x %3 dots at [%4, %5], must "
                                                 "lie within the sign's 128 x 32 dots (clip = true "
                                                 "cuts it at the sign's edges)")));
        return touches && (inside || element.clip);
    }

    void drawShape(Picture& picture, const PictureElement& element) {
        const std::optional<std::string> file = filled(element.file);
        if (!file)
            return;
        if (valuePaths_ == ValuePaths::StayInside &&
            valuesLeaveFolder(element.file, *file, values_)) {
            fault(I18N_TEXT("signlayout", "the picture '%1' that the values make lies outside the "
                                          "layout's folder (--allow-outside allows it)")
                      .arg(quotedText(*file)));
            return;
        }
        const DotGrid& grid = resources_.picture(*file);
        const DotRect part = element.part.value_or(DotRect{0, 0, grid.width, grid.height});
        if (part.x < 0 || part.y < 0 || part.x + part.width > grid.width ||
            part.y + part.height > grid.height) {
            fault(I18N_TEXT("signlayout",
                            "the part %1 x %2 at (%3, %4) lies outside %5, which is %6 x %7 dots")
                      .arg(part.width)
                      .arg(part.height)
                      .arg(part.x)
                      .arg(part.y)
                      .arg(quotedText(*file))
                      .arg(grid.width)
                      .arg(grid.height));
            return;
        }
        if (!onSign(element, part, *file))
            return;
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) {
                const Dot dot = grid.at(part.x + x, part.y + y);
                if (dot != Dot::Off || !element.transparent)
                    setDot(picture, element.x + x, element.y + y, dot);
            }
    }

    const Placeholders& values_;
    LayoutResources& resources_;
    int page_;
    ValuePaths valuePaths_;
    int index_ = 0;
    SourcePlace where_;
    const Abbreviations& abbreviations_;
    std::optional<int> travelled_;
    // The column after the last line placed and its baseline's row: where
    // a suffix goes.
    std::pair<int, int> lineEnd_;
    // While a text is fitted beside its suffix, the dots its last line
    // leaves for it.
    int suffixRoom_ = 0;

    // The columns of `box` that line `i` of `count` may take: the last
    // leaves room for a suffix.
    int roomOf(const DotRect& box, std::size_t i, std::size_t count) const {
        return box.width - (i + 1 == count ? suffixRoom_ : 0);
    }
};

// A page as a still picture, with what its scrolling texts need.
struct StillPage {
    int number = 1; // of the layout
    Picture picture;
    PageScroll scroll;
    std::vector<ScrollStrip> strips; // when scroll.strips
};

// A page that would scroll drawn again with its before_scrolling_leave_out
// placeholders emptied one more at a time, in place of `drawer` and
// `picture` when one of those drawings has no fault and nothing that
// scrolls. A placeholder already empty is passed over, as emptying it
// changes nothing. The kept drawing's fits end with one of element 0 left
// out, so that what the page needed says something was let go.
template <class DrawnWith>
void drawWithout(const Page& source, int number, const Placeholders& values,
                 const DrawnWith& drawnWith, PageDrawer& drawer, Picture& picture) {
    Placeholders fewer = values;
    for (const std::string& name : source.beforeScrollingLeaveOut) {
        const auto value = fewer.find(name);
        if (value == fewer.end() || value->second.empty())
            continue;
        value->second.clear();
        Picture again;
        PageDrawer without = drawnWith(fewer, again);
        if (!without.faults.empty() || without.scroll.travel > 0)
            continue;
        FitOutcome leftOut;
        leftOut.page = number;
        leftOut.omitted = true;
        without.fits.push_back(leftOut);
        drawer.fits = std::move(without.fits);
        drawer.scroll = without.scroll;
        picture = again;
        return;
    }
}

ScrollTiming timingOf(const PageScroll& scroll) {
    return {scroll.speed, scrollStep(scroll.speed), scroll.holdMs,
            scrollFrameCount(scroll.travel, scroll.speed)};
}

// The tape of one text: its background, then its ink over it.
DotGrid tapeOf(const ScrollInk& ink, int width) {
    DotGrid tape{width, ink.box.height, {}};
    tape.dots.resize(static_cast<std::size_t>(width) * ink.box.height);
    for (int y = 0; y < ink.box.height; ++y)
        std::fill_n(tape.dots.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    ink.background[static_cast<std::size_t>(y)]);
    for (const auto& [column, row] : ink.dots)
        if (column >= 0 && column < width)
            tape.dots[static_cast<std::size_t>(row) * width + column] = ink.ink;
    return tape;
}

// The strips of a page's scroll, or nothing when its still picture shows
// that the boxes hold more than the texts and their backgrounds: then the
// page is drawn frame by frame.
std::optional<std::vector<ScrollStrip>> stripsOf(const StillPage& page) {
    if (!page.scroll.strips)
        return std::nullopt;
    const ScrollTiming timing = timingOf(page.scroll);
    std::vector<ScrollStrip> strips;
    for (const ScrollInk& ink : page.scroll.inks) {
        const DotRect& box = ink.box;
        const int width = box.width + static_cast<int>(timing.frames - 1) * timing.step;
        ScrollStrip strip{box, tapeOf(ink, width)};
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
                const int column = ink.stillAt + x;
                const Dot expected = column < width ? strip.tape.at(column, y)
                                                    : ink.background[static_cast<std::size_t>(y)];
                if (page.picture.at(box.x + x, box.y + y) != expected)
                    return std::nullopt;
            }
        strips.push_back(std::move(strip));
    }
    return strips;
}

// Each page still, or every fault of every page.
// With `fits`, what each text element needed to fit, in the order drawn.
std::variant<std::vector<StillPage>, std::vector<LayoutFault>>
drawStill(const Layout& layout, const Placeholders& values, LayoutResources& resources,
          ValuePaths valuePaths, std::vector<FitOutcome>* fits = nullptr) {
    std::vector<StillPage> pages;
    std::vector<LayoutFault> faults;
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        const Page& source = layout.pages[p];
        const int number = static_cast<int>(p + 1);
        std::string unknown;
        const std::optional<bool> shown = meets(source.condition, values, unknown);
        if (!shown)
            faults.push_back({number, 0, source.where, noValue(unknown)});
        if (!shown.value_or(false))
            continue;
        const auto drawnWith = [&](const Placeholders& these, Picture& picture) {
            PageDrawer drawer(these, resources, number, valuePaths, layout.abbreviations);
            for (std::size_t e = 0; e < source.elements.size(); ++e)
                drawer.draw(picture, source.elements[e], static_cast<int>(e + 1));
            return drawer;
        };
        StillPage page;
        page.number = number;
        PageDrawer drawer = drawnWith(values, page.picture);
        if (drawer.faults.empty() && drawer.scroll.travel > 0)
            drawWithout(source, number, values, drawnWith, drawer, page.picture);
        faults.insert(faults.end(), drawer.faults.begin(), drawer.faults.end());
        if (fits)
            fits->insert(fits->end(), drawer.fits.begin(), drawer.fits.end());
        page.scroll = drawer.scroll;
        if (page.scroll.travel > 0) {
            std::optional<std::vector<ScrollStrip>> strips = stripsOf(page);
            page.scroll.strips = strips.has_value();
            if (strips)
                page.strips = std::move(*strips);
        }
        pages.push_back(std::move(page));
    }
    if (pages.empty() && faults.empty())
        faults.push_back({0,
                          0,
                          {},
                          I18N_TEXT("signlayout", "every page is left out: the when and unless "
                                                  "of each leave it out for these values")});
    if (!faults.empty())
        return faults;
    return pages;
}

// The frames of a page whose texts scroll: the whole page drawn again for
// each, so that every other element stays as it is and the elements over a
// scrolling text still cover it. A frame can fail where the still picture
// did not only when a picture file changed in between: its faults then
// end the page.
std::vector<Frame> scrollingFrames(const Layout& layout, const Page& page, const PageScroll& scroll,
                                   int pageNumber, const Placeholders& values,
                                   LayoutResources& resources, ValuePaths valuePaths,
                                   std::vector<LayoutFault>& faults) {
    std::vector<int> durations =
        scrollDurations(scrollFrameCount(scroll.travel, scroll.speed), scroll.speed);
    if (!durations.empty())
        durations.front() += scroll.holdMs;
    const int step = scrollStep(scroll.speed);
    std::vector<Frame> frames;
    frames.reserve(durations.size());
    for (std::size_t k = 0; k < durations.size(); ++k) {
        PageDrawer drawer(values, resources, pageNumber, valuePaths, layout.abbreviations);
        drawer.drawFrameAt(static_cast<int>(k) * step);
        Frame frame{{}, durations[k]};
        for (std::size_t e = 0; e < page.elements.size(); ++e)
            drawer.draw(frame.picture, page.elements[e], static_cast<int>(e + 1));
        if (!drawer.faults.empty()) {
            faults.insert(faults.end(), drawer.faults.begin(), drawer.faults.end());
            return {};
        }
        frames.push_back(frame);
    }
    return frames;
}

} // namespace

std::vector<Frame> cutScrollFrames(const Picture& still, const std::vector<ScrollStrip>& strips,
                                   const ScrollTiming& timing) {
    std::vector<int> durations = scrollDurations(timing.frames, timing.speed, timing.step);
    if (!durations.empty())
        durations.front() += timing.holdMs;
    std::vector<Frame> frames;
    frames.reserve(durations.size());
    for (std::size_t k = 0; k < durations.size(); ++k) {
        Frame frame{still, durations[k]};
        const auto travelled = static_cast<std::int64_t>(k) * timing.step;
        for (const ScrollStrip& strip : strips) {
            const DotRect& box = strip.box;
            for (int y = 0; y < box.height; ++y)
                for (int x = 0; x < box.width; ++x) {
                    const std::int64_t column = travelled + x;
                    if (column < strip.tape.width)
                        setDot(frame.picture, box.x + x, box.y + y,
                               strip.tape.at(static_cast<int>(column), y));
                }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

LayoutResources::LayoutResources(PictureReader reader) : reader_(std::move(reader)) {}

LayoutResources::~LayoutResources() = default;

GlyphSource& LayoutResources::fonts(const std::vector<std::string>& names) {
    auto found = fonts_.find(names);
    if (found == fonts_.end())
        found = fonts_.emplace(names, openFonts(names)).first;
    return *found->second;
}

void LayoutResources::addFonts(const std::vector<std::string>& names,
                               std::unique_ptr<GlyphSource> glyphs) {
    fonts_[names] = std::move(glyphs);
}

const DotGrid& LayoutResources::picture(const std::string& path) {
    auto found = pictures_.find(path);
    if (found != pictures_.end())
        return *found->second;
    std::shared_ptr<const DotGrid> grid = reader_(path);
    if (cachedDots_ + grid->dots.size() > MaxCachedDots) {
        pictures_.clear();
        cachedDots_ = 0;
    }
    cachedDots_ += grid->dots.size();
    return *pictures_.emplace(path, std::move(grid)).first->second;
}

std::optional<std::vector<FitRule>> fitRules(std::string_view list, i18n::Text& fault) {
    std::vector<FitRule> rules;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view part = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (part.empty())
            continue;
        const std::optional<FitRule> rule = part == "condense"     ? FitRule::Condense
                                            : part == "font"       ? FitRule::Font
                                            : part == "scroll"     ? FitRule::Scroll
                                            : part == "wrap"       ? FitRule::Wrap
                                            : part == "abbreviate" ? FitRule::Abbreviate
                                            : part == "shorten"    ? FitRule::Shorten
                                            : part == "omit"       ? FitRule::Omit
                                                                   : std::optional<FitRule>();
        if (!rule) {
            fault = I18N_TEXT("signlayout", "fit takes condense, font, scroll, wrap, abbreviate, "
                                            "shorten and omit, not '%1'")
                        .arg(quotedText(part));
            return std::nullopt;
        }
        if (std::find(rules.begin(), rules.end(), *rule) != rules.end()) {
            fault = I18N_TEXT("signlayout", "fit names %1 twice").arg(std::string(part));
            return std::nullopt;
        }
        rules.push_back(*rule);
    }
    return rules;
}

i18n::Text faultReason(const std::exception& error) {
    if (const auto* drawing = dynamic_cast<const DrawError*>(&error))
        return drawing->reason;
    if (const auto* font = dynamic_cast<const FontError*>(&error))
        return font->message();
    return i18n::Text(error.what());
}

std::optional<Dot> colourNamed(std::string_view name) {
    if (name == "green")
        return Dot::Green;
    if (name == "red")
        return Dot::Red;
    if (name == "orange")
        return Dot::Orange;
    if (name == "off")
        return Dot::Off;
    return std::nullopt;
}

std::string FitOutcome::describe() const {
    std::string words;
    const auto add = [&](const std::string& word) { words += (words.empty() ? "" : ", ") + word; };
    if (omitted)
        return "left out";
    if (abbreviated)
        add("abbreviated");
    if (shortened)
        add("shortened");
    if (scrolls) {
        add("scrolls");
        return words;
    }
    if (font > 0)
        add("smaller font");
    if (lines > 1)
        add("two lines");
    if (condensed < 1.0)
        add("condensed " + shareText(condensed));
    return words.empty() ? "fits" : words;
}

std::optional<std::string> fillPlaceholders(const std::string& text, const Placeholders& values,
                                            std::string& unknown) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const std::size_t end = text.find('}', i + 1);
        if (end == std::string::npos) {
            out += c;
            continue;
        }
        const std::string name = text.substr(i + 1, end - i - 1);
        const auto value = values.find(name);
        if (value == values.end()) {
            unknown = name;
            return std::nullopt;
        }
        out += value->second;
        i = end;
    }
    return out;
}

bool valuesLeaveFolder(const std::string& file, const std::string& filled,
                       const Placeholders& values) {
    // The layout's own path: every value a plain name.
    Placeholders plain = values;
    for (auto& [name, value] : plain)
        value = "x";
    std::string unknown;
    const std::string own = fillPlaceholders(file, plain, unknown).value_or(file);
    if (filled.starts_with('/') && !own.starts_with('/'))
        return true;
    return lowestLevel(filled) < lowestLevel(own);
}

std::variant<std::vector<Picture>, std::vector<LayoutFault>>
drawLayout(const Layout& layout, const Placeholders& values, LayoutResources& resources,
           ValuePaths valuePaths, std::vector<FitOutcome>* fits) {
    auto drawn = drawStill(layout, values, resources, valuePaths, fits);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    std::vector<Picture> pictures;
    for (const StillPage& page : std::get<std::vector<StillPage>>(drawn))
        pictures.push_back(page.picture);
    return pictures;
}

// Still drawings with what their texts needed, under the values and the
// rule for their paths they were drawn with. A picture is kept as two bits
// a dot, a quarter of what it takes to draw with, so that a budget holds
// four times the rows.
struct PlannedDrawings::Store {
    using Packed = std::array<std::uint8_t, signfile::DotCount / 4>;
    // A StillPage with its picture packed.
    struct Kept {
        int number = 1;
        Packed picture{};
        PageScroll scroll;
        std::vector<ScrollStrip> strips;
    };
    using Key = std::pair<Placeholders, ValuePaths>;
    struct Drawing {
        Key key;
        std::vector<Kept> pages;
        std::vector<FitOutcome> fits;
        std::size_t bytes = 0;
    };

    explicit Store(std::size_t budget) : budget(budget) {}

    static Packed pack(const Picture& picture) {
        Packed packed{};
        for (std::size_t i = 0; i < picture.dots.size(); ++i)
            packed[i / 4] = static_cast<std::uint8_t>(
                packed[i / 4] | static_cast<unsigned>(picture.dots[i]) << (i % 4 * 2));
        return packed;
    }

    static Picture unpack(const Packed& packed) {
        Picture picture;
        for (std::size_t i = 0; i < picture.dots.size(); ++i)
            picture.dots[i] = static_cast<Dot>((packed[i / 4] >> (i % 4 * 2)) & 3u);
        return picture;
    }

    void keep(const Placeholders& values, ValuePaths paths, const std::vector<StillPage>& pages,
              const std::vector<FitOutcome>& fits) {
        // What the drawing and its key take in the heap, each allocation
        // counted with the allocator's own share of it: a row's values, as
        // many strings as the list has columns, may well take more than its
        // pictures.
        constexpr std::size_t PerAllocation = 32;
        std::size_t bytes = sizeof(Drawing) + 2 * PerAllocation + pages.size() * sizeof(Kept) +
                            fits.size() * sizeof(FitOutcome) + 3 * PerAllocation;
        for (const auto& [name, value] : values)
            bytes += sizeof(Placeholders::value_type) + PerAllocation + name.capacity() +
                     value.capacity() + 2 * PerAllocation;
        for (const StillPage& page : pages) {
            bytes += page.scroll.inks.size() * sizeof(page.scroll.inks.front()) + PerAllocation;
            for (const ScrollStrip& strip : page.strips)
                bytes += sizeof(ScrollStrip) + strip.tape.dots.size() + PerAllocation;
        }
        if (used + bytes > budget)
            return;
        Drawing drawing{Key{values, paths}, {}, fits, bytes};
        for (const StillPage& page : pages)
            drawing.pages.push_back({page.number, pack(page.picture), page.scroll, page.strips});
        drawings.push_back(std::move(drawing));
        used += bytes;
    }

    // The pages and fits kept for these values, which are kept no longer.
    // The rows are drawn in the order they were planned, so only the
    // oldest drawing kept is looked at; values that are not its are drawn
    // again.
    std::optional<std::pair<std::vector<StillPage>, std::vector<FitOutcome>>>
    take(const Placeholders& values, ValuePaths paths) {
        if (drawings.empty() || drawings.front().key.second != paths ||
            drawings.front().key.first != values)
            return std::nullopt;
        Drawing drawing = std::move(drawings.front());
        drawings.pop_front();
        used -= drawing.bytes;
        std::vector<StillPage> pages;
        for (Kept& page : drawing.pages)
            pages.push_back({page.number, unpack(page.picture), std::move(page.scroll),
                             std::move(page.strips)});
        return std::pair{std::move(pages), std::move(drawing.fits)};
    }

    std::size_t budget;
    std::size_t used = 0;
    std::deque<Drawing> drawings;
};

PlannedDrawings::PlannedDrawings(std::size_t budgetBytes)
    : store_(std::make_unique<Store>(budgetBytes)) {}

PlannedDrawings::~PlannedDrawings() = default;

std::variant<std::vector<PagePlan>, std::vector<LayoutFault>>
planLayout(const Layout& layout, const Placeholders& values, LayoutResources& resources,
           ValuePaths valuePaths, std::vector<FitOutcome>* fits, PlannedDrawings* keep) {
    std::vector<FitOutcome> ownFits;
    auto drawn = drawStill(layout, values, resources, valuePaths, keep ? &ownFits : fits);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    if (keep) {
        keep->store().keep(values, valuePaths, std::get<std::vector<StillPage>>(drawn), ownFits);
        if (fits)
            fits->insert(fits->end(), ownFits.begin(), ownFits.end());
    }
    std::vector<PagePlan> plans;
    for (const StillPage& page : std::get<std::vector<StillPage>>(drawn)) {
        if (page.scroll.travel == 0) {
            plans.push_back(PagePlan{page.number});
            continue;
        }
        std::size_t stripFiles = 0;
        for (const ScrollStrip& strip : page.strips)
            stripFiles += stripFileCount(strip.tape.width);
        plans.push_back(PagePlan{page.number, true,
                                 scrollFrameCount(page.scroll.travel, page.scroll.speed),
                                 stripFiles});
    }
    return plans;
}

std::variant<std::vector<DrawnPage>, std::vector<LayoutFault>>
drawPages(const Layout& layout, const Placeholders& values, LayoutResources& resources,
          ValuePaths valuePaths, std::vector<FitOutcome>* fits, ScrollOutput output,
          PlannedDrawings* planned) {
    std::variant<std::vector<StillPage>, std::vector<LayoutFault>> drawn;
    if (auto kept = planned ? planned->store().take(values, valuePaths) : std::nullopt) {
        if (fits)
            fits->insert(fits->end(), kept->second.begin(), kept->second.end());
        drawn = std::move(kept->first);
    } else {
        drawn = drawStill(layout, values, resources, valuePaths, fits);
    }
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    std::vector<DrawnPage> pages;
    std::vector<LayoutFault> faults;
    for (StillPage& still : std::get<std::vector<StillPage>>(drawn)) {
        const Page& page = layout.pages[static_cast<std::size_t>(still.number - 1)];
        const int durationMs = page.durationMs > 0 ? page.durationMs : DefaultDurationMs;
        if (still.scroll.travel == 0) {
            pages.push_back(
                {still.number, false, {{still.picture, durationMs}}, still.picture, {}, {}});
            continue;
        }
        DrawnPage drawnPage{still.number, true, {}, still.picture, {}, {}};
        drawnPage.timing = timingOf(still.scroll);
        if (!still.scroll.strips || output == ScrollOutput::FramesStepByStep)
            drawnPage.frames = scrollingFrames(layout, page, still.scroll, still.number, values,
                                               resources, valuePaths, faults);
        else if (output == ScrollOutput::Frames)
            drawnPage.frames = cutScrollFrames(still.picture, still.strips, drawnPage.timing);
        else
            drawnPage.strips = std::move(still.strips);
        pages.push_back(std::move(drawnPage));
    }
    if (!faults.empty())
        return faults;
    return pages;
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
