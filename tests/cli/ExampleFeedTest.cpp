// The feed of our own in examples/feed, run as a new user runs it from a
// checkout. What its headsigns are split into and how they are drawn is
// the splitter's and the layout's to say, and their own tests pin it; here
// the feed must give each of its texts a destination with all its pages,
// and be read in spite of the short row and the spaced header it holds on
// purpose, with a note of each.

#include "CliSupport.h"
#include "text/Csv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>
#include <string>

namespace {

using clitest::dotsign;
using clitest::Outcome;

// Every text the feed's trips and stops show, exactly as it writes them:
// each form of headsign the example is there to show.
const std::set<std::string> Headsigns = {
    // Route 12: via in full-width brackets with English whole, the same
    // as a stop headsign with a platform note, and English from the name.
    "白帆浜（市役所前・港町 経由）",
    "白帆浜（市役所前・港町 経由） 【２番のりば】",
    "汐見野駅行き",
    // 西9: a note and via in half-width brackets.
    "(循環)鈴風台(翠川・蛍ヶ丘経由)",
    "汐見野駅(蛍ヶ丘・翠川経由)",
    // "D80 朝凪線": 方面, a note with via stops, a trip's last stop.
    "朝凪町方面",
    "急行　汐見野空港（朝凪町 経由）",
    "汐見野駅",
    // 月見坂線, a line name: a note first, a timetable notice.
    "（要予約）月見坂",
    "雲雀野　※土曜・休日のみ運行",
    "汐見野駅東口行き",
    // No route_short_name: a number in front; a via stop without English.
    "5　総合病院前（美術館・桜川橋 経由）",
    "5　汐見野駅行き",
};

TEST(ExampleFeed, EveryTextHasItsPagesAndTheLenientReadsAreNoted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("signs"));
    const Outcome run = dotsign(
        {QStringLiteral("feed"), QStringLiteral("examples/feed"), QStringLiteral("-d"), out}, {},
        QStringLiteral(DOTSIGN_SOURCE_DIR));
    ASSERT_EQ(run.exitCode, 0) << run.errText();

    // One note a file, at the first line it is about, and no other.
    QStringList notes;
    for (const QString& line : QString::fromUtf8(run.err).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("dotsign feed: note: ")))
            notes << line;
    EXPECT_EQ(notes,
              QStringList({QStringLiteral("dotsign feed: note: examples/feed: trips.txt:14: a row "
                                          "has 6 of the 13 fields; the missing ones are read as "
                                          "empty"),
                           QStringLiteral("dotsign feed: note: examples/feed: stops.txt:1: the "
                                          "column names have spaces around them; read without "
                                          "them")}))
        << run.errText();
    EXPECT_EQ(QString::fromUtf8(run.err).count(QLatin1String("warning")), 0) << run.errText();

    const text::CsvTable list =
        text::parseCsv(clitest::readFile(out + QStringLiteral("/destinations.csv")).toStdString());
    const auto column = [&list](const std::string& name) {
        for (std::size_t i = 0; i < list.columns.size(); ++i)
            if (list.columns[i] == name)
                return i;
        ADD_FAILURE() << "destinations.csv has no column " << name;
        return std::size_t{0};
    };
    const std::size_t name = column("name");
    const std::size_t headsign = column("headsign");
    ASSERT_EQ(list.rows.size(), Headsigns.size());
    std::set<std::string> shown;
    for (const text::CsvRow& row : list.rows) {
        shown.insert(row.fields[headsign]);
        // Its manifest, and every picture the manifest plays.
        const QString manifest =
            QStringLiteral("%1/%2.pages").arg(out, QString::fromStdString(row.fields[name]));
        ASSERT_TRUE(QFileInfo::exists(manifest)) << row.fields[headsign];
        int pictures = 0;
        for (const QByteArray& line : clitest::readFile(manifest).split('\n')) {
            // A scroll's lines start with a tab; of those, its strips name
            // pictures.
            if (line.isEmpty() || (line.startsWith('\t') && !line.startsWith("\tstrip ")))
                continue;
            const QString picture = QDir(out).filePath(
                QString::fromUtf8(line.startsWith('\t') ? line.mid(7) : line.split(' ').first()));
            EXPECT_EQ(QFileInfo(picture).size(), static_cast<qint64>(signfile::DotFileSize))
                << picture.toStdString();
            ++pictures;
        }
        EXPECT_GT(pictures, 0) << row.fields[headsign];
    }
    EXPECT_EQ(shown, Headsigns);
}

} // namespace
