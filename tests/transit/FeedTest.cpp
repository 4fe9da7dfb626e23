#include "transit/Destinations.h"

#include "FeedFixture.h"
#include "TestZip.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

using transit::Destination;
using transit::Feed;
using transit::FeedError;
using transit::FeedFault;
using transittest::FeedFixture;

Feed read(const std::string& path, const std::string& language = "en") {
    transit::FeedOptions options;
    options.language = language;
    return transit::readFeed(*transit::openFeed(path), options);
}

const Destination* find(const Feed& feed, const std::string& route, const std::string& text) {
    for (const Destination& destination : feed.destinations)
        if (destination.route == route && destination.headsign == text)
            return &destination;
    return nullptr;
}

TEST(Feed, OneDestinationPerTextTheSignShows) {
    FeedFixture feed;
    feed.put("routes.txt", "route_id,route_short_name\nR1,12\nR2,\n");
    // T1 and T2 share a headsign; T3's stop headsigns change along it, out
    // of order in the file; T4 has neither and shows its last stop.
    feed.put("trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,前橋駅行き\nR1,T2,前橋駅行き\n"
                          "R2,T3,\nR2,T4,\n");
    feed.put("stop_times.txt", "trip_id,stop_id,stop_sequence,stop_headsign\n"
                               "T1,S1,1,\nT2,S1,1,\n"
                               "T3,S2,20,高崎駅\nT3,S1,10,(循環)中鈴蘭\nT3,S3,30,高崎駅\n"
                               "T4,S3,7,\nT4,S2,12,\nT4,S1,9,\n");
    feed.put("stops.txt", "stop_id,stop_name\nS1,前橋駅\nS2,高崎駅北口\nS3,新町\n");
    const Feed read1 = read(feed.folder());
    ASSERT_EQ(read1.destinations.size(), 4u);
    EXPECT_EQ(read1.trips, 4);
    const Destination& first = read1.destinations[0];
    EXPECT_EQ(first.route, "12");
    EXPECT_EQ(first.headsign, "前橋駅行き");
    EXPECT_EQ(first.parts.main, "前橋駅");
    EXPECT_EQ(first.trips, 2);
    // In the order of stop_sequence, not of the file.
    EXPECT_EQ(read1.destinations[1].headsign, "(循環)中鈴蘭");
    EXPECT_EQ(read1.destinations[1].parts.note, "循環");
    EXPECT_EQ(read1.destinations[2].headsign, "高崎駅");
    EXPECT_EQ(read1.destinations[2].trips, 1);
    // The stop of the highest stop_sequence, not the file's last row.
    EXPECT_EQ(read1.destinations[3].headsign, "高崎駅北口");
    EXPECT_EQ(read1.destinations[3].route, "");
}

TEST(Feed, RouteNumberFromRoutesOrInFrontOfTheHeadsign) {
    FeedFixture feed;
    feed.put("routes.txt", "route_id,route_short_name\nA,\nB,\nC,5\n");
    feed.put("trips.txt", "route_id,trip_id,trip_headsign\n"
                          "A,T1,1　佐賀駅バスセンター（県庁前 経由）\n"
                          "B,T2,1　佐賀駅バスセンター（県庁前 経由）\n"
                          "C,T3,佐賀駅バスセンター（県庁前 経由）\n");
    feed.put("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S,1\nT2,S,1\nT3,S,1\n");
    feed.put("stops.txt", "stop_id,stop_name\nS,佐賀駅\n");
    const Feed result = read(feed.folder());
    // The same number and text on two routes is one destination.
    ASSERT_EQ(result.destinations.size(), 2u);
    const Destination* inFront = find(result, "1", "1　佐賀駅バスセンター（県庁前 経由）");
    ASSERT_NE(inFront, nullptr);
    EXPECT_EQ(inFront->trips, 2);
    EXPECT_EQ(inFront->parts.main, "佐賀駅バスセンター");
    ASSERT_NE(find(result, "5", "佐賀駅バスセンター（県庁前 経由）"), nullptr);
}

// route_short_name gives the route box a number only: from the whole
// field or its front; a line's name goes to the line, a description is
// left out; a route with neither takes the number in front of the headsign.
TEST(Feed, RouteBoxHoldsOnlyANumber) {
    FeedFixture feed;
    feed.put("routes.txt", "route_id,route_short_name\nA,82 王子ヶ岳線\nB,国道線\n"
                           "C,西大寺→西大寺駅・神崎→牛窓\nD,国道線\nE,\nF,ネオ線\n");
    feed.put("trips.txt", "route_id,trip_id,trip_headsign\n"
                          "A,T1,児島駅\nB,T2,児島駅\nC,T3,牛窓\nD,T4,5　児島駅\n"
                          "E,T5,50　51　佐賀大学病院\nF,T6,児島駅\n");
    feed.put("stop_times.txt",
             "trip_id,stop_id,stop_sequence\nT1,S,1\nT2,S,1\nT3,S,1\nT4,S,1\nT5,S,1\nT6,S,1\n");
    feed.put("stops.txt", "stop_id,stop_name\nS,児島駅\n");
    const Feed result = read(feed.folder());
    ASSERT_EQ(result.destinations.size(), 6u);
    struct Expected {
        const char* route;
        const char* line;
        const char* main;
        std::vector<std::string> dropped;
    };
    const Expected expected[] = {{"82", "王子ヶ岳線", "児島駅", {}},
                                 {"", "国道線", "児島駅", {}},
                                 {"", "", "牛窓", {"西大寺→西大寺駅・神崎→牛窓"}},
                                 {"5", "国道線", "児島駅", {}},
                                 {"50・51", "", "佐賀大学病院", {}},
                                 {"", "ネオ線", "児島駅", {}}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const Destination& destination = result.destinations[i];
        EXPECT_EQ(destination.route, expected[i].route);
        EXPECT_EQ(destination.line, expected[i].line);
        EXPECT_EQ(destination.parts.main, expected[i].main);
        EXPECT_EQ(destination.dropped, expected[i].dropped);
    }
    // Routes of one headsign and no number are told apart by their names.
    std::set<std::string> names;
    for (const Destination& destination : result.destinations)
        EXPECT_TRUE(names.insert(destination.name).second) << destination.name;
}

// "（立野・堀切新 経由）" names no destination: the trip's last stop is it.
TEST(Feed, AHeadsignOfViaStopsAloneIsBoundForTheLastStop) {
    FeedFixture feed;
    feed.put("routes.txt", "route_id,route_short_name\nR,\n");
    feed.put("trips.txt", "route_id,trip_id,trip_headsign\nR,T1,（立野・堀切新 経由）\n");
    feed.put("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\n");
    feed.put("stops.txt", "stop_id,stop_name\nS1,立野\nS2,堀切駅\n");
    const Feed result = read(feed.folder());
    ASSERT_EQ(result.destinations.size(), 1u);
    EXPECT_EQ(result.destinations[0].parts.main, "堀切駅");
    EXPECT_EQ(result.destinations[0].parts.via, (std::vector<std::string>{"立野", "堀切新"}));
}

TEST(Feed, ReadsTablesAsGtfsWritesThem) {
    FeedFixture feed;
    // A byte order mark, every field quoted, CR LF, columns in another
    // order, commas, doubled quotes and a line break inside fields, and
    // columns this reader does not use.
    feed.put("routes.txt", "\xEF\xBB\xBF\"route_type\",\"route_id\",\"route_short_name\"\r\n"
                           "\"3\",\"R,1\",\"7\"\r\n");
    feed.put("trips.txt", "\xEF\xBB\xBF\"trip_headsign\",\"service_id\",\"trip_id\","
                          "\"route_id\"\r\n"
                          "\"前橋 \"\"東\"\"\",\"平日\",\"T1\",\"R,1\"\r\n"
                          "\"二行\n目\",\"平日\",\"T2\",\"R,1\"\r\n");
    feed.put("stop_times.txt", "stop_sequence,trip_id,stop_id\r\n1,T1,S\r\n1,T2,S\r\n");
    feed.put("stops.txt", "stop_id,stop_lat,stop_name\r\nS,36.1,前橋\r\n");
    const Feed result = read(feed.folder());
    ASSERT_EQ(result.destinations.size(), 2u);
    EXPECT_EQ(result.destinations[0].headsign, "前橋 \"東\"");
    EXPECT_EQ(result.destinations[0].route, "7");
    EXPECT_EQ(result.destinations[1].headsign, "二行\n目");
}

TEST(Feed, AZipReadsAsItsFolder) {
    for (const std::string prefix : {"", "gtfs/"}) {
        SCOPED_TRACE(prefix);
        FeedFixture feed;
        feed.putMinimal();
        const Feed folder = read(feed.folder());
        const Feed zipped = read(feed.zip(prefix));
        ASSERT_EQ(zipped.destinations.size(), folder.destinations.size());
        for (std::size_t i = 0; i < folder.destinations.size(); ++i) {
            EXPECT_EQ(zipped.destinations[i].headsign, folder.destinations[i].headsign);
            EXPECT_EQ(zipped.destinations[i].name, folder.destinations[i].name);
            EXPECT_EQ(zipped.destinations[i].trips, folder.destinations[i].trips);
        }
    }
}

void putTranslatedFeed(FeedFixture& feed) {
    feed.put("routes.txt", "route_id,route_short_name\nR,\n");
    feed.put("trips.txt", "route_id,trip_id,trip_headsign\n"
                          "R,T1,坂下駅前（田瀬橋 経由）\n"
                          "R,T2,坂下駅前（北方 経由）\n"
                          "R,T3,坂下駅前（名無し 経由）\n"
                          "R,T4,戸原方面\n");
    feed.put("stop_times.txt",
             "trip_id,stop_id,stop_sequence\nT1,S1,1\nT2,S1,1\nT3,S1,1\nT4,S1,1\n");
    feed.put("stops.txt", "stop_id,stop_name\nS1,坂下駅前\nS2,田瀬橋\nS3,北方\nS4,戸原\n");
}

// Both shapes of translations.txt give the same English: the whole text's
// where the feed has it, else composed from its parts, else none.
TEST(Translations, WholeTextElseItsParts) {
    const std::string gtfsJp = "trans_id,lang,translation\n"
                               "坂下駅前,ja-Hrkt,さかしたえきまえ\n"
                               "坂下駅前,en,Sakashita Sta.\n"
                               "田瀬橋,en,Tasebashi\n"
                               "北方,en,Kitakata\n"
                               "坂下駅前（北方 経由）,en,Sakashita Station (via Kitakata)\n"
                               "戸原,en,Tobaru\n";
    const std::string gtfs =
        "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
        "stops,stop_name,ja-Hrkt,さかしたえきまえ,S1,,\n"
        "stops,stop_name,en,Sakashita Sta.,,,坂下駅前\n"
        "stops,stop_name,en,Tasebashi,S2,,\n"
        "stops,stop_name,en,Kitakata,,,北方\n"
        "trips,trip_headsign,en,Sakashita Station (via Kitakata),T2,,\n"
        "stops,stop_name,en,Tobaru,S4,,\n";
    for (const std::string& translations : {gtfsJp, gtfs}) {
        FeedFixture feed;
        putTranslatedFeed(feed);
        feed.put("translations.txt", translations);
        const Feed result = read(feed.folder());
        EXPECT_FALSE(result.translationsSkipped);
        const Destination* composed = find(result, "", "坂下駅前（田瀬橋 経由）");
        ASSERT_NE(composed, nullptr);
        EXPECT_EQ(composed->en, "Sakashita Sta.");
        EXPECT_EQ(composed->enVia, "Tasebashi");
        EXPECT_EQ(composed->kana, "さかしたえきまえ");
        const Destination* whole = find(result, "", "坂下駅前（北方 経由）");
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->en, "Sakashita Station");
        EXPECT_EQ(whole->enVia, "Kitakata");
        // A via stop without English is left out of the English page.
        const Destination* partly = find(result, "", "坂下駅前（名無し 経由）");
        ASSERT_NE(partly, nullptr);
        EXPECT_EQ(partly->en, "Sakashita Sta.");
        EXPECT_EQ(partly->enVia, "");
        const Destination* towards = find(result, "", "戸原方面");
        ASSERT_NE(towards, nullptr);
        EXPECT_EQ(towards->en, "for Tobaru");
    }
}

struct EnglishCase {
    const char* what;
    const char* headsign;
    const char* translations; // rows of trans_id,lang,translation
    const char* en;
    const char* enVia;
    std::vector<std::string> dropped;
};

const EnglishCase EnglishCases[] = {
    {"a via list in brackets",
     "青森駅（県立中央病院前・古川 経由）",
     "青森駅（県立中央病院前・古川 経由）,en,Aomori Sta.(Kenritsu Chuo Byoin Mae・Furukawa)\n",
     "Aomori Sta.",
     "Kenritsu Chuo Byoin Mae, Furukawa",
     {}},
    {"full-width punctuation, letters and digits",
     "県庁前・佐嘉神社前",
     "県庁前・佐嘉神社前,en,Ｋｅｎｃｈｏｍａｅ・Sagajinja（Ｎｏ．２）　Mae\n",
     "Kenchomae, Sagajinja(No.2) Mae",
     "",
     {}},
    {"a gloss after the name",
     "石関町南",
     "石関町南,en,Ishizekicho-Minami (Ishizekicho South)\n",
     "Ishizekicho-Minami",
     "",
     {"(Ishizekicho South)"}},
    {"a disambiguator", "石関町", "石関町,en,Ishizekicho〔１〕\n", "Ishizekicho", "", {"〔1〕"}},
    {"a gloss of a via stop",
     "山口駅前（白石 経由）",
     "山口駅前,en,Yamaguchiekimae(kitaguchi)\n白石,en,Shiroishi\n",
     "Yamaguchiekimae",
     "Shiroishi",
     {"(kitaguchi)"}},
    {"via stops without English left out",
     "佐賀駅（名無し・白石・無名 経由）",
     "佐賀駅,en,Saga Sta.\n白石,en,Shiroishi\n",
     "Saga Sta.",
     "Shiroishi",
     {}},
    {"the whole text without its via: composed",
     "佐賀駅（白石 経由）",
     "佐賀駅（白石 経由）,en,Saga Station\n白石,en,Shiroishi\n",
     "Saga Station",
     "Shiroishi",
     {}},
    {"a note leaves the destination its English",
     "直行・佐賀空港　※火曜日のみ運行",
     "佐賀空港,en,Saga Airport\n",
     "Saga Airport",
     "",
     {}},
};

class English : public ::testing::TestWithParam<EnglishCase> {};

TEST_P(English, IsSplitAndInAscii) {
    const EnglishCase& c = GetParam();
    SCOPED_TRACE(c.what);
    FeedFixture feed;
    feed.put("routes.txt", "route_id,route_short_name\nR,\n");
    feed.put("trips.txt", std::string("route_id,trip_id,trip_headsign\nR,T1,") + c.headsign + "\n");
    feed.put("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\n");
    feed.put("stops.txt", "stop_id,stop_name\nS1,佐賀駅\n");
    feed.put("translations.txt", std::string("trans_id,lang,translation\n") + c.translations);
    const Feed result = read(feed.folder());
    ASSERT_EQ(result.destinations.size(), 1u);
    EXPECT_EQ(result.destinations[0].en, c.en);
    EXPECT_EQ(result.destinations[0].enVia, c.enVia);
    EXPECT_EQ(result.destinations[0].dropped, c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Translations, English, ::testing::ValuesIn(EnglishCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Translations, OfNeitherShapeAreLeftOut) {
    FeedFixture feed;
    putTranslatedFeed(feed);
    feed.put("translations.txt", "text,language,english\n坂下駅前,en,Sakashita\n");
    const Feed result = read(feed.folder());
    EXPECT_TRUE(result.translationsSkipped);
    ASSERT_EQ(result.destinations.size(), 4u);
    for (const Destination& destination : result.destinations)
        EXPECT_EQ(destination.en, "");
}

TEST(Translations, TakeTheLanguageAndItsRegions) {
    FeedFixture feed;
    putTranslatedFeed(feed);
    feed.put("translations.txt", "trans_id,lang,translation\n"
                                 "戸原,en-US,Tobaru US\n"
                                 "坂下駅前,en-US,Sakashita US\n"
                                 "坂下駅前,en,Sakashita\n"
                                 "坂下駅前,zh-Hans,坂下站\n");
    const Feed english = read(feed.folder());
    EXPECT_EQ(find(english, "", "戸原方面")->en, "for Tobaru US");
    // The tag itself before one of its regions, wherever it stands.
    EXPECT_EQ(find(english, "", "坂下駅前（田瀬橋 経由）")->en, "Sakashita");
    const Feed chinese = read(feed.folder(), "zh-Hans");
    EXPECT_EQ(find(chinese, "", "戸原方面")->en, "");
    EXPECT_TRUE(transit::languageMatches("en-US", "en"));
    EXPECT_TRUE(transit::languageMatches("EN", "en"));
    EXPECT_FALSE(transit::languageMatches("eng", "en"));
    EXPECT_FALSE(transit::languageMatches("ja-Hrkt", "en"));
}

TEST(Translations, TheTagBeforeItsRegion) {
    FeedFixture feed;
    putTranslatedFeed(feed);
    feed.put("translations.txt", "trans_id,lang,translation\n"
                                 "戸原,en-US,Tobaru US\n"
                                 "戸原,en,Tobaru\n");
    EXPECT_EQ(find(read(feed.folder()), "", "戸原方面")->en, "for Tobaru");
}

TEST(Names, AreFileSafeUniqueAndTheSameEveryRun) {
    FeedFixture feed;
    putTranslatedFeed(feed);
    feed.put("translations.txt", "trans_id,lang,translation\n戸原,en,Tobaru Park/West\n");
    const Feed first = read(feed.folder());
    const Feed second = read(feed.zip());
    std::set<std::string> names;
    for (std::size_t i = 0; i < first.destinations.size(); ++i) {
        const std::string& name = first.destinations[i].name;
        EXPECT_EQ(name, second.destinations[i].name);
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
                  std::string::npos)
            << name;
    }
    EXPECT_NE(find(first, "", "戸原方面")->name.find("for-tobaru-park-west-"), std::string::npos);
    EXPECT_EQ(transit::destinationName("１２", "x", "Chuo"),
              transit::destinationName("１２", "x", "Chuo"));
    EXPECT_EQ(transit::destinationName("１２", "x", "Chuo").rfind("12-chuo-", 0), 0u);
    EXPECT_NE(transit::destinationName("1", "x", ""), transit::destinationName("2", "x", ""));
}

struct Refusal {
    const char* what;
    const char* file;
    const char* bytes;
    FeedFault fault;
    const char* faultFile;
    std::int64_t line;
    std::int64_t byte;
};

const Refusal Refusals[] = {
    {"no stops", "stops.txt", nullptr, FeedFault::MissingFile, "stops.txt", 0, 0},
    {"no trip_id", "trips.txt", "route_id,headsign\nR1,x\n", FeedFault::MissingColumn, "trips.txt",
     0, 0},
    {"a stop sequence not a number", "stop_times.txt",
     "trip_id,stop_id,stop_sequence\nT1,S1,first\n", FeedFault::BadNumber, "stop_times.txt", 2, 0},
    {"Shift_JIS", "stops.txt", "stop_id,stop_name\nS1,ok\nS2,\x91\x4f\x8b\xb4\n",
     FeedFault::InvalidUtf8, "stops.txt", 3, 4},
    {"a cut sequence at the end", "stops.txt", "stop_id,stop_name\nS1,\xE5\x89",
     FeedFault::InvalidUtf8, "stops.txt", 2, 5},
    {"an encoded surrogate", "routes.txt", "route_id\r\n\xED\xA0\x80\r\n", FeedFault::InvalidUtf8,
     "routes.txt", 2, 2},
    {"a row of too many fields", "routes.txt", "route_id\nR1,x\n", FeedFault::BadTable,
     "routes.txt", 2, 0},
    // Read as text, each would be an id or a name that matches nothing.
    {"two files joined, the second with its byte order mark", "trips.txt",
     "route_id,trip_id,trip_headsign\nR1,T1,x\n\xEF\xBB\xBFroute_id,trip_id,trip_headsign\n",
     FeedFault::ByteOrderMark, "trips.txt", 3, 1},
    {"a byte order mark at a line's start", "trips.txt",
     "route_id,trip_id,trip_headsign\r\nR1,T1,x\r\n\xEF\xBB\xBFR1,T2,y\r\n",
     FeedFault::ByteOrderMark, "trips.txt", 3, 1},
    {"a byte order mark at a field's start", "trips.txt",
     "route_id,trip_id,trip_headsign\nR1,T1,\xEF\xBB\xBFx\n", FeedFault::ByteOrderMark, "trips.txt",
     2, 7},
    {"two byte order marks at the start", "routes.txt",
     "\xEF\xBB\xBF\xEF\xBB\xBFroute_id,route_short_name\nR1,12\n", FeedFault::ByteOrderMark,
     "routes.txt", 1, 4},
};

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, SaysWhereInWhichFile) {
    const Refusal& refusal = GetParam();
    for (const bool zipped : {false, true}) {
        SCOPED_TRACE(zipped ? "zip" : "folder");
        FeedFixture feed;
        feed.putMinimal();
        if (refusal.bytes)
            feed.put(refusal.file, refusal.bytes);
        else
            feed.remove(refusal.file);
        try {
            read(zipped ? feed.zip() : feed.folder());
            ADD_FAILURE() << refusal.what << " was read";
        } catch (const FeedError& error) {
            EXPECT_EQ(error.fault, refusal.fault) << error.what();
            EXPECT_EQ(error.file, refusal.faultFile);
            if (refusal.line > 0) {
                EXPECT_EQ(error.line, refusal.line);
            }
            if (refusal.byte > 0) {
                EXPECT_EQ(error.byte, refusal.byte);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Feeds, Refused, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A broken link between the tables: the feed is read without its rows,
// and each kind is counted once, at its first row.
struct BrokenLinkCase {
    const char* what;
    const char* file;
    const char* bytes;
    transit::BrokenLink link;
    const char* skippedFile;
    std::int64_t count;
    std::int64_t firstLine;
    const char* firstId;
    std::int64_t trips;             // of the feed read without them
    std::vector<std::string> shown; // every destination's headsign
};

const BrokenLinkCase BrokenLinks[] = {
    {"a trip of an unknown route",
     "trips.txt",
     "route_id,trip_id,trip_headsign\nR1,T1,前橋駅行き\nR9,T2,x\nR1,T3,\nR8,T4,y\n",
     transit::BrokenLink::TripOfNoRoute,
     "trips.txt",
     2,
     3,
     "R9",
     2,
     {"前橋駅行き"}},
    {"a trip_id twice, the first kept",
     "trips.txt",
     "route_id,trip_id,trip_headsign\nR1,T1,前橋駅行き\nR2,T2,\nR2,T1,二番目\n",
     transit::BrokenLink::TripTwice,
     "trips.txt",
     1,
     4,
     "T1",
     2,
     {"前橋駅行き", "前橋駅"}},
    {"a route_id twice, the first kept",
     "routes.txt",
     "route_id,route_short_name\nR1,12\nR2,\nR1,99\n",
     transit::BrokenLink::RouteTwice,
     "routes.txt",
     1,
     4,
     "R1",
     2,
     {"前橋駅行き", "前橋駅"}},
    {"a stop time of an unknown trip",
     "stop_times.txt",
     "trip_id,stop_id,stop_sequence\nT1,S1,1\nT9,S1,1\nT2,S2,1\nT2,S1,2\nT9,S2,2\n",
     transit::BrokenLink::StopTimeOfNoTrip,
     "stop_times.txt",
     2,
     3,
     "T9",
     2,
     {"前橋駅行き", "前橋駅"}},
    {"a stop_id twice, the first kept",
     "stops.txt",
     "stop_id,stop_name\nS1,前橋駅\nS2,高崎駅\nS1,別の駅\n",
     transit::BrokenLink::StopTwice,
     "stops.txt",
     1,
     4,
     "S1",
     2,
     {"前橋駅行き", "前橋駅"}},
    // T2 has no headsign and shows its last stop, which stops.txt lacks.
    {"an unknown last stop",
     "stops.txt",
     "stop_id,stop_name\nS2,高崎駅\n",
     transit::BrokenLink::UnknownLastStop,
     "stop_times.txt",
     1,
     5,
     "S1",
     2,
     {"前橋駅行き"}},
    {"a last stop that stops.txt lacks",
     "stop_times.txt",
     "trip_id,stop_id,stop_sequence\nT1,S1,1\nT2,S1,1\nT2,S9,2\n",
     transit::BrokenLink::UnknownLastStop,
     "stop_times.txt",
     1,
     4,
     "S9",
     2,
     {"前橋駅行き"}},
};

class Skipped : public ::testing::TestWithParam<BrokenLinkCase> {};

TEST_P(Skipped, LeftOutAndCountedAtTheFirstRow) {
    const BrokenLinkCase& c = GetParam();
    FeedFixture feed;
    feed.putMinimal();
    feed.put(c.file, c.bytes);
    const Feed read_ = read(feed.folder());
    EXPECT_EQ(read_.trips, c.trips);
    std::vector<std::string> shown;
    for (const Destination& destination : read_.destinations)
        shown.push_back(destination.headsign);
    EXPECT_EQ(shown, c.shown);
    ASSERT_EQ(read_.skipped.size(), 1u);
    const transit::SkippedRows& rows = read_.skipped.front();
    EXPECT_EQ(rows.link, c.link);
    EXPECT_EQ(rows.file, c.skippedFile);
    EXPECT_EQ(rows.count, c.count);
    EXPECT_EQ(rows.firstLine, c.firstLine);
    EXPECT_EQ(rows.firstId, c.firstId);
    EXPECT_NE(transit::skippedReason(rows).english().find("'" + std::string(c.firstId) + "'"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Feeds, Skipped, ::testing::ValuesIn(BrokenLinks),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A trip left out for its route takes its stop times with it: they are
// not counted a second time as stop times of an unknown trip.
TEST(Skipped, ATripsStopTimesGoWithIt) {
    FeedFixture feed;
    feed.putMinimal();
    feed.put("trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,前橋駅行き\nR9,T2,x\n");
    const Feed read_ = read(feed.folder());
    ASSERT_EQ(read_.skipped.size(), 1u);
    EXPECT_EQ(read_.skipped.front().link, transit::BrokenLink::TripOfNoRoute);
    EXPECT_EQ(read_.skipped.front().count, 1);
}

// A headsign of via stops alone is bound for the trip's last stop; one
// that stops.txt lacks leaves the destination without its name, and is
// counted.
TEST(Skipped, AViaHeadsignsLastStopThatStopsLack) {
    FeedFixture feed;
    feed.putMinimal();
    feed.put("trips.txt",
             "route_id,trip_id,trip_headsign\nR1,T1,前橋駅行き\nR2,T2,（高崎駅 経由）\n");
    feed.put("stops.txt", "stop_id,stop_name\nS2,高崎駅\n");
    const Feed read_ = read(feed.folder());
    ASSERT_EQ(read_.destinations.size(), 2u);
    EXPECT_EQ(read_.destinations[1].parts.main, "");
    ASSERT_EQ(read_.skipped.size(), 1u);
    EXPECT_EQ(read_.skipped.front().link, transit::BrokenLink::UnknownLastStop);
    EXPECT_EQ(read_.skipped.front().firstLine, 5);
    EXPECT_EQ(read_.skipped.front().firstId, "S1");
}

// Kinds of broken links are each counted apart, in the order first met.
TEST(Skipped, EachKindApartInTheOrderMet) {
    FeedFixture feed;
    feed.putMinimal();
    feed.put("routes.txt", "route_id,route_short_name\nR1,12\nR2,\nR2,3\n");
    feed.put("trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,前橋駅行き\nR2,T2,\nR7,T3,\n"
                          "R1,T1,x\n");
    const Feed read_ = read(feed.folder());
    ASSERT_EQ(read_.skipped.size(), 3u);
    EXPECT_EQ(read_.skipped[0].link, transit::BrokenLink::RouteTwice);
    EXPECT_EQ(read_.skipped[1].link, transit::BrokenLink::TripOfNoRoute);
    EXPECT_EQ(read_.skipped[1].firstLine, 4);
    EXPECT_EQ(read_.skipped[2].link, transit::BrokenLink::TripTwice);
    EXPECT_EQ(read_.skipped[2].firstLine, 5);
}

// A fault at a row keeps the row: its table's column names and fields.
TEST(Refused, AFaultAtARowCarriesItsFields) {
    FeedFixture feed;
    feed.putMinimal();
    feed.put("stop_times.txt",
             "trip_id,stop_id,stop_sequence,stop_headsign\nT1,S1,1,\nT1,S2,二,前橋駅\n");
    try {
        read(feed.folder());
        ADD_FAILURE() << "a stop_sequence of kanji was read";
    } catch (const FeedError& error) {
        EXPECT_EQ(error.fault, FeedFault::BadNumber);
        EXPECT_EQ(error.file, "stop_times.txt");
        EXPECT_EQ(error.line, 3);
        EXPECT_EQ(error.column, "stop_sequence");
        EXPECT_EQ(error.columns, (std::vector<std::string>{"trip_id", "stop_id", "stop_sequence",
                                                           "stop_headsign"}));
        EXPECT_EQ(error.fields, (std::vector<std::string>{"T1", "S2", "二", "前橋駅"}));
    }
}

TEST(Refused, WhatIsNeitherZipNorFolder) {
    FeedFixture feed;
    feed.put("notes.txt", "not a zip at all\n");
    try {
        transit::openFeed(feed.folder() + "/notes.txt");
        ADD_FAILURE() << "a text file was opened as a feed";
    } catch (const FeedError& error) {
        EXPECT_EQ(error.fault, FeedFault::NotAFeed);
    }
}

// Something else than a file where a table should be is named as what it
// is, not taken for a missing table nor, for translations.txt, left out.
TEST(Refused, WhatIsNoFileWhereATableShouldBe) {
    struct Case {
        const char* what;
        const char* table;
        std::function<int(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO", "stop_times.txt",
         [](const std::string& at) { return ::mkfifo(at.c_str(), 0644); },
         "it is a FIFO (named pipe), not a regular file"},
        {"a device", "stop_times.txt",
         [](const std::string& at) { return ::symlink("/dev/null", at.c_str()); },
         "it is a device, not a regular file"},
        {"a folder", "stop_times.txt",
         [](const std::string& at) { return ::mkdir(at.c_str(), 0755); }, "it is a folder"},
        {"a folder as the optional table", "translations.txt",
         [](const std::string& at) { return ::mkdir(at.c_str(), 0755); }, "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedFixture feed;
        feed.putMinimal();
        feed.remove(c.table);
        ASSERT_EQ(c.make(feed.folder() + "/" + c.table), 0);
        try {
            read(feed.folder());
            ADD_FAILURE() << c.what << " was read";
        } catch (const FeedError& error) {
            EXPECT_EQ(error.fault, FeedFault::Unreadable) << error.what();
            EXPECT_EQ(error.file, c.table);
            EXPECT_EQ(error.reason.english(), c.reason);
        }
    }
}

// Of two copies of a table, either could be the feed's: both are named.
TEST(Refused, AZipThatHoldsATableTwice) {
    using Members = std::vector<std::pair<std::string, std::string>>;
    const Members minimal = {{"routes.txt", "route_id,route_short_name\nR1,12\n"},
                             {"trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,Maebashi\n"},
                             {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\n"},
                             {"stops.txt", "stop_id,stop_name\nS1,Maebashi\n"}};
    const auto under = [](const std::string& folder, Members members) {
        for (auto& member : members)
            member.first = folder + member.first;
        return members;
    };
    const auto with = [](Members members, const Members& more) {
        members.insert(members.end(), more.begin(), more.end());
        return members;
    };
    struct Case {
        const char* what;
        Members members;
        const char* first;
        const char* second;
        std::int64_t firstAt;
        std::int64_t secondAt;
    };
    const Case cases[] = {
        {"the tables in two folders", with(under("old/", minimal), under("new/", minimal)),
         "old/routes.txt", "new/routes.txt", 1, 5},
        {"one name twice", with(minimal, {{"trips.txt", "route_id,trip_id\nR1,T9\n"}}), "trips.txt",
         "trips.txt", 2, 5},
        {"at the top and in a folder", with(minimal, {{"gtfs/stops.txt", "stop_id,stop_name\n"}}),
         "stops.txt", "gtfs/stops.txt", 4, 5},
        {"in two cases", with({{"STOP_TIMES.TXT", "trip_id,stop_id,stop_sequence\n"}}, minimal),
         "STOP_TIMES.TXT", "stop_times.txt", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedFixture feed;
        const std::string zip = feed.path("twice.zip");
        testzip::write(zip, c.members);
        try {
            read(zip);
            ADD_FAILURE() << c.what << " was read";
        } catch (const FeedError& error) {
            EXPECT_EQ(error.fault, FeedFault::TwoCopies) << error.what();
            EXPECT_EQ(error.file, c.first);
            EXPECT_EQ(error.otherFile, c.second);
            EXPECT_EQ(error.place, c.firstAt);
            EXPECT_EQ(error.otherPlace, c.secondAt);
        }
    }
    // A file the feed does not read may come twice.
    FeedFixture feed;
    const std::string zip = feed.path("notes.zip");
    testzip::write(zip, with(minimal, {{"a/README.txt", "one"}, {"b/README.txt", "two"}}));
    EXPECT_EQ(read(zip).destinations.size(), 1u);
}

// A zip cut short has a zip's start but not the directory at its end: it
// is damaged, not something else than a zip.
TEST(Refused, AZipCutShortIsDamaged) {
    FeedFixture feed;
    feed.putMinimal();
    std::string whole;
    {
        const int fd = ::open(feed.zip().c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        whole.resize(1 << 16);
        whole.resize(static_cast<std::size_t>(::read(fd, whole.data(), whole.size())));
        ::close(fd);
    }
    ASSERT_GT(whole.size(), 100u);
    for (const std::size_t kept :
         {std::size_t{4}, std::size_t{30}, whole.size() / 2, whole.size() - 22, whole.size() - 1}) {
        SCOPED_TRACE(kept);
        const std::string cut = feed.path("cut.zip");
        const int fd = ::open(cut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, whole.data(), kept), static_cast<ssize_t>(kept));
        ::close(fd);
        try {
            read(cut);
            ADD_FAILURE() << "a zip cut short was read";
        } catch (const FeedError& error) {
            EXPECT_EQ(error.fault, FeedFault::Unreadable) << error.what();
            EXPECT_EQ(error.reason.source, "the zip is damaged or cut short");
        }
    }
}

// Refused from its size before a byte is read: the file is sparse.
TEST(Refused, AFileAboveTheLimit) {
    FeedFixture feed;
    feed.putMinimal();
    const std::string stopTimes = feed.folder() + "/stop_times.txt";
    ASSERT_EQ(::truncate(stopTimes.c_str(), transit::MaxFileBytes + 1), 0);
    try {
        read(feed.folder());
        ADD_FAILURE() << "a file above the limit was read";
    } catch (const FeedError& error) {
        EXPECT_EQ(error.fault, FeedFault::TooLarge);
        EXPECT_EQ(error.file, "stop_times.txt");
    }
}

} // namespace

namespace {

// The minimal feed in a zip whose files are stored as they are, with one
// byte of stops.txt changed after its checksum was taken.
std::string zipWithADamagedFile(const FeedFixture& feed) {
    const std::string file = feed.path("damaged.zip");
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    if (!archive)
        return file;
    const std::string stops = "stop_id,stop_name\nS1,Maebashi\nS2,Takasaki\n";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"routes.txt", "route_id,route_short_name\nR1,12\n"},
        {"trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,Maebashi\n"},
        {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\n"},
        {"stops.txt", stops}};
    for (const auto& [name, bytes] : files) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
        EXPECT_GE(index, 0);
        EXPECT_EQ(
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0),
            0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    const int fd = ::open(file.c_str(), O_RDWR);
    EXPECT_GE(fd, 0);
    std::string bytes(1 << 16, '\0');
    bytes.resize(static_cast<std::size_t>(::read(fd, bytes.data(), bytes.size())));
    const std::size_t at = bytes.find("Takasaki");
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(::pwrite(fd, "t", 1, static_cast<off_t>(at)), 1);
    ::close(fd);
    return file;
}

} // namespace

// Why a feed cannot be read comes as a message of our own, for the
// program to show in the user's language, not as libzip's English.
TEST(Refused, ADamagedZipInOurWords) {
    FeedFixture feed;
    const std::string zip = zipWithADamagedFile(feed);
    try {
        read(zip);
        ADD_FAILURE() << "a damaged zip was read";
    } catch (const FeedError& error) {
        EXPECT_EQ(error.fault, FeedFault::Unreadable);
        EXPECT_EQ(error.file, "stops.txt");
        EXPECT_EQ(error.reason.context, "transit");
        EXPECT_EQ(error.reason.source, "the zip is damaged: a file's checksum does not match");
    }
}

TEST(Refused, AMalformedRowCarriesTheTablesReason) {
    FeedFixture feed;
    feed.putMinimal();
    feed.put("trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,前橋駅,平日\n");
    try {
        read(feed.folder());
        ADD_FAILURE() << "a long row was read";
    } catch (const FeedError& error) {
        EXPECT_EQ(error.fault, FeedFault::BadTable);
        EXPECT_EQ(error.line, 2);
        EXPECT_EQ(error.reason.context, "signlayout");
        EXPECT_EQ(error.reason.source, "the row has %1 fields; the header names %2 columns");
        EXPECT_EQ(error.reason.english(), "the row has 4 fields; the header names 3 columns");
    }
}

struct ToldNote {
    std::string file;
    std::int64_t line;
    std::string text;
};

struct LenientTable {
    const char* what;
    const char* file;
    const char* bytes;
    std::vector<ToldNote> notes;
    // A destination that shows the table was read for what it holds.
    const char* route;
    const char* headsign;
    const char* en;
};

const char* const Spaced = "the column names have spaces around them; read without them";

// Each of the feed's tables as other programs write them, read on top of
// the minimal feed.
const LenientTable LenientTables[] = {
    {"a space after the header's commas",
     "routes.txt",
     "route_id, route_short_name\nR1,12\nR2,\n",
     {{"routes.txt", 1, Spaced}},
     "12",
     "前橋駅行き",
     ""},
    {"a trip without its trailing empty fields",
     "trips.txt",
     "route_id,trip_id,trip_headsign,service_id\nR1,T1,前橋駅行き,平日\nR2,T2\nR2,T3\n",
     {{"trips.txt", 3, "a row has 2 of the 4 fields; the missing ones are read as empty"}},
     "",
     "前橋駅",
     ""},
    {"stop times without an empty stop headsign",
     "stop_times.txt",
     "trip_id,stop_id,stop_sequence,stop_headsign\nT1,S1,1\nT1,S2,2,高崎駅\nT2,S2,1\nT2,S1,2\n",
     {{"stop_times.txt", 2, "a row has 3 of the 4 fields; the missing ones are read as empty"}},
     "12",
     "高崎駅",
     ""},
    {"both in one table",
     "stops.txt",
     "stop_id , stop_name\r\nS1,前橋駅\r\nS2\r\n",
     {{"stops.txt", 1, Spaced},
      {"stops.txt", 3, "a row has 1 of the 2 fields; the missing ones are read as empty"}},
     "",
     "前橋駅",
     ""},
    {"translations by text, spaced",
     "translations.txt",
     "trans_id, lang, translation\n前橋駅,en,Maebashi Sta.\n",
     {{"translations.txt", 1, Spaced}},
     "12",
     "前橋駅行き",
     "Maebashi Sta."},
    {"translations by table, short",
     "translations.txt",
     "table_name,field_name,language,translation,field_value,record_id,record_sub_id\n"
     "stops,stop_name,en,Maebashi Sta.,前橋駅\n",
     {{"translations.txt", 2, "a row has 5 of the 7 fields; the missing ones are read as empty"}},
     "12",
     "前橋駅行き",
     "Maebashi Sta."},
};

class Lenient : public ::testing::TestWithParam<LenientTable> {};

TEST_P(Lenient, ReadWithANoteAtTheFirstLine) {
    const LenientTable& c = GetParam();
    for (const bool zipped : {false, true}) {
        SCOPED_TRACE(zipped ? "zip" : "folder");
        FeedFixture feed;
        feed.putMinimal();
        feed.put(c.file, c.bytes);
        std::vector<ToldNote> told;
        transit::FeedOptions options;
        options.notes = [&told](const transit::FeedNote& note) {
            EXPECT_EQ(note.reason.context, "signlayout");
            told.push_back({note.file, note.line, note.reason.english()});
        };
        const Feed result =
            transit::readFeed(*transit::openFeed(zipped ? feed.zip() : feed.folder()), options);
        ASSERT_EQ(told.size(), c.notes.size());
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_EQ(told[i].file, c.notes[i].file);
            EXPECT_EQ(told[i].line, c.notes[i].line);
            EXPECT_EQ(told[i].text, c.notes[i].text);
        }
        const Destination* shown = find(result, c.route, c.headsign);
        ASSERT_NE(shown, nullptr) << c.what;
        EXPECT_EQ(shown->en, c.en);
    }
}

INSTANTIATE_TEST_SUITE_P(Feeds, Lenient, ::testing::ValuesIn(LenientTables),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

namespace {

// One trip whose stop headsign changes at every stop, in the file from its
// last stop to its first, each text coming back once at a later stop: as
// many destinations as texts, in the order of their first stop.
TEST(Feed, ManyStopHeadsignsOfOneTrip) {
    constexpr int Texts = 3000;
    FeedFixture feed;
    feed.put("routes.txt", "route_id,route_short_name\nR,7\n");
    feed.put("trips.txt", "route_id,trip_id,trip_headsign\nR,T,行先0\n");
    std::string stopTimes = "trip_id,stop_id,stop_sequence,stop_headsign\n";
    for (int i = Texts - 1; i >= 0; --i) {
        stopTimes += "T,S," + std::to_string(2 * i) + ",行先" + std::to_string(i) + "\n";
        stopTimes += "T,S," + std::to_string(2 * i + 1) + ",行先" + std::to_string(i / 2) + "\n";
    }
    feed.put("stop_times.txt", stopTimes);
    feed.put("stops.txt", "stop_id,stop_name\nS,駅\n");
    const Feed result = read(feed.folder());
    ASSERT_EQ(result.destinations.size(), static_cast<std::size_t>(Texts));
    for (int i = 0; i < Texts; ++i) {
        EXPECT_EQ(result.destinations[static_cast<std::size_t>(i)].headsign,
                  "行先" + std::to_string(i));
        EXPECT_EQ(result.destinations[static_cast<std::size_t>(i)].trips, 1);
        EXPECT_EQ(result.destinations[static_cast<std::size_t>(i)].route, "7");
    }
}

struct DestinationLimit {
    const char* what;
    std::string routes;
    std::string trips;
    std::string stopTimes;
    std::int64_t destinations; // read, or refused when 0
    const char* file;          // of the refusal: the table and its line
    std::int64_t line;
};

const std::string Routes = "route_id,route_short_name\nR,\nA,1\nB,2\n";
const std::string NoStopTimes = "trip_id,stop_id,stop_sequence,stop_headsign\n";

// Each read with a limit of three destinations.
const DestinationLimit LimitCases[] = {
    {"three trip headsigns", Routes, "route_id,trip_id,trip_headsign\nR,1,x\nR,2,y\nR,3,z\nR,4,x\n",
     NoStopTimes, 3, "", 0},
    {"a fourth trip headsign", Routes,
     "route_id,trip_id,trip_headsign\nR,1,x\nR,2,y\nR,3,x\nR,4,z\nR,5,w\nR,6,v\n", NoStopTimes, 0,
     "trips.txt", 6},
    // Known as route 1 and its text on both, whether the number is in
    // routes.txt or in front of the headsign.
    {"one text in front and in routes.txt", Routes,
     "route_id,trip_id,trip_headsign\nR,1,1　x\nA,2,1　x\nR,3,y\nR,4,z\n", NoStopTimes, 3, "", 0},
    {"one text on two routes", Routes,
     "route_id,trip_id,trip_headsign\nA,1,x\nB,2,x\nR,3,x\nA,4,y\n", NoStopTimes, 0, "trips.txt",
     5},
    {"a fourth stop headsign", Routes, "route_id,trip_id,trip_headsign\nR,1,x\nR,2,\n",
     NoStopTimes + "1,S,1,x\n1,S,2,y\n2,S,1,x\n2,S,2,y\n2,S,3,z\n2,S,4,w\n", 0, "stop_times.txt",
     7},
    {"a fourth last stop", Routes,
     "route_id,trip_id,trip_headsign\nR,1,x\nR,2,y\nR,3,\nR,4,\nR,5,\n",
     NoStopTimes + "3,S,1,\n4,S,1,\n4,T,2,\n5,U,1,\n", 0, "", 0},
    {"last stops within the limit", Routes, "route_id,trip_id,trip_headsign\nR,1,x\nR,3,\nR,4,\n",
     NoStopTimes + "3,S,1,\n4,T,2,\n", 3, "", 0},
};

class DestinationLimits : public ::testing::TestWithParam<DestinationLimit> {};

TEST_P(DestinationLimits, RefuseTheFeedAtTheFirstOnePast) {
    const DestinationLimit& c = GetParam();
    FeedFixture feed;
    feed.put("routes.txt", c.routes);
    feed.put("trips.txt", c.trips);
    feed.put("stop_times.txt", c.stopTimes);
    feed.put("stops.txt", "stop_id,stop_name\nS,駅\nT,町\nU,村\n");
    transit::FeedOptions options;
    options.maxDestinations = 3;
    try {
        const Feed result = transit::readFeed(*transit::openFeed(feed.folder()), options);
        EXPECT_EQ(static_cast<std::int64_t>(result.destinations.size()), c.destinations);
        EXPECT_GT(c.destinations, 0) << "read, though past the limit";
    } catch (const FeedError& error) {
        EXPECT_EQ(c.destinations, 0) << "refused: " << error.what();
        EXPECT_EQ(error.fault, FeedFault::TooManyDestinations);
        EXPECT_EQ(error.file, c.file);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.limit, 3);
        // The row that showed one too many, whole; none for a last stop,
        // which is found after the tables are read.
        EXPECT_EQ(error.fields.empty(), error.file.empty());
        EXPECT_EQ(error.fields.size(), error.columns.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Feeds, DestinationLimits, ::testing::ValuesIn(LimitCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
