#pragma once

#include "signlayout/CsvTable.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The two encodings lists come in: UTF-8, and CP932 (Shift_JIS with the
// characters Japanese office programs add, such as ① and ～), which is
// what a spreadsheet saves as CSV on a Japanese desktop. Both are read a
// piece at a time, so a list of any length takes the memory of a piece.
namespace signlayout {

// Where bytes stop being text: the line (1-based; LF, CR LF and a lone CR
// each end one), the byte within the line (1-based) where the character
// that cannot be read begins, and that byte's value.
struct DecodeFault {
    int line = 1;
    std::size_t byte = 1;
    unsigned char value = 0;

    bool operator==(const DecodeFault&) const = default;
};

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

// The line and the byte within it, followed over bytes given in pieces.
class TextPosition {
public:
    void advance(unsigned char byte);
    void advance(std::string_view bytes);
    // A fault at the byte after those advanced over, of value `value`.
    DecodeFault faultAt(unsigned char value) const { return {line_, byte_, value}; }

private:
    int line_ = 1;
    std::size_t byte_ = 1;
    bool afterCr_ = false;
};

// Whether bytes given in pieces are well-formed UTF-8: no overlong form,
// no surrogate, nothing above U+10FFFF, no character cut off at the end.
// Text that passes decodes without a replacement character anywhere.
class Utf8Check {
public:
    void add(std::string_view bytes);
    // The first fault, or nothing; called after the last piece.
    std::optional<DecodeFault> finish();

private:
    TextPosition position_;
    std::optional<DecodeFault> fault_;
    DecodeFault lead_;      // where the character being read begins
    int continuations_ = 0; // bytes it still needs
    unsigned char low_ = 0; // the range its next byte must be in
    unsigned char high_ = 0;
};

// CP932 to UTF-8 through the C library's iconv.
class Cp932Decoder {
public:
    // Throws std::runtime_error when the C library cannot convert CP932.
    Cp932Decoder();
    ~Cp932Decoder();
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    // Appends the UTF-8 of `bytes` to `out`. A character cut off at the end
    // of `bytes` waits for the next piece. Throws DecodeError at a byte
    // that begins no CP932 character.
    void decode(std::string_view bytes, std::string& out);
    // Throws DecodeError when the last piece ended inside a character.
    void finish() const;

private:
    void* converter_;
    std::string carried_;
    TextPosition position_;
};

// A source of the UTF-8 of `raw`'s CP932 bytes, for CsvReader; it throws
// DecodeError where `raw` is not CP932.
CsvReader::Source cp932Source(CsvReader::Source raw);

} // namespace signlayout
