#include "signlayout/LayoutFile.h"

#include "signlayout/FontCatalogue.h"
#include "signlayout/Scroll.h"

#include "text/Quoting.h"
#include "text/Utf8.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <optional>
#include <string_view>
#include <tuple>

namespace signlayout {

using text::decodeUtf8;
using text::quotedText;

namespace {

using i18n::Text;
using signfile::Dot;

constexpr int MaxDurationMs = 24 * 60 * 60 * 1000;

SourcePlace placeOf(const toml::source_region& source) {
    return {source.begin.line, source.begin.column};
}

SourcePlace placeOf(const toml::node& node) {
    return placeOf(node.source());
}

// A value the layout cannot take, at the node at fault. Thrown only
// within this file: Reader::take makes it a fault and reading goes on.
struct Refusal {
    SourcePlace where;
    Text reason;
};

[[noreturn]] void refuse(const toml::node& node, Text reason) {
    throw Refusal{placeOf(node), std::move(reason)};
}

int integer(const toml::node& node, const char* key, int min, int max) {
    const auto value = node.value<std::int64_t>();
    if (!node.is_integer() || !value || *value < min || *value > max)
        refuse(node, I18N_TEXT("signlayout", "%1 must be a whole number from %2 to %3")
                         .arg(key)
                         .arg(min)
                         .arg(max));
    return static_cast<int>(*value);
}

std::string string(const toml::node& node, const char* key) {
    if (!node.is_string())
        refuse(node, I18N_TEXT("signlayout", "%1 must be a string").arg(key));
    return *node.value<std::string>();
}

bool boolean(const toml::node& node, const char* key) {
    if (!node.is_boolean())
        refuse(node, I18N_TEXT("signlayout", "%1 must be true or false").arg(key));
    return *node.value<bool>();
}

// `count` whole numbers, each within min..max; `form` says what they are.
template <std::size_t count>
std::array<int, count> numbers(const toml::node& node, const char* key, int min, int max,
                               const Text& form) {
    const toml::array* array = node.as_array();
    if (!array || array->size() != count)
        refuse(node, I18N_TEXT("signlayout", "%1 must be %2").arg(key).arg(form));
    std::array<int, count> result{};
    for (std::size_t i = 0; i < count; ++i)
        result[i] = integer(*array->get(i), key, min, max);
    return result;
}

Text inDots() {
    return I18N_TEXT("signlayout", "[x, y, width, height] in dots");
}

Text onTheSign() {
    return I18N_TEXT("signlayout", "[column, row] on the sign");
}

// A box that lies within the sign.
DotRect box(const toml::node& node, const char* key) {
    const auto [x, y, w, h] = numbers<4>(node, key, 0, signfile::Columns, inDots());
    if (w < 1 || h < 1 || x + w > signfile::Columns || y + h > signfile::Rows)
        refuse(node, I18N_TEXT("signlayout", "%1 %2 must lie within the sign's 128 x 32 dots")
                         .arg(key)
                         .arg("[" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                              std::to_string(w) + ", " + std::to_string(h) + "]"));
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
    refuse(node, I18N_TEXT("signlayout", "colour takes green, red, orange or off, not '%1'")
                     .arg(quotedText(name)));
}

const toml::node* colourNode(const toml::table& table) {
    if (const toml::node* node = table.get("colour"))
        return node;
    return table.get("color");
}

Align align(const toml::node& node) {
    const std::string name = string(node, "align");
    if (name == "left")
        return Align::Left;
    if (name == "right")
        return Align::Right;
    if (name == "centre" || name == "center")
        return Align::Centre;
    refuse(node, I18N_TEXT("signlayout", "align takes left, centre or right, not '%1'")
                     .arg(quotedText(name)));
}

VAlign valign(const toml::node& node) {
    const std::string name = string(node, "valign");
    if (name == "top")
        return VAlign::Top;
    if (name == "bottom")
        return VAlign::Bottom;
    if (name == "middle")
        return VAlign::Middle;
    refuse(node, I18N_TEXT("signlayout", "valign takes top, middle or bottom, not '%1'")
                     .arg(quotedText(name)));
}

std::vector<std::string> fonts(const toml::node& node) {
    if (node.is_string())
        return {string(node, "font")};
    const toml::array* array = node.as_array();
    if (!array || array->empty())
        refuse(node, I18N_TEXT("signlayout",
                               "font must be a font's name or a list of them, tried in turn"));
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
                refuse(item, I18N_TEXT("signlayout", "fit takes condense, font, scroll, wrap, "
                                                     "abbreviate, shorten and omit, not '%1'")
                                 .arg(""));
            list += (list.empty() ? "" : ",") + rule;
        }
    } else {
        refuse(node, I18N_TEXT("signlayout",
                               "fit must be a list of rules, such as [\"condense\", \"font\"]"));
    }
    if (list.find('{') != std::string::npos) {
        text.fitFrom = list;
        return;
    }
    Text why;
    const std::optional<std::vector<FitRule>> rules = fitRules(list, why);
    if (!rules)
        refuse(node, why);
    text.fit = *rules;
}

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

double share(const toml::node& node, const char* key, double min, double max) {
    std::optional<double> value;
    if (node.is_floating_point())
        value = node.value<double>();
    else if (node.is_integer())
        value = static_cast<double>(*node.value<std::int64_t>());
    if (!value || !(*value >= min && *value <= max))
        refuse(node, I18N_TEXT("signlayout", "%1 must be a number from %2 to %3")
                         .arg(key)
                         .arg(numberText(min))
                         .arg(numberText(max)));
    return *value;
}

// A placeholder's name for when or unless, without its braces.
std::string placeholderName(const toml::node& node, const char* key) {
    if (!node.is_string())
        refuse(node, I18N_TEXT("signlayout", "%1 must be a placeholder's name or a list of "
                                             "them, such as [\"route\", \"via\"]")
                         .arg(key));
    const std::string name = *node.value<std::string>();
    if (name.empty() || name.find_first_of("{}") != std::string::npos)
        refuse(node,
               I18N_TEXT("signlayout", "%1 names a placeholder without its braces, such as \"via\"")
                   .arg(key));
    return name;
}

// One name or a list of them; an empty list would choose nothing and is
// more likely a slip than meant.
std::vector<std::string> placeholderNames(const toml::node& node, const char* key) {
    const toml::array* array = node.as_array();
    if (!array)
        return {placeholderName(node, key)};
    if (array->empty())
        refuse(node, I18N_TEXT("signlayout", "%1 needs at least one placeholder's name").arg(key));
    std::vector<std::string> names;
    for (const toml::node& item : *array)
        names.push_back(placeholderName(item, key));
    return names;
}

// The quote that opens a string left open at the end of `line`, or none:
// toml++ finds such a string only at the line end that follows it, and
// calls that a control character.
std::optional<char> unclosedQuote(std::string_view line) {
    std::optional<char> open;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!open) {
            if (c == '#')
                return std::nullopt;
            if (c == '"' || c == '\'')
                open = c;
        } else if (c == '\\' && *open == '"') {
            ++i;
        } else if (c == *open) {
            open.reset();
        }
    }
    return open;
}

// Line `number` (1-based) of `text`, without its line end.
std::string_view lineOf(std::string_view text, std::size_t number) {
    std::size_t start = 0;
    for (std::size_t n = 1; n < number && start < text.size(); ++n) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            return {};
        start = end + 1;
    }
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

// toml++'s description of a parse error in our words: the kinds a hand
// editing a layout meets most, and for the rest that the text is not TOML.
Text tomlFault(std::string_view description) {
    const auto has = [&](std::string_view part) {
        return description.find(part) != std::string_view::npos;
    };
    if (has("end-of-file"))
        return I18N_TEXT("signlayout", "the file ends before the value, list or table here is "
                                       "complete");
    if (has("cannot redefine"))
        return I18N_TEXT("signlayout", "this key or table is given a second time");
    if (has("expected '=', saw"))
        return I18N_TEXT("signlayout", "a key must be followed by '=' and its value");
    if (has("expected value, saw") || has("could not determine value type"))
        return I18N_TEXT("signlayout",
                         "this is not a value: a text needs quotes around it, a list brackets");
    if (has("expected comma or closing ']'") || has("expected value or closing ']'"))
        return I18N_TEXT("signlayout", "a list needs a comma between its values and a ']' at its "
                                       "end");
    if (has("escape sequence") || has("U+10FFFF") || has("surrogates"))
        return I18N_TEXT(
            "signlayout",
            "a text holds an escape that TOML does not have; write a backslash as two");
    if (has("expected ']'") || has("expected bare key") || has("blank bare keys"))
        return I18N_TEXT("signlayout", "a key or a table's name is not written as TOML writes it");
    if (has("expected a comment or whitespace") ||
        has("expected keys, tables, whitespace or comments"))
        return I18N_TEXT("signlayout", "something follows the value on its line: a line takes "
                                       "one key = value");
    if (has("control character"))
        return I18N_TEXT("signlayout", "a control character stands where TOML allows none");
    if (has("'}'"))
        return I18N_TEXT("signlayout", "a { } table on one line needs key = value pairs with a "
                                       "comma between them");
    return I18N_TEXT("signlayout", "this is not valid TOML");
}

// Reads the pages and elements, every fault of the file noted as it goes
// on: a value at fault leaves its element refused, and reading carries on
// with the next key.
class Reader {
public:
    std::vector<LayoutFault> faults;

    Layout layout(const toml::table& root) {
        Layout result;
        if (const toml::node* table = root.get("abbreviations"))
            take([&] { result.abbreviations = abbreviations(*table); });
        if (const toml::node* pages = root.get("page")) {
            unknownKeys(root, {"page", "abbreviations"},
                        I18N_TEXT("signlayout", "a layout of pages"));
            const toml::array* array = pages->as_array();
            if (!array || !array->is_array_of_tables()) {
                add(placeOf(*pages),
                    I18N_TEXT("signlayout", "page must be an array of tables: [[page]]"));
                return result;
            }
            for (const toml::node& node : *array) {
                page_ = static_cast<int>(result.pages.size() + 1);
                const toml::table& table = *node.as_table();
                unknownKeys(
                    table,
                    {"duration_ms", "when", "unless", "element", "before_scrolling_leave_out"},
                    I18N_TEXT("signlayout", "a page"));
                result.pages.push_back(page(table, "page."));
            }
        } else {
            page_ = 1;
            unknownKeys(root,
                        {"duration_ms", "when", "unless", "element", "abbreviations",
                         "before_scrolling_leave_out"},
                        I18N_TEXT("signlayout", "a layout"));
            result.pages.push_back(page(root, ""));
        }
        if (result.pages.empty()) {
            page_ = 0;
            add({1, 1}, I18N_TEXT("signlayout", "the layout has no page"));
        }
        for (std::size_t i = 0; result.pages.size() > 1 && i < result.pages.size(); ++i)
            if (result.pages[i].durationMs == 0 && !durationRefused_[i]) {
                page_ = static_cast<int>(i + 1);
                add(result.pages[i].where,
                    I18N_TEXT("signlayout", "the page needs duration_ms: a layout of several "
                                            "pages shows each for its duration"));
            }
        return result;
    }

private:
    // [abbreviations]: each word with its shorter forms, longest first,
    // one form as a string or several as a list.
    static Abbreviations abbreviations(const toml::node& node) {
        const toml::table* table = node.as_table();
        if (!table)
            refuse(node, I18N_TEXT("signlayout", "abbreviations must be a table of words, each "
                                                 "with its shorter forms: \"駅前\" = [\"駅\"]"));
        Abbreviations result;
        for (const auto& [word, forms] : *table) {
            std::vector<std::u32string> shorter;
            if (forms.is_string())
                shorter.push_back(decodeUtf8(string(forms, "abbreviations")));
            else if (const toml::array* list = forms.as_array(); list && !list->empty())
                for (const toml::node& form : *list)
                    shorter.push_back(decodeUtf8(string(form, "abbreviations")));
            else
                refuse(forms, I18N_TEXT("signlayout", "a word of abbreviations takes its shorter "
                                                      "form or a list of them"));
            if (word.str().empty())
                refuse(forms, I18N_TEXT("signlayout", "abbreviations has an empty word"));
            result[decodeUtf8(std::string(word.str()))] = std::move(shorter);
        }
        return result;
    }

    void add(SourcePlace where, Text reason) {
        faults.push_back({page_, element_, where, std::move(reason)});
    }

    // Runs `read`; a refusal becomes a fault of the page and element read.
    template <class Read> bool take(Read&& read) {
        try {
            read();
            return true;
        } catch (Refusal& refusal) {
            add(refusal.where, std::move(refusal.reason));
            return false;
        }
    }

    // Runs `read` on the value of `key` when the table has one.
    template <class Read> void option(const toml::table& table, std::string_view key, Read read) {
        if (const toml::node* node = table.get(key))
            take([&] { read(*node); });
    }

    // The value of `key`, or null with a fault when `what` has none.
    const toml::node* required(const toml::table& table, std::string_view key, const Text& what) {
        const toml::node* node = table.get(key);
        if (!node)
            add(placeOf(table),
                I18N_TEXT("signlayout", "%1 needs %2").arg(what).arg(std::string(key)));
        return node;
    }

    void unknownKeys(const toml::table& table, std::initializer_list<std::string_view> known,
                     const Text& what) {
        std::string list;
        for (std::string_view k : known)
            list += (list.empty() ? "" : ", ") + std::string(k);
        for (const auto& [key, value] : table)
            if (std::find(known.begin(), known.end(), key.str()) == known.end())
                add(placeOf(key.source()),
                    I18N_TEXT("signlayout", "%1 has no key '%2'; it takes %3")
                        .arg(what)
                        .arg(quotedText(key.str()))
                        .arg(list));
    }

    Condition condition(const toml::table& table) {
        Condition result;
        option(table, "when",
               [&](const toml::node& n) { result.when = placeholderNames(n, "when"); });
        option(table, "unless",
               [&](const toml::node& n) { result.unless = placeholderNames(n, "unless"); });
        return result;
    }

    // The element's colour under either spelling; orange when it has none.
    Dot elementColour(const toml::table& table) {
        Dot dot = Dot::Orange;
        if (const toml::node* node = colourNode(table))
            take([&] { dot = colour(*node); });
        return dot;
    }

    TextElement textElement(const toml::table& table) {
        const Text what = I18N_TEXT("signlayout", "a text element");
        unknownKeys(table, {"type",         "rect",
                            "text",         "font",
                            "colour",       "color",
                            "align",        "valign",
                            "spacing",      "scale",
                            "inverse",      "fit",
                            "min_condense", "min_condense_latin",
                            "padding",      "list",
                            "hold_ms",      "speed",
                            "suffix",       "suffix_font",
                            "when",         "unless"},
                    what);
        TextElement text;
        if (const toml::node* node = required(table, "rect", what))
            take([&] { text.box = box(*node, "rect"); });
        if (const toml::node* node = required(table, "text", what))
            take([&] { text.text = string(*node, "text"); });
        text.fonts = {"shinonome-16"};
        text.fontsWhere = placeOf(table);
        option(table, "font", [&](const toml::node& n) {
            text.fontsWhere = placeOf(n);
            text.fonts = fonts(n);
        });
        text.colour = elementColour(table);
        option(table, "align", [&](const toml::node& n) { text.align = align(n); });
        option(table, "valign", [&](const toml::node& n) { text.valign = valign(n); });
        option(table, "spacing",
               [&](const toml::node& n) { text.spacing = integer(n, "spacing", 0, 32); });
        option(table, "scale",
               [&](const toml::node& n) { text.scale = integer(n, "scale", 1, 2); });
        option(table, "inverse",
               [&](const toml::node& n) { text.inverse = boolean(n, "inverse"); });
        option(table, "fit", [&](const toml::node& n) { fit(n, text); });
        option(table, "min_condense",
               [&](const toml::node& n) { text.minCondense = share(n, "min_condense", 0.3, 1.0); });
        option(table, "min_condense_latin", [&](const toml::node& n) {
            text.minCondenseLatin = share(n, "min_condense_latin", 0.3, 1.0);
        });
        option(table, "padding",
               [&](const toml::node& n) { text.padding = integer(n, "padding", 0, 8); });
        option(table, "list", [&](const toml::node& n) { text.list = placeholderName(n, "list"); });
        option(table, "hold_ms",
               [&](const toml::node& n) { text.holdMs = integer(n, "hold_ms", 0, MaxDurationMs); });
        option(table, "speed", [&](const toml::node& n) {
            text.speed = integer(n, "speed", MinScrollSpeed, MaxScrollSpeed);
        });
        option(table, "suffix", [&](const toml::node& n) { text.suffix = string(n, "suffix"); });
        text.suffixFonts = text.fonts;
        option(table, "suffix_font", [&](const toml::node& n) { text.suffixFonts = fonts(n); });
        return text;
    }

    // One end of a line: a column and a row of the sign.
    std::array<int, 2> end(const toml::node& node, const char* key) {
        const auto at = numbers<2>(node, key, 0, 127, onTheSign());
        if (at[1] >= signfile::Rows)
            refuse(node, I18N_TEXT("signlayout", "%1: the sign's rows are 0 to 31").arg(key));
        return at;
    }

    LineElement lineElement(const toml::table& table) {
        const Text what = I18N_TEXT("signlayout", "a line element");
        unknownKeys(table, {"type", "from", "to", "colour", "color", "when", "unless"}, what);
        std::array<int, 2> from{};
        std::array<int, 2> to{};
        if (const toml::node* node = required(table, "from", what))
            take([&] { from = end(*node, "from"); });
        if (const toml::node* node = required(table, "to", what))
            take([&] { to = end(*node, "to"); });
        return {from[0], from[1], to[0], to[1], elementColour(table)};
    }

    RectElement rectElement(const toml::table& table) {
        const Text what = I18N_TEXT("signlayout", "a rect element");
        unknownKeys(table, {"type", "rect", "colour", "color", "fill", "when", "unless"}, what);
        RectElement rect;
        if (const toml::node* node = required(table, "rect", what))
            take([&] { rect.box = box(*node, "rect"); });
        rect.colour = elementColour(table);
        option(table, "fill", [&](const toml::node& n) { rect.filled = boolean(n, "fill"); });
        return rect;
    }

    PictureElement pictureElement(const toml::table& table) {
        const Text what = I18N_TEXT("signlayout", "a picture element");
        unknownKeys(table, {"type", "file", "at", "part", "transparent", "clip", "when", "unless"},
                    what);
        PictureElement picture;
        if (const toml::node* node = required(table, "file", what))
            take([&] { picture.file = string(*node, "file"); });
        option(table, "at", [&](const toml::node& n) {
            const auto at = numbers<2>(n, "at", -4096, 4096, onTheSign());
            picture.x = at[0];
            picture.y = at[1];
        });
        option(table, "part", [&](const toml::node& n) {
            const auto [x, y, w, h] =
                numbers<4>(n, "part", 0, 4096,
                           I18N_TEXT("signlayout", "[x, y, width, height] in the picture's dots"));
            picture.part = DotRect{x, y, w, h};
        });
        option(table, "transparent",
               [&](const toml::node& n) { picture.transparent = boolean(n, "transparent"); });
        option(table, "clip", [&](const toml::node& n) { picture.clip = boolean(n, "clip"); });
        return picture;
    }

    Element element(const toml::node& node) {
        Element result;
        result.where = placeOf(node);
        const std::size_t before = faults.size();
        const toml::table* table = node.as_table();
        if (!table) {
            add(result.where, I18N_TEXT("signlayout", "an element must be a table"));
            result.refused = true;
            return result;
        }
        std::string type;
        if (const toml::node* typeNode =
                required(*table, "type", I18N_TEXT("signlayout", "an element")))
            take([&] { type = string(*typeNode, "type"); });
        if (type == "text")
            result.shape = textElement(*table);
        else if (type == "line")
            result.shape = lineElement(*table);
        else if (type == "rect")
            result.shape = rectElement(*table);
        else if (type == "picture")
            result.shape = pictureElement(*table);
        else if (faults.size() == before)
            add(placeOf(*table->get("type")),
                I18N_TEXT("signlayout", "type takes text, line, rect or picture, not '%1'")
                    .arg(quotedText(type)));
        result.condition = condition(*table);
        if (const toml::node* colour = colourNode(*table))
            if (colour->is_string() && colour->value<std::string>()->find('{') != std::string::npos)
                result.colourFrom = *colour->value<std::string>();
        result.refused = faults.size() > before;
        return result;
    }

    Page page(const toml::table& table, const char* prefix) {
        Page result;
        result.where = placeOf(table);
        element_ = 0;
        result.condition = condition(table);
        bool durationRefused = false;
        option(table, "duration_ms", [&](const toml::node& n) {
            durationRefused = true;
            result.durationMs = integer(n, "duration_ms", 1, MaxDurationMs);
        });
        durationRefused_.push_back(durationRefused && result.durationMs == 0);
        option(table, "before_scrolling_leave_out", [&](const toml::node& n) {
            result.beforeScrollingLeaveOut = placeholderNames(n, "before_scrolling_leave_out");
        });
        if (const toml::node* node = table.get("element")) {
            const toml::array* elements = node->as_array();
            if (!elements) {
                add(placeOf(*node),
                    I18N_TEXT("signlayout", "element must be an array of tables: [[%1element]]")
                        .arg(prefix));
                return result;
            }
            for (const toml::node& e : *elements) {
                element_ = static_cast<int>(result.elements.size() + 1);
                result.elements.push_back(element(e));
            }
            element_ = 0;
        }
        return result;
    }

    int page_ = 0;
    int element_ = 0;
    // For each page, whether its duration_ms is a fault already.
    std::vector<bool> durationRefused_;
};

} // namespace

LayoutFaults::LayoutFaults(std::vector<LayoutFault> all)
    : std::runtime_error(all.empty() ? std::string("the layout cannot be read")
                                     : std::to_string(all.front().where.line) + ":" +
                                           std::to_string(all.front().where.column) + ": " +
                                           all.front().message.english()),
      faults(std::move(all)) {}

LayoutReading readLayout(std::string_view text, std::string_view sourceName) {
    toml::table root;
    try {
        root = toml::parse(text, sourceName);
    } catch (const toml::parse_error& error) {
        const SourcePlace place = placeOf(error.source());
        // A string of one line that its line end cuts short names its quote.
        if (error.description().find("control character") != std::string_view::npos)
            if (const auto quote =
                    unclosedQuote(lineOf(text, static_cast<std::size_t>(place.line))))
                throw LayoutFaults(
                    {{0, 0, place,
                      *quote == '"'
                          ? I18N_TEXT("signlayout",
                                      "a text has no closing '\"' before its line ends")
                          : I18N_TEXT("signlayout",
                                      "a text has no closing \"'\" before its line ends")}});
        throw LayoutFaults({{0, 0, place, tomlFault(error.description())}});
    }
    Reader reader;
    LayoutReading reading;
    reading.layout = reader.layout(root);
    reading.faults = std::move(reader.faults);
    // A table's keys come in their order, not the file's.
    std::stable_sort(reading.faults.begin(), reading.faults.end(),
                     [](const LayoutFault& a, const LayoutFault& b) {
                         return std::tie(a.where.line, a.where.column) <
                                std::tie(b.where.line, b.where.column);
                     });
    return reading;
}

Layout parseLayout(std::string_view text, std::string_view sourceName) {
    LayoutReading reading = readLayout(text, sourceName);
    if (!reading.faults.empty())
        throw LayoutFaults(std::move(reading.faults));
    return std::move(reading.layout);
}

std::vector<LayoutFault> fontFaults(Layout& layout, LayoutResources& resources) {
    std::vector<LayoutFault> faults;
    std::vector<std::string> paths;
    for (const Page& page : layout.pages)
        for (const Element& element : page.elements)
            if (const auto* text = std::get_if<TextElement>(&element.shape))
                for (const auto* names : {&text->fonts, &text->suffixFonts})
                    for (std::string& path : fontFilePaths(*names))
                        if (path.find('{') == std::string::npos)
                            paths.push_back(std::move(path));
    const std::shared_ptr<const void> read = readFontFilesAhead(paths);
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        std::vector<Element>& elements = layout.pages[p].elements;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            // An element that is no text element of the file (not a table,
            // of no known type) has no fonts at all.
            const auto* text = std::get_if<TextElement>(&elements[e].shape);
            const auto hasPlaceholder = [](const std::vector<std::string>& names) {
                return std::any_of(names.begin(), names.end(), [](const std::string& name) {
                    return name.find('{') != std::string::npos;
                });
            };
            if (!text || text->fonts.empty() || hasPlaceholder(text->fonts))
                continue;
            try {
                resources.fonts(text->fonts);
                if (!text->suffix.empty() && !text->suffixFonts.empty() &&
                    !hasPlaceholder(text->suffixFonts))
                    resources.fonts(text->suffixFonts);
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& error) {
                faults.push_back({static_cast<int>(p + 1), static_cast<int>(e + 1),
                                  text->fontsWhere, faultReason(error)});
                elements[e].refused = true;
            }
        }
    }
    return faults;
}

} // namespace signlayout
