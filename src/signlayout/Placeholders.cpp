#include "signlayout/Placeholders.h"

#include "text/Quoting.h"

#include <algorithm>
#include <string_view>

namespace signlayout {

using text::quotedText;

namespace {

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

} // namespace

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

// The placeholder `name` has no value.
i18n::Text noValue(const std::string& name) {
    return I18N_TEXT("signlayout", "the placeholder {%1} has no value").arg(quotedText(name));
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
    // The layout's own path: every value a plain name. (assign, since g++ 12
    // warns falsely of overlapping copies when a literal is assigned here.)
    Placeholders plain = values;
    for (auto& [name, value] : plain)
        value.assign(1, 'x');
    std::string unknown;
    const std::string own = fillPlaceholders(file, plain, unknown).value_or(file);
    if (filled.starts_with('/') && !own.starts_with('/'))
        return true;
    return lowestLevel(filled) < lowestLevel(own);
}

} // namespace signlayout
