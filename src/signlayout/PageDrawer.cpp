#include "signlayout/PageDrawer.h"

#include "signlayout/Shapes.h"
#include "signlayout/TextFit.h"

#include "text/Quoting.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace signlayout {

using signfile::Dot;
using signfile::Picture;
using text::decodeUtf8;
using text::quotedText;

void PageDrawer::draw(Picture& picture, const Element& element, int index) {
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

void PageDrawer::fault(i18n::Text message, int needed, int room) {
    faults.push_back({page_, index_, where_, std::move(message), needed, room});
}

std::optional<std::string> PageDrawer::filled(const std::string& text) {
    std::string unknown;
    std::optional<std::string> result = fillPlaceholders(text, values_, unknown);
    if (!result)
        fault(noValue(unknown));
    return result;
}

// Whether the element's condition lets it be drawn for these values; a
// placeholder without a value is a fault.
bool PageDrawer::shown(const Element& element) {
    std::string unknown;
    const std::optional<bool> shown = meets(element.condition, values_, unknown);
    if (!shown)
        fault(noValue(unknown));
    return shown.value_or(false);
}

std::optional<Dot> PageDrawer::filledColour(const std::string& colour) {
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

std::optional<std::vector<FitRule>> PageDrawer::filledRules(const TextElement& element) {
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

std::optional<std::vector<std::string>> PageDrawer::filledFonts(const TextElement& element) {
    std::vector<std::string> names;
    for (const std::string& font : element.fonts) {
        std::optional<std::string> name = filled(font);
        if (!name)
            return std::nullopt;
        names.push_back(std::move(*name));
    }
    return names;
}

// The text fitted into its box by the rules and drawn as they fitted
// it; false, with nothing drawn, when no rule fits it.
bool PageDrawer::fitByRules(Picture& picture, const std::string& text,
                            const std::u32string& characters, const std::vector<std::string>& names,
                            const TextElement& element, const std::vector<FitRule>& rules) {
    TextFitter fitter(values_, resources_, abbreviations_, suffixRoom_);
    std::optional<Fitting> fitting = fitter.fit(characters, names, element, rules);
    if (!fitting)
        return false;
    if (auto* set = std::get_if<FittedText>(&*fitting)) {
        fits.push_back({page_, index_, static_cast<int>(set->font), set->set.share, false,
                        static_cast<int>(set->set.lines.size()), set->abbreviated, set->shortened});
        place(picture, element, set->set.lines, *set->set.glyphs);
    } else if (auto* scrolling = std::get_if<ScrollingText>(&*fitting)) {
        fits.push_back({page_, index_, 0, 1.0, true, 1, scrolling->abbreviated, false});
        drawScrolling(picture, element, text, scrolling->text, *scrolling->glyphs);
    } else {
        fits.push_back({page_, index_, 0, 1.0, false});
        fits.back().omitted = true;
    }
    return true;
}

void PageDrawer::drawShape(Picture& picture, const TextElement& given) {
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
    refuse(element, *text, line, lineHeight, *names, *rules);
}

// The fault of a text that neither fits its box nor is fitted by its
// rules: its width against the box's, or its height where that is what
// kept it out.
void PageDrawer::refuse(const TextElement& element, const std::string& text,
                        const MeasuredText& line, int lineHeight,
                        const std::vector<std::string>& names, const std::vector<FitRule>& rules) {
    const DotRect& box = element.box;
    // With the rules tried, when there are any.
    const auto withRules = [&](i18n::Text reason) {
        if (rules.empty())
            return reason;
        return I18N_TEXT("signlayout", "%1 (%2)")
            .arg(std::move(reason))
            .arg(rulesTried(element, rules, names.size()));
    };
    // Scrolling mends the width alone: a text it could not help is
    // refused for its height.
    const bool scrollTried = std::find(rules.begin(), rules.end(), FitRule::Scroll) != rules.end();
    if (line.width() > box.width && !(scrollTried && lineHeight > box.height)) {
        fault(withRules((line.whole ? I18N_TEXT("signlayout",
                                                "text \"%1\" is %2 dots wide; its box has %3")
                                    : I18N_TEXT("signlayout", "text \"%1\" is at least %2 dots "
                                                              "wide; its box has %3"))
                            .arg(quotedText(text))
                            .arg(line.width())
                            .arg(box.width)),
              line.width(), box.width);
        return;
    }
    fault(withRules(I18N_TEXT("signlayout", "text \"%1\" is %2 dots high; its box has %3")
                        .arg(quotedText(text))
                        .arg(lineHeight)
                        .arg(box.height)),
          lineHeight, box.height);
}

// The text fitted into its box, its last line leaving room for the
// suffix, by the rules other than scroll and omit, and the suffix after
// that line on its baseline; false, with nothing drawn, when the suffix
// is empty for these values or the text does not fit beside it.
bool PageDrawer::drawWithSuffix(Picture& picture, const TextElement& element,
                                const std::string& text, const std::u32string& characters,
                                MeasuredText& line, const std::vector<std::string>& names,
                                const std::vector<FitRule>& rules) {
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
        std::copy_if(rules.begin(), rules.end(), std::back_inserter(kept),
                     [](FitRule rule) { return rule != FitRule::Scroll && rule != FitRule::Omit; });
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
int PageDrawer::baselineIn(const TextElement& element, GlyphSource& glyphs) {
    const DotRect& box = element.box;
    const int vslack = box.height - element.scale * glyphs.height();
    const int top = element.valign == VAlign::Top      ? box.y
                    : element.valign == VAlign::Bottom ? box.y + vslack
                                                       : box.y + vslack / 2;
    return top + element.scale * glyphs.ascent();
}

// One line as valign puts it; two each in the middle of its half of the
// box, the upper half the smaller of an odd height.
void PageDrawer::place(Picture& picture, const TextElement& element,
                       const std::vector<MeasuredText>& lines, GlyphSource& glyphs) {
    const DotRect& box = element.box;
    const int lineHeight = element.scale * glyphs.height();
    const int upper = box.height / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const MeasuredText& line = lines[i];
        const int slack = lineRoom(box, i, lines.size(), suffixRoom_) - line.width();
        const int first = element.align == Align::Left    ? box.x
                          : element.align == Align::Right ? box.x + slack
                                                          : box.x + slack / 2;
        const int baseline =
            lines.size() == 1 ? baselineIn(element, glyphs)
                              : (i == 0 ? box.y + (upper - lineHeight) / 2
                                        : box.y + upper + (box.height - upper - lineHeight) / 2) +
                                    element.scale * glyphs.ascent();
        drawInk(picture, element, line, first - line.left, baseline, i == 0);
        lineEnd_ = {first + line.width(), baseline};
    }
}

// The text's ink with its first pen position at column `origin`, cut
// to its box; an inverse box lit around it (once, for the first line).
void PageDrawer::drawInk(Picture& picture, const TextElement& element, const MeasuredText& line,
                         int origin, int baseline, bool fill) {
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
void PageDrawer::drawScrolling(Picture& picture, const TextElement& element,
                               const std::string& text, const std::u32string& characters,
                               GlyphSource& glyphs) {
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
    fits.back().passMs =
        element.holdMs.value_or(0) + static_cast<int>(std::int64_t{travel} * 1000 / element.speed);
    const int start = !travelled_      ? box.x
                      : element.holdMs ? box.x - *travelled_
                                       : box.x + box.width - *travelled_;
    if (!travelled_)
        scroll.record(picture, element, line, baselineIn(element, glyphs));
    drawInk(picture, element, line, start - line.left, baselineIn(element, glyphs));
}

void PageDrawer::drawShape(Picture& picture, const LineElement& element) {
    drawLine(picture, element);
}

void PageDrawer::drawShape(Picture& picture, const RectElement& element) {
    drawRect(picture, element);
}

// Whether the picture's part placed at the element's `at` may be drawn:
// wholly on the sign, or with clip partly, as boxes, lines and texts
// are never cut at the sign's edges unasked. A fault otherwise.
bool PageDrawer::onSign(const PictureElement& element, const DotRect& part,
                        const std::string& file) {
    const int right = element.x + part.width;
    const int bottom = element.y + part.height;
    const bool inside =
        element.x >= 0 && element.y >= 0 && right <= signfile::Columns && bottom <= signfile::Rows;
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

void PageDrawer::drawShape(Picture& picture, const PictureElement& element) {
    const std::optional<std::string> file = filled(element.file);
    if (!file)
        return;
    if (valuePaths_ == ValuePaths::StayInside && valuesLeaveFolder(element.file, *file, values_)) {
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

} // namespace signlayout
