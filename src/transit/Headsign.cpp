/*
 * Splits the text of a headsign into its parts by cutting pieces off both ends until the main text
 * is left. The text is decoded once into code points, and the steps narrow one view over that
 * string, copying each piece out as UTF-8. The order matters: the platform note goes first because
 * it hides the end of the text, then notes and route numbers in front, then the via list in front
 * or behind, and the suffix last. A helper that finds nothing to take leaves both the view and the
 * parts as they were.
 */
#include "transit/Headsign.h"

#include "signlayout/QuotedText.h"

#include <algorithm>

namespace transit {

namespace {

constexpr char32_t IdeographicSpace = U'\u3000';
constexpr std::u32string_view Via = U"経由";

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == IdeographicSpace || c == U'\u00A0';
}

std::u32string_view trimmed(std::u32string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９');
}

bool isLatin(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'Ａ' && c <= U'Ｚ') ||
           (c >= U'ａ' && c <= U'ｚ');
}

// The closing bracket of an opening one, or 0 when `c` opens none.
char32_t closerOf(char32_t c) {
    switch (c) {
    case U'(':
        return U')';
    case U'（':
        return U'）';
    case U'<':
        return U'>';
    case U'＜':
        return U'＞';
    case U'〈':
        return U'〉';
    case U'[':
        return U']';
    case U'［':
        return U'］';
    case U'【':
        return U'】';
    default:
        return 0;
    }
}

// The inverse of closerOf, found by trying each opening bracket. A new pair of brackets must be
// added to this list as well as to the switch, or its closing half goes unnoticed by hasBracket
// and openingOfLast.
char32_t openerOf(char32_t c) {
    for (char32_t open : {U'(', U'（', U'<', U'＜', U'〈', U'[', U'［', U'【'})
        if (closerOf(open) == c)
            return open;
    return 0;
}

bool hasBracket(std::u32string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char32_t c) { return closerOf(c) != 0 || openerOf(c) != 0; });
}

bool endsWith(std::u32string_view text, std::u32string_view end) {
    // The length is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than `end`.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Where the bracket that the last character of `text` closes opens, or
// npos when the text does not end in a bracket.
std::size_t openingOfLast(std::u32string_view text) {
    const char32_t open = text.empty() ? 0 : openerOf(text.back());
    if (open == 0)
        return std::u32string_view::npos;
    // Only the kind of bracket that ends the text is counted, so nested ones match up: in
    // "A(B(C))" the depth goes 1, 2, 1, 0 from the end and the result is index 1.
    int depth = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == text.back())
            ++depth;
        else if (text[i] == open && --depth == 0)
            return i;
    }
    return std::u32string_view::npos;
}

// Where the bracket that opens `text` closes, or npos.
std::size_t closingOfFirst(std::u32string_view text) {
    const char32_t close = text.empty() ? 0 : closerOf(text.front());
    if (close == 0)
        return std::u32string_view::npos;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == text.front())
            ++depth;
        else if (text[i] == close && --depth == 0)
            return i;
    }
    return std::u32string_view::npos;
}

// "A・B 経由" as its stops, A and B.
std::vector<std::string> viaStops(std::u32string_view list) {
    // Callers pass the list with 経由 at its end, from inside brackets, or without it, when they cut
    // the text before that word.
    list = trimmed(list);
    if (endsWith(list, Via))
        list.remove_suffix(Via.size());
    std::vector<std::string> stops;
    std::size_t start = 0;
    // Runs one step past the end, so the last stop is stored too though no separator follows it.
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] != U'・' && list[i] != U'･' && list[i] != U'、')
            continue;
        const std::u32string_view stop = trimmed(list.substr(start, i - start));
        // Empty stops are dropped: "A・・B" gives A and B.
        if (!stop.empty())
            stops.push_back(toUtf8(stop));
        start = i + 1;
    }
    return stops;
}

// A 行 that ends a word and is not "bound for": 銀行, 急行, 直行 ...
bool endsInWordWithGyo(std::u32string_view text) {
    if (text.size() < 2)
        return true;
    // Relies on the caller having seen 行 as the last character: for 銀行 this is 銀, a word, and for
    // 東京行 it is 京, so that 行 may be cut as a suffix.
    const char32_t before = text[text.size() - 2];
    return std::u32string_view(U"銀急直飛運走旅夜").find(before) != std::u32string_view::npos;
}

// The note or route number in front, one at a time: false when there is
// none left.
bool takeFront(std::u32string_view& text, HeadsignParts& parts) {
    if (text.empty())
        return false;
    if (text.front() == U'(' || text.front() == U'（') {
        const std::size_t close = closingOfFirst(text);
        if (close == std::u32string_view::npos)
            return false;
        const std::u32string_view inner = trimmed(text.substr(1, close - 1));
        const std::u32string_view rest = trimmed(text.substr(close + 1));
        // A bracket is left in place when nothing would remain for the main text, when it holds a
        // via list, or when a note was taken already.
        if (inner.empty() || rest.empty() || endsWith(inner, Via) || !parts.note.empty())
            return false;
        parts.note = toUtf8(inner);
        text = rest;
        return true;
    }
    const auto space = std::find_if(text.begin(), text.end(), isSpace);
    if (space == text.end())
        return false;
    const std::size_t at = static_cast<std::size_t>(space - text.begin());
    const std::u32string_view word = text.substr(0, at);
    const std::u32string_view rest = trimmed(text.substr(at));
    // A word with a bracket in it may have been cut at a space inside the brackets, and one ending
    // in 経由 belongs to takeViaFirst.
    if (rest.empty() || hasBracket(word) || endsWith(word, Via))
        return false;
    if (parts.route.empty() && isRouteNumber(word)) {
        parts.route = toUtf8(word);
        text = rest;
        return true;
    }
    // A label such as 深夜 or 大村線 is set apart by an ideographic space
    // only: a half-width one may be part of a name.
    constexpr std::size_t MaxLabel = 12;
    if (*space == IdeographicSpace && parts.note.empty() && word.size() <= MaxLabel) {
        parts.note = toUtf8(word);
        text = rest;
        return true;
    }
    return false;
}

// The via list in front: "＜A・B経由＞C", "A経由　C" or "A経由C".
void takeViaFirst(std::u32string_view& text, HeadsignParts& parts) {
    if (text.empty())
        return;
    if (text.front() == U'<' || text.front() == U'＜' || text.front() == U'〈') {
        const std::size_t close = closingOfFirst(text);
        if (close == std::u32string_view::npos)
            return;
        const std::u32string_view inner = trimmed(text.substr(1, close - 1));
        const std::u32string_view rest = trimmed(text.substr(close + 1));
        if (!endsWith(inner, Via) || rest.empty())
            return;
        parts.via = viaStops(inner);
        text = rest;
        return;
    }
    const std::size_t via = text.find(Via);
    if (via == std::u32string_view::npos || via == 0)
        return;
    const std::u32string_view before = text.substr(0, via);
    const std::u32string_view rest = trimmed(text.substr(via + Via.size()));
    // The bracket test leaves "C（A経由）" alone: the text before 経由 is "C（A", and splitHeadsign reads
    // that list from the end instead.
    if (rest.empty() || hasBracket(before) || closerOf(rest.front()) != 0)
        return;
    parts.via = viaStops(before);
    text = rest;
}

} // namespace

std::u32string toCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence, and each following byte adds six bits:
        // E8 A1 8C gives 8, 0x21 and 0x0C, which join to U+884C, 行. Nothing here rejects malformed
        // input.
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t point = length == 1   ? c
                         : length == 2 ? c & 0x1Fu
                         : length == 3 ? c & 0x0Fu
                                       : c & 0x07u;
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        out.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char32_t c : text)
        signlayout::appendUtf8(out, c);
    return out;
}

bool isRouteNumber(std::u32string_view text) {
    constexpr std::size_t MaxLength = 5;
    if (text.empty() || text.size() > MaxLength)
        return false;
    int digits = 0;
    int letters = 0;
    for (const char32_t c : text) {
        if (isDigit(c))
            ++digits;
        else if (isLatin(c))
            ++letters;
        else if (c != U'-')
            return false;
    }
    // A hyphen is allowed but not counted: "1-2" and "12A" pass, "ABC1" has a letter too many and
    // "A-B" has no digit.
    return digits > 0 && letters <= 2;
}

HeadsignParts splitHeadsign(std::string_view headsign) {
    HeadsignParts parts;
    // Owns the characters that the views below point into, so it must live until the last part is
    // copied out.
    const std::u32string whole = toCodePoints(headsign);
    std::u32string_view text = trimmed(whole);

    if (!text.empty() && text.back() == U'】') {
        const std::size_t open = openingOfLast(text);
        // With the bracket at index 0 there would be no main text left, so such a headsign stays
        // whole.
        if (open != std::u32string_view::npos && open > 0) {
            parts.platform = toUtf8(trimmed(text.substr(open + 1, text.size() - open - 2)));
            text = trimmed(text.substr(0, open));
        }
    }
    // Note and route may come in either order. Each is taken once at most, so the loop ends after
    // two successes at the latest.
    while (takeFront(text, parts)) {
    }
    takeViaFirst(text, parts);

    if (const std::size_t open = openingOfLast(text);
        open != std::u32string_view::npos && open > 0 && text[open] != U'【') {
        const std::u32string_view inner = trimmed(text.substr(open + 1, text.size() - open - 2));
        // A bracket at the end without 経由, as in "駅（北口）", stays in the main text.
        if (endsWith(inner, Via)) {
            for (std::string& stop : viaStops(inner))
                parts.via.push_back(std::move(stop));
            text = trimmed(text.substr(0, open));
        }
    }

    // Looked for after the via list is gone, so that "C行（A経由）" ends in 行 here. One suffix is cut
    // at most: "A方面行き" gives the main text "A方面".
    for (std::u32string_view suffix : {U"方面", U"行き", U"ゆき", U"行"}) {
        // A text that is nothing but the suffix is kept as the main text.
        if (text.size() <= suffix.size() || !endsWith(text, suffix))
            continue;
        if (suffix == U"行" && endsInWordWithGyo(text))
            continue;
        parts.suffix = toUtf8(suffix);
        text = trimmed(text.substr(0, text.size() - suffix.size()));
        break;
    }
    parts.main = toUtf8(text);
    return parts;
}

} // namespace transit
