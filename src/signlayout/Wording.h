#pragma once

#include <map>
#include <string>
#include <vector>

// The wording steps a layout may take before it narrows a text's glyphs:
// setting it on two lines broken between words, writing long words in
// their shorter forms, and keeping the first items of a list.
namespace signlayout {

// A text set on two lines: the break stands between two words, and a space
// or a '・' standing at the break is left out.
struct TwoLines {
    std::u32string first;
    std::u32string second;
};

// Every way of breaking `text` between two of its words, in the order of
// the break's place. Japanese words are found by ICU's dictionary-based word
// break iterator; a run of Latin letters and digits breaks only at a space,
// after a hyphen or a slash ("Kami-" / "shihoro") or before an opening
// bracket, so no word is cut; nor is a run of hiragana, which ICU cuts at
// a guess where its dictionary has no word. A line never starts with a
// closing bracket, a small kana or a prolonged sound mark, nor ends with an
// opening bracket.
std::vector<TwoLines> twoLineBreaks(const std::u32string& text);

// Shorter forms of words, each word's forms from the longest to the
// shortest: "バスターミナル" -> {"BT"}, "高等学校" -> {"高校", "高"}.
using Abbreviations = std::map<std::u32string, std::vector<std::u32string>>;

// The forms signs commonly use, which a layout's own table extends.
const Abbreviations& standardAbbreviations();

// The text at each further level of abbreviation: level k writes every word
// of the table in its k-th form (its last one when it has fewer), from the
// first level that changes the text; levels that change nothing more are
// left out. A Latin word is replaced only as a whole word; a Japanese one
// wherever it stands, the longest first.
std::vector<std::u32string> abbreviated(const std::u32string& text, const Abbreviations& table);

// The items of a list such as a via list: split at '・', else at ", ", else
// at '、'. One item when it holds none of them.
std::vector<std::string> listItems(const std::string& list);

// The first `count` items of `list`, joined again as it joined them.
std::string firstItems(const std::string& list, std::size_t count);

} // namespace signlayout
