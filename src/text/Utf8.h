#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 with one rule for every reader: a code point has exactly one
// encoding, so overlong forms, the surrogates U+D800..U+DFFF and anything
// past U+10FFFF are ill-formed wherever they come from.
namespace text {

// One character read at a place, or the bytes there that are not one.
struct Utf8Step {
    char32_t point = 0; // U+FFFD when the bytes are ill-formed
    // The character's bytes, or the maximal subpart of an ill-formed
    // sequence: the longest start of a well-formed sequence found there,
    // at least 1 byte, so that reading on from there never swallows the
    // start of the next character.
    std::size_t length = 0;
    bool valid = false;
};

// The character at `at` (`at` < text.size()).
Utf8Step decodeAt(std::string_view text, std::size_t at);

// The length of the well-formed sequence at `at`, its code point in `c`;
// 0 when the bytes there are not one, for callers that escape such bytes
// one at a time.
std::size_t utf8Sequence(std::string_view text, std::size_t at, char32_t& c);

// UTF-8 to code points; each maximal subpart of an ill-formed sequence
// becomes one U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// Appends the encoding of `c`; a surrogate or a value past U+10FFFF,
// which has none, is written as U+FFFD.
void appendUtf8(std::string& out, char32_t c);
std::string toUtf8(std::u32string_view text);

// Where bytes stop being text: the line (1-based; LF, CR LF and a lone CR
// each end one), the byte within the line (1-based) where the character
// that cannot be read begins, and that byte's value.
struct DecodeFault {
    int line = 1;
    std::size_t byte = 1;
    unsigned char value = 0;

    bool operator==(const DecodeFault&) const = default;
};

// The line and the byte within it, followed over bytes given in pieces.
class TextPosition {
public:
    // Inline: the checks call it for every byte of a feed.
    void advance(unsigned char byte) {
        if (byte == '\r' || (byte == '\n' && !afterCr_)) {
            ++line_;
            byte_ = 1;
        } else if (byte != '\n') {
            ++byte_;
        }
        afterCr_ = byte == '\r';
    }
    void advance(std::string_view bytes);
    // A fault at the byte after those advanced over, of value `value`.
    DecodeFault faultAt(unsigned char value) const { return {line_, byte_, value}; }
    // A fault at the byte advanced over last, which ended no line.
    DecodeFault faultAtLast(unsigned char value) const { return {line_, byte_ - 1, value}; }

private:
    int line_ = 1;
    std::size_t byte_ = 1;
    bool afterCr_ = false;
};

// What Utf8Check found first.
struct Utf8Fault {
    enum class Kind {
        IllFormed,
        // U+FEFF after the text's start, where a reader that drops the
        // mark at the start would take it for text.
        ByteOrderMark,
    };
    Kind kind = Kind::IllFormed;
    // Where the character begins, and its first byte.
    DecodeFault start;
    // The byte that made it ill-formed: the first that cannot follow, or
    // the last byte of the text when it ends inside the character.
    DecodeFault at;
};

// Whether bytes given in pieces are well-formed UTF-8, by the same rule as
// decodeAt: text that passes decodes without a replacement character
// anywhere.
class Utf8Check {
public:
    enum class ByteOrderMarks { Anywhere, OnlyAtStart };
    explicit Utf8Check(ByteOrderMarks marks = ByteOrderMarks::Anywhere) : marks_(marks) {}

    // Stops at the first fault; the bytes after it are not looked at.
    void add(std::string_view bytes);
    // The first fault so far.
    const std::optional<Utf8Fault>& fault() const { return fault_; }
    // Called after the last piece: the first fault, taking a character
    // cut off at the end for one.
    const std::optional<Utf8Fault>& end();
    // end()'s fault where its character begins, or nothing.
    std::optional<DecodeFault> finish();

private:
    ByteOrderMarks marks_;
    TextPosition position_;
    std::optional<Utf8Fault> fault_;
    DecodeFault lead_;       // where the character being read begins
    unsigned char last_ = 0; // the byte read last
    std::int64_t offset_ = 0;
    char32_t point_ = 0;    // the code point so far
    int continuations_ = 0; // bytes it still needs
    unsigned char low_ = 0; // the range its next byte must be in
    unsigned char high_ = 0;
};

} // namespace text
