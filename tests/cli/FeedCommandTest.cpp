#include "CliSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <map>
#include <toml++/toml.h>
#include <vector>
#include <zip.h>

namespace {

using clitest::dotsign;
using clitest::Outcome;

// A layout of today's keys, two pages, every part of a destination on it.
const QByteArray TwoPages = R"([[page]]
duration_ms = 3000
[[page.element]]
type = "text"
rect = [0, 0, 128, 18]
text = "{route} {note} {main}"
font = "shinonome-12"
[[page.element]]
type = "text"
rect = [0, 19, 128, 13]
text = "{via}"
font = "shinonome-12"
[[page]]
duration_ms = 2000
[[page.element]]
type = "text"
rect = [0, 0, 128, 16]
text = "{en}"
font = "shinonome-12"
[[page.element]]
type = "text"
rect = [0, 16, 128, 16]
text = "{en_via}"
font = "shinonome-12"
)";

class FeedCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    void put(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(name)).path());
        clitest::writeFile(path(name), bytes);
    }

    // A feed of each kind of destination: a route number in routes.txt
    // and in front of the headsign, stop headsigns, the last stop, a via
    // list, a platform note, English whole and composed.
    void putFeed() {
        put("feed/routes.txt", "\xEF\xBB\xBFroute_id,route_short_name\r\nR1,12\r\nR2,\r\n");
        put("feed/trips.txt", "route_id,trip_id,trip_headsign\r\n"
                              "R1,T1,坂下駅前（田瀬橋 経由）\r\n"
                              "R2,T2,\"1　前橋駅行き\"\r\n"
                              "R2,T3,\r\n"
                              "R2,T4,\r\n");
        put("feed/stop_times.txt", "trip_id,stop_id,stop_sequence,stop_headsign\r\n"
                                   "T1,S1,1,\r\nT2,S1,1,\r\n"
                                   "T3,S1,1,中庄駅 【５番のりば】\r\nT3,S2,2,\r\n"
                                   "T4,S1,1,\r\nT4,S2,2,\r\n");
        put("feed/stops.txt", "stop_id,stop_name\r\nS1,坂下駅前\r\nS2,田瀬橋\r\n");
        put("feed/translations.txt", "trans_id,lang,translation\r\n"
                                     "坂下駅前,en,Sakashita Sta.\r\n"
                                     "田瀬橋,en,Tasebashi\r\n"
                                     "1　前橋駅行き,en-US,Maebashi Sta.\r\n");
    }

    // Every file under `folder` by its name, with its bytes.
    std::map<QString, QByteArray> files(const QString& folder) const {
        std::map<QString, QByteArray> found;
        for (QDirIterator it(path(folder), QDir::Files); it.hasNext();) {
            const QString file = it.next();
            found[QFileInfo(file).fileName()] = clitest::readFile(file);
        }
        return found;
    }

    QTemporaryDir dir;
};

TEST_F(FeedCommand, WritesTheListAndEveryDestinationsPages) {
    putFeed();
    put("two.toml", TwoPages);
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.errText(),
              "dotsign feed: 4 destinations, 4 trips, 3 with pages in en; with a page condensed "
              "0, on two lines 0, abbreviated 0, shortened 0, scrolling 0\n");
    const QList<QByteArray> lines = clitest::readFile(path("out/destinations.csv")).split('\n');
    ASSERT_EQ(lines.size(), 6); // the header, four rows and the end of the last line
    EXPECT_EQ(lines[0], "name,route,headsign,note,main,suffix,via,platform,en,en_via,kana,trips,"
                        "fit");
    const QList<QByteArray> via = lines[1].split(',');
    ASSERT_EQ(via.size(), 13) << lines[1].toStdString();
    EXPECT_TRUE(via[0].startsWith("12-sakashita-sta-")) << via[0].toStdString();
    EXPECT_EQ(
        via.mid(1, 12).join(','),
        "12,坂下駅前（田瀬橋 経由）,,坂下駅前,,田瀬橋,,Sakashita Sta.,Tasebashi,,1,fits; fits");
    EXPECT_EQ(lines[2].split(',').mid(1, 12).join(','),
              "1,1　前橋駅行き,,前橋駅,行き,,,Maebashi Sta.,,,1,fits; fits");
    EXPECT_EQ(lines[3].split(',').mid(1, 12).join(','),
              ",中庄駅 【５番のりば】,,中庄駅,,,５番のりば,,,,1,fits; fits");
    // A trip with neither headsign shows its last stop.
    EXPECT_EQ(lines[4].split(',').mid(1, 12).join(','),
              ",田瀬橋,,田瀬橋,,,,Tasebashi,,,1,fits; fits");
    const QString name = QString::fromUtf8(via[0]);
    const std::map<QString, QByteArray> written = files("out");
    EXPECT_EQ(written.size(), 1u + 4 * 5);
    ASSERT_TRUE(written.count(name + ".pages"));
    EXPECT_EQ(written.at(name + ".pages"),
              (name + "-1.dat 3000\n" + name + "-2.dat 2000\n").toUtf8());
}

// The list goes back into batch as it is, and gives the same files: a row
// corrected by hand is drawn again as feed would draw it.
TEST_F(FeedCommand, ItsListDrawsTheSameThroughBatch) {
    putFeed();
    put("two.toml", TwoPages);
    ASSERT_EQ(
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {}, dir.path()).exitCode, 0);
    const Outcome again =
        dotsign({"batch", "two.toml", "out/destinations.csv", "-d", "again"}, {}, dir.path());
    ASSERT_EQ(again.exitCode, 0) << again.errText();
    std::map<QString, QByteArray> fromFeed = files("out");
    fromFeed.erase(QStringLiteral("destinations.csv"));
    EXPECT_EQ(files("again"), fromFeed);
    EXPECT_EQ(fromFeed.size(), 4u * 5);
}

TEST_F(FeedCommand, AZipAsItsFolder) {
    putFeed();
    put("two.toml", TwoPages);
    int error = 0;
    zip_t* archive = zip_open(path("feed.zip").toUtf8().constData(), ZIP_CREATE, &error);
    ASSERT_NE(archive, nullptr);
    std::vector<QByteArray> kept;
    for (const auto& [name, bytes] : files("feed")) {
        kept.push_back(bytes);
        zip_source_t* source =
            zip_source_buffer(archive, kept.back().constData(), kept.back().size(), 0);
        ASSERT_GE(zip_file_add(archive, ("gtfs/" + name).toUtf8().constData(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
    ASSERT_EQ(
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {}, dir.path()).exitCode, 0);
    const Outcome run =
        dotsign({"feed", "feed.zip", "-d", "zipped", "--layout", "two.toml"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files("zipped"), files("out"));
}

struct BadFeed {
    const char* what;
    const char* file;
    const char* bytes; // nothing: the file is left out
    const char* message;
};

const BadFeed BadFeeds[] = {
    {"no stops.txt", "stops.txt", nullptr,
     "feed has no stops.txt: a GTFS feed needs routes.txt, trips.txt, stop_times.txt and "
     "stops.txt"},
    {"no stop_id", "stops.txt", "id,stop_name\nS1,x\n", "feed: stops.txt has no column 'stop_id'"},
    {"an unknown route", "trips.txt", "route_id,trip_id\nR1,T1\nR7,T2\n",
     "feed: trips.txt:3: the trip names the route 'R7', which routes.txt does not have"},
    {"Shift_JIS", "stops.txt", "stop_id,stop_name\nS1,\x91\x4f\x8b\xb4\n",
     "feed: stops.txt:2, byte 4: the text is not UTF-8"},
};

class FeedRefused : public FeedCommand, public ::testing::WithParamInterface<BadFeed> {};

TEST_P(FeedRefused, WritesNothing) {
    const BadFeed& bad = GetParam();
    putFeed();
    put("two.toml", TwoPages);
    if (bad.bytes)
        put(QStringLiteral("feed/") + bad.file, bad.bytes);
    else
        QFile::remove(path(QStringLiteral("feed/") + bad.file));
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), std::string("dotsign feed: ") + bad.message + "\n");
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

INSTANTIATE_TEST_SUITE_P(Cli, FeedRefused, ::testing::ValuesIn(BadFeeds),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FeedCommand, RefusesWhatIsNoFeed) {
    put("notes.txt", "not a zip\n");
    put("two.toml", TwoPages);
    const Outcome run =
        dotsign({"feed", "notes.txt", "-d", "out", "--layout", "two.toml"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("notes.txt is neither a zip file nor a folder"), std::string::npos)
        << run.errText();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

// A destination too wide for its box: every one is named, nothing written.
TEST_F(FeedCommand, WritesNothingWhenADestinationDoesNotFit) {
    putFeed();
    put("narrow.toml", "[[element]]\ntype = \"text\"\nrect = [0, 0, 50, 16]\ntext = \"{main}\"\n");
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "narrow.toml"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("nothing written; 1 of 4 destinations do not fit"),
              std::string::npos)
        << run.errText();
    EXPECT_NE(run.errText().find("坂下駅前（田瀬橋 経由）"), std::string::npos) << run.errText();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

// The fit column says what the destination's text needed, and the summary
// counts it: 坂下駅前 is 64 dots wide in a box of 50.
TEST_F(FeedCommand, ItsFitColumnSaysWhatTheTextNeeded) {
    struct Case {
        const char* minCondense;
        const char* fit;
        const char* summary;
    };
    // 坂下駅前 scrolls through the 50 dots of its box and on until its 64
    // have left: 114 dots at 40 a second.
    for (const Case& c : {Case{"0.5", "condensed 0.78",
                               "condensed 1, on two lines 0, "
                               "abbreviated 0, shortened 0, scrolling 0"},
                          Case{"0.9", "scrolls 2.8 s",
                               "condensed 0, on two lines 0, "
                               "abbreviated 0, shortened 0, scrolling 1"}}) {
        SCOPED_TRACE(c.minCondense);
        putFeed();
        put("narrow.toml", QByteArray("[[element]]\ntype = \"text\"\nrect = [0, 0, 50, 16]\n"
                                      "text = \"{main}\"\nfit = [\"condense\", \"scroll\"]\n"
                                      "min_condense = ") +
                               c.minCondense + "\n");
        QDir(path("out")).removeRecursively();
        const Outcome run =
            dotsign({"feed", "feed", "-d", "out", "--layout", "narrow.toml"}, {}, dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.errText();
        EXPECT_NE(run.errText().find(c.summary), std::string::npos) << run.errText();
        const QList<QByteArray> lines = clitest::readFile(path("out/destinations.csv")).split('\n');
        ASSERT_GE(lines.size(), 5);
        EXPECT_TRUE(lines[1].endsWith(QByteArray(",") + c.fit)) << lines[1].toStdString();
        for (int i = 2; i <= 4; ++i)
            EXPECT_TRUE(lines[i].endsWith(",fits")) << lines[i].toStdString();
    }
}

TEST_F(FeedCommand, TranslationsOfNeitherShapeAreLeftOutWithAWarning) {
    putFeed();
    put("two.toml", TwoPages);
    put("feed/translations.txt", "text,english\n坂下駅前,Sakashita\n");
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_NE(run.errText().find("dotsign feed: warning: feed: translations.txt has neither"),
              std::string::npos)
        << run.errText();
    EXPECT_NE(run.errText().find("0 with pages in en"), std::string::npos) << run.errText();
}

TEST_F(FeedCommand, SheetShowsEveryPage) {
    putFeed();
    put("two.toml", TwoPages);
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml", "--sheet", "sheet.png"}, {},
                dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QImage sheet(path("sheet.png"));
    ASSERT_FALSE(sheet.isNull());
    // Eight pages in rows of four, each 128 dots wide at three pixels a dot.
    EXPECT_GT(sheet.width(), 4 * 128 * 3);
    const Outcome one = dotsign(
        {"sheet",
         "out/" +
             QString::fromUtf8(
                 clitest::readFile(path("out/destinations.csv")).split('\n')[1].split(',')[0]) +
             "-1.dat",
         "-o", "one.png"},
        {}, dir.path());
    ASSERT_EQ(one.exitCode, 0) << one.errText();
    EXPECT_GT(sheet.height(), QImage(path("one.png")).height());
}

// The built-in layout: the route number in a lit box where there is one,
// and the English page only for a destination with English.
TEST_F(FeedCommand, TheDefaultLayoutGivesEnglishItsPageWhereThereIsSome) {
    putFeed();
    const Outcome run = dotsign({"feed", "feed", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QList<QByteArray> lines = clitest::readFile(path("out/destinations.csv")).split('\n');
    ASSERT_EQ(lines.size(), 6);
    const QString numbered = QString::fromUtf8(lines[1].split(',')[0]);
    const QString platform = QString::fromUtf8(lines[3].split(',')[0]);
    const std::map<QString, QByteArray> written = files("out");
    // Three destinations of two pages, one of a single page, which keeps
    // its page's duration in a manifest of its own.
    EXPECT_EQ(written.size(), 1u + 3 * 5 + 3);
    EXPECT_TRUE(written.count(platform + ".dat"));
    EXPECT_TRUE(written.count(platform + ".txt"));
    ASSERT_TRUE(written.count(platform + ".pages"));
    EXPECT_EQ(written.at(platform + ".pages"), (platform + ".dat 3000\n").toUtf8());
    EXPECT_FALSE(written.count(platform + "-1.dat"));
    ASSERT_TRUE(written.count(numbered + "-1.dat"));
    const signfile::Picture boxed = clitest::pictureOf(written.at(numbered + "-1.dat"));
    const signfile::Picture plain = clitest::pictureOf(written.at(platform + ".dat"));
    EXPECT_NE(boxed.at(0, 0), signfile::Dot::Off);
    EXPECT_NE(boxed.at(29, 31), signfile::Dot::Off);
    EXPECT_EQ(plain.at(0, 0), signfile::Dot::Off);
}

// The rows of destinations.csv after its header, each split at its commas
// (the tests' fields hold none), by the destination's main text.
std::map<QString, QStringList> rowsByMain(const QByteArray& list) {
    std::map<QString, QStringList> rows;
    const QStringList lines = QString::fromUtf8(list).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        QStringList fields;
        // The fit column is quoted when it lists several needs.
        const qsizetype quote = lines[i].indexOf(QLatin1Char('"'));
        fields = (quote < 0 ? lines[i] : lines[i].left(quote)).split(QLatin1Char(','));
        if (quote >= 0)
            fields.back() = lines[i].mid(quote + 1).chopped(1);
        rows[fields[4]] = fields;
    }
    return rows;
}

bool dotsIn(const signfile::Picture& picture, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (picture.at(x, y) != signfile::Dot::Off)
                return true;
    return false;
}

// The built-in layout's route box: whatever the route number, its digits
// stay clear of the box's sides, which stay lit from top to bottom.
TEST_F(FeedCommand, TheDefaultLayoutNeverCutsTheRouteNumberAtItsBox) {
    const std::vector<const char*> routes = {"8",    "82",   "123",    "D80",
                                             "渋11", "53-2", "11・27", "国道線"};
    QByteArray routesTxt = "route_id,route_short_name\n";
    QByteArray trips = "route_id,trip_id,trip_headsign\n";
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const QByteArray id = QByteArray::number(static_cast<int>(i));
        routesTxt += "R" + id + "," + routes[i] + "\n";
        trips += "R" + id + ",T" + id + ",前橋駅" + id + "\n";
    }
    put("feed/routes.txt", routesTxt);
    put("feed/trips.txt", trips);
    put("feed/stop_times.txt", "trip_id,stop_id,stop_sequence\n");
    put("feed/stops.txt", "stop_id,stop_name\n");
    const Outcome run = dotsign({"feed", "feed", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const std::map<QString, QStringList> rows =
        rowsByMain(clitest::readFile(path("out/destinations.csv")));
    ASSERT_EQ(rows.size(), routes.size());
    for (const auto& [main, row] : rows) {
        SCOPED_TRACE(row[1].toStdString());
        const signfile::Picture page =
            clitest::pictureOf(clitest::readFile(path("out/" + row[0] + ".dat")));
        for (int y = 0; y < signfile::Rows; ++y) {
            EXPECT_EQ(page.at(0, y), signfile::Dot::Orange) << y;
            EXPECT_EQ(page.at(30, y), signfile::Dot::Orange) << y;
        }
        bool dark = false;
        for (int y = 0; y < signfile::Rows; ++y)
            for (int x = 1; x < 30; ++x)
                dark = dark || page.at(x, y) == signfile::Dot::Off;
        EXPECT_TRUE(dark);
    }
}

// Destinations that need each thing the built-in layout does: a name for
// two lines, one for a shorter form, a via list too long for its line, and
// an English name too long for anything but a scroll.
TEST_F(FeedCommand, ItsFitColumnAndSummaryDescribeEveryPage) {
    put("feed/routes.txt", "route_id,route_short_name\nR1,\n");
    put("feed/trips.txt", "route_id,trip_id,trip_headsign\n"
                          "R1,T1,宇奈月市民サービスセンター前\n"
                          "R1,T2,新潟駅前バスターミナル\n"
                          "R1,T3,前橋駅（大崎・西古賀・光法・片田江・中央大通り・県庁前 経由）\n"
                          "R1,T4,大詫間\n");
    put("feed/stop_times.txt", "trip_id,stop_id,stop_sequence\n");
    put("feed/stops.txt", "stop_id,stop_name\n");
    put("feed/translations.txt", "trans_id,lang,translation\n"
                                 "大詫間,en,Odakumaodakumaodakumaodakumaodakumaodakuma\n"
                                 "宇奈月市民サービスセンター前,en,Unazukishimin Service Center\n");
    const Outcome run = dotsign({"feed", "feed", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const std::map<QString, QStringList> rows =
        rowsByMain(clitest::readFile(path("out/destinations.csv")));
    ASSERT_EQ(rows.size(), 4u);
    // One description a page, the English one after the Japanese.
    EXPECT_EQ(rows.at("宇奈月市民サービスセンター前").back().toStdString(),
              "smaller font, two lines, condensed 0.88; two lines");
    EXPECT_EQ(rows.at("新潟駅前バスターミナル").back().toStdString(), "abbreviated");
    EXPECT_EQ(rows.at("前橋駅").back().toStdString(), "shortened, condensed 0.79");
    const QString scrolled = rows.at("大詫間").back();
    EXPECT_TRUE(scrolled.startsWith("fits; scrolls ")) << scrolled.toStdString();
    // The summary counts what the fit column says.
    std::map<std::string, int> counted;
    for (const auto& [main, row] : rows)
        for (const char* word : {"condensed", "two lines", "abbreviated", "shortened", "scrolls"})
            counted[word] += row.back().contains(QLatin1String(word)) ? 1 : 0;
    EXPECT_EQ(run.errText(),
              "dotsign feed: 4 destinations, 4 trips, 2 with pages in en; with a page condensed " +
                  std::to_string(counted["condensed"]) + ", on two lines " +
                  std::to_string(counted["two lines"]) + ", abbreviated " +
                  std::to_string(counted["abbreviated"]) + ", shortened " +
                  std::to_string(counted["shortened"]) + ", scrolling " +
                  std::to_string(counted["scrolls"]) + "\n");
    EXPECT_EQ(counted["scrolls"], 1);
    EXPECT_EQ(counted["two lines"], 1);
    // The scrolling English page starts with its head in view, and its
    // two lines fill both halves of the Japanese page.
    const QString odakuma = rows.at("大詫間").front();
    EXPECT_TRUE(dotsIn(clitest::pictureOf(clitest::readFile(path("out/" + odakuma + "-2-1.dat"))),
                       0, 128, 0, 32));
    const signfile::Picture twoLines = clitest::pictureOf(clitest::readFile(
        path("out/" + rows.at("宇奈月市民サービスセンター前").front() + "-1.dat")));
    EXPECT_TRUE(dotsIn(twoLines, 0, 128, 0, 16));
    EXPECT_TRUE(dotsIn(twoLines, 0, 128, 16, 32));
}

TEST_F(FeedCommand, PrintsItsLayout) {
    const Outcome run = dotsign({"feed", "--print-layout"});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    try {
        const toml::table layout = toml::parse(run.outText());
        const toml::array* pages = layout["page"].as_array();
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->size(), 2u);
    } catch (const toml::parse_error& error) {
        ADD_FAILURE() << "the printed layout is no TOML: " << error.description();
    }
}

TEST_F(FeedCommand, NeedsAFeedAndAFolder) {
    EXPECT_EQ(dotsign({"feed", "-d", "out"}, {}, dir.path()).exitCode, 2);
    EXPECT_EQ(dotsign({"feed", "feed"}, {}, dir.path()).exitCode, 2);
    EXPECT_EQ(dotsign({"feed", "feed", "-d", "out", "--lang", "e n"}, {}, dir.path()).exitCode, 2);
}

} // namespace
