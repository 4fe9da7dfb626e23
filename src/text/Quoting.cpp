#include "text/Quoting.h"

#include "text/Utf8.h"

#include <cstdio>

namespace text {

namespace {

std::string hexEscape(const char* form, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, form, value);
    return buffer;
}

// One character (or one stray byte) of `text` at `at` as a message shows
// it; moves `at` past it.
std::string shownCharacter(std::string_view text, std::size_t& at) {
    char32_t c = 0;
    const std::size_t length = utf8Sequence(text, at, c);
    if (length == 0)
        return hexEscape("\\x%02x", static_cast<unsigned char>(text[at++]));
    at += length;
    switch (c) {
    case U'\n':
        return "\\n";
    case U'\r':
        return "\\r";
    case U'\t':
        return "\\t";
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F)
        return hexEscape("\\x%02x", static_cast<unsigned>(c));
    if (c >= 0x80 && c <= 0x9F)
        return hexEscape("\\u%04x", static_cast<unsigned>(c));
    return std::string(text.substr(at - length, length));
}

} // namespace

std::string escapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
        out += shownCharacter(text, at);
    return out;
}

Quoted quote(std::string_view text, std::size_t limit) {
    Quoted quoted;
    std::size_t at = 0;
    while (at < text.size() && quoted.characters < limit) {
        quoted.shown += shownCharacter(text, at);
        ++quoted.characters;
    }
    quoted.cut = at < text.size();
    // Counted without building the rest, which may be many megabytes.
    while (at < text.size()) {
        char32_t c = 0;
        const std::size_t length = utf8Sequence(text, at, c);
        at += length == 0 ? 1 : length;
        ++quoted.characters;
    }
    return quoted;
}

i18n::Text quotedText(std::string_view text) {
    Quoted quoted = quote(text);
    if (!quoted.cut)
        return std::move(quoted.shown);
    return I18N_TEXT("signlayout", "%1… (%2 characters)")
        .arg(std::move(quoted.shown))
        .arg(static_cast<long long>(quoted.characters));
}

} // namespace text
