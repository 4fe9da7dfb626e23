#pragma once

#include "text/Csv.h"
#include "text/Utf8.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The legacy Japanese encodings, all through the C library's iconv: CP932
// (Shift_JIS with the characters Japanese office programs add, such as ①
// and ～), which is what a spreadsheet saves as CSV on a Japanese desktop,
// and EUC-JP, which carries the JIS codes the bitmap fonts are indexed by.
namespace text {

// Bytes that are not text of their encoding: what() in English, `reason`
// for the programs to show in the user's language, `fault` for a caller
// that says it in its own words.
class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(const DecodeFault& fault) : DecodeError(fault, reasonOf(fault)) {}
    DecodeFault fault;
    i18n::Text reason;

private:
    DecodeError(const DecodeFault& fault, i18n::Text text)
        : std::runtime_error(text.english()), fault(fault), reason(std::move(text)) {}
    static i18n::Text reasonOf(const DecodeFault& fault);
};

// One direction of the C library's converter.
class Iconv {
public:
    // A converter that is not valid() when the C library cannot convert
    // between the two.
    Iconv(const char* to, const char* from);
    ~Iconv();
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const;

    // All of `bytes` converted from the start state; nothing when some of
    // it has no conversion or the converter is not valid.
    std::optional<std::string> convert(std::string_view bytes);

    // Converts as much of `bytes` as it can, appending to `out`; how many
    // bytes it read, and in `error` 0 when that was all of them, else
    // EINVAL (cut off inside a character) or EILSEQ (no character there).
    std::size_t convertSome(std::string_view bytes, std::string& out, int& error);

private:
    void* converter_;
};

// The four bytes of `c` in UTF-32LE, the byte order iconv is asked for,
// and back.
std::string utf32le(char32_t c);
std::optional<char32_t> fromUtf32le(std::string_view bytes);

// CP932 to UTF-8, given in pieces.
class Cp932Decoder {
public:
    // Throws std::runtime_error when the C library cannot convert CP932.
    Cp932Decoder();

    // Appends the UTF-8 of `bytes` to `out`. A character cut off at the end
    // of `bytes` waits for the next piece. Throws DecodeError at a byte
    // that begins no CP932 character.
    void decode(std::string_view bytes, std::string& out);
    // Throws DecodeError when the last piece ended inside a character.
    void finish() const;

private:
    Iconv converter_;
    std::string carried_;
    TextPosition position_;
};

// A source of the UTF-8 of `raw`'s CP932 bytes, for CsvReader; it throws
// DecodeError where `raw` is not CP932.
CsvReader::Source cp932Source(CsvReader::Source raw);

} // namespace text
