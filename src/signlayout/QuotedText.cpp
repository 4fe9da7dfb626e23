#include "signlayout/QuotedText.h"

#include <cstdio>

namespace signlayout {

namespace {

// The bytes that may follow each lead byte, so that every code point has
// one encoding and none is a surrogate.
bool validSecond(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return (second & 0xC0) == 0x80;
    }
}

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

std::size_t utf8Sequence(std::string_view text, std::size_t at, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size() ||
        !validSecond(lead, static_cast<unsigned char>(text[at + 1])))
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    c = code;
    return length;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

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

} // namespace signlayout
