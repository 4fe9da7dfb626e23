#pragma once

#include "transit/FeedFiles.h"
#include "transit/Headsign.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Every destination a feed's vehicles show, from its routes, trips,
// stop_times, stops and translations.
namespace transit {

struct Destination {
    std::string name; // file-safe, unique in the feed, the same every run
    // The route number only: from route_short_name (the whole field or its
    // front), else written in front of the headsign; empty when neither
    // has one.
    std::string route;
    // The line's name, for a small label: from the headsign ("大村線　…"),
    // else what route_short_name holds that is no number ("国道線").
    std::string line;
    std::string headsign; // the text exactly as the feed gives it
    // What tells routes of one headsign apart: route_short_name as the
    // feed gives it, else the number in front of the headsign.
    std::string routeKey;
    HeadsignParts parts;
    std::string en;    // the destination in the translation's language, or empty
    std::string enVia; // its via stops there, ", " between them
    // The note there, where the translations give it (each of several
    // notes, ", " between them), so that an English page keeps it too.
    std::string enNote;
    std::string kana; // the reading (ja-Hrkt) of the headsign or its main text
    // Besides parts.dropped, what the sign leaves out: a route description
    // in route_short_name, the translation's glosses ("(Ishizekicho South)").
    std::vector<std::string> dropped;
    std::int64_t trips = 0;
};

// A row that names what the feed does not have, or an id that an earlier
// row of its table has already. Such a row is left out (of a repeated id
// the first row is kept), the feed is read without it and the user hears
// how many there were. What refuses the feed instead is a fault of the
// files themselves: a table or column missing, a row that cannot be read
// (not UTF-8, malformed, a stop_sequence that is no number), a limit passed.
enum class BrokenLink {
    RouteTwice,       // routes.txt: a route_id of an earlier row
    TripOfNoRoute,    // trips.txt: a route_id that routes.txt does not have
    TripTwice,        // trips.txt: a trip_id of an earlier row
    StopTimeOfNoTrip, // stop_times.txt: a trip_id that trips.txt does not have
    StopTwice,        // stops.txt: a stop_id of an earlier row
    // stop_times.txt: a trip's last stop, which stops.txt does not have,
    // where the trip would show its name (no headsign, or via stops alone).
    UnknownLastStop,
};

// The rows left out for one kind of broken link.
struct SkippedRows {
    BrokenLink link;
    std::string file;
    std::int64_t count = 0;
    std::int64_t firstLine = 0; // of the first such row
    std::string firstId;        // the id that row names
};

// The sentence that tells the user of `rows`, for the line of its first.
i18n::Text skippedReason(const SkippedRows& rows);

struct Feed {
    std::vector<Destination> destinations; // in the order the trips first show them
    std::int64_t trips = 0;
    // Each kind of broken link the feed has, in the order they were first
    // met.
    std::vector<SkippedRows> skipped;
    // translations.txt was of neither shape, and left out.
    bool translationsSkipped = false;
};

struct FeedOptions {
    // The language of the translated pages: "en" takes "en-US" too.
    std::string language = "en";
    // Told which file is being read, for a progress line.
    std::function<void(const std::string& file)> reading;
    // Told, once a table, what it was read in spite of (a row that leaves
    // off its trailing empty fields, spaces around the column names).
    FeedNotes notes;
    // The feed is refused (FeedError TooManyDestinations) at the first
    // destination past this many, found while the tables are read, so
    // that its memory stays that of the limit.
    std::int64_t maxDestinations = std::numeric_limits<std::int64_t>::max();
};

// Throws FeedError. Kept in memory: the routes, stops and trips, each
// trip's last stop and distinct stop headsigns, and the destinations; the
// stop_times rows are read and let go. Time grows with the rows read.
Feed readFeed(const FeedFiles& files, const FeedOptions& options = {});

// The names joined by ・ in one main text ("諸富・早津江"); one name
// for a text without ・.
std::vector<std::string> splitNames(const std::string& text);

// Whether a translation's language tag (`en-US`) is of `wanted` (`en`).
bool languageMatches(const std::string& tag, const std::string& wanted);

// The file name of a destination: the route number's letters and digits,
// the English text's words and a hash of the route and headsign, joined by
// '-' ("1-saga-sta-bus-center-3fa2c1d0"), only ASCII letters, digits and
// '-'; `hashDigits` hex digits of the hash. The hash takes `routeKey`
// where it is given instead of the route.
std::string destinationName(const std::string& route, const std::string& headsign,
                            const std::string& en, int hashDigits = 8,
                            const std::string* routeKey = nullptr);

// A translation as an English sign shows it: full-width letters, digits,
// brackets and spaces in ASCII, "・" and "、" as ", ".
std::string asciiPunctuation(const std::string& text);

} // namespace transit
