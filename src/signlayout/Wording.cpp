#include "signlayout/Wording.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace signlayout {

namespace {

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\u3000';
}

// Half-width and full-width letters and digits, and the marks that join
// them into one word: a run of these is a word of its own.
bool isLatin(char32_t c) {
    return (c > U' ' && c < 0x3000) || (c >= U'\uFF01' && c <= U'\uFF5E');
}

bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Characters a line may not start with, as Japanese typesetting keeps them
// with the character before.
bool cannotStartLine(char32_t c) {
    static constexpr std::u32string_view closing =
        U")]}）］｝〕〉》」』】、。，．,.・：:；;!?"
        U"！？ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々";
    return closing.find(c) != std::u32string_view::npos;
}

bool cannotEndLine(char32_t c) {
    static constexpr std::u32string_view opening = U"([{（［｛〔〈《「『【";
    return opening.find(c) != std::u32string_view::npos;
}

// The word boundaries ICU finds, as indexes of code points.
std::vector<std::size_t> wordBoundaries(const std::u32string& text) {
    // Making an iterator loads its dictionaries: one per thread, cloned
    // from the first, serves every text.
    thread_local std::unique_ptr<icu::BreakIterator> words = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createWordInstance(icu::Locale::getJapanese(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    std::vector<std::size_t> boundaries;
    if (!words)
        return boundaries;
    const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
    words->setText(utf16);
    for (int32_t at = words->next(); at != icu::BreakIterator::DONE; at = words->next())
        boundaries.push_back(static_cast<std::size_t>(utf16.countChar32(0, at)));
    return boundaries;
}

std::u32string trimmed(std::u32string_view text, bool dropMiddleDot) {
    while (!text.empty() && (isSpace(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && (isSpace(text.back()) || (dropMiddleDot && text.back() == U'・')))
        text.remove_suffix(1);
    return std::u32string(text);
}

// Whether a line may break before text[at].
bool breaksAt(const std::u32string& text, std::size_t at, bool wordBoundary) {
    const char32_t before = text[at - 1];
    const char32_t after = text[at];
    if (isSpace(after))
        return false; // the break comes after the spaces
    if (isSpace(before))
        return true;
    if (!wordBoundary)
        return false;
    // Within Latin text only after a hyphen or a slash, or before a
    // bracket: "Yamaguchiekimae" / "(kitaguchi)".
    if (isLatin(before) && isLatin(after) &&
        !((before == U'-' || before == U'/') && isAsciiLetter(after)) &&
        !(cannotEndLine(after) && isAsciiLetter(before)))
        return false;
    // ICU cuts a run of hiragana it has no word for at a guess ("ふ" /
    // "れあい"): a run of hiragana stays whole.
    const auto hiragana = [](char32_t c) { return c >= U'\u3041' && c <= U'\u309F'; };
    if (hiragana(before) && hiragana(after))
        return false;
    return !cannotStartLine(after) && !cannotEndLine(before);
}

bool wholeWordAt(const std::u32string& text, std::size_t at, const std::u32string& word) {
    if (text.compare(at, word.size(), word) != 0)
        return false;
    if (isAsciiLetter(word.front()) && at > 0 && isAsciiLetter(text[at - 1]))
        return false;
    const std::size_t end = at + word.size();
    return !(isAsciiLetter(word.back()) && end < text.size() && isAsciiLetter(text[end]));
}

std::u32string atLevel(const std::u32string& text,
                       const std::vector<const Abbreviations::value_type*>& words,
                       std::size_t level, std::size_t& deepest) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const Abbreviations::value_type* found = nullptr;
        for (const auto* word : words)
            if (wholeWordAt(text, i, word->first)) {
                found = word;
                break;
            }
        if (!found) {
            out += text[i++];
            continue;
        }
        const std::vector<std::u32string>& forms = found->second;
        deepest = std::max(deepest, forms.size());
        out += forms[std::min(level, forms.size()) - 1];
        i += found->first.size();
    }
    return out;
}

// The separator of a list's items: the first of these it holds.
std::string_view separatorOf(const std::string& list) {
    for (std::string_view candidate : {"・", ", ", "、"})
        if (list.find(candidate) != std::string::npos)
            return candidate;
    return {};
}

} // namespace

std::vector<TwoLines> twoLineBreaks(const std::u32string& text) {
    const std::vector<std::size_t> boundaries = wordBoundaries(text);
    std::vector<TwoLines> splits;
    for (std::size_t at = 1; at < text.size(); ++at) {
        const bool boundary = std::binary_search(boundaries.begin(), boundaries.end(), at);
        if (!breaksAt(text, at, boundary))
            continue;
        TwoLines lines{trimmed(std::u32string_view(text).substr(0, at), true),
                       trimmed(std::u32string_view(text).substr(at), false)};
        if (!lines.first.empty() && !lines.second.empty())
            splits.push_back(std::move(lines));
    }
    return splits;
}

const Abbreviations& standardAbbreviations() {
    static const Abbreviations table = {
        {U"バスターミナル", {U"BT"}},
        {U"バスセンター", {U"BC"}},
        {U"ショッピングセンター", {U"SC"}},
        {U"インターチェンジ", {U"IC"}},
        {U"ニュータウン", {U"NT"}},
        {U"高等学校", {U"高校", U"高"}},
        {U"中学校", {U"中学", U"中"}},
        {U"小学校", {U"小"}},
        {U"駅前", {U"駅"}},
        {U"Station", {U"Sta."}},
        {U"Bus Terminal", {U"Bus Term.", U"BT"}},
        {U"Terminal", {U"Term."}},
        {U"Bus Center", {U"BC"}},
        {U"Shopping Center", {U"SC"}},
        {U"Interchange", {U"IC"}},
        {U"Center", {U"Ctr."}},
        {U"Centre", {U"Ctr."}},
        {U"Hospital", {U"Hosp."}},
        {U"University", {U"Univ."}},
        {U"Elementary School", {U"Elem. Sch.", U"ES"}},
        {U"Junior High School", {U"JHS"}},
        {U"High School", {U"H.S."}},
        {U"School", {U"Sch."}},
        {U"Office", {U"Ofc."}},
        {U"Entrance", {U"Ent."}},
        {U"Intersection", {U"Int."}},
    };
    return table;
}

std::vector<std::u32string> abbreviated(const std::u32string& text, const Abbreviations& table) {
    // The longest word first, so that "Bus Terminal" wins over "Terminal".
    std::vector<const Abbreviations::value_type*> words;
    for (const auto& entry : table)
        if (!entry.first.empty() && !entry.second.empty() &&
            text.find(entry.first) != std::u32string::npos)
            words.push_back(&entry);
    std::stable_sort(words.begin(), words.end(), [](const auto* a, const auto* b) {
        return a->first.size() > b->first.size();
    });
    std::vector<std::u32string> levels;
    std::size_t deepest = 1;
    for (std::size_t level = 1; level <= deepest && !words.empty(); ++level) {
        std::u32string shorter = atLevel(text, words, level, deepest);
        if (shorter != (levels.empty() ? text : levels.back()))
            levels.push_back(std::move(shorter));
    }
    return levels;
}

std::vector<std::string> listItems(const std::string& list) {
    const std::string_view separator = separatorOf(list);
    if (separator.empty())
        return {list};
    std::vector<std::string> items;
    for (std::size_t from = 0;;) {
        const std::size_t at = list.find(separator, from);
        items.push_back(list.substr(from, at == std::string::npos ? at : at - from));
        if (at == std::string::npos)
            return items;
        from = at + separator.size();
    }
}

std::string firstItems(const std::string& list, std::size_t count) {
    const std::string_view separator = separatorOf(list);
    if (separator.empty())
        return list;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        at = list.find(separator, i == 0 ? 0 : at + separator.size());
        if (at == std::string::npos)
            return list;
    }
    return list.substr(0, at);
}

} // namespace signlayout
