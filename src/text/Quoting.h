#pragma once

#include "i18n/Translatable.h"

#include <cstddef>
#include <string>
#include <string_view>

// Values from lists, layouts and file names as messages show them: a
// terminal must never receive their control characters raw (an escape
// sequence in a file name could retitle the window or clear the screen),
// and a line must not end at a NUL or a line break inside a value.
namespace text {

// `text` with every control character escaped: "\n", "\r", "\t", "\x1b"
// for the C0 controls and DEL, "\u009b" for the C1 controls; a byte that
// is not part of well-formed UTF-8 as "\xff". Everything else is kept.
std::string escapedText(std::string_view text);

// How many characters of a value a message quotes.
inline constexpr std::size_t QuotedLength = 80;

// The first `limit` characters of a value, escaped as escapedText does,
// and how many characters (or stray bytes) the whole value has.
struct Quoted {
    std::string shown;
    std::size_t characters = 0;
    bool cut = false;
};
Quoted quote(std::string_view text, std::size_t limit = QuotedLength);

// A value as a message quotes it: quote()'s part, and when that is cut,
// "…" and how long the value was, such as "AAAA… (60000000 characters)",
// which is put in the user's language with the message around it.
i18n::Text quotedText(std::string_view text);

} // namespace text
