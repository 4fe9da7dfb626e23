#include "signlayout/Layout.h"

#include "signlayout/Animation.h"

#include "signlayout/FontCatalogue.h"
#include "signlayout/FontStack.h"
#include "signlayout/QuotedText.h"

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

class PageDrawer {
public:
    PageDrawer(const Placeholders& values, LayoutResources& resources, int page,
               ValuePaths valuePaths)
        : values_(values), resources_(resources), page_(page), valuePaths_(valuePaths) {}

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
        if (line.width() > box.width) {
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
        const int slack = box.width - line.width();
        const int first = element.align == Align::Left    ? box.x
                          : element.align == Align::Right ? box.x + slack
                                                          : box.x + slack / 2;
        const int vslack = box.height - lineHeight;
        const int top = element.valign == VAlign::Top      ? box.y
                        : element.valign == VAlign::Bottom ? box.y + vslack
                                                           : box.y + vslack / 2;
        const int origin = first - line.left;
        const int baseline = top + element.scale * glyphs.ascent();
        const Dot ink = element.inverse ? Dot::Off : element.colour;
        if (element.inverse)
            fillBox(picture, box, element.colour);
        forEachInkedDot(line, element.scale, [&](int column, int row) {
            if (baseline + row >= box.y && baseline + row < box.y + box.height)
                setDot(picture, origin + column, baseline + row, ink);
        });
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
};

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
    std::vector<Picture> pictures;
    std::vector<LayoutFault> faults;
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        PageDrawer drawer(values, resources, static_cast<int>(p + 1), valuePaths);
        Picture picture;
        const std::vector<Element>& elements = layout.pages[p].elements;
        for (std::size_t e = 0; e < elements.size(); ++e)
            drawer.draw(picture, elements[e], static_cast<int>(e + 1));
        faults.insert(faults.end(), drawer.faults.begin(), drawer.faults.end());
        pictures.push_back(picture);
    }
    if (!faults.empty())
        return faults;
    return pictures;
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
