#pragma once

#include "i18n/Translatable.h"
#include "signfile/Picture.h"
#include "signlayout/Placeholders.h"
#include "signlayout/TextLayout.h"
#include "signlayout/Wording.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A layout as its file gives it: pages of text boxes, lines, rectangles and
// pictures placed in dot coordinates, and the values its keys take.
namespace signlayout {

// Where something stands in the layout file, for messages.
struct SourcePlace {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

// Columns x .. x + width - 1 by rows y .. y + height - 1.
struct DotRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class VAlign { Top, Middle, Bottom };

// What a text too wide for its box may do, tried in the order given:
// Condense narrows its glyphs (spacing first) down to a share of their
// natural width, Font takes the next font of the list that fits, Scroll
// runs the text through its box. Wrap sets it on two lines broken between
// words, Abbreviate writes its words in their shorter forms, Shorten
// keeps the first items of the element's list, and Omit leaves the element
// out of the page, for a text the sign can do without.
enum class FitRule { Condense, Font, Scroll, Wrap, Abbreviate, Shorten, Omit };

// The rules of a comma-separated list such as "condense, font"; empty parts
// are left out. Nothing when a part is no rule or a rule comes twice, with
// the reason in `fault`.
std::optional<std::vector<FitRule>> fitRules(std::string_view list, i18n::Text& fault);

// green, red, orange or off.
std::optional<signfile::Dot> colourNamed(std::string_view name);

// One line of text in its box. Letter spacing is in dots, between
// characters. Inverse lights the whole box and leaves the letters off.
struct TextElement {
    DotRect box;
    std::string text; // UTF-8, with {column} placeholders
    std::vector<std::string> fonts;
    // Where the layout file names the fonts, for a fault of opening them.
    SourcePlace fontsWhere;
    signfile::Dot colour = signfile::Dot::Orange;
    Align align = Align::Centre;
    VAlign valign = VAlign::Middle;
    int spacing = 0;
    int scale = 1;
    bool inverse = false;
    // None: a text too wide for its box is refused.
    std::vector<FitRule> fit;
    // When set, the rules come from this comma-separated list with
    // {column} placeholders, and `fit` is not used.
    std::optional<std::string> fitFrom;
    // Condensing stops at this share of each glyph's natural width; at
    // minCondenseLatin for Latin letters, digits and signs, when set,
    // since those merge into blobs sooner than kanji do.
    double minCondense = 0.5;
    std::optional<double> minCondenseLatin;
    // Columns kept free inside the box at its left and at its right: an
    // inverse box stays lit there, so no glyph touches its side.
    int padding = 0;
    // The placeholder holding a list (such as the via stops) that the
    // shorten rule cuts to its first items.
    std::string list;
    // When set, a scrolling text starts still at the start of its box for
    // this long, its head in view, and then runs left until it has left;
    // otherwise it enters from the box's right edge.
    std::optional<int> holdMs;
    // Dots a second at which a text that the rules let scroll runs
    // through its box.
    int speed = 40;
    // Small print after the text on its last line's baseline, such as 方面
    // after a destination, in its own fonts (the first that has its
    // glyphs). It keeps its natural width and the text fits beside it by
    // the rules other than scroll and omit; where it cannot, the suffix
    // gives way and the text takes the whole box by all its rules.
    std::string suffix; // UTF-8, with {column} placeholders; empty: none
    std::vector<std::string> suffixFonts;
};

// Both ends are drawn.
struct LineElement {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    signfile::Dot colour = signfile::Dot::Orange;
};

struct RectElement {
    DotRect box;
    signfile::Dot colour = signfile::Dot::Orange;
    bool filled = false;
};

// The dots of a picture file, or of `part` of it, with its top left dot at
// (x, y). Transparent leaves the sign's dots where the picture's are off.
struct PictureElement {
    std::string file; // with {column} placeholders
    int x = 0;
    int y = 0;
    std::optional<DotRect> part;
    bool transparent = false;
    // Whether the part may reach beyond the sign's edges, cut there; some
    // of it must still be on the sign.
    bool clip = false;
};

struct Element {
    std::variant<TextElement, LineElement, RectElement, PictureElement> shape;
    SourcePlace where;
    // The element is drawn only where these values let it (see Condition).
    Condition condition;
    // A colour with {column} placeholders, filled for each row, in place of
    // the shape's own colour; empty when the colour is fixed.
    std::string colourFrom;
    // The layout file gives it a value it cannot take: it is not drawn.
    bool refused = false;
};

// A page its condition leaves out for a row is not drawn for it at all:
// the row has only its other pages.
struct Page {
    int durationMs = 0; // 0: not given, which only a layout of one page may leave
    Condition condition;
    // Placeholders the page may do without rather than scroll: a page
    // whose text would scroll is drawn again with the first of them empty,
    // then the first two, and so on, and the first drawing in which
    // nothing scrolls is kept, as if the row had no such values. When each
    // still scrolls, or cannot be drawn, the page scrolls as first drawn.
    std::vector<std::string> beforeScrollingLeaveOut;
    SourcePlace where;
    std::vector<Element> elements; // later ones draw over earlier ones
};

// How long a still page whose layout gives it no duration_ms shows: as
// long as animate shows a dot data file.
constexpr int DefaultDurationMs = 2000;

struct Layout {
    std::vector<Page> pages;
    // The layout's own shorter forms for the abbreviate rule, over the
    // standard ones.
    Abbreviations abbreviations;
};

} // namespace signlayout
