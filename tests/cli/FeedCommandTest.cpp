#include "CliSupport.h"
#include "TestZip.h"
#include "signlayout/ContactSheet.h"
#include "text/Csv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <locale.h>
#include <map>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>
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

// GoogleTest makes a new fixture object for each test, so each starts with an empty folder of its
// own.
class FeedCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Creates the folders in front of the name first, which lets putFeed write to feed/ without
    // making it. Putting a name a second time replaces its contents; tests use that to spoil one
    // table of a good feed.
    void put(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(name)).path());
        clitest::writeFile(path(name), bytes);
    }

    // A feed of each kind of destination: a route number in routes.txt
    // and in front of the headsign, stop headsigns, the last stop, a via
    // list, a platform note, English whole and composed.
    void putFeed() {
        // The table starts with a UTF-8 byte order mark and has CRLF line ends, so the reader must
        // drop the mark to find the column route_id. R2 has no short name; a route number for its
        // trips can come only from the headsign.
        put("feed/routes.txt", "\xEF\xBB\xBFroute_id,route_short_name\r\nR1,12\r\nR2,\r\n");
        // T1 carries its via in brackets, T2 its route number in front of an ideographic space,
        // and T3 and T4 have no headsign here and depend on stop_times.txt.
        put("feed/trips.txt", "route_id,trip_id,trip_headsign\r\n"
                              "R1,T1,坂下駅前（田瀬橋 経由）\r\n"
                              "R2,T2,\"1　前橋駅行き\"\r\n"
                              "R2,T3,\r\n"
                              "R2,T4,\r\n");
        // T3 takes its headsign from its first stop. T4 has none in either table, so it falls back
        // to S2, the stop with its highest sequence number.
        put("feed/stop_times.txt", "trip_id,stop_id,stop_sequence,stop_headsign\r\n"
                                   "T1,S1,1,\r\nT2,S1,1,\r\n"
                                   "T3,S1,1,中庄駅 【５番のりば】\r\nT3,S2,2,\r\n"
                                   "T4,S1,1,\r\nT4,S2,2,\r\n");
        put("feed/stops.txt", "stop_id,stop_name\r\nS1,坂下駅前\r\nS2,田瀬橋\r\n");
        // T1's English is put together from the entries for its main part and its via, while T2's
        // whole headsign has an entry of its own, under en-US. 中庄駅 has no entry, which leaves T3
        // as the one destination without English.
        put("feed/translations.txt", "trans_id,lang,translation\r\n"
                                     "坂下駅前,en,Sakashita Sta.\r\n"
                                     "田瀬橋,en,Tasebashi\r\n"
                                     "1　前橋駅行き,en-US,Maebashi Sta.\r\n");
    }

    // Every file under `folder` by its name, with its bytes.
    std::map<QString, QByteArray> files(const QString& folder) const {
        std::map<QString, QByteArray> found;
        // The iterator does not go into subfolders, so bare file names are unique as keys. A
        // folder that does not exist gives an empty map.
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
                        "fit,line,dropped,en_note,code");
    const QList<QByteArray> via = lines[1].split(',');
    ASSERT_EQ(via.size(), 17) << lines[1].toStdString();
    // Without a codes file, the codes follow the rows.
    for (int row = 1; row <= 4; ++row)
        EXPECT_TRUE(lines[row].endsWith("," + QByteArray::number(row))) << lines[row].toStdString();
    EXPECT_TRUE(via[0].startsWith("12-sakashita-sta-")) << via[0].toStdString();
    EXPECT_EQ(
        via.mid(1, 12).join(','),
        "12,坂下駅前（田瀬橋 経由）,,坂下駅前,,田瀬橋,,Sakashita Sta.,Tasebashi,,1,fits; fits");
    EXPECT_EQ(lines[2].split(',').mid(1, 12).join(','),
              "1,1　前橋駅行き,,前橋駅,行き,,,Maebashi Sta.,,,1,fits; fits");
    EXPECT_EQ(lines[3].split(',').mid(1, 14).join(','),
              ",中庄駅 【５番のりば】,,中庄駅,,,５番のりば,,,,1,fits; fits,,【５番のりば】");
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

// The route column holds route numbers only; a line's name and what the
// sign leaves out have columns of their own, after the others.
TEST_F(FeedCommand, ListsTheLineAndWhatTheSignLeavesOut) {
    put("feed/routes.txt", "route_id,route_short_name\nR1,82 王子ヶ岳線\nR2,国道線\n");
    put("feed/trips.txt", "route_id,trip_id,trip_headsign\n"
                          "R1,T1,直行・児島駅　※火曜日のみ運行\n"
                          "R2,T2,\"青森駅（古川・浪岡 経由）\"\n");
    put("feed/stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\nT2,S1,1\n");
    put("feed/stops.txt", "stop_id,stop_name\nS1,児島駅\n");
    put("feed/translations.txt", "trans_id,lang,translation\n"
                                 "青森駅,en,Aomori Sta.〔１〕\n"
                                 "古川,en,Ｆｕｒｕｋａｗａ (Aomori)\n");
    put("two.toml", TwoPages);
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QList<QByteArray> lines = clitest::readFile(path("out/destinations.csv")).split('\n');
    ASSERT_EQ(lines.size(), 4);
    const QList<QByteArray> header = lines[0].split(',');
    const auto field = [&](int row, const char* column) {
        return QString::fromUtf8(lines[row].split(',').value(header.indexOf(column)));
    };
    EXPECT_EQ(header.indexOf("fit"), 12);
    EXPECT_EQ(field(1, "route"), "82");
    EXPECT_EQ(field(1, "line"), "王子ヶ岳線");
    EXPECT_EQ(field(1, "note"), "直行");
    EXPECT_EQ(field(1, "main"), "児島駅");
    EXPECT_EQ(field(1, "dropped"), "※火曜日のみ運行");
    EXPECT_EQ(field(2, "route"), "");
    EXPECT_EQ(field(2, "line"), "国道線");
    EXPECT_EQ(field(2, "en"), "Aomori Sta.");
    EXPECT_EQ(field(2, "en_via"), "Furukawa");
    EXPECT_EQ(field(2, "dropped"), "〔1〕 | (Aomori)");
}

// A note keeps its place on the English page where the translations give
// it English: whole, or each of several notes; not when one of them has
// none, nor for a destination without an English page.
TEST_F(FeedCommand, ListsTheNotesEnglishWhereTheFeedTranslatesIt) {
    put("feed/routes.txt", "route_id,route_short_name\nR1,12\n");
    put("feed/trips.txt", "route_id,trip_id,trip_headsign\n"
                          "R1,T1,東駅（循環）\n"
                          "R1,T2,直行・西駅（急行）\n"
                          "R1,T3,直行・北駅（深夜）\n"
                          "R1,T4,南駅（循環）\n"
                          "R1,T5,東駅\n");
    put("feed/stop_times.txt",
        "trip_id,stop_id,stop_sequence\nT1,S1,1\nT2,S1,1\nT3,S1,1\nT4,S1,1\nT5,S1,1\n");
    put("feed/stops.txt", "stop_id,stop_name\nS1,東駅\n");
    put("feed/translations.txt", "trans_id,lang,translation\n"
                                 "東駅,en,East Sta.\n西駅,en,West Sta.\n北駅,en,North Sta.\n"
                                 "循環,en,Loop\n直行,en,Direct\n急行,en,Express\n");
    const Outcome run = dotsign({"feed", "feed", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QList<QByteArray> lines = clitest::readFile(path("out/destinations.csv")).split('\n');
    ASSERT_EQ(lines.size(), 7);
    const QList<QByteArray> header = lines[0].split(',');
    EXPECT_EQ(header.indexOf("en_note"), header.size() - 2);
    EXPECT_EQ(header.back(), "code");
    const auto field = [&](int row, const char* column) {
        return QString::fromUtf8(lines[row].split(',').value(header.indexOf(column)));
    };
    // note, and en_note as the list writes it: before the code, in quotes
    // with its comma
    const std::vector<std::pair<QString, QByteArray>> expected = {
        {"循環", ",Loop"},
        {"急行・直行", ",\"Express, Direct\""},
        {"深夜・直行", ","},
        {"循環", ","},
        {"", ","}};
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(lines[row].toStdString());
        EXPECT_EQ(field(row, "note"), expected[row - 1].first);
        EXPECT_TRUE(lines[row].endsWith(expected[row - 1].second + "," + QByteArray::number(row)));
    }
    // The note is on the English page in red, under the destination.
    const signfile::Picture english =
        clitest::pictureOf(clitest::readFile(path("out/" + field(1, "name") + "-2.dat")));
    int red = 0;
    for (int y = 16; y < 32; ++y)
        for (int x = 32; x < 128; ++x)
            red += english.at(x, y) == signfile::Dot::Red ? 1 : 0;
    EXPECT_GT(red, 0);
}

// Headsigns that a spreadsheet would take for formulas, and texts that
// start as the guard against that does.
const std::vector<std::pair<QByteArray, QByteArray>> FormulaHeadsigns = {
    // headsign, and its field in destinations.csv
    {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
    {"+81 空港", "\"'+81 空港\""},
    {"-西口", "\"'-西口\""},
    {"@ホーム", "\"'@ホーム\""},
    {"'=もと", "\"''=もと\""},
    {"''", "\"'''\""},
    {"'普通", "'普通"},
    {"'", "'"},
};

// The list goes back into batch as it is, and gives the same files: a row
// corrected by hand is drawn again as feed would draw it. A text that
// would be a formula in a spreadsheet is guarded in the list, and drawn
// without the guard by both.
TEST_F(FeedCommand, ItsListDrawsTheSameThroughBatch) {
    putFeed();
    QByteArray trips = clitest::readFile(path("feed/trips.txt"));
    QByteArray stopTimes = clitest::readFile(path("feed/stop_times.txt"));
    for (std::size_t i = 0; i < FormulaHeadsigns.size(); ++i) {
        const QByteArray trip = "F" + QByteArray::number(static_cast<int>(i));
        QByteArray quoted = FormulaHeadsigns[i].first;
        quoted.replace("\"", "\"\"");
        trips += "R2," + trip + ",\"" + quoted + "\"\r\n";
        stopTimes += trip + ",S1,1,\r\n";
    }
    put("feed/trips.txt", trips);
    put("feed/stop_times.txt", stopTimes);
    put("two.toml", TwoPages);
    ASSERT_EQ(
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {}, dir.path()).exitCode, 0);
    const Outcome again =
        dotsign({"batch", "two.toml", "out/destinations.csv", "-d", "again"}, {}, dir.path());
    ASSERT_EQ(again.exitCode, 0) << again.errText();
    std::map<QString, QByteArray> fromFeed = files("out");
    fromFeed.erase(QStringLiteral("destinations.csv"));
    EXPECT_EQ(files("again"), fromFeed);
    EXPECT_EQ(fromFeed.size(), (4u + FormulaHeadsigns.size()) * 5);
    const QList<QByteArray> rows = clitest::readFile(path("out/destinations.csv")).split('\n');
    ASSERT_EQ(rows.size(), 1 + 4 + static_cast<qsizetype>(FormulaHeadsigns.size()) + 1);
    for (std::size_t i = 0; i < FormulaHeadsigns.size(); ++i) {
        const QByteArray& row = rows[static_cast<qsizetype>(5 + i)];
        EXPECT_TRUE(row.contains("," + FormulaHeadsigns[i].second + ","))
            << row.toStdString() << " has not " << FormulaHeadsigns[i].second.toStdString();
    }
}

// A list's field that starts with the guard is drawn without it; any other
// is drawn as it is, and so is a formula a spreadsheet saved unguarded.
TEST_F(FeedCommand, BatchDrawsAGuardedFieldWithoutItsGuard) {
    struct Case {
        const char* field; // as the list holds it
        const char* drawn;
    };
    const Case cases[] = {
        {"\"'=cmd|' /C calc'!A0\"", "=cmd|' /C calc'!A0"},
        {"=cmd|' /C calc'!A0", "=cmd|' /C calc'!A0"},
        {"'+81", "+81"},
        {"'-1", "-1"},
        {"'@x", "@x"},
        {"''=x", "'=x"},
        {"'''", "''"},
        {"''", "'"},
        {"'x", "'x"},
        {"'", "'"},
    };
    const QByteArray element = "[[element]]\ntype = \"text\"\nrect = [0, 0, 128, 16]\n"
                               "font = \"shinonome-12\"\n";
    put("row.toml", element + "text = \"{t}\"\n");
    QByteArray list = "name,t\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        list += "r" + QByteArray::number(static_cast<int>(i)) + "," + cases[i].field + "\n";
    put("list.csv", list);
    const Outcome batch = dotsign({"batch", "row.toml", "list.csv", "-d", "rows"}, {}, dir.path());
    ASSERT_EQ(batch.exitCode, 0) << batch.errText();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].field);
        put("one.toml", element + "text = \"" + cases[i].drawn + "\"\n");
        const Outcome one = dotsign({"compose", "one.toml", "-o", "one.dat"}, {}, dir.path());
        ASSERT_EQ(one.exitCode, 0) << one.errText();
        EXPECT_EQ(clitest::readFile(path(QStringLiteral("rows/r%1.dat").arg(i))),
                  clitest::readFile(path("one.dat")));
    }
}

// A tab or a carriage return first is guarded too, though no font draws it.
TEST_F(FeedCommand, GuardsEveryTextASpreadsheetWouldTakeForAFormula) {
    putFeed();
    put("feed/trips.txt", "route_id,trip_id,trip_headsign\r\nR1,T1,\"\tタブ\"\r\n"
                          "R2,T2,\"\r改行\"\r\n");
    put("count.toml", "[[element]]\ntype = \"text\"\nrect = [0, 0, 128, 16]\n"
                      "font = \"shinonome-12\"\ntext = \"{trips}\"\n");
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "count.toml"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QByteArray list = clitest::readFile(path("out/destinations.csv"));
    EXPECT_TRUE(list.contains(",\"'\tタブ\",")) << list.toStdString();
    EXPECT_TRUE(list.contains(",\"'\r改行\",")) << list.toStdString();
}

TEST_F(FeedCommand, AZipAsItsFolder) {
    putFeed();
    put("two.toml", TwoPages);
    int error = 0;
    zip_t* archive = zip_open(path("feed.zip").toUtf8().constData(), ZIP_CREATE, &error);
    ASSERT_NE(archive, nullptr);
    // libzip does not copy the buffer when the last argument is 0; it reads it in zip_close. The
    // map from files is gone after the loop, so these copies keep the bytes alive. Growth of the
    // vector does no harm, because a moved or copied QByteArray still points to the same data
    // block.
    std::vector<QByteArray> kept;
    for (const auto& [name, bytes] : files("feed")) {
        kept.push_back(bytes);
        zip_source_t* source =
            zip_source_buffer(archive, kept.back().constData(), kept.back().size(), 0);
        // The tables are stored under gtfs/, so the command must also find a feed that lies in a
        // folder inside the archive.
        ASSERT_GE(zip_file_add(archive, ("gtfs/" + name).toUtf8().constData(), source, 0), 0);
    }
    // The archive is written to disk here, so this must come before dotsign reads it.
    ASSERT_EQ(zip_close(archive), 0);
    ASSERT_EQ(
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {}, dir.path()).exitCode, 0);
    const Outcome run =
        dotsign({"feed", "feed.zip", "-d", "zipped", "--layout", "two.toml"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    // The list is part of the comparison, so neither names nor rows may depend on whether the feed
    // was a folder or a zip.
    EXPECT_EQ(files("zipped"), files("out"));
}

// One way to spoil the good feed: a single table replaced or removed, and the message expected
// after the command's prefix.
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
    {"Shift_JIS", "stops.txt", "stop_id,stop_name\nS1,\x91\x4f\x8b\xb4\n",
     "feed: stops.txt:2, byte 4: the text is not UTF-8"},
    {"a column twice", "routes.txt",
     "route_id,route_short_name,agency_id,route_short_name\nR1,,,\n",
     "feed: routes.txt:1: the column 'route_short_name' is named twice"},
    {"a byte order mark inside trips.txt", "trips.txt",
     "route_id,trip_id,trip_headsign\r\nR1,T1,x\r\n\xEF\xBB\xBFR2,T2,y\r\n",
     "feed: trips.txt:3, byte 1: a byte order mark (U+FEFF) inside the file, where only its start "
     "may have one; are two files joined into one?"},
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
    // Exit code 1 stands for input that was refused; wrong arguments give 2, as
    // NeedsAFeedAndAFolder checks.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), std::string("dotsign feed: ") + bad.message + "\n");
    // The folder itself must be missing, so the feed has to be checked before the output folder is
    // created.
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

INSTANTIATE_TEST_SUITE_P(Cli, FeedRefused, ::testing::ValuesIn(BadFeeds),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A trip of a route that routes.txt lacks is left out, as every broken
// link is, and the user hears how many there were, at the first of them.
TEST_F(FeedCommand, ATripOfAnUnknownRouteIsLeftOutWithANote) {
    putFeed();
    put("two.toml", TwoPages);
    put("feed/trips.txt", "route_id,trip_id,trip_headsign\r\n"
                          "R1,T1,坂下駅前（田瀬橋 経由）\r\nR7,T2,x\r\nR7,T3,y\r\n");
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.errText().substr(0, run.errText().find('\n')),
              "dotsign feed: note: feed: trips.txt:3: left out 2 trips whose route routes.txt "
              "does not have (the first here names the route 'R7')");
    const QByteArray list = clitest::readFile(path("out/destinations.csv"));
    EXPECT_TRUE(list.contains("坂下駅前（田瀬橋 経由）"));
    EXPECT_FALSE(list.contains(",x,"));

    locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
    if (!japanese)
        GTEST_SKIP() << "the locale ja_JP.UTF-8 is not installed";
    freelocale(japanese);
    const Outcome inJapanese = dotsign({"feed", "feed", "-d", "again", "--layout", "two.toml"}, {},
                                       dir.path(), {}, QStringLiteral("ja_JP.UTF-8"));
    EXPECT_EQ(inJapanese.errText().substr(0, inJapanese.errText().find('\n')),
              "dotsign feed: 備考：feed: trips.txt:3: routes.txt にない路線の便 2 件を除きました"
              "（最初のものはこの行で、路線「R7」を指しています）");
}

// A feed of one route without a number and a trip for each headsign.
void putHeadsigns(const QString& folder, const std::vector<QString>& headsigns) {
    QDir().mkpath(folder);
    QByteArray trips = "route_id,trip_id,trip_headsign\n";
    QByteArray stopTimes = "trip_id,stop_id,stop_sequence\n";
    for (std::size_t i = 0; i < headsigns.size(); ++i) {
        trips += "R,T" + QByteArray::number(qulonglong{i}) + "," + headsigns[i].toUtf8() + "\n";
        stopTimes += "T" + QByteArray::number(qulonglong{i}) + ",S,1\n";
    }
    clitest::writeFile(folder + "/routes.txt", "route_id,route_short_name\nR,\n");
    clitest::writeFile(folder + "/trips.txt", trips);
    clitest::writeFile(folder + "/stop_times.txt", stopTimes);
    clitest::writeFile(folder + "/stops.txt", "stop_id,stop_name\nS,駅\n");
}

// `count` headsigns, each `length` times a kana of its own, which efont-24
// draws 24 dots wide: in a box of 128 dots it scrolls in 128 + 24 x length
// frames of a dot.
std::vector<QString> kanaHeadsigns(int count, int length) {
    std::vector<QString> headsigns;
    for (int i = 0; i < count; ++i)
        headsigns.push_back(QString(length, QChar(0x3042 + 2 * i)));
    return headsigns;
}

std::vector<QString> shortHeadsigns(int count) {
    std::vector<QString> headsigns;
    for (int i = 1; i <= count; ++i)
        headsigns.push_back(QStringLiteral("h%1").arg(i));
    return headsigns;
}

// One text of efont-24 scrolling through a box of `width` dots.
QByteArray scrollingBox(int width) {
    return "[[element]]\ntype = \"text\"\nrect = [0, 0, " + QByteArray::number(width) +
           ", 32]\ntext = \"{main}\"\nfont = \"efont-24\"\nfit = [\"scroll\"]\n";
}

const QByteArray OneLine = "[[element]]\ntype = \"text\"\nrect = [0, 0, 128, 16]\n"
                           "text = \"{main}\"\nfont = \"shinonome-12\"\n";

struct FeedLimit {
    const char* name;
    std::vector<QString> headsigns;
    QByteArray layout; // empty: the built-in one
    // What standard error holds: the whole of it for a refusal; empty when
    // the feed goes through.
    std::string message;
    // Whether the scrolling pages are written as frames.
    bool frames;
};

const FeedLimit FeedLimitCases[] = {
    // Nine destinations of 8880 frames each, two files a frame and the
    // manifest: 9 x 17761 files and the list, from a feed of a few
    // kilobytes.
    {"FilesOfScrollingFrames",
     kanaHeadsigns(9, 370),
     {},
     "dotsign feed: feed would make 159850 files, with the frames of its scrolling texts: one "
     "run writes at most 150000 (a layout given with --layout whose texts scroll faster makes "
     "fewer)\n",
     true},
    // 16 + 416 x 24 = 10000 frames in a box of 16 dots, and one more in a
    // box of 17.
    {"AManifestPastItsFrames", kanaHeadsigns(1, 416), scrollingBox(17),
     "its pages would make 10001 frames in one manifest: a manifest lists at most 10000, as "
     "many as one GIF plays (a layout given with --layout whose texts scroll faster makes "
     "fewer)\n",
     false},
    {"AManifestOfAllItsFrames", kanaHeadsigns(1, 416), scrollingBox(16), "", true},
    {"ADestinationPastTheLimit", shortHeadsigns(50001), OneLine,
     "dotsign feed: feed has more than 50000 destinations, the next one on line 50002 of "
     "trips.txt: a feed makes at most 50000\n",
     false},
    // Read whole, and then the files of three a destination are one too
    // many with the list.
    {"DestinationsAtTheLimit", shortHeadsigns(50000), OneLine,
     "dotsign feed: feed would make 150001 files: one run writes at most 150000\n", false},
};

class FeedLimits : public FeedCommand, public ::testing::WithParamInterface<FeedLimit> {};

TEST_P(FeedLimits, AreHeldBeforeAFrameIsDrawn) {
    const FeedLimit& c = GetParam();
    putHeadsigns(path("feed"), c.headsigns);
    QStringList args{"feed", "feed", "-d", "out"};
    if (c.frames)
        args << "--scroll-frames";
    if (!c.layout.isEmpty()) {
        put("layout.toml", c.layout);
        args << "--layout"
             << "layout.toml";
    }
    put("out/kept.txt", "kept");
    const Outcome run = dotsign(args, {}, dir.path());
    if (c.message.empty()) {
        ASSERT_EQ(run.exitCode, 0) << run.errText();
        const std::map<QString, QByteArray> written = files("out");
        const QString name = QString::fromUtf8(
            clitest::readFile(path("out/destinations.csv")).split('\n')[1].split(',')[0]);
        ASSERT_TRUE(written.count(name + ".pages"));
        EXPECT_EQ(written.at(name + ".pages").count('\n'), 10000);
        EXPECT_EQ(written.size(), 2u + 2 * 10000 + 1);
        return;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errText().ends_with(c.message)) << run.errText();
    EXPECT_EQ(files("out"), (std::map<QString, QByteArray>{{"kept.txt", "kept"}}));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"kept.txt"});
}

INSTANTIATE_TEST_SUITE_P(Cli, FeedLimits, ::testing::ValuesIn(FeedLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list goes back into batch, which reads a row of at most 64 KiB and
// a list of at most 64 MiB: a feed that would make more is refused.
TEST_F(FeedCommand, WritesNoListThatBatchCannotRead) {
    put("x.toml", "[[element]]\ntype = \"text\"\nrect = [0, 0, 128, 16]\ntext = \"x\"\n"
                  "font = \"shinonome-12\"\n");
    // Each headsign is both the row's headsign and its main text.
    putHeadsigns(path("long"), {QString(40000, u'a'), QStringLiteral("b")});
    const Outcome longRow =
        dotsign({"feed", "long", "-d", "out", "--layout", "x.toml"}, {}, dir.path());
    EXPECT_EQ(longRow.exitCode, 1);
    EXPECT_TRUE(longRow.err.startsWith("dotsign feed: nothing written; 1 of 2 destinations "
                                       "failed:\n  destination 1 ("))
        << longRow.errText();
    EXPECT_TRUE(longRow.err.contains(": its row of destinations.csv would be 80"))
        << longRow.errText();
    EXPECT_TRUE(longRow.err.endsWith(" bytes long: batch reads a row of at most 65536\n"))
        << longRow.errText();
    std::vector<QString> headsigns;
    for (int i = 0; i < 1200; ++i)
        headsigns.push_back(QString::number(i) + QString(28000, u'a'));
    putHeadsigns(path("large"), headsigns);
    const Outcome largeList =
        dotsign({"feed", "large", "-d", "out", "--layout", "x.toml"}, {}, dir.path());
    EXPECT_EQ(largeList.exitCode, 1);
    EXPECT_TRUE(largeList.err.startsWith("dotsign feed: large would make a destinations.csv of "))
        << largeList.errText();
    EXPECT_TRUE(largeList.err.endsWith(" bytes: batch reads a list of at most 67108864\n"))
        << largeList.errText();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

// A feed that cannot be read as it is, in a folder or a zip: named as what
// it is, and nothing written.
TEST_F(FeedCommand, SaysWhatIsWrongWithTheFeedItself) {
    struct Case {
        const char* what;
        const char* feed;
        std::function<void()> make;
        const char* message;
    };
    using Members = std::vector<std::pair<std::string, std::string>>;
    const auto members = [this](const std::string& folder) {
        Members all;
        for (const auto& [name, bytes] : files("feed"))
            all.emplace_back(folder + name.toStdString(), bytes.toStdString());
        return all;
    };
    const auto zip = [this](const Members& all) {
        testzip::write(path("feed.zip").toStdString(), all);
    };
    // Something else in place of stop_times.txt, made by `make`.
    const auto instead = [this](const std::function<int(const QByteArray&)>& make) {
        const QByteArray table = QFile::encodeName(path("feed/stop_times.txt"));
        ASSERT_TRUE(QFile::remove(QString::fromLocal8Bit(table)));
        ASSERT_EQ(make(table), 0);
    };
    const Case cases[] = {
        {"a FIFO as stop_times.txt", "feed",
         [&] { instead([](const QByteArray& at) { return ::mkfifo(at.constData(), 0644); }); },
         "cannot read feed: stop_times.txt: it is a FIFO (named pipe), not a regular file"},
        {"a device as stop_times.txt", "feed",
         [&] {
             instead([](const QByteArray& at) { return ::symlink("/dev/null", at.constData()); });
         },
         "cannot read feed: stop_times.txt: it is a device, not a regular file"},
        {"a folder as stop_times.txt", "feed",
         [&] { instead([](const QByteArray& at) { return ::mkdir(at.constData(), 0755); }); },
         "cannot read feed: stop_times.txt: it is a folder"},
        {"a zip of the tables in two folders", "feed.zip",
         [&] {
             Members all = members("old/");
             const Members again = members("new/");
             all.insert(all.end(), again.begin(), again.end());
             zip(all);
         },
         "feed.zip holds a table twice, as 'old/routes.txt' (its file 1) and as 'new/routes.txt' "
         "(its file 6), and either could be the feed's: give a zip that holds one of them"},
        {"a zip of one name twice", "feed.zip",
         [&] {
             Members all = members("");
             all.emplace_back("trips.txt", "route_id,trip_id,trip_headsign\r\nR1,T1,x\r\n");
             zip(all);
         },
         "feed.zip holds a table twice, as 'trips.txt' (its file 5) and as 'trips.txt' (its file "
         "6), and either could be the feed's: give a zip that holds one of them"},
        {"a zip cut in half", "feed.zip",
         [&] {
             zip(members(""));
             const QByteArray whole = clitest::readFile(path("feed.zip"));
             clitest::writeFile(path("feed.zip"), whole.left(whole.size() / 2));
         },
         "cannot read feed.zip: the zip is damaged or cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path("feed")).removeRecursively();
        QFile::remove(path("feed.zip"));
        putFeed();
        put("two.toml", TwoPages);
        c.make();
        const Outcome run =
            dotsign({"feed", c.feed, "-d", "out", "--layout", "two.toml"}, {}, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errText(), std::string("dotsign feed: ") + c.message + "\n");
        EXPECT_FALSE(QFileInfo::exists(path("out")));
    }
}

// No output replaces a file of the feed, whatever name leads to it, nor
// becomes one of a feed folder's tables; the feed stays byte for byte.
TEST_F(FeedCommand, WritesNothingOverItsFeed) {
    struct Case {
        const char* what;
        QStringList args;
        const char* begins; // the message, or its start where a page's name follows
        const char* ends;
    };
    const Case cases[] = {
        {"the sheet as a table",
         {"feed", "-d", "out", "--sheet", "feed/stops.txt"},
         "the output feed/stops.txt would replace the input feed/stops.txt: give --sheet another "
         "name",
         ""},
        {"the sheet as a table through another path",
         {"feed", "-d", "out", "--sheet", "./feed/../feed/trips.txt"},
         "the output ./feed/../feed/trips.txt would replace the input feed/trips.txt: give "
         "--sheet another name",
         ""},
        {"the sheet as a table through a link to the feed's folder",
         {"feed", "-d", "out", "--sheet", "alias/stops.txt"},
         "the output alias/stops.txt would replace the input feed/stops.txt: give --sheet "
         "another name",
         ""},
        {"the pages among the tables through a link to the feed's folder",
         {"feed", "-d", "alias"},
         "the output alias/",
         ".txt would be one of the .txt files of the input folder feed: write into another "
         "folder with -d"},
        {"the sheet as a link to a table",
         {"feed", "-d", "out", "--sheet", "link.png"},
         "the output link.png would replace the input feed/routes.txt: give --sheet another name",
         ""},
        {"the sheet as a hard link of a table",
         {"feed", "-d", "out", "--sheet", "hard.png"},
         "the output hard.png would replace the input feed/stops.txt: give --sheet another name",
         ""},
        {"the sheet as a new table",
         {"feed", "-d", "out", "--sheet", "feed/agency.txt"},
         "the output feed/agency.txt would be one of the .txt files of the input folder feed: "
         "give --sheet another name",
         ""},
        {"the pages among the tables",
         {"feed", "-d", "./feed"},
         "the output ./feed/",
         ".txt would be one of the .txt files of the input folder feed: write into another "
         "folder with -d"},
        {"the sheet over the zip",
         {"feed.zip", "-d", "out", "--sheet", "feed.zip"},
         "the output feed.zip would replace the input feed.zip: give --sheet another name",
         ""},
        {"the list over the zip",
         {"destinations.csv", "-d", "."},
         "the output ./destinations.csv would replace the input destinations.csv: write into "
         "another folder with -d",
         ""},
    };
    putFeed();
    put("two.toml", TwoPages);
    ASSERT_EQ(::symlink("feed/routes.txt", path("link.png").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("feed", path("alias").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::link(path("feed/stops.txt").toLocal8Bit().constData(),
                     path("hard.png").toLocal8Bit().constData()),
              0);
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& [name, bytes] : files("feed"))
        members.emplace_back(name.toStdString(), bytes.toStdString());
    testzip::write(path("feed.zip").toStdString(), members);
    QFile::copy(path("feed.zip"), path("destinations.csv"));
    const std::map<QString, QByteArray> feed = files("feed");
    const std::map<QString, QByteArray> around = files(".");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = dotsign(
            QStringList{"feed"} + c.args + QStringList{"--layout", "two.toml"}, {}, dir.path());
        EXPECT_EQ(run.exitCode, 2);
        const std::string message = run.errText().substr(0, run.errText().find('\n'));
        EXPECT_EQ(message.rfind(std::string("dotsign feed: ") + c.begins, 0), 0u) << message;
        EXPECT_TRUE(std::string_view(message).ends_with(c.ends)) << message;
        EXPECT_EQ(files("feed"), feed);
        EXPECT_EQ(files("."), around);
        EXPECT_FALSE(QFileInfo::exists(path("out")));
    }
    // Beside the tables, what is none of them may be written, again and again.
    for (int run = 0; run < 2; ++run) {
        const Outcome beside = dotsign(
            {"feed", "feed", "-d", "out", "--layout", "two.toml", "--sheet", "feed/sheet.png"}, {},
            dir.path());
        ASSERT_EQ(beside.exitCode, 0) << beside.errText();
    }
    std::map<QString, QByteArray> withSheet = files("feed");
    EXPECT_TRUE(withSheet.erase(QStringLiteral("sheet.png")));
    EXPECT_EQ(withSheet, feed);
}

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
    // This layout names no fit rule, so a text wider than 50 dots is an error. At 16 dots a
    // character, the four characters of 坂下駅前 need 64, while the three of each other destination
    // need 48 and fit.
    put("narrow.toml", "[[element]]\ntype = \"text\"\nrect = [0, 0, 50, 16]\ntext = \"{main}\"\n");
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "narrow.toml"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("nothing written; 1 of 4 destinations do not fit"),
              std::string::npos)
        << run.errText();
    // The destination is named by its full headsign, although the layout draws just the main part.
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
        const auto fitOf = [&](int row) { return lines[row].split(',').value(12); };
        EXPECT_EQ(fitOf(1), c.fit) << lines[1].toStdString();
        for (int i = 2; i <= 4; ++i)
            EXPECT_EQ(fitOf(i), "fits") << lines[i].toStdString();
    }
}

TEST_F(FeedCommand, TranslationsOfNeitherShapeAreLeftOutWithAWarning) {
    putFeed();
    put("two.toml", TwoPages);
    // Replaces the good translations with a table whose columns are not recognised. English is
    // optional, so the run still succeeds and counts no destination as having it, unlike a fault
    // in one of the four required tables.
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
    // Four pages side by side take 4 * 128 * 3 = 1536 pixels for the dots alone, and the sheet
    // must be wider than that.
    ASSERT_FALSE(sheet.isNull());
    // Eight pages in rows of four, each 128 dots wide at three pixels a dot.
    EXPECT_GT(sheet.width(), 4 * 128 * 3);
    // A sheet of a single page serves as the yardstick for the height, so the test does not depend
    // on margins or captions: eight pages in two rows must come out taller than one.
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

// A destination of four kanji scrolls through a box of 56 dots; three fit.
const QByteArray NarrowBox = R"([[page]]
duration_ms = 3000
[[page.element]]
type = "text"
rect = [0, 0, 56, 16]
text = "{main}"
font = "shinonome-16"
fit = ["scroll"]
)";

// A destinations.csv as the project reads a list, with the place of one
// of its columns.
std::size_t columnOf(const text::CsvTable& table, const char* name) {
    const auto at = std::find(table.columns.begin(), table.columns.end(), name);
    return static_cast<std::size_t>(at - table.columns.begin());
}

// The sheet marks the page that scrolls, and only that one: a frame round
// it (here its corner and left side) in a colour no dot has.
TEST_F(FeedCommand, SheetMarksThePagesThatScroll) {
    putFeed();
    put("narrow.toml", NarrowBox);
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "narrow.toml", "--sheet", "sheet.png"},
                {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const text::CsvTable list =
        text::parseCsv(clitest::readFile(path("out/destinations.csv")).toStdString());
    ASSERT_EQ(list.rows.size(), 4u);
    const QImage sheet(path("sheet.png"));
    ASSERT_FALSE(sheet.isNull());
    const std::size_t fit = columnOf(list, "fit");
    ASSERT_LT(fit, list.columns.size());
    int scrolling = 0;
    for (int i = 0; i < 4; ++i) {
        const std::vector<std::string>& row = list.rows[static_cast<std::size_t>(i)].fields;
        const bool scrolls = row[fit].starts_with("scrolls");
        SCOPED_TRACE(row[0] + " " + row[fit]);
        scrolling += scrolls ? 1 : 0;
        const int left = 8 + i * (128 * 3 + 8);
        const QRgb want = scrolls ? signlayout::SheetScrollMark : signlayout::SheetBackground;
        EXPECT_EQ(sheet.pixel(left - 3, 8 - 3) & 0xFFFFFFu, want);
        EXPECT_EQ(sheet.pixel(left - 2, 8 + 50) & 0xFFFFFFu, want);
    }
    EXPECT_EQ(scrolling, 1);
}

// A sheet that fits one file replaces an earlier one in several: those
// files go with the same step, and a PNG of the name that is not a sheet
// of ours stays.
TEST_F(FeedCommand, SheetInOneFileTakesThePlaceOfAnEarlierOneInSeveral) {
    QStringList args{"sheet", "--scale", "1", "--columns", "1", "-o", "sheet.png"};
    clitest::writeFile(path("p.dat"), clitest::dotFileBytes(clitest::randomPicture(3)));
    for (int i = 0; i < 600; ++i)
        args << "p.dat";
    ASSERT_EQ(dotsign(args, {}, dir.path()).exitCode, 0);
    ASSERT_TRUE(QFile::exists(path("sheet-3.png")));
    put("sheet-4.png", clitest::pngBytes());
    putFeed();
    put("two.toml", TwoPages);
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml", "--sheet", "sheet.png"}, {},
                dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(QDir(dir.path()).entryList({"*.png"}, QDir::Files, QDir::Name),
              QStringList({"sheet-4.png", "sheet.png"}));
    EXPECT_FALSE(QImage(path("sheet.png")).isNull());
}

// The built-in layout: the route number in a lit box where there is one,
// and the English page only for a destination with English.
TEST_F(FeedCommand, TheDefaultLayoutGivesEnglishItsPageWhereThereIsSome) {
    putFeed();
    const Outcome run = dotsign({"feed", "feed", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QList<QByteArray> lines = clitest::readFile(path("out/destinations.csv")).split('\n');
    ASSERT_EQ(lines.size(), 6);
    // Row 1 has a route number and English, row 3 has neither; between them they show both choices
    // the layout makes.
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
    // A destination with one page uses its bare name; the -1 ending appears where there are
    // several.
    EXPECT_FALSE(written.count(platform + "-1.dat"));
    ASSERT_TRUE(written.count(numbered + "-1.dat"));
    const signfile::Picture boxed = clitest::pictureOf(written.at(numbered + "-1.dat"));
    const signfile::Picture plain = clitest::pictureOf(written.at(platform + ".dat"));
    // The two dots are opposite corners of an area 30 dots wide and the full 32 high at the left
    // edge. Without a route number the first of them stays off.
    EXPECT_NE(boxed.at(0, 0), signfile::Dot::Off);
    EXPECT_NE(boxed.at(29, 31), signfile::Dot::Off);
    EXPECT_EQ(plain.at(0, 0), signfile::Dot::Off);
}

// The rows of destinations.csv after its header, by the destination's
// main text, and where its fit column stands.
struct ListRowsByMain {
    std::map<QString, QStringList> rows;
    qsizetype fit = -1;

    const QStringList& at(const QString& main) const { return rows.at(main); }
    QString fitOf(const QString& main) const { return rows.at(main).value(fit); }
};

ListRowsByMain rowsByMain(const QByteArray& list) {
    ListRowsByMain byMain;
    const text::CsvTable table = text::parseCsv(list.toStdString());
    byMain.fit = static_cast<qsizetype>(columnOf(table, "fit"));
    const std::size_t main = columnOf(table, "main");
    for (const text::CsvRow& row : table.rows) {
        QStringList fields;
        for (const std::string& field : row.fields)
            fields << QString::fromStdString(field);
        byMain.rows[fields.value(static_cast<qsizetype>(main))] = fields;
    }
    return byMain;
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
    const std::vector<const char*> routes = {"8", "82", "123", "D80", "渋11", "53-2", "11・27"};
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
        rowsByMain(clitest::readFile(path("out/destinations.csv"))).rows;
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
    const ListRowsByMain rows = rowsByMain(clitest::readFile(path("out/destinations.csv")));
    ASSERT_EQ(rows.rows.size(), 4u);
    ASSERT_GE(rows.fit, 0);
    // One description a page, the English one after the Japanese.
    EXPECT_EQ(rows.fitOf("宇奈月市民サービスセンター前").toStdString(),
              "smaller font, two lines, condensed 0.88; two lines");
    EXPECT_EQ(rows.fitOf("新潟駅前バスターミナル").toStdString(), "abbreviated");
    EXPECT_EQ(rows.fitOf("前橋駅").toStdString(), "shortened, condensed 0.79");
    const QString scrolled = rows.fitOf("大詫間");
    EXPECT_TRUE(scrolled.startsWith("fits; scrolls ")) << scrolled.toStdString();
    // The summary counts what the fit column says.
    std::map<std::string, int> counted;
    for (const auto& [main, row] : rows.rows)
        for (const char* word : {"condensed", "two lines", "abbreviated", "shortened", "scrolls"})
            counted[word] += row.value(rows.fit).contains(QLatin1String(word)) ? 1 : 0;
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
    EXPECT_TRUE(dotsIn(clitest::pictureOf(clitest::readFile(path("out/" + odakuma + "-2.dat"))), 0,
                       128, 0, 32));
    const signfile::Picture twoLines = clitest::pictureOf(clitest::readFile(
        path("out/" + rows.at("宇奈月市民サービスセンター前").front() + "-1.dat")));
    EXPECT_TRUE(dotsIn(twoLines, 0, 128, 0, 16));
    EXPECT_TRUE(dotsIn(twoLines, 0, 128, 16, 32));
}

TEST_F(FeedCommand, PrintsItsLayout) {
    const Outcome run = dotsign({"feed", "--print-layout"});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    try {
        // The parser throws on a syntax error; the catch turns that into a failure with the
        // parser's description.
        const toml::table layout = toml::parse(run.outText());
        const toml::array* pages = layout["page"].as_array();
        // as_array gives null when page is missing or no array, so this must come before the size
        // is read.
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->size(), 2u);
    } catch (const toml::parse_error& error) {
        ADD_FAILURE() << "the printed layout is no TOML: " << error.description();
    }
}

TEST_F(FeedCommand, NeedsAFeedAndAFolder) {
    // No feed is written in this test, yet the code is 2 and not 1: the arguments are judged
    // before the feed is opened. In the last call the space in the language is what is refused.
    EXPECT_EQ(dotsign({"feed", "-d", "out"}, {}, dir.path()).exitCode, 2);
    EXPECT_EQ(dotsign({"feed", "feed"}, {}, dir.path()).exitCode, 2);
    EXPECT_EQ(dotsign({"feed", "feed", "-d", "out", "--lang", "e n"}, {}, dir.path()).exitCode, 2);
}

} // namespace

// A note is told when the table is read, so that a feed refused later
// still shows what it was read in spite of before the refusal; in the
// user's language, with the file and the line apart from the words.
TEST_F(FeedCommand, ALenientReadIsNotedBeforeALaterRefusal) {
    putFeed();
    put("two.toml", TwoPages);
    put("feed/trips.txt", "route_id,trip_id,trip_headsign,service_id\r\n"
                          "R1,T1,坂下駅前（田瀬橋 経由）,平日\r\nR2,T2\r\n");
    put("feed/stops.txt", "id,stop_name\r\nS1,坂下駅前\r\n");
    const Outcome run =
        dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(),
              "dotsign feed: note: feed: trips.txt:3: a row has 2 of the 4 fields; the missing "
              "ones are read as empty\n"
              "dotsign feed: feed: stops.txt has no column 'stop_id'\n");
    EXPECT_FALSE(QFileInfo::exists(path("out")));

    locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
    if (!japanese)
        GTEST_SKIP() << "the locale ja_JP.UTF-8 is not installed";
    freelocale(japanese);
    const Outcome inJapanese = dotsign({"feed", "feed", "-d", "out", "--layout", "two.toml"}, {},
                                       dir.path(), {}, QStringLiteral("ja_JP.UTF-8"));
    EXPECT_EQ(inJapanese.errText().substr(0, inJapanese.errText().find('\n')),
              "dotsign feed: 備考：feed: trips.txt:3: 項目が 4 個のうち 2 個しかない行があります。"
              "足りない項目は空として読み込みます");
}
