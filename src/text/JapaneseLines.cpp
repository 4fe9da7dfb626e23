#include "text/JapaneseLines.h"

#include <string_view>

namespace text {

namespace {

constexpr std::u32string_view Closing = U"、。，．：；？！）」』】〕";
constexpr std::u32string_view Opening = U"（「『【〔";
// Beyond the closing marks, what may still not start a line.
constexpr std::u32string_view Attached = U"・ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";

bool isHiragana(char32_t c) {
    return c >= 0x3041 && c <= 0x309F;
}

} // namespace

bool mayNotStartLine(char32_t c) {
    return Closing.find(c) != std::u32string_view::npos ||
           Attached.find(c) != std::u32string_view::npos;
}

bool mayNotEndLine(char32_t c) {
    return Opening.find(c) != std::u32string_view::npos;
}

bool betweenPhrases(char32_t before, char32_t after) {
    return Closing.find(before) != std::u32string_view::npos ||
           Opening.find(after) != std::u32string_view::npos ||
           (isHiragana(before) && !isHiragana(after) && after >= 0x30A0);
}

} // namespace text
