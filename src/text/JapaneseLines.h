#pragma once

// Where a line of Japanese may break, for every text the programs wrap:
// the command line's help and the editor's labels and boxes. Each asks
// about two characters side by side, as UTF-16 code units or code points
// (no character here needs a surrogate pair).
namespace text {

// Characters a line may not start with: closing brackets, the comma, the
// full stop and the other marks that close a phrase, the middle dot, the
// long vowel mark ー and the small kana, which belong to the character
// before them.
bool mayNotStartLine(char32_t c);

// Characters a line may not end with: the opening brackets.
bool mayNotEndLine(char32_t c);

// Whether a line may break between `before` and `after` as far as those
// two sets go.
inline bool breakAllowed(char32_t before, char32_t after) {
    return !mayNotEndLine(before) && !mayNotStartLine(after);
}

// Where one phrase ends and the next begins, which a reader expects a
// line to break at: after a comma, a full stop or a closing bracket,
// before an opening one, and from hiragana (a particle, an ending) to the
// kanji or katakana that start the next word ("ファイルを|開けます"). Not
// inside a word such as フォント or 表示器.
bool betweenPhrases(char32_t before, char32_t after);

// The same with the character before `before` known, which keeps a
// compound verb whole: where the one kana after a kanji is the stem's
// ending and not a particle ("書き|込みます", "受け|付けます"), no phrase
// ends, since no particle is one of those kana.
bool betweenPhrases(char32_t twoBefore, char32_t before, char32_t after);

} // namespace text
