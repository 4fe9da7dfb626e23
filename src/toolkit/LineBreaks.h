#pragma once

#include <QString>

namespace toolkit {

// The word joiner (U+2060) that KeepWordsWhole puts between characters.
inline constexpr char16_t WordJoiner = 0x2060;

// `text` with a word joiner between every two Japanese characters that
// Japanese does not break between, so that a word-wrapping label breaks
// Japanese only where a reader expects it: at spaces, after 、。：」 and
// the like, before 「（, where Japanese meets a half-width word or number,
// and where a phrase ends, from hiragana to a kanji or katakana
// ("ファイルを|開けません"). Qt's own line breaking would break between any
// two kana or kanji, inside 大きさ too. Names in 「」 are left as they are,
// so that a file name copied from a box is the file's name. Other text,
// English included, is unchanged.
QString KeepWordsWhole(const QString& text);

} // namespace toolkit
