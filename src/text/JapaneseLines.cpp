#include "text/JapaneseLines.h"

#include <string_view>

namespace text {

namespace {

constexpr std::u32string_view Closing = U"、。，．：；？！）」』】〕";
constexpr std::u32string_view Opening = U"（「『【〔";
// Beyond the closing marks, what may still not start a line.
constexpr std::u32string_view Attached = U"・ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";

// The kana that end a verb's stem before another verb joins it.
constexpr std::u32string_view StemEndings = U"いきぎしじちびみりえけげせべめれっ";

bool isHiragana(char32_t c) {
    return c >= 0x3041 && c <= 0x309F;
}

bool isKanji(char32_t c) {
    return c >= 0x4E00 && c <= 0x9FFF;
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

bool betweenPhrases(char32_t twoBefore, char32_t before, char32_t after) {
    if (isKanji(twoBefore) && StemEndings.find(before) != std::u32string_view::npos &&
        isKanji(after))
        return false;
    return betweenPhrases(before, after);
}

} // namespace text
