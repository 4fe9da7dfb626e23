#pragma once

#include "text/Encodings.h"

#include <optional>
#include <string>
#include <unordered_map>

// The codes of the JIS character sets that Japanese bitmap fonts are
// indexed by, reached from Unicode through the C library's converter.
namespace signlayout {

// The codes a face's glyphs are indexed by.
enum class Charset { Unicode, JisX0208, JisX0212, JisX0201 };

// One direction of the C library's converter, from UTF-32LE to `to`.
class Converter {
public:
    explicit Converter(const char* to) : iconv_(to, "UTF-32LE") {}

    // The bytes of `c` in the target character set; empty when it has none.
    std::string convert(char32_t c) { return iconv_.convert(text::utf32le(c)).value_or(""); }

private:
    text::Iconv iconv_;
};

// Unicode to the row-and-cell codes (0x2121..0x7E7E) that JIS X 0208 fonts
// are indexed by. EUC-JP carries them with the top bit of both bytes set.
// Its Microsoft variant is asked second, for the few characters (such as
// the full-width tilde) that the two map differently.
class JisX0208Map {
public:
    std::optional<unsigned> code(char32_t c) {
        if (const std::optional<unsigned> cached = lookUp(cache_, c))
            return *cached == 0 ? std::nullopt : cached;
        const std::optional<unsigned> found = convert(c);
        cache_[c] = found.value_or(0);
        return found;
    }

    // JIS X 0212, the supplementary kanji: EUC-JP writes them as three
    // bytes, 0x8F and then the row and cell with their top bits set.
    std::optional<unsigned> supplementaryCode(char32_t c) {
        const std::string bytes = standard_.convert(c);
        if (bytes.size() != 3 || static_cast<unsigned char>(bytes[0]) != 0x8F)
            return std::nullopt;
        return ((static_cast<unsigned char>(bytes[1]) & 0x7Fu) << 8) |
               (static_cast<unsigned char>(bytes[2]) & 0x7Fu);
    }

private:
    static std::optional<unsigned> lookUp(const std::unordered_map<char32_t, unsigned>& cache,
                                          char32_t c) {
        const auto found = cache.find(c);
        if (found == cache.end())
            return std::nullopt;
        return found->second;
    }

    std::optional<unsigned> convert(char32_t c) {
        for (Converter* converter : {&standard_, &microsoft_}) {
            const std::string bytes = converter->convert(c);
            if (bytes.size() != 2)
                continue;
            const auto high = static_cast<unsigned char>(bytes[0]);
            const auto low = static_cast<unsigned char>(bytes[1]);
            if (high >= 0xA1 && high <= 0xFE && low >= 0xA1 && low <= 0xFE)
                return ((high & 0x7Fu) << 8) | (low & 0x7Fu);
        }
        return std::nullopt;
    }

    Converter standard_{"EUC-JP"};
    Converter microsoft_{"EUC-JP-MS"};
    // Asking the converter costs more than drawing the glyph; a layout asks
    // for the same few characters again and again.
    std::unordered_map<char32_t, unsigned> cache_;
};

// JIS X 0201: ASCII with the yen sign and overline in place of backslash
// and tilde, and half-width katakana at 0xA1..0xDF.
std::optional<unsigned> jisX0201Code(char32_t c);

} // namespace signlayout
