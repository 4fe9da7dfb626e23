#include "transit/Destinations.h"

#include "transit/FeedTables.h"

#include "text/Quoting.h"
#include "text/Utf8.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace transit {

std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> names;
    const std::u32string points = text::decodeUtf8(text);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= points.size(); ++i) {
        if (i < points.size() && points[i] != U'・')
            continue;
        if (i > start)
            names.push_back(toUtf8(std::u32string_view(points).substr(start, i - start)));
        start = i + 1;
    }
    return names;
}

namespace {

// Strings kept once however many rows name them, by a small number.
class Pool {
public:
    int intern(const std::string& text) {
        const auto [at, added] = ids_.emplace(text, static_cast<int>(texts_.size()));
        if (added)
            texts_.push_back(text);
        return at->second;
    }
    // The reference lasts only until intern() next adds a text, which may move the vector's
    // strings.
    const std::string& text(int id) const { return texts_[static_cast<std::size_t>(id)]; }

private:
    std::unordered_map<std::string, int> ids_;
    std::vector<std::string> texts_;
};

// The destinations found while the tables are read, each counted once as
// the route number and text it will be known by: a feed of more than the
// limit is refused at the row that shows one too many, before all of them
// are kept.
class DestinationCount {
public:
    DestinationCount(std::int64_t limit, const Pool& texts) : limit_(limit), texts_(texts) {}

    // A route's number, as routes.txt gives it; an empty one is written in
    // front of each headsign, if anywhere.
    void addRoute(const std::string& number) {
        numbers_.push_back(number.empty() ? -1 : routes_.intern(number));
    }

    // The text of `texts` shown on a trip of `route` (of addRoute's order),
    // at the table's current row.
    void add(std::size_t route, int text, const Table& table) {
        int number = numbers_[route];
        if (number < 0) {
            const auto at = static_cast<std::size_t>(text);
            if (at >= inFront_.size())
                inFront_.resize(at + 1, -1);
            if (inFront_[at] < 0)
                inFront_[at] = routes_.intern(splitHeadsign(texts_.text(text)).route);
            number = inFront_[at];
        }
        const std::uint64_t key =
            (std::uint64_t{static_cast<unsigned>(number)} << 32) | static_cast<unsigned>(text);
        if (seen_.insert(key).second && static_cast<std::int64_t>(seen_.size()) > limit_)
            throw FeedError(FeedFault::TooManyDestinations, table.name(), table.line())
                .above(limit_)
                .withRow(table.columns(), table.fields());
    }

private:
    std::int64_t limit_;
    const Pool& texts_;
    Pool routes_;
    std::vector<int> numbers_; // of each route, -1 for none
    std::vector<int> inFront_; // of each text, its route number in front; -1 not yet known
    std::unordered_set<std::uint64_t> seen_;
};

struct Trip {
    std::size_t route = 0;
    int headsign = -1;
    std::int64_t lastSequence = 0;
    int lastStop = -1;
    std::int64_t lastStopLine = 0; // of stop_times.txt, where lastStop was read
    // Each distinct stop headsign with the first stop_sequence it shows at.
    std::vector<std::pair<std::int64_t, int>> stopHeadsigns;
};

struct Translation {
    std::string text;
    bool exact = false; // the wanted tag itself, not one of its regions
};

struct Translations {
    std::unordered_map<std::string, Translation> language;
    std::unordered_map<std::string, std::string> kana;

    const std::string* of(const std::string& text) const {
        const auto found = language.find(text);
        return found == language.end() || found->second.text.empty() ? nullptr
                                                                     : &found->second.text;
    }
};

// Files one row under its original text. The first matching translation is kept, except that an
// exact tag replaces a regional one: for "en", rows en-GB, en, en-US end with the text of en.
void addTranslation(Translations& into, const std::string& text, const std::string& tag,
                    const std::string& translation, const std::string& wanted) {
    if (translation.empty())
        return;
    // Readings are kept whatever language is wanted, and return here so that they do not stand as
    // the translation when "ja" is wanted.
    if (tag == "ja-Hrkt") {
        into.kana.emplace(text, translation);
        return;
    }
    if (!languageMatches(tag, wanted))
        return;
    Translation& kept = into.language[text];
    const bool exact = tag == wanted;
    if (kept.text.empty() || (exact && !kept.exact))
        kept = {translation, exact};
}

// The texts whose translations a destination may use.
void wantedTexts(const Destination& destination, std::unordered_set<std::string>& wanted) {
    wanted.insert(destination.headsign);
    const HeadsignParts& parts = destination.parts;
    wanted.insert(parts.main);
    for (const std::string& name : splitNames(parts.main))
        wanted.insert(name);
    for (const std::string& stop : parts.via)
        wanted.insert(stop);
    wanted.insert(parts.note);
    for (const std::string& note : splitNames(parts.note))
        wanted.insert(note);
}

} // namespace

namespace {

void readTranslations(const FeedFiles& files, const FeedOptions& options,
                      const std::unordered_set<std::string>& wanted,
                      const std::unordered_map<std::string, std::string>& stopNames,
                      const std::unordered_map<std::string, std::string>& tripHeadsigns,
                      Translations& into, bool& skipped) {
    const std::string name = "translations.txt";
    if (!files.has(name))
        return;
    if (options.reading)
        options.reading(name);
    TranslationRows rows(files, options.notes);
    skipped = rows.shape() == TranslationRows::Shape::Neither;
    const bool byText = rows.shape() == TranslationRows::Shape::TextItself;
    while (rows.next()) {
        const TranslationRow row = rows.row();
        if (byText) {
            if (wanted.count(row.value) != 0)
                addTranslation(into, row.value, row.language, row.translation, options.language);
            continue;
        }
        const bool ofStop = row.table == "stops" && row.field == "stop_name";
        const bool ofTrip = row.table == "trips" && row.field == "trip_headsign";
        const bool ofStopTime = row.table == "stop_times" && row.field == "stop_headsign";
        if (!ofStop && !ofTrip && !ofStopTime)
            continue;
        std::string original = row.value;
        // A stop time's headsign is found by its text only: its record is
        // a trip and a sequence that this reader does not keep.
        if (original.empty() && !row.recordId.empty()) {
            if (ofStopTime)
                continue;
            const auto& byId = ofStop ? stopNames : tripHeadsigns;
            const auto found = byId.find(row.recordId);
            if (found == byId.end())
                continue;
            original = found->second;
        }
        if (wanted.count(original) != 0)
            addTranslation(into, original, row.language, row.translation, options.language);
    }
}

std::string trimmedAscii(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Where the bracket that closes `text` opens, or npos: "(…)" at its end.
std::size_t openingOfLast(const std::string& text) {
    if (text.empty() || text.back() != ')')
        return std::string::npos;
    int depth = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == ')')
            ++depth;
        else if (text[i] == '(' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// What an English text holds that its sign leaves out, taken into
// `dropped`: "〔１〕" anywhere, a "※" notice to the end.
std::string withoutNotices(std::string text, std::vector<std::string>& dropped) {
    for (std::size_t open = text.find("〔"); open != std::string::npos; open = text.find("〔")) {
        const std::size_t close = text.find("〕", open);
        if (close == std::string::npos)
            break;
        const std::size_t end = close + std::string("〕").size();
        dropped.push_back(text.substr(open, end - open));
        text = trimmedAscii(text.substr(0, open)) + (open > 0 && end < text.size() ? " " : "") +
               trimmedAscii(text.substr(end));
    }
    if (const std::size_t mark = text.find("※"); mark != std::string::npos && mark > 0) {
        dropped.push_back(trimmedAscii(text.substr(mark)));
        text = trimmedAscii(text.substr(0, mark));
    }
    return text;
}

// A name's English without the glosses in brackets after it:
// "Ishizekicho-Minami (Ishizekicho South)" is "Ishizekicho-Minami".
std::string withoutGlosses(std::string text, std::vector<std::string>& dropped) {
    text = withoutNotices(asciiPunctuation(text), dropped);
    for (std::size_t open = openingOfLast(text); open != std::string::npos && open > 0;
         open = openingOfLast(text)) {
        dropped.push_back(text.substr(open));
        text = trimmedAscii(text.substr(0, open));
    }
    return text;
}

// "Sakashita Sta. via Tasebashi" as "Sakashita Sta." and "Tasebashi";
// "Aomori Sta.(A・B)" as "Aomori Sta." and "A, B" when the Japanese has
// via stops, for then the brackets hold them as the Japanese ones do.
void splitVia(const std::string& whole, bool hasVia, std::string& text, std::string& via,
              std::vector<std::string>& dropped) {
    const std::string ascii = withoutNotices(asciiPunctuation(whole), dropped);
    std::string lower = ascii;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    for (const std::string marker : {"(via ", " via "}) {
        const std::size_t at = lower.find(marker);
        if (at == std::string::npos || at == 0)
            continue;
        text = withoutGlosses(ascii.substr(0, at), dropped);
        via = trimmedAscii(ascii.substr(at + marker.size()));
        if (marker[0] == '(' && !via.empty() && via.back() == ')')
            via.pop_back();
        via = trimmedAscii(via);
        return;
    }
    via.clear();
    text = ascii;
    if (const std::size_t open = openingOfLast(text);
        hasVia && open != std::string::npos && open > 0) {
        via = trimmedAscii(text.substr(open + 1, text.size() - open - 2));
        text = trimmedAscii(text.substr(0, open));
    }
    text = withoutGlosses(text, dropped);
}

void translateMain(Destination& destination, const Translations& translations) {
    const HeadsignParts& parts = destination.parts;
    if (const auto found = translations.kana.find(destination.headsign);
        found != translations.kana.end())
        destination.kana = found->second;
    else if (const auto main = translations.kana.find(parts.main); main != translations.kana.end())
        destination.kana = main->second;

    // The via stops that have English, in their order; those without are
    // left out of the English page rather than keeping it from the sign.
    const auto composedVia = [&] {
        std::string via;
        for (const std::string& stop : parts.via)
            if (const std::string* found = translations.of(stop))
                if (const std::string name = withoutGlosses(*found, destination.dropped);
                    !name.empty())
                    via += (via.empty() ? "" : ", ") + name;
        return via;
    };
    if (const std::string* whole = translations.of(destination.headsign)) {
        splitVia(*whole, !parts.via.empty(), destination.en, destination.enVia,
                 destination.dropped);
        if (destination.enVia.empty())
            destination.enVia = composedVia();
        return;
    }
    std::string main;
    if (const std::string* found = translations.of(parts.main)) {
        main = withoutGlosses(*found, destination.dropped);
    } else {
        const std::vector<std::string> names = splitNames(parts.main);
        if (names.size() < 2)
            return;
        for (const std::string& name : names) {
            const std::string* found = translations.of(name);
            if (!found)
                return;
            main += (main.empty() ? "" : " / ") + withoutGlosses(*found, destination.dropped);
        }
    }
    if (main.empty())
        return;
    destination.en = (parts.suffix == "方面" ? "for " : "") + main;
    destination.enVia = composedVia();
}

// The note's English for a destination that has an English page: the
// whole note's translation, else each of its parts' (joined by ・ in the
// note), or nothing when one part has none.
std::string noteInEnglish(const Destination& destination, const Translations& translations) {
    const std::string& note = destination.parts.note;
    if (note.empty() || destination.en.empty())
        return {};
    std::vector<std::string> unused;
    if (const std::string* whole = translations.of(note))
        return withoutGlosses(*whole, unused);
    std::string english;
    for (const std::string& part : splitNames(note)) {
        const std::string* found = translations.of(part);
        if (!found)
            return {};
        english += (english.empty() ? "" : ", ") + withoutGlosses(*found, unused);
    }
    return english;
}

void translate(Destination& destination, const Translations& translations) {
    translateMain(destination, translations);
    destination.enNote = noteInEnglish(destination, translations);
}

// 64-bit FNV-1a over the bytes. A change here changes the hash digits in the file names; the cast
// keeps bytes above 0x7F the same whether char is signed or not.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Full-width ASCII as ASCII, lower case; 0 for anything else.
char asciiOf(char32_t c) {
    // The full-width forms lie in the same order as ASCII from ! to ~, so one shift maps them: Ｂ
    // becomes B here and b below.
    if (c >= U'！' && c <= U'～')
        c = c - U'！' + U'!';
    if (c >= U'A' && c <= U'Z')
        return static_cast<char>(c - U'A' + U'a');
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'))
        return static_cast<char>(c);
    return 0;
}

// The ASCII letters and digits of `text`, runs joined by '-', at most
// `limit` characters, cut between runs.
std::string words(const std::string& text, std::size_t limit) {
    std::string out;
    std::string word;
    const auto flush = [&] {
        if (!word.empty() && out.size() + word.size() + 1 <= limit + 1)
            out += (out.empty() ? "" : "-") + word;
        word.clear();
    };
    for (const char32_t c : text::decodeUtf8(text)) {
        if (const char a = asciiOf(c))
            word += a;
        else
            flush();
    }
    flush();
    return out.substr(0, limit);
}

} // namespace

std::string asciiPunctuation(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text::decodeUtf8(text)) {
        if (c == U'・' || c == U'･' || c == U'、' || c == U'，') {
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            out += ", ";
            continue;
        }
        if (c >= U'！' && c <= U'～')
            c = c - U'！' + U'!';
        else if (c == U'\u3000')
            c = U' ';
        else if (c == U'〜')
            c = U'~';
        if (c == U' ' && (out.empty() || out.back() == ' ' || out.back() == '('))
            continue;
        if (c == U')')
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
        text::appendUtf8(out, c);
    }
    return trimmedAscii(out);
}

// The tag must equal wanted, ignoring case, or go on after it with - or _, so "en" takes en-US and
// en_GB but not eng.
bool languageMatches(const std::string& tag, const std::string& wanted) {
    if (tag.size() < wanted.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tag[i])) !=
            std::tolower(static_cast<unsigned char>(wanted[i])))
            return false;
    return tag.size() == wanted.size() || tag[wanted.size()] == '-' || tag[wanted.size()] == '_';
}

std::string destinationName(const std::string& route, const std::string& headsign,
                            const std::string& en, int hashDigits, const std::string* routeKey) {
    constexpr std::size_t MaxWords = 32;
    static const char* const Hex = "0123456789abcdef";
    const std::uint64_t hash = fnv1a((routeKey ? *routeKey : route) + '\x1f' + headsign);
    std::string digits;
    for (int i = 0; i < hashDigits && i < 16; ++i)
        digits += Hex[(hash >> (60 - 4 * i)) & 0xF];
    std::string name;
    for (const std::string& part : {words(route, 8), words(en, MaxWords), digits})
        if (!part.empty())
            name += (name.empty() ? "" : "-") + part;
    return name;
}

namespace {

// The one place the rule for broken links is kept: each row left out is
// counted by its kind, and the first of each kind is remembered for the
// user to find.
class SkippedLinks {
public:
    void add(BrokenLink link, const std::string& file, std::int64_t line, const std::string& id) {
        const auto found = std::find_if(rows_.begin(), rows_.end(),
                                        [&](const SkippedRows& rows) { return rows.link == link; });
        if (found != rows_.end()) {
            ++found->count;
            return;
        }
        rows_.push_back({link, file, 1, line, id});
    }
    std::vector<SkippedRows> take() { return std::move(rows_); }

private:
    std::vector<SkippedRows> rows_;
};

// The routes by id, each with its number as routes.txt gives it and as the
// route box shows it.
struct Routes {
    std::unordered_map<std::string, std::size_t> index;
    std::vector<std::string> shortNames;
    std::vector<RouteName> names;
};

Routes readRoutes(const FeedFiles& files, const FeedOptions& options, DestinationCount& count,
                  SkippedLinks& skipped) {
    Routes routes;
    RouteRows rows(files, options.notes);
    while (rows.next()) {
        const RouteRow row = rows.row();
        if (!routes.index.emplace(row.id, routes.shortNames.size()).second) {
            skipped.add(BrokenLink::RouteTwice, rows.table().name(), rows.table().line(), row.id);
            continue;
        }
        routes.shortNames.push_back(row.shortName);
        routes.names.push_back(splitRouteName(row.shortName));
        count.addRoute(row.shortName);
    }
    return routes;
}

// The trips and what was read of them; a trip's stop times are folded
// into it as they are read, and let go.
struct Trips {
    std::vector<Trip> trips;
    std::unordered_map<std::string, std::size_t> index;
    std::unordered_map<std::string, std::string> headsigns; // by trip_id, for translations
    // Trips left out for their route: their stop times go with them
    // without being counted again.
    std::unordered_set<std::string> leftOut;
};

Trips readTrips(const FeedFiles& files, const FeedOptions& options, const Routes& routes,
                Pool& texts, DestinationCount& count, SkippedLinks& skipped) {
    Trips trips;
    TripRows rows(files, options.notes);
    while (rows.next()) {
        const TripRow row = rows.row();
        const Table& table = rows.table();
        const auto route = routes.index.find(row.routeId);
        if (route == routes.index.end()) {
            skipped.add(BrokenLink::TripOfNoRoute, table.name(), table.line(), row.routeId);
            trips.leftOut.insert(row.id);
            continue;
        }
        if (!trips.index.emplace(row.id, trips.trips.size()).second) {
            skipped.add(BrokenLink::TripTwice, table.name(), table.line(), row.id);
            continue;
        }
        Trip trip;
        trip.route = route->second;
        if (!row.headsign.empty()) {
            trip.headsign = texts.intern(row.headsign);
            trips.headsigns.emplace(row.id, row.headsign);
            count.add(trip.route, trip.headsign, table);
        }
        trips.trips.push_back(std::move(trip));
    }
    return trips;
}

void readStopTimes(const FeedFiles& files, const FeedOptions& options, Trips& trips, Pool& texts,
                   Pool& stopIds, DestinationCount& count, SkippedLinks& skipped) {
    StopTimeRows rows(files, options.notes);
    // Where in its trip's stopHeadsigns each trip's text is, by trip and
    // text, so that a trip of many stop headsigns is read in time that
    // grows with its rows.
    std::unordered_map<std::uint64_t, std::size_t> kept;
    while (rows.next()) {
        const Table& table = rows.table();
        const StopTimeRow row = rows.row();
        const auto found = trips.index.find(row.tripId);
        if (found == trips.index.end()) {
            if (trips.leftOut.count(row.tripId) == 0)
                skipped.add(BrokenLink::StopTimeOfNoTrip, table.name(), table.line(), row.tripId);
            continue;
        }
        Trip& trip = trips.trips[found->second];
        if (trip.lastStop < 0 || row.sequence >= trip.lastSequence) {
            trip.lastSequence = row.sequence;
            trip.lastStop = stopIds.intern(row.stopId);
            trip.lastStopLine = table.line();
        }
        if (row.headsign.empty())
            continue;
        const int text = texts.intern(row.headsign);
        const auto [at, added] = kept.emplace((static_cast<std::uint64_t>(found->second) << 32) |
                                                  static_cast<unsigned>(text),
                                              trip.stopHeadsigns.size());
        if (added) {
            trip.stopHeadsigns.emplace_back(row.sequence, text);
            count.add(trip.route, text, table);
        } else {
            std::int64_t& first = trip.stopHeadsigns[at->second].first;
            first = std::min(first, row.sequence);
        }
    }
}

std::unordered_map<std::string, std::string>
readStops(const FeedFiles& files, const FeedOptions& options, SkippedLinks& skipped) {
    std::unordered_map<std::string, std::string> names;
    StopRows rows(files, options.notes);
    while (rows.next()) {
        const StopRow row = rows.row();
        if (!names.emplace(row.id, row.name).second)
            skipped.add(BrokenLink::StopTwice, rows.table().name(), rows.table().line(), row.id);
    }
    return names;
}

// What the tables say, linked: each trip's texts as destinations, each
// counted once by its route number and text.
struct Linked {
    const Routes& routes;
    const Pool& texts;
    const Pool& stopIds;
    const std::unordered_map<std::string, std::string>& stopNames;
};

// The texts a trip's sign shows, in the order it shows them: its own
// headsign, its stop headsigns by their first stop, else its last stop's
// name.
std::vector<std::string> shownTexts(Trip& trip, const Linked& linked, const std::string* lastStop) {
    std::vector<std::string> shown;
    if (trip.headsign >= 0)
        shown.push_back(linked.texts.text(trip.headsign));
    std::stable_sort(trip.stopHeadsigns.begin(), trip.stopHeadsigns.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The stop headsigns are distinct texts already; only the trip's own
    // may be among them.
    for (const auto& [sequence, text] : trip.stopHeadsigns)
        if (text != trip.headsign)
            shown.push_back(linked.texts.text(text));
    if (shown.empty() && lastStop && !lastStop->empty())
        shown.push_back(*lastStop);
    return shown;
}

void addDestinations(Feed& feed, const FeedOptions& options, std::vector<Trip>& trips,
                     const Linked& linked, SkippedLinks& skipped) {
    std::map<std::pair<std::string, std::string>, std::size_t> byText;
    for (Trip& trip : trips) {
        const std::string* lastStop = nullptr;
        if (trip.lastStop >= 0)
            if (const auto stop = linked.stopNames.find(linked.stopIds.text(trip.lastStop));
                stop != linked.stopNames.end())
                lastStop = &stop->second;
        const std::vector<std::string> shown = shownTexts(trip, linked, lastStop);
        bool wantsLastStop = shown.empty() && trip.lastStop >= 0;
        for (const std::string& text : shown) {
            HeadsignParts parts = splitHeadsign(text);
            const std::string& shortName = linked.routes.shortNames[trip.route];
            const RouteName& routeName = linked.routes.names[trip.route];
            std::string key = shortName.empty() ? parts.route : shortName;
            const auto [at, added] =
                byText.emplace(std::pair(std::move(key), text), feed.destinations.size());
            if (added) {
                // Only a trip's last stop can still add one past the
                // limit here: the headsigns were counted as they were read.
                if (static_cast<std::int64_t>(feed.destinations.size()) >= options.maxDestinations)
                    throw FeedError(FeedFault::TooManyDestinations, {})
                        .above(options.maxDestinations);
                Destination destination;
                destination.route = routeName.number.empty() ? parts.route : routeName.number;
                destination.line = parts.line.empty() ? routeName.line : parts.line;
                destination.headsign = text;
                destination.routeKey = at->first.first;
                if (!routeName.dropped.empty())
                    destination.dropped.push_back(routeName.dropped);
                // A headsign of via stops alone ("（立野・堀切新 経由）") is
                // bound for where the trip ends.
                if (parts.main.empty() && trip.lastStop >= 0) {
                    if (lastStop)
                        parts.main = *lastStop;
                    else
                        wantsLastStop = true;
                }
                destination.parts = std::move(parts);
                feed.destinations.push_back(std::move(destination));
            }
            ++feed.destinations[at->second].trips;
        }
        if (wantsLastStop && !lastStop)
            skipped.add(BrokenLink::UnknownLastStop, "stop_times.txt", trip.lastStopLine,
                        linked.stopIds.text(trip.lastStop));
    }
}

// Each destination's file name, unique in the feed: a clash of the short
// hash takes the whole one, and then a count.
void nameDestinations(Feed& feed) {
    std::set<std::string> names;
    for (Destination& destination : feed.destinations) {
        const std::string* key = &destination.routeKey;
        std::string name =
            destinationName(destination.route, destination.headsign, destination.en, 8, key);
        if (names.count(name) != 0)
            name =
                destinationName(destination.route, destination.headsign, destination.en, 16, key);
        const std::string base = name;
        for (int n = 2; names.count(name) != 0; ++n)
            name = base + "-" + std::to_string(n);
        names.insert(name);
        destination.name = name;
    }
}

} // namespace

i18n::Text skippedReason(const SkippedRows& rows) {
    const i18n::Text id = text::quotedText(rows.firstId);
    switch (rows.link) {
    case BrokenLink::RouteTwice:
        return I18N_TEXT("transit", "left out %1 routes whose route_id an earlier row has (the "
                                    "first here, '%2'); the earlier rows are kept")
            .arg(rows.count)
            .arg(id);
    case BrokenLink::TripOfNoRoute:
        return I18N_TEXT("transit", "left out %1 trips whose route routes.txt does not have (the "
                                    "first here names the route '%2')")
            .arg(rows.count)
            .arg(id);
    case BrokenLink::TripTwice:
        return I18N_TEXT("transit", "left out %1 trips whose trip_id an earlier row has (the "
                                    "first here, '%2'); the earlier rows are kept")
            .arg(rows.count)
            .arg(id);
    case BrokenLink::StopTimeOfNoTrip:
        return I18N_TEXT("transit", "left out %1 stop times whose trip trips.txt does not have "
                                    "(the first here names the trip '%2')")
            .arg(rows.count)
            .arg(id);
    case BrokenLink::StopTwice:
        return I18N_TEXT("transit", "left out %1 stops whose stop_id an earlier row has (the "
                                    "first here, '%2'); the earlier rows are kept")
            .arg(rows.count)
            .arg(id);
    case BrokenLink::UnknownLastStop:
        break;
    }
    return I18N_TEXT("transit", "%1 trips end at a stop that stops.txt does not have, and show "
                                "no name for it (the first ends here, at '%2')")
        .arg(rows.count)
        .arg(id);
}

Feed readFeed(const FeedFiles& files, const FeedOptions& options) {
    const auto reading = [&](const std::string& name) {
        if (options.reading)
            options.reading(name);
    };
    Feed feed;
    Pool texts;
    Pool stopIds;
    DestinationCount count(options.maxDestinations, texts);
    SkippedLinks skipped;

    reading("routes.txt");
    const Routes routes = readRoutes(files, options, count, skipped);
    reading("trips.txt");
    Trips trips = readTrips(files, options, routes, texts, count, skipped);
    feed.trips = static_cast<std::int64_t>(trips.trips.size());
    reading("stop_times.txt");
    readStopTimes(files, options, trips, texts, stopIds, count, skipped);
    reading("stops.txt");
    const auto stopNames = readStops(files, options, skipped);

    addDestinations(feed, options, trips.trips, {routes, texts, stopIds, stopNames}, skipped);
    feed.skipped = skipped.take();

    std::unordered_set<std::string> wanted;
    for (const Destination& destination : feed.destinations)
        wantedTexts(destination, wanted);
    Translations translations;
    readTranslations(files, options, wanted, stopNames, trips.headsigns, translations,
                     feed.translationsSkipped);
    for (Destination& destination : feed.destinations)
        translate(destination, translations);
    nameDestinations(feed);
    return feed;
}

} // namespace transit
