#pragma once

#include "signlayout/Layout.h"
#include "signlayout/MeasuredText.h"
#include "signlayout/PageScroll.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// One page's elements drawn into a picture for a row's values, one at a
// time in the layout's order. A fault of an element is kept and the
// element left undrawn, so that every fault of the page is reported.
namespace signlayout {

class PageDrawer {
public:
    PageDrawer(const Placeholders& values, LayoutResources& resources, int page,
               ValuePaths valuePaths, const Abbreviations& abbreviations)
        : values_(values), resources_(resources), page_(page), valuePaths_(valuePaths),
          abbreviations_(abbreviations) {}

    // Draws scrolling texts `travelled` dots from where their scroll starts,
    // instead of still at the start of their boxes.
    void drawFrameAt(int travelled) { travelled_ = travelled; }

    // Draws element `index` (from 1) of the page over `picture`.
    void draw(signfile::Picture& picture, const Element& element, int index);

    std::vector<LayoutFault> faults;
    std::vector<FitOutcome> fits;
    PageScroll scroll;

private:
    void fault(i18n::Text message, int needed = 0, int room = 0);

    // The element's values with the row's placeholders filled; nothing,
    // with a fault, when they cannot be.
    std::optional<std::string> filled(const std::string& text);
    bool shown(const Element& element);
    std::optional<signfile::Dot> filledColour(const std::string& colour);
    std::optional<std::vector<FitRule>> filledRules(const TextElement& element);
    std::optional<std::vector<std::string>> filledFonts(const TextElement& element);

    // Texts.
    bool fitByRules(signfile::Picture& picture, const std::string& text,
                    const std::u32string& characters, const std::vector<std::string>& names,
                    const TextElement& element, const std::vector<FitRule>& rules);
    void drawShape(signfile::Picture& picture, const TextElement& given);
    void refuse(const TextElement& element, const std::string& text, const MeasuredText& line,
                int lineHeight, const std::vector<std::string>& names,
                const std::vector<FitRule>& rules);
    bool drawWithSuffix(signfile::Picture& picture, const TextElement& element,
                        const std::string& text, const std::u32string& characters,
                        MeasuredText& line, const std::vector<std::string>& names,
                        const std::vector<FitRule>& rules);
    static int baselineIn(const TextElement& element, GlyphSource& glyphs);
    void place(signfile::Picture& picture, const TextElement& element,
               const std::vector<MeasuredText>& lines, GlyphSource& glyphs);
    static void drawInk(signfile::Picture& picture, const TextElement& element,
                        const MeasuredText& line, int origin, int baseline, bool fill = true);
    void drawScrolling(signfile::Picture& picture, const TextElement& element,
                       const std::string& text, const std::u32string& characters,
                       GlyphSource& glyphs);

    // Lines, boxes and pictures.
    void drawShape(signfile::Picture& picture, const LineElement& element);
    void drawShape(signfile::Picture& picture, const RectElement& element);
    bool onSign(const PictureElement& element, const DotRect& part, const std::string& file);
    void drawShape(signfile::Picture& picture, const PictureElement& element);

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
};

} // namespace signlayout
