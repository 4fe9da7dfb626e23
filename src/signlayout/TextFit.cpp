#include "signlayout/TextFit.h"

#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace signlayout {

using text::decodeUtf8;

namespace {

std::string shareText(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::floor(share * 100 + 1e-6) / 100);
    return text;
}

} // namespace

std::vector<std::u32string> TextFitter::abbreviationsOf(std::u32string text, bool abbreviate) {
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

TextFitter::Wordings TextFitter::wordings(const TextElement& element,
                                          const std::u32string& characters,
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
TextFitter::balancedBreak(const std::u32string& characters, GlyphSource& glyphs,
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
std::optional<SetText> TextFitter::attempt(const std::u32string& characters,
                                           const std::vector<std::string>& names,
                                           const TextElement& element, const Attempt& how) {
    GlyphSource& glyphs = resources_.fonts(std::vector<std::string>(
        names.begin() + static_cast<std::ptrdiff_t>(how.font), names.end()));
    const DotRect& box = element.box;
    if (element.scale * glyphs.height() * how.lines > box.height)
        return std::nullopt;
    std::vector<std::pair<std::u32string, MeasuredText>> lines;
    if (how.lines == 1) {
        lines.emplace_back(characters, measure(characters, glyphs, element.scale, element.spacing));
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
        natural = natural && lines[i].second.width() <= lineRoom(box, i, lines.size(), suffixRoom_);
    if (natural != !how.condensed)
        return std::nullopt;
    SetText set{{}, &glyphs, 1.0};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto& [text, line] = lines[i];
        const int room = lineRoom(box, i, lines.size(), suffixRoom_);
        if (room <= 0)
            return std::nullopt;
        if (line.width() <= room) {
            set.lines.push_back(std::move(line));
            continue;
        }
        std::optional<MeasuredText> condensed = condensedLine(text, line, glyphs, element, room);
        if (!condensed)
            return std::nullopt;
        set.share = std::min(set.share, double(condensed->width()) / line.width());
        set.lines.push_back(std::move(*condensed));
    }
    return set;
}

bool TextFitter::fresh(const Attempt& how) {
    if (std::find(tried_.begin(), tried_.end(), how) != tried_.end())
        return false;
    tried_.push_back(how);
    return true;
}

std::optional<Fitting> TextFitter::fit(const std::u32string& characters,
                                       const std::vector<std::string>& names,
                                       const TextElement& element,
                                       const std::vector<FitRule>& rules) {
    const Wordings words = wordings(element, characters, rules);
    RulesOn on;
    tried_ = {{}};
    for (FitRule rule : rules) {
        // A text that nothing before fitted is not drawn at all.
        if (rule == FitRule::Omit)
            return LeftOut{};
        // Scrolling solves only width: the text runs through its box in
        // the first font of its list, at its own width, with its whole
        // list and its words as short as the rules before made them.
        if (rule == FitRule::Scroll) {
            GlyphSource& glyphs = resources_.fonts(names);
            if (element.scale * glyphs.height() <= element.box.height) {
                const std::size_t abbrev = on.abbreviate ? words.abbreviations() : 0;
                return ScrollingText{words.text(abbrev, 0), &glyphs, abbrev > 0};
            }
            continue;
        }
        (rule == FitRule::Condense     ? on.condense
         : rule == FitRule::Font       ? on.fonts
         : rule == FitRule::Wrap       ? on.wrap
         : rule == FitRule::Abbreviate ? on.abbreviate
                                       : on.shorten) = true;
        if (std::optional<Fitting> fitted = tryLevels(rule, on, words, names, element))
            return fitted;
    }
    return std::nullopt;
}

// The rule just met tries each of its own levels; the wording rules met
// before it keep their last level, the others their first.
std::optional<Fitting> TextFitter::tryLevels(FitRule rule, const RulesOn& on, const Wordings& words,
                                             const std::vector<std::string>& names,
                                             const TextElement& element) {
    const auto levels = [&](FitRule own, bool met, std::size_t last) {
        return rule == own ? std::pair<std::size_t, std::size_t>{0, last}
                           : std::pair<std::size_t, std::size_t>{met ? last : 0, met ? last : 0};
    };
    const auto [firstAbbrev, lastAbbrev] =
        levels(FitRule::Abbreviate, on.abbreviate, words.abbreviations());
    const auto [firstShorten, lastShorten] =
        levels(FitRule::Shorten, on.shorten, words.shortenings());
    for (std::size_t a = firstAbbrev; a <= lastAbbrev; ++a)
        for (std::size_t s = firstShorten; s <= lastShorten; ++s)
            if (std::optional<Fitting> fitted =
                    tryWording(words.text(a, s), a, s, on, names, element))
                return fitted;
    return std::nullopt;
}

// One wording in each font the rules allow: at natural width on one line,
// then two, and then condensed, the lines that keep more of the width.
std::optional<Fitting> TextFitter::tryWording(const std::u32string& wording, std::size_t abbrev,
                                              std::size_t shorten, const RulesOn& on,
                                              const std::vector<std::string>& names,
                                              const TextElement& element) {
    const auto fitted = [&](const Attempt& how, SetText set) {
        return FittedText{std::move(set), how.font, how.abbrev > 0, how.shorten > 0};
    };
    for (std::size_t font = 0; font < (on.fonts ? names.size() : 1); ++font) {
        for (int lines = 1; lines <= (on.wrap ? 2 : 1); ++lines) {
            const Attempt how{abbrev, shorten, font, lines, false};
            if (!fresh(how))
                continue;
            if (std::optional<SetText> set = attempt(wording, names, element, how))
                return fitted(how, std::move(*set));
        }
        if (!on.condense)
            continue;
        std::optional<std::pair<Attempt, SetText>> best;
        for (int lines = 1; lines <= (on.wrap ? 2 : 1); ++lines) {
            const Attempt how{abbrev, shorten, font, lines, true};
            if (!fresh(how))
                continue;
            std::optional<SetText> set = attempt(wording, names, element, how);
            if (set && (!best || set->share > best->second.share))
                best.emplace(how, std::move(*set));
        }
        if (best)
            return fitted(best->first, std::move(best->second));
    }
    return std::nullopt;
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

} // namespace signlayout
