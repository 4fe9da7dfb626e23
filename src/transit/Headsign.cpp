#include "transit/Headsign.h"

#include "text/Quoting.h"
#include "text/Utf8.h"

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

// A full-width letter, digit or sign as its ASCII one; any other
// character as it is.
char32_t halfWidth(char32_t c) {
    return c >= U'！' && c <= U'～' ? c - U'！' + U'!' : c;
}

bool isDigit(char32_t c) {
    c = halfWidth(c);
    return c >= U'0' && c <= U'9';
}

bool isLatin(char32_t c) {
    c = halfWidth(c);
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool isKanji(char32_t c) {
    return (c >= U'\u4E00' && c <= U'\u9FFF') || (c >= U'\u3400' && c <= U'\u4DBF') || c == U'々';
}

// The separators of names in one list: "A・B", "A、B".
bool isListSeparator(char32_t c) {
    return c == U'・' || c == U'･' || c == U'、';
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
    case U'〔':
        return U'〕';
    default:
        return 0;
    }
}

char32_t openerOf(char32_t c) {
    for (char32_t open : {U'(', U'（', U'<', U'＜', U'〈', U'[', U'［', U'【', U'〔'})
        if (closerOf(open) == c)
            return open;
    return 0;
}

bool isRound(char32_t open) {
    return open == U'(' || open == U'（';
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

bool startsWith(std::u32string_view text, std::u32string_view start) {
    return text.substr(0, start.size()) == start;
}

bool contains(std::u32string_view text, std::u32string_view part) {
    return text.find(part) != std::u32string_view::npos;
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

// Service notes: what changes whom the bus takes or where it stops, for
// the sign's small label.
constexpr std::u32string_view NoteWords[] = {
    U"循環",     U"急行",     U"快速",         U"準急",     U"特急",   U"区間急行", U"区間快速",
    U"通勤快速", U"深夜",     U"深夜バス",     U"深夜急行", U"直行",   U"直行便",   U"急行便",
    U"快速便",   U"直通",     U"要予約",       U"予約制",   U"予約",   U"デマンド", U"臨時",
    U"各停",     U"各駅停車", U"ノンストップ", U"右回り",   U"左回り", U"内回り",   U"外回り",
    U"右廻り",   U"左廻り",   U"内廻り",       U"外廻り",   U"始発",   U"最終",     U"最終便"};

bool isNoteWord(std::u32string_view text) {
    text = trimmed(text);
    return std::find(std::begin(NoteWords), std::end(NoteWords), text) != std::end(NoteWords);
}

// Each of the names of "急行・深夜" is a note.
bool isNoteList(std::u32string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isListSeparator(text[i]))
            continue;
        if (!isNoteWord(text.substr(start, i - start)))
            return false;
        start = i + 1;
    }
    return true;
}

// What a bracket after the destination holds that tells the rider nothing
// on the vehicle: the trip's direction in a timetable ("(帰り)"), "まで",
// a notice of the days it runs.
bool isLeftOffWord(std::u32string_view text) {
    text = trimmed(text);
    for (std::u32string_view word : {U"まで", U"帰り", U"往路", U"復路", U"行き", U"帰路"})
        if (text == word)
            return true;
    return startsWith(text, U"※") || endsWith(text, U"のみ") || endsWith(text, U"運行") ||
           endsWith(text, U"運休") || contains(text, U"のりば") || contains(text, U"乗り場") ||
           contains(text, U"乗場");
}

bool isLineName(std::u32string_view text) {
    return endsWith(text, U"線") || endsWith(text, U"系統");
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

// The bound-for or towards ending of `text`, or empty.
std::u32string_view suffixOf(std::u32string_view text) {
    for (std::u32string_view suffix : {U"方面", U"行き", U"ゆき", U"行"}) {
        if (text.size() <= suffix.size() || !endsWith(text, suffix))
            continue;
        if (suffix == U"行" && endsInWordWithGyo(text))
            continue;
        return suffix;
    }
    return {};
}

// The parts as they are found: from the ends of the text inwards, so the
// via stops and dropped texts found at each end are kept apart and put in
// the order of the text at the end.
struct Found {
    HeadsignParts parts;
    std::vector<std::string> frontVia;
    std::vector<std::string> backVia; // the last found first
    std::vector<std::string> frontDropped;
    std::vector<std::string> backDropped; // the last found first

    void addNote(std::u32string_view text) {
        const std::string note = toUtf8(trimmed(text));
        if (note.empty() || note == parts.note)
            return;
        parts.note += (parts.note.empty() ? "" : "・") + note;
    }

    HeadsignParts done() {
        std::reverse(backVia.begin(), backVia.end());
        std::reverse(backDropped.begin(), backDropped.end());
        parts.via = std::move(frontVia);
        parts.via.insert(parts.via.end(), backVia.begin(), backVia.end());
        parts.dropped = std::move(frontDropped);
        parts.dropped.insert(parts.dropped.end(), backDropped.begin(), backDropped.end());
        return std::move(parts);
    }
};

std::u32string_view withoutVia(std::u32string_view text) {
    text = trimmed(text);
    while (endsWith(text, Via) && text.size() > Via.size())
        text = trimmed(text.substr(0, text.size() - Via.size()));
    return text;
}

// "A・B 経由" as its stops, A and B, into `stops`; a service note among
// them ("直行便 経由") is the note instead.
void viaStops(std::u32string_view list, Found& found, std::vector<std::string>& stops) {
    list = withoutVia(list);
    std::vector<std::string> these;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && !isListSeparator(list[i]))
            continue;
        const std::u32string_view stop = withoutVia(list.substr(start, i - start));
        if (isNoteWord(stop))
            found.addNote(stop);
        else if (!stop.empty() && stop != Via)
            these.push_back(toUtf8(stop));
        start = i + 1;
    }
    stops.insert(stops.end(), these.begin(), these.end());
}

void viaStopsAtBack(std::u32string_view list, Found& found) {
    std::vector<std::string> stops;
    viaStops(list, found, stops);
    found.backVia.insert(found.backVia.end(), stops.rbegin(), stops.rend());
}

// A bracket at the end, or a "※" notice, taken off the text: false when
// there is neither.
bool takeBack(std::u32string_view& text, Found& found) {
    HeadsignParts& parts = found.parts;
    if (const std::size_t open = openingOfLast(text); open != std::u32string_view::npos) {
        const char32_t opener = text[open];
        const std::u32string_view group = text.substr(open);
        const std::u32string_view inner = trimmed(group.substr(1, group.size() - 2));
        const std::u32string_view before = trimmed(text.substr(0, open));
        if (inner.empty())
            return false;
        // A via-only headsign, "（立野・堀切新 経由）", has no text before.
        if (endsWith(inner, Via) && opener != U'【' && opener != U'〔') {
            viaStopsAtBack(inner, found);
            text = before;
            return true;
        }
        if (before.empty())
            return false;
        if (isNoteList(inner)) {
            found.addNote(inner);
        } else if (opener == U'【') {
            if (parts.platform.empty())
                parts.platform = toUtf8(inner);
            found.backDropped.push_back(toUtf8(group));
        } else if (opener == U'〔' || (isRound(opener) && isLeftOffWord(inner))) {
            found.backDropped.push_back(toUtf8(group));
        } else if (isRound(opener) && !suffixOf(inner).empty() && suffixOf(inner) != U"方面" &&
                   parts.line.empty() && !hasBracket(before)) {
            // "裾野・岩波線（富士見橋行き）": the line, and where it is bound.
            parts.line = toUtf8(before);
            text = inner;
            return true;
        } else {
            return false;
        }
        text = before;
        return true;
    }
    // A notice runs to the end of the text, or in front to the first space.
    const std::size_t mark = text.find(U'※');
    if (mark == std::u32string_view::npos)
        return false;
    if (mark > 0) {
        found.backDropped.push_back(toUtf8(trimmed(text.substr(mark))));
        text = trimmed(text.substr(0, mark));
        return true;
    }
    const auto space = std::find_if(text.begin(), text.end(), isSpace);
    const std::u32string_view rest =
        trimmed(text.substr(static_cast<std::size_t>(space - text.begin())));
    if (rest.empty())
        return false;
    found.frontDropped.push_back(toUtf8(trimmed(text.substr(0, text.size() - rest.size()))));
    text = rest;
    return true;
}

// A bracket in front: a note, or via stops with or without 経由.
bool takeFrontBracket(std::u32string_view& text, Found& found) {
    const std::size_t close = closingOfFirst(text);
    if (close == std::u32string_view::npos)
        return false;
    const char32_t opener = text.front();
    const std::u32string_view inner = trimmed(text.substr(1, close - 1));
    const std::u32string_view rest = trimmed(text.substr(close + 1));
    if (inner.empty() || rest.empty())
        return false;
    if (isNoteList(inner)) {
        found.addNote(inner);
    } else if (!isRound(opener)) {
        if (opener == U'【' || opener == U'〔' || !endsWith(inner, Via))
            return false;
        viaStops(inner, found, found.frontVia);
    } else if (endsWith(inner, Via) || std::any_of(inner.begin(), inner.end(), isListSeparator)) {
        viaStops(inner, found, found.frontVia);
    } else {
        found.addNote(inner);
    }
    text = rest;
    return true;
}

// The note, line or route number in front, one at a time: false when
// there is none left.
bool takeFront(std::u32string_view& text, Found& found) {
    HeadsignParts& parts = found.parts;
    if (text.empty())
        return false;
    if (closerOf(text.front()) != 0)
        return takeFrontBracket(text, found);
    for (std::u32string_view turn :
         {U"右回り", U"左回り", U"内回り", U"外回り", U"右廻り", U"左廻り", U"内廻り", U"外廻り"}) {
        if (!startsWith(text, turn))
            continue;
        std::u32string_view rest = text.substr(turn.size());
        while (!rest.empty() && (isSpace(rest.front()) || isListSeparator(rest.front())))
            rest.remove_prefix(1);
        if (rest.empty())
            return false;
        found.addNote(turn);
        text = rest;
        return true;
    }
    // "直行・佐賀空港": a note in front of the destination.
    if (const auto separator =
            std::find_if(text.begin(), text.end(), [](char32_t c) { return isListSeparator(c); });
        separator != text.end()) {
        const std::size_t at = static_cast<std::size_t>(separator - text.begin());
        const std::u32string_view rest = trimmed(text.substr(at + 1));
        if (isNoteWord(text.substr(0, at)) && !rest.empty()) {
            found.addNote(text.substr(0, at));
            text = rest;
            return true;
        }
    }
    const auto space = std::find_if(text.begin(), text.end(), isSpace);
    if (space == text.end())
        return false;
    const std::size_t at = static_cast<std::size_t>(space - text.begin());
    const std::u32string_view word = text.substr(0, at);
    const std::u32string_view rest = trimmed(text.substr(at));
    if (rest.empty() || hasBracket(word) || endsWith(word, Via))
        return false;
    if (const std::string numbers = routeNumbers(word); !numbers.empty()) {
        parts.route += (parts.route.empty() ? "" : "・") + numbers;
        text = rest;
        return true;
    }
    if (isNoteWord(word)) {
        found.addNote(word);
        text = rest;
        return true;
    }
    // A label such as 深夜 or 大村線 is set apart by an ideographic space
    // only: a half-width one may be part of a name.
    constexpr std::size_t MaxLabel = 12;
    if (*space != IdeographicSpace || word.size() > MaxLabel)
        return false;
    if (isLineName(word) && parts.line.empty())
        parts.line = toUtf8(word);
    else
        found.addNote(word);
    text = rest;
    return true;
}

// The via list in front without brackets: "A経由　C" or "A経由C".
void takeViaFirst(std::u32string_view& text, Found& found) {
    const std::size_t via = text.find(Via);
    if (via == std::u32string_view::npos || via == 0)
        return;
    const std::u32string_view before = text.substr(0, via);
    const std::u32string_view rest = trimmed(text.substr(via + Via.size()));
    if (rest.empty() || hasBracket(before) || closerOf(rest.front()) != 0)
        return;
    viaStops(before, found, found.frontVia);
    text = rest;
}

bool isRouteNumberCodes(std::u32string_view text) {
    constexpr std::size_t MaxGuideline = 4;
    if (text.empty())
        return false;
    // Letters and digits, at most four, as new numbering is written.
    if (text.size() <= MaxGuideline &&
        std::all_of(text.begin(), text.end(),
                    [](char32_t c) { return isDigit(c) || isLatin(c); }) &&
        std::any_of(text.begin(), text.end(), isDigit))
        return true;
    // A prefix of an area or depot, the number, and a branch.
    constexpr std::size_t MaxPrefix = 2;
    constexpr std::size_t MaxDigits = 3;
    constexpr std::size_t MaxBranch = 2;
    std::size_t i = 0;
    while (i < text.size() && i < MaxPrefix && (isLatin(text[i]) || isKanji(text[i])))
        ++i;
    const std::size_t digitsFrom = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == digitsFrom || i - digitsFrom > MaxDigits)
        return false;
    if (i == text.size())
        return true;
    if (isLatin(text[i]) && i + 1 == text.size())
        return true;
    if (halfWidth(text[i]) != U'-')
        return false;
    const std::size_t branchFrom = ++i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i == text.size() && i > branchFrom && i - branchFrom <= MaxBranch;
}

// A route description rather than a name: stops in order, or where the
// trips start ("伊勢町営業所発 (…)").
bool isRouteDescription(std::u32string_view text) {
    constexpr std::size_t LongestName = 24;
    for (std::u32string_view arrow : {U"→", U"⇒", U"～", U"〜", U"->", U"⇔", U"↔"})
        if (contains(text, arrow))
            return true;
    for (std::size_t at = text.find(U'発'); at != std::u32string_view::npos;
         at = text.find(U'発', at + 1))
        if (at + 1 == text.size() || isSpace(text[at + 1]) || closerOf(text[at + 1]) != 0)
            return true;
    return text.size() > LongestName;
}

bool isNumberSeparator(char32_t c) {
    return isSpace(c) || c == U':' || c == U'：' || c == U'_' || c == U'＿';
}

} // namespace

bool isRouteNumber(std::u32string_view text) {
    return isRouteNumberCodes(text);
}

std::string routeNumbers(std::u32string_view text) {
    text = trimmed(text);
    std::string numbers;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isListSeparator(text[i]) && !isSpace(text[i]))
            continue;
        const std::u32string_view number = text.substr(start, i - start);
        start = i + 1;
        if (number.empty() && i < text.size() && isSpace(text[i]))
            continue;
        if (!isRouteNumber(number))
            return {};
        std::u32string half;
        for (const char32_t c : number)
            half.push_back(halfWidth(c));
        numbers += (numbers.empty() ? "" : "・") + toUtf8(half);
    }
    return numbers;
}

RouteName splitRouteName(std::string_view shortName) {
    const std::u32string whole = text::decodeUtf8(shortName);
    const std::u32string_view text = trimmed(whole);
    RouteName name;
    if (text.empty())
        return name;
    if (std::string numbers = routeNumbers(text); !numbers.empty()) {
        name.number = std::move(numbers);
        return name;
    }
    // "2系統", "2番": the number and a word that says it is one.
    for (std::u32string_view word : {U"番系統", U"系統", U"番"})
        if (endsWith(text, word))
            if (std::string number = routeNumbers(text.substr(0, text.size() - word.size()));
                !number.empty()) {
                name.number = std::move(number);
                return name;
            }
    std::u32string_view rest = text;
    if (const auto separator = std::find_if(text.begin(), text.end(), isNumberSeparator);
        separator != text.end()) {
        const std::size_t at = static_cast<std::size_t>(separator - text.begin());
        if (std::string number = routeNumbers(text.substr(0, at)); !number.empty()) {
            name.number = std::move(number);
            rest = text.substr(at);
            while (!rest.empty() && isNumberSeparator(rest.front()))
                rest.remove_prefix(1);
            rest = trimmed(rest);
        }
    }
    if (rest.empty())
        return name;
    (isRouteDescription(rest) ? name.dropped : name.line) = toUtf8(rest);
    return name;
}

HeadsignParts splitHeadsign(std::string_view headsign) {
    Found found;
    const std::u32string whole = text::decodeUtf8(headsign);
    std::u32string_view text = trimmed(whole);

    while (takeBack(text, found)) {
    }
    while (takeFront(text, found)) {
    }
    takeViaFirst(text, found);

    if (const std::u32string_view suffix = suffixOf(text); !suffix.empty()) {
        found.parts.suffix = toUtf8(suffix);
        text = trimmed(text.substr(0, text.size() - suffix.size()));
    }
    found.parts.main = toUtf8(text);
    return found.done();
}

} // namespace transit
