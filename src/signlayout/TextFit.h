#pragma once

#include "i18n/Translatable.h"
#include "signlayout/Layout.h"
#include "signlayout/MeasuredText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// How a text too wide for its box fits it by the element's rules: which
// wording, font, number of lines and share of its width, or whether it
// scrolls or is left out. Nothing here draws; the page's drawer places
// what was chosen.
namespace signlayout {

// The columns of `box` that line `i` of `count` may take: the last leaves
// `suffixRoom` for a suffix.
inline int lineRoom(const DotRect& box, std::size_t i, std::size_t count, int suffixRoom) {
    return box.width - (i + 1 == count ? suffixRoom : 0);
}

// A text set in the box: its lines, the glyphs they were measured in,
// and the least share of its natural width a line was condensed to.
struct SetText {
    std::vector<MeasuredText> lines;
    GlyphSource* glyphs = nullptr;
    double share = 1.0;
};

// The text set in its box at the place `font` of its list of fonts, with
// its words in shorter forms or its list cut when the rules did that.
struct FittedText {
    SetText set;
    std::size_t font = 0;
    bool abbreviated = false;
    bool shortened = false;
};

// The text runs through its box in the list's first font, in the wording
// the rules before scroll left it.
struct ScrollingText {
    std::u32string text;
    GlyphSource* glyphs = nullptr;
    bool abbreviated = false;
};

// Nothing before omit fitted the text: it is not drawn.
struct LeftOut {};

using Fitting = std::variant<FittedText, ScrollingText, LeftOut>;

// Fits one text element at a time; `values` fill the list that the shorten
// rule cuts, and the layout's `abbreviations` go over the standard ones.
class TextFitter {
public:
    TextFitter(const Placeholders& values, LayoutResources& resources,
               const Abbreviations& abbreviations, int suffixRoom)
        : values_(values), resources_(resources), abbreviations_(abbreviations),
          suffixRoom_(suffixRoom) {}

    // Tries the rules in their order, each added to those before it: with
    // "condense" then "font", the first font condensed, then the second at
    // natural width, then condensed, and so on; with "font" then
    // "condense", every font at natural width before any is condensed.
    // Within a font, one line comes before two, and condensed the one that
    // needs less of it. Abbreviate and shorten try each of their levels
    // with the rules before them; the rules after them take their last.
    // Nothing when no rule fits the text. Throws what opening a font
    // throws.
    std::optional<Fitting> fit(const std::u32string& characters,
                               const std::vector<std::string>& names, const TextElement& element,
                               const std::vector<FitRule>& rules);

private:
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

    // The rules met so far in the element's list, other than scroll and omit.
    struct RulesOn {
        bool condense = false;
        bool fonts = false;
        bool wrap = false;
        bool abbreviate = false;
        bool shorten = false;
    };

    std::vector<std::u32string> abbreviationsOf(std::u32string text, bool abbreviate);
    Wordings wordings(const TextElement& element, const std::u32string& characters,
                      const std::vector<FitRule>& rules);
    std::optional<std::array<std::pair<std::u32string, MeasuredText>, 2>>
    balancedBreak(const std::u32string& characters, GlyphSource& glyphs,
                  const TextElement& element);
    std::optional<SetText> attempt(const std::u32string& characters,
                                   const std::vector<std::string>& names,
                                   const TextElement& element, const Attempt& how);
    std::optional<Fitting> tryLevels(FitRule rule, const RulesOn& on, const Wordings& words,
                                     const std::vector<std::string>& names,
                                     const TextElement& element);
    std::optional<Fitting> tryWording(const std::u32string& wording, std::size_t abbrev,
                                      std::size_t shorten, const RulesOn& on,
                                      const std::vector<std::string>& names,
                                      const TextElement& element);
    // Whether the attempt is new, noting it as tried.
    bool fresh(const Attempt& how);

    const Placeholders& values_;
    LayoutResources& resources_;
    const Abbreviations& abbreviations_;
    int suffixRoom_ = 0;
    std::vector<Attempt> tried_;
};

// "condensed to 0.5 and every font of the list tried", for a refusal of a
// text that `fonts` fonts were listed for.
i18n::Text rulesTried(const TextElement& element, const std::vector<FitRule>& rules,
                      std::size_t fonts);

} // namespace signlayout
