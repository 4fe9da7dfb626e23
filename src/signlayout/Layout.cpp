#include "signlayout/Layout.h"

#include "signlayout/Animation.h"

#include "signlayout/FontCatalogue.h"
#include "signlayout/FontStack.h"
#include "signlayout/QuotedText.h"
#include "signlayout/Scroll.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace signlayout {

namespace {

using signfile::Dot;
using signfile::Picture;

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

} // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out += valid ? c : U'\uFFFD';
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

namespace {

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

std::string describeText(const std::string& text) {
    return "text \"" + quotedText(text) + "\"";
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

// A text wider than this is not scrolled: at a few dozen dots a second it
// would take minutes to pass.
constexpr int MaxScrollDots = 1 << 14;

bool scrolls(const TextElement& element) {
    return std::find(element.fit.begin(), element.fit.end(), "scroll") != element.fit.end();
}

// What the scrolling texts of a page share: they start together and move
// at one speed, and the longest sets how far they all travel.
struct PageScroll {
    int travel = 0; // dots; 0 when no text of the page scrolls
    int speed = 0;
    int firstElement = 0;
};

class PageDrawer {
public:
    PageDrawer(const Placeholders& values, LayoutResources& resources, int page,
               ValuePaths valuePaths)
        : values_(values), resources_(resources), page_(page), valuePaths_(valuePaths) {}

    // Draws scrolling texts `travelled` dots from where their scroll starts,
    // instead of still at the start of their boxes.
    void drawFrameAt(int travelled) { travelled_ = travelled; }

    void draw(Picture& picture, const Element& element, int index) {
        index_ = index;
        where_ = element.where;
        try {
            std::visit([&](const auto& shape) { drawShape(picture, shape); }, element.shape);
        } catch (const std::bad_alloc&) {
            // Not a fault of the element: the whole run cannot go on.
            throw;
        } catch (const std::exception& error) {
            fault(error.what());
        }
    }

    std::vector<LayoutFault> faults;
    PageScroll scroll;

private:
    void fault(std::string message, int needed = 0, int room = 0) {
        faults.push_back({page_, index_, where_, std::move(message), needed, room});
    }

    std::optional<std::string> filled(const std::string& text) {
        std::string unknown;
        std::optional<std::string> result = fillPlaceholders(text, values_, unknown);
        if (!result)
            fault("the placeholder {" + quotedText(unknown) + "} has no value");
        return result;
    }

    void drawShape(Picture& picture, const TextElement& element) {
        const std::optional<std::string> text = filled(element.text);
        if (!text)
            return;
        GlyphSource& glyphs = resources_.fonts(element.fonts);
        const std::u32string characters = decodeUtf8(*text);
        const MeasuredText line = measure(characters, glyphs, element.scale, element.spacing);
        if (!line.missing.empty()) {
            fault(describeText(*text) + ": the fonts have no glyph for " + namesOf(line.missing));
            return;
        }
        const DotRect& box = element.box;
        const bool scrolling = line.width() > box.width && scrolls(element);
        if (line.width() > box.width && !scrolling) {
            fault(describeText(*text) + " is " + (line.whole ? "" : "at least ") +
                      std::to_string(line.width()) + " dots wide; its box has " +
                      std::to_string(box.width),
                  line.width(), box.width);
            return;
        }
        const int lineHeight = element.scale * glyphs.height();
        if (lineHeight > box.height) {
            fault(describeText(*text) + " is " + std::to_string(lineHeight) +
                      " dots high; its box has " + std::to_string(box.height),
                  lineHeight, box.height);
            return;
        }
        const int vslack = box.height - lineHeight;
        const int top = element.valign == VAlign::Top      ? box.y
                        : element.valign == VAlign::Bottom ? box.y + vslack
                                                           : box.y + vslack / 2;
        const int baseline = top + element.scale * glyphs.ascent();
        if (scrolling) {
            drawScrolling(picture, element, *text, characters, glyphs, baseline);
            return;
        }
        const int slack = box.width - line.width();
        const int first = element.align == Align::Left    ? box.x
                          : element.align == Align::Right ? box.x + slack
                                                          : box.x + slack / 2;
        drawInk(picture, element, line, first - line.left, baseline);
    }

    // The text's ink with its first pen position at column `origin`, cut
    // to its box; an inverse box lit around it.
    static void drawInk(Picture& picture, const TextElement& element, const MeasuredText& line,
                        int origin, int baseline) {
        const DotRect& box = element.box;
        const Dot ink = element.inverse ? Dot::Off : element.colour;
        if (element.inverse)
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
    // the whole box. Still, it stands at the box's start.
    void drawScrolling(Picture& picture, const TextElement& element, const std::string& text,
                       const std::u32string& characters, GlyphSource& glyphs, int baseline) {
        const MeasuredText line =
            measure(characters, glyphs, element.scale, element.spacing, MaxScrollDots);
        if (!line.whole || line.width() > MaxScrollDots) {
            fault(describeText(text) + " is more than " + std::to_string(MaxScrollDots) +
                  " dots wide: too long to scroll");
            return;
        }
        if (scroll.travel > 0 && element.speed != scroll.speed) {
            fault(describeText(text) + " scrolls at " + std::to_string(element.speed) +
                  " dots per second, and the text of element " +
                  std::to_string(scroll.firstElement) + " at " + std::to_string(scroll.speed) +
                  ": the texts of a page scroll together, at one speed");
            return;
        }
        const DotRect& box = element.box;
        if (scroll.travel == 0) {
            scroll.speed = element.speed;
            scroll.firstElement = index_;
        }
        scroll.travel = std::max(scroll.travel, box.width + line.width());
        const int start = travelled_ ? box.x + box.width - *travelled_ : box.x;
        drawInk(picture, element, line, start - line.left, baseline);
    }

    void drawShape(Picture& picture, const LineElement& element) { drawLine(picture, element); }

    void drawShape(Picture& picture, const RectElement& element) { drawRect(picture, element); }

    void drawShape(Picture& picture, const PictureElement& element) {
        const std::optional<std::string> file = filled(element.file);
        if (!file)
            return;
        if (valuePaths_ == ValuePaths::StayInside &&
            valuesLeaveFolder(element.file, *file, values_)) {
            fault("the picture '" + quotedText(*file) +
                  "' that the values make lies outside the layout's folder (--allow-outside "
                  "allows it)");
            return;
        }
        const DotGrid& grid = resources_.picture(*file);
        const DotRect part = element.part.value_or(DotRect{0, 0, grid.width, grid.height});
        if (part.x < 0 || part.y < 0 || part.x + part.width > grid.width ||
            part.y + part.height > grid.height) {
            fault("the part " + std::to_string(part.width) + " x " + std::to_string(part.height) +
                  " at (" + std::to_string(part.x) + ", " + std::to_string(part.y) +
                  ") lies outside " + quotedText(*file) + ", which is " +
                  std::to_string(grid.width) + " x " + std::to_string(grid.height) + " dots");
            return;
        }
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
    std::optional<int> travelled_;
};

// A page as a still picture, with what its scrolling texts need.
struct StillPage {
    Picture picture;
    PageScroll scroll;
};

// Each page still, or every fault of every page.
std::variant<std::vector<StillPage>, std::vector<LayoutFault>> drawStill(const Layout& layout,
                                                                         const Placeholders& values,
                                                                         LayoutResources& resources,
                                                                         ValuePaths valuePaths) {
    std::vector<StillPage> pages;
    std::vector<LayoutFault> faults;
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        PageDrawer drawer(values, resources, static_cast<int>(p + 1), valuePaths);
        StillPage page;
        const std::vector<Element>& elements = layout.pages[p].elements;
        for (std::size_t e = 0; e < elements.size(); ++e)
            drawer.draw(page.picture, elements[e], static_cast<int>(e + 1));
        faults.insert(faults.end(), drawer.faults.begin(), drawer.faults.end());
        page.scroll = drawer.scroll;
        pages.push_back(page);
    }
    if (!faults.empty())
        return faults;
    return pages;
}

// The frames of a page whose texts scroll: the whole page drawn again for
// each, so that every other element stays as it is and the elements over a
// scrolling text still cover it. A frame can fail where the still picture
// did not only when a picture file changed in between: its faults then
// end the page.
std::vector<Frame> scrollingFrames(const Page& page, const PageScroll& scroll, int pageNumber,
                                   const Placeholders& values, LayoutResources& resources,
                                   ValuePaths valuePaths, std::vector<LayoutFault>& faults) {
    const std::vector<int> durations =
        scrollDurations(scrollFrameCount(scroll.travel, scroll.speed), scroll.speed);
    const int step = scrollStep(scroll.speed);
    std::vector<Frame> frames;
    frames.reserve(durations.size());
    for (std::size_t k = 0; k < durations.size(); ++k) {
        PageDrawer drawer(values, resources, pageNumber, valuePaths);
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

std::variant<std::vector<Picture>, std::vector<LayoutFault>> drawLayout(const Layout& layout,
                                                                        const Placeholders& values,
                                                                        LayoutResources& resources,
                                                                        ValuePaths valuePaths) {
    auto drawn = drawStill(layout, values, resources, valuePaths);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    std::vector<Picture> pictures;
    for (const StillPage& page : std::get<std::vector<StillPage>>(drawn))
        pictures.push_back(page.picture);
    return pictures;
}

std::variant<std::vector<PagePlan>, std::vector<LayoutFault>> planLayout(const Layout& layout,
                                                                         const Placeholders& values,
                                                                         LayoutResources& resources,
                                                                         ValuePaths valuePaths) {
    auto drawn = drawStill(layout, values, resources, valuePaths);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    std::vector<PagePlan> plans;
    for (const StillPage& page : std::get<std::vector<StillPage>>(drawn))
        plans.push_back(page.scroll.travel > 0 ? PagePlan{true, scrollFrameCount(page.scroll.travel,
                                                                                 page.scroll.speed)}
                                               : PagePlan{});
    return plans;
}

std::variant<std::vector<DrawnPage>, std::vector<LayoutFault>> drawPages(const Layout& layout,
                                                                         const Placeholders& values,
                                                                         LayoutResources& resources,
                                                                         ValuePaths valuePaths) {
    auto drawn = drawStill(layout, values, resources, valuePaths);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    std::vector<DrawnPage> pages;
    std::vector<LayoutFault> faults;
    const auto& stills = std::get<std::vector<StillPage>>(drawn);
    for (std::size_t p = 0; p < stills.size(); ++p) {
        const PageScroll& scroll = stills[p].scroll;
        if (scroll.travel == 0)
            pages.push_back({false, {{stills[p].picture, layout.pages[p].durationMs}}});
        else
            pages.push_back({true, scrollingFrames(layout.pages[p], scroll, static_cast<int>(p + 1),
                                                   values, resources, valuePaths, faults)});
    }
    if (!faults.empty())
        return faults;
    return pages;
}

DotGrid textStrip(const std::string& text, GlyphSource& glyphs, Dot colour, int scale) {
    constexpr int MaxStrip = 1 << 14;
    const MeasuredText line = measure(decodeUtf8(text), glyphs, scale, 0, MaxStrip);
    if (!line.missing.empty()) {
        throw std::runtime_error("the fonts have no glyph for " + namesOf(line.missing));
    }
    if (!line.whole || line.width() > MaxStrip)
        throw std::runtime_error("the text is more than " + std::to_string(MaxStrip) +
                                 " dots wide");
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
