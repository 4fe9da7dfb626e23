#include "signlayout/LayoutFile.h"

#include "signlayout/QuotedText.h"
#include "signlayout/Scroll.h"

#include <toml++/toml.h>

#include <array>
#include <cstdio>
#include <initializer_list>

namespace signlayout {

namespace {

using signfile::Dot;

constexpr int MaxDurationMs = 24 * 60 * 60 * 1000;

SourcePlace placeOf(const toml::node& node) {
    return {node.source().begin.line, node.source().begin.column};
}

[[noreturn]] void refuse(const toml::node& node, const std::string& message) {
    throw LayoutError(placeOf(node), message);
}

void refuseUnknownKeys(const toml::table& table, std::initializer_list<std::string_view> known,
                       const std::string& what) {
    for (const auto& [key, value] : table) {
        bool found = false;
        for (std::string_view k : known)
            found = found || key.str() == k;
        if (!found) {
            std::string list;
            for (std::string_view k : known)
                list += (list.empty() ? "" : ", ") + std::string(k);
            throw LayoutError({key.source().begin.line, key.source().begin.column},
                              what + " has no key '" + quotedText(key.str()) + "'; it takes " +
                                  list);
        }
    }
}

int integer(const toml::node& node, const std::string& key, int min, int max) {
    const auto value = node.value<std::int64_t>();
    if (!node.is_integer() || !value || *value < min || *value > max)
        refuse(node, key + " must be a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max));
    return static_cast<int>(*value);
}

std::string string(const toml::node& node, const std::string& key) {
    if (!node.is_string())
        refuse(node, key + " must be a string");
    return *node.value<std::string>();
}

bool boolean(const toml::node& node, const std::string& key) {
    if (!node.is_boolean())
        refuse(node, key + " must be true or false");
    return *node.value<bool>();
}

// `count` whole numbers, each within min..max.
template <std::size_t count>
std::array<int, count> numbers(const toml::node& node, const std::string& key, int min, int max,
                               const char* form) {
    const toml::array* array = node.as_array();
    if (!array || array->size() != count)
        refuse(node, key + " must be " + form);
    std::array<int, count> result{};
    for (std::size_t i = 0; i < count; ++i)
        result[i] = integer(*array->get(i), key, min, max);
    return result;
}

// A box that lies within the sign.
DotRect box(const toml::node& node, const std::string& key) {
    const auto [x, y, w, h] =
        numbers<4>(node, key, 0, signfile::Columns, "[x, y, width, height] in dots");
    if (w < 1 || h < 1 || x + w > signfile::Columns || y + h > signfile::Rows)
        refuse(node, key + " [" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                         std::to_string(w) + ", " + std::to_string(h) +
                         "] must lie within the sign's 128 x 32 dots");
    return {x, y, w, h};
}

// A colour with placeholders is filled for each row; the element's shape
// keeps orange until then.
Dot colour(const toml::node& node) {
    const std::string name = string(node, "colour");
    if (name.find('{') != std::string::npos)
        return Dot::Orange;
    if (const std::optional<Dot> dot = colourNamed(name))
        return *dot;
    refuse(node, "colour takes green, red, orange or off, not '" + quotedText(name) + "'");
}

const toml::node* colourNode(const toml::table& table) {
    if (const toml::node* node = table.get("colour"))
        return node;
    return table.get("color");
}

// The element's colour under either spelling; orange when it has none.
Dot elementColour(const toml::table& table) {
    if (const toml::node* node = colourNode(table))
        return colour(*node);
    return Dot::Orange;
}

Align align(const toml::node& node) {
    const std::string name = string(node, "align");
    if (name == "left")
        return Align::Left;
    if (name == "right")
        return Align::Right;
    if (name == "centre" || name == "center")
        return Align::Centre;
    refuse(node, "align takes left, centre or right, not '" + quotedText(name) + "'");
}

VAlign valign(const toml::node& node) {
    const std::string name = string(node, "valign");
    if (name == "top")
        return VAlign::Top;
    if (name == "bottom")
        return VAlign::Bottom;
    if (name == "middle")
        return VAlign::Middle;
    refuse(node, "valign takes top, middle or bottom, not '" + quotedText(name) + "'");
}

std::vector<std::string> fonts(const toml::node& node) {
    if (node.is_string())
        return {string(node, "font")};
    const toml::array* array = node.as_array();
    if (!array || array->empty())
        refuse(node, "font must be a font's name or a list of them, tried in turn");
    std::vector<std::string> names;
    for (const toml::node& name : *array)
        names.push_back(string(name, "font"));
    return names;
}

// The fitting rules, a list or one comma-separated string. A list with
// placeholders is kept to be filled for each row.
void fit(const toml::node& node, TextElement& text) {
    std::string list;
    if (node.is_string()) {
        list = string(node, "fit");
    } else if (const toml::array* array = node.as_array()) {
        for (const toml::node& item : *array) {
            const std::string rule = string(item, "fit");
            if (rule.empty())
                refuse(item, "fit takes condense, font and scroll, not ''");
            list += (list.empty() ? "" : ",") + rule;
        }
    } else {
        refuse(node, "fit must be a list of rules, such as [\"condense\", \"font\"]");
    }
    if (list.find('{') != std::string::npos) {
        text.fitFrom = list;
        return;
    }
    std::string why;
    const std::optional<std::vector<FitRule>> rules = fitRules(list, why);
    if (!rules)
        refuse(node, why);
    text.fit = *rules;
}

double share(const toml::node& node, const std::string& key, double min, double max) {
    std::optional<double> value;
    if (node.is_floating_point())
        value = node.value<double>();
    else if (node.is_integer())
        value = static_cast<double>(*node.value<std::int64_t>());
    if (!value || !(*value >= min && *value <= max)) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", min, max);
        refuse(node, key + " must be a number from " + range);
    }
    return *value;
}

// A placeholder's name for when or unless, without its braces.
std::string placeholderName(const toml::node& node, const std::string& key) {
    if (!node.is_string())
        refuse(node, key + " must be a placeholder's name or a list of them, such as "
                           "[\"route\", \"via\"]");
    const std::string name = *node.value<std::string>();
    if (name.empty() || name.find_first_of("{}") != std::string::npos)
        refuse(node, key + " names a placeholder without its braces, such as \"via\"");
    return name;
}

// One name or a list of them; an empty list would choose nothing and is
// more likely a slip than meant.
std::vector<std::string> placeholderNames(const toml::node& node, const std::string& key) {
    const toml::array* array = node.as_array();
    if (!array)
        return {placeholderName(node, key)};
    if (array->empty())
        refuse(node, key + " needs at least one placeholder's name");
    std::vector<std::string> names;
    for (const toml::node& item : *array)
        names.push_back(placeholderName(item, key));
    return names;
}

Condition condition(const toml::table& table) {
    Condition result;
    if (const toml::node* node = table.get("when"))
        result.when = placeholderNames(*node, "when");
    if (const toml::node* node = table.get("unless"))
        result.unless = placeholderNames(*node, "unless");
    return result;
}

const toml::node& required(const toml::table& table, std::string_view key,
                           const std::string& what) {
    const toml::node* node = table.get(key);
    if (!node)
        refuse(table, what + " needs " + std::string(key));
    return *node;
}

TextElement textElement(const toml::table& table) {
    refuseUnknownKeys(table,
                      {"type", "rect", "text", "font", "colour", "color", "align", "valign",
                       "spacing", "scale", "inverse", "fit", "min_condense", "speed", "when",
                       "unless"},
                      "a text element");
    TextElement text;
    text.box = box(required(table, "rect", "a text element"), "rect");
    text.text = string(required(table, "text", "a text element"), "text");
    text.fonts = {"shinonome-16"};
    if (const toml::node* node = table.get("font"))
        text.fonts = fonts(*node);
    text.colour = elementColour(table);
    if (const toml::node* node = table.get("align"))
        text.align = align(*node);
    if (const toml::node* node = table.get("valign"))
        text.valign = valign(*node);
    if (const toml::node* node = table.get("spacing"))
        text.spacing = integer(*node, "spacing", 0, 32);
    if (const toml::node* node = table.get("scale"))
        text.scale = integer(*node, "scale", 1, 2);
    if (const toml::node* node = table.get("inverse"))
        text.inverse = boolean(*node, "inverse");
    if (const toml::node* node = table.get("fit"))
        fit(*node, text);
    if (const toml::node* node = table.get("min_condense"))
        text.minCondense = share(*node, "min_condense", 0.3, 1.0);
    if (const toml::node* node = table.get("speed"))
        text.speed = integer(*node, "speed", MinScrollSpeed, MaxScrollSpeed);
    return text;
}

LineElement lineElement(const toml::table& table) {
    refuseUnknownKeys(table, {"type", "from", "to", "colour", "color", "when", "unless"},
                      "a line element");
    LineElement line;
    const auto from = numbers<2>(required(table, "from", "a line element"), "from", 0, 127,
                                 "[column, row] on the sign");
    const auto to = numbers<2>(required(table, "to", "a line element"), "to", 0, 127,
                               "[column, row] on the sign");
    if (from[1] >= signfile::Rows)
        refuse(*table.get("from"), "from: the sign's rows are 0 to 31");
    if (to[1] >= signfile::Rows)
        refuse(*table.get("to"), "to: the sign's rows are 0 to 31");
    line = {from[0], from[1], to[0], to[1], elementColour(table)};
    return line;
}

RectElement rectElement(const toml::table& table) {
    refuseUnknownKeys(table, {"type", "rect", "colour", "color", "fill", "when", "unless"},
                      "a rect element");
    RectElement rect;
    rect.box = box(required(table, "rect", "a rect element"), "rect");
    rect.colour = elementColour(table);
    if (const toml::node* node = table.get("fill"))
        rect.filled = boolean(*node, "fill");
    return rect;
}

PictureElement pictureElement(const toml::table& table) {
    refuseUnknownKeys(table,
                      {"type", "file", "at", "part", "transparent", "clip", "when", "unless"},
                      "a picture element");
    PictureElement picture;
    picture.file = string(required(table, "file", "a picture element"), "file");
    if (const toml::node* node = table.get("at")) {
        const auto at = numbers<2>(*node, "at", -4096, 4096, "[column, row] on the sign");
        picture.x = at[0];
        picture.y = at[1];
    }
    if (const toml::node* node = table.get("part")) {
        const auto [x, y, w, h] =
            numbers<4>(*node, "part", 0, 4096, "[x, y, width, height] in the picture's dots");
        picture.part = DotRect{x, y, w, h};
    }
    if (const toml::node* node = table.get("transparent"))
        picture.transparent = boolean(*node, "transparent");
    if (const toml::node* node = table.get("clip"))
        picture.clip = boolean(*node, "clip");
    return picture;
}

Element element(const toml::node& node) {
    const toml::table* table = node.as_table();
    if (!table)
        refuse(node, "an element must be a table");
    const std::string type = string(required(*table, "type", "an element"), "type");
    Element result;
    result.where = placeOf(node);
    if (type == "text")
        result.shape = textElement(*table);
    else if (type == "line")
        result.shape = lineElement(*table);
    else if (type == "rect")
        result.shape = rectElement(*table);
    else if (type == "picture")
        result.shape = pictureElement(*table);
    else
        refuse(*table->get("type"),
               "type takes text, line, rect or picture, not '" + quotedText(type) + "'");
    result.condition = condition(*table);
    if (const toml::node* node = colourNode(*table))
        if (node->is_string() && node->value<std::string>()->find('{') != std::string::npos)
            result.colourFrom = *node->value<std::string>();
    return result;
}

Page page(const toml::table& table, const std::string& what) {
    Page result;
    result.where = placeOf(table);
    result.condition = condition(table);
    if (const toml::node* node = table.get("duration_ms"))
        result.durationMs = integer(*node, "duration_ms", 1, MaxDurationMs);
    if (const toml::node* node = table.get("element")) {
        const toml::array* elements = node->as_array();
        if (!elements)
            refuse(*node, "element must be an array of tables: [[" + what + "element]]");
        for (const toml::node& e : *elements)
            result.elements.push_back(element(e));
    }
    return result;
}

} // namespace

Layout parseLayout(std::string_view text, std::string_view sourceName) {
    toml::table root;
    try {
        root = toml::parse(text, sourceName);
    } catch (const toml::parse_error& error) {
        throw LayoutError({error.source().begin.line, error.source().begin.column},
                          std::string(error.description()));
    }
    Layout layout;
    if (const toml::node* pages = root.get("page")) {
        refuseUnknownKeys(root, {"page"}, "a layout of pages");
        const toml::array* array = pages->as_array();
        if (!array || !array->is_array_of_tables())
            refuse(*pages, "page must be an array of tables: [[page]]");
        for (const toml::node& node : *array) {
            const toml::table& table = *node.as_table();
            refuseUnknownKeys(table, {"duration_ms", "when", "unless", "element"}, "a page");
            layout.pages.push_back(page(table, "page."));
        }
    } else {
        refuseUnknownKeys(root, {"duration_ms", "when", "unless", "element"}, "a layout");
        layout.pages.push_back(page(root, ""));
    }
    if (layout.pages.empty())
        throw LayoutError({1, 1}, "the layout has no page");
    for (std::size_t i = 0; i < layout.pages.size(); ++i)
        if (layout.pages.size() > 1 && layout.pages[i].durationMs == 0)
            throw LayoutError({1, 1}, "page " + std::to_string(i + 1) +
                                          " needs duration_ms: a layout of several pages "
                                          "shows each for its duration");
    return layout;
}

} // namespace signlayout
