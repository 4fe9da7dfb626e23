// dotsign bundle of what batch, feed and compose write, read back by the
// firmware's reader: every destination plays what animate plays of its
// manifest, frame for frame; a damaged bundle is refused; and a
// destination's code stays when its feed changes.

#include "CliSupport.h"
#include "bundle/BundleWriter.h"
#include "dsbundle.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <vector>

namespace {

using clitest::dotsign;

// A frame as a player shows it.
struct Played {
    int ms = 0;
    QByteArray dots;
    bool operator==(const Played&) const = default;
};

void PrintTo(const Played& frame, std::ostream* os) {
    *os << frame.ms << " ms";
}

// Page 1: a red route box, the destination in a box of 20 columns and the
// via stops across the lower band, each scrolling when it does not fit,
// both moving together; page 2 still. A short destination fits and does
// not scroll.
const QByteArray TwoPages = R"([[page]]
duration_ms = 3000
[[page.element]]
type = "rect"
rect = [0, 0, 4, 4]
fill = true
colour = "red"
[[page.element]]
type = "text"
rect = [30, 0, 20, 16]
text = "{dest}"
font = "shinonome-16"
fit = ["scroll"]
[[page.element]]
type = "text"
rect = [0, 16, 128, 16]
text = "{via}"
font = "shinonome-16"
colour = "green"
fit = ["scroll"]
[[page]]
duration_ms = 1000
[[page.element]]
type = "text"
rect = [0, 0, 128, 16]
text = "{dest}"
font = "shinonome-12"
)";

class Bundle : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    clitest::Outcome run(const QStringList& args) { return dotsign(args, {}, dir.path()); }

    // What animate plays of a manifest, written with --frames.
    std::vector<Played> animated(const QString& manifest) {
        const QString out = path(QStringLiteral("animated-%1").arg(++animations));
        const auto ran =
            run({"animate", manifest, "--frames", out, "--scale", "1", "-o", out + ".gif"});
        EXPECT_EQ(ran.exitCode, 0) << ran.errText();
        std::vector<Played> frames;
        for (const QByteArray& line : clitest::readFile(out + "/frames.pages").split('\n'))
            if (!line.isEmpty()) {
                const qsizetype space = line.lastIndexOf(' ');
                frames.push_back(
                    {line.mid(space + 1).toInt(),
                     clitest::readFile(out + "/" + QString::fromUtf8(line.left(space)))});
            }
        return frames;
    }

    void makeBatch() {
        clitest::writeFile(path("two.toml"), TwoPages);
        clitest::writeFile(path("list.csv"), "name,dest,via\n"
                                             "short,II,\n"
                                             "long,IIIII,\n"
                                             "via,II," +
                                                 QByteArray(40, 'I') +
                                                 "\n"
                                                 "both,IIIIIIII," +
                                                 QByteArray(60, 'I') +
                                                 "\n"
                                                 "again,II,\n");
        const auto batch = run({"batch", "two.toml", "list.csv", "-d", "out"});
        ASSERT_EQ(batch.exitCode, 0) << batch.errText();
    }

    QTemporaryDir dir;
    int animations = 0;
};

// A bundle's bytes opened and checked by the reader.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {
        status = dsb_open(&bundle, bytes_.constData(), static_cast<std::size_t>(bytes_.size()));
        if (status == DSB_OK)
            status = dsb_verify(&bundle);
    }

    std::vector<std::uint32_t> codes() const {
        std::vector<std::uint32_t> codes;
        for (std::uint32_t i = 0; i < dsb_destination_count(&bundle); ++i) {
            dsb_destination destination{};
            EXPECT_EQ(dsb_destination_at(&bundle, i, &destination), DSB_OK);
            codes.push_back(destination.code);
        }
        return codes;
    }

    dsb_destination find(std::uint32_t code) const {
        dsb_destination destination{};
        EXPECT_EQ(dsb_find(&bundle, code, &destination), DSB_OK) << code;
        return destination;
    }

    QString name(std::uint32_t code) const {
        const dsb_destination destination = find(code);
        return QString::fromUtf8(destination.name.text,
                                 static_cast<qsizetype>(destination.name.length));
    }

    std::map<QString, QString> texts(std::uint32_t code) const {
        const dsb_destination destination = find(code);
        std::map<QString, QString> texts;
        for (std::uint32_t i = 0; i < destination.text_count; ++i) {
            dsb_string key{}, value{};
            EXPECT_EQ(dsb_text(&bundle, &destination, i, &key, &value), DSB_OK);
            texts[QString::fromUtf8(key.text, key.length)] =
                QString::fromUtf8(value.text, value.length);
        }
        return texts;
    }

    std::vector<Played> played(std::uint32_t code) const {
        const dsb_destination destination = find(code);
        dsb_player player{};
        dsb_player_start(&player, &bundle, &destination);
        std::vector<Played> frames;
        std::uint8_t frame[DSB_FRAME_BYTES], work[DSB_FRAME_BYTES];
        std::uint32_t ms = 0;
        int next = DSB_OK;
        while ((next = dsb_player_next(&player, frame, work, &ms)) == DSB_OK)
            frames.push_back({static_cast<int>(ms),
                              QByteArray(reinterpret_cast<const char*>(frame), sizeof frame)});
        EXPECT_EQ(next, DSB_END);
        return frames;
    }

    int status = DSB_ERR_ARGUMENT;
    dsb_bundle bundle{};

private:
    QByteArray bytes_;
};

TEST_F(Bundle, OfABatchFolderEachDestinationPlaysWhatAnimatePlays) {
    makeBatch();
    const auto bundled = run({"bundle", "out", "-o", "route.bundle"});
    ASSERT_EQ(bundled.exitCode, 0) << bundled.errText();
    const Reader reader(clitest::readFile(path("route.bundle")));
    ASSERT_EQ(reader.status, DSB_OK);
    // A folder without a list: its manifests by name, numbered in turn.
    ASSERT_EQ(reader.codes(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    const QStringList names = {"again", "both", "long", "short", "via"};
    int scrolling = 0;
    for (std::uint32_t code = 1; code <= 5; ++code) {
        const QString name = names[static_cast<int>(code - 1)];
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(reader.name(code), name);
        const std::vector<Played> expected = animated("out/" + name + ".pages");
        scrolling += expected.size() > 2 ? 1 : 0;
        EXPECT_EQ(reader.played(code), expected);
    }
    EXPECT_EQ(scrolling, 3) << "long, via and both scroll";
    // The check lists what the reader plays.
    const auto checked = run({"bundle", "--check", "route.bundle"});
    ASSERT_EQ(checked.exitCode, 0) << checked.errText();
    for (std::uint32_t code = 1; code <= 5; ++code)
        EXPECT_TRUE(checked.out.contains(QStringLiteral("%1 %2: 2 pages, %3 frames\n")
                                             .arg(code)
                                             .arg(names[static_cast<int>(code - 1)])
                                             .arg(reader.played(code).size())
                                             .toUtf8()))
            << checked.outText();
    // "again" draws what "short" draws, and the tapes end in blank strips:
    // each picture is stored once.
    const QRegularExpressionMatch summary =
        QRegularExpression(QStringLiteral("([0-9]+) pictures of which ([0-9]+) distinct"))
            .match(QString::fromStdString(bundled.errText()));
    ASSERT_TRUE(summary.hasMatch()) << bundled.errText();
    EXPECT_LE(summary.captured(2).toInt(), summary.captured(1).toInt() - 2);
    EXPECT_EQ(clitest::readFile(path("out/both.pages")).count("\tbox"), 2)
        << "both texts of a page scroll together";
}

TEST_F(Bundle, OfAFeedFolderKeepsEachDestinationsCodeNameAndTexts) {
    const auto feed = run({"feed", DOTSIGN_SOURCE_DIR "/examples/feed", "-d", "signs"});
    ASSERT_EQ(feed.exitCode, 0) << feed.errText();
    const auto bundled = run({"bundle", "signs", "-o", "signs.bundle"});
    ASSERT_EQ(bundled.exitCode, 0) << bundled.errText();
    const Reader reader(clitest::readFile(path("signs.bundle")));
    ASSERT_EQ(reader.status, DSB_OK);
    const QList<QByteArray> lines = clitest::readFile(path("signs/destinations.csv")).split('\n');
    const QList<QByteArray> header = lines[0].split(',');
    const qsizetype codeColumn = header.indexOf("code");
    ASSERT_EQ(codeColumn, header.size() - 1);
    std::size_t rows = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        ++rows;
        const QString name = QString::fromUtf8(lines[i].left(lines[i].indexOf(',')));
        const std::uint32_t code = lines[i].mid(lines[i].lastIndexOf(',') + 1).toUInt();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(reader.name(code), name);
        const std::map<QString, QString> texts = reader.texts(code);
        EXPECT_TRUE(texts.count("headsign"));
        EXPECT_FALSE(texts.count("name") || texts.count("code"));
        EXPECT_EQ(reader.played(code), animated("signs/" + name + ".pages"));
    }
    EXPECT_EQ(reader.codes().size(), rows);
    EXPECT_EQ(rows, 13u);
}

TEST_F(Bundle, ManifestsGivenAreNumberedInTheirOrder) {
    makeBatch();
    const auto bundled = run({"bundle", "out/via.pages", "out/short.pages", "-o", "two.bundle"});
    ASSERT_EQ(bundled.exitCode, 0) << bundled.errText();
    const Reader reader(clitest::readFile(path("two.bundle")));
    ASSERT_EQ(reader.status, DSB_OK);
    EXPECT_EQ(reader.name(1), "via");
    EXPECT_EQ(reader.name(2), "short");
    EXPECT_EQ(reader.played(1), animated("out/via.pages"));
}

TEST_F(Bundle, TheHeaderCompilesWithTheReaderIntoAProgramThatPlaysIt) {
    makeBatch();
    const auto bundled = run({"bundle", "out", "-o", "route.bundle", "--header", "7-route.h"});
    ASSERT_EQ(bundled.exitCode, 0) << bundled.errText();
    const QByteArray header = clitest::readFile(path("7-route.h"));
    // The same bytes as the bundle, under a name made an identifier.
    QByteArray bytes;
    const QRegularExpression hex(QStringLiteral("0x([0-9a-f]{2}),"));
    for (auto match = hex.globalMatch(QString::fromLatin1(header)); match.hasNext();)
        bytes += static_cast<char>(match.next().captured(1).toInt(nullptr, 16));
    EXPECT_EQ(bytes, clitest::readFile(path("route.bundle")));
    EXPECT_TRUE(header.contains("const uint8_t bundle_7_route["));

    clitest::writeFile(path("main.c"), R"(#include "7-route.h"
#include "dsbundle.h"
#include <stdio.h>
int main(void) {
    dsb_bundle b;
    dsb_destination d;
    dsb_player p;
    static uint8_t frame[DSB_FRAME_BYTES], work[DSB_FRAME_BYTES];
    uint32_t ms, total = 0, frames = 0;
    if (dsb_open(&b, bundle_7_route, bundle_7_route_size) != DSB_OK || dsb_verify(&b) != DSB_OK ||
        dsb_find(&b, 2, &d) != DSB_OK)
        return 1;
    dsb_player_start(&p, &b, &d);
    while (dsb_player_next(&p, frame, work, &ms) == DSB_OK) {
        total += ms;
        ++frames;
    }
    printf("%lu %.*s %lu %lu\n", (unsigned long)dsb_destination_count(&b), (int)d.name.length,
           d.name.text, (unsigned long)frames, (unsigned long)total);
    return 0;
}
)");
    QProcess compiler;
    compiler.setWorkingDirectory(dir.path());
    compiler.start(QStringLiteral(DOTSIGN_C_COMPILER),
                   {"-std=c99", "-Wall", "-Wextra", "-Werror", "-pedantic", "-I",
                    DOTSIGN_SOURCE_DIR "/firmware", "-I", ".", "main.c",
                    DOTSIGN_SOURCE_DIR "/firmware/dsbundle.c", "-o", "player"});
    ASSERT_TRUE(compiler.waitForFinished(60000));
    ASSERT_EQ(compiler.exitCode(), 0) << compiler.readAllStandardError().toStdString();
    QProcess player;
    player.start(path("player"), {});
    ASSERT_TRUE(player.waitForFinished(30000));
    ASSERT_EQ(player.exitCode(), 0);
    const std::vector<Played> both = animated("out/both.pages");
    int total = 0;
    for (const Played& frame : both)
        total += frame.ms;
    EXPECT_EQ(player.readAllStandardOutput().toStdString(),
              QStringLiteral("5 both %1 %2\n").arg(both.size()).arg(total).toStdString());
}

TEST_F(Bundle, StandardOutputTakesTheBundleOrTheHeaderButNotBoth) {
    makeBatch();
    ASSERT_EQ(run({"bundle", "out", "-o", "route.bundle"}).exitCode, 0);
    const auto bundle = run({"bundle", "out", "-o", "-"});
    ASSERT_EQ(bundle.exitCode, 0) << bundle.errText();
    EXPECT_EQ(bundle.out, clitest::readFile(path("route.bundle")));
    const auto header = run({"bundle", "out", "--header", "-"});
    ASSERT_EQ(header.exitCode, 0) << header.errText();
    EXPECT_TRUE(header.out.contains("const uint8_t bundle[")) << header.outText();
    const auto both = run({"bundle", "out", "-o", "-", "--header", "-"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_TRUE(both.out.isEmpty());
}

TEST_F(Bundle, RefusesASymbolThatIsNoCIdentifier) {
    makeBatch();
    for (const char* symbol : {"9lives", "_x", "int", "a-b", "名前"}) {
        const auto bundled = run({"bundle", "out", "--header", "r.h", "--symbol", symbol});
        EXPECT_EQ(bundled.exitCode, 2) << symbol;
    }
    EXPECT_EQ(run({"bundle", "out", "-o", "r.bundle", "--symbol", "route"}).exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(path("r.h")));
    EXPECT_FALSE(QFileInfo::exists(path("r.bundle")));
}

TEST_F(Bundle, NeverWritesOverWhatItReads) {
    makeBatch();
    const QByteArray manifest = clitest::readFile(path("out/long.pages"));
    const QByteArray still = clitest::readFile(path("out/long-1.dat"));
    for (const QStringList& args :
         {QStringList{"bundle", "out", "-o", "out/long.pages"},
          QStringList{"bundle", "out", "--header", "out/long-1.dat"},
          QStringList{"bundle", "out/long.pages", "-o", "out/long-1-strip-1.dat"},
          QStringList{"bundle", "out", "-o", "same.bundle", "--header", "same.bundle"}}) {
        const auto bundled = run(args);
        EXPECT_EQ(bundled.exitCode, 2) << args.join(' ').toStdString();
    }
    EXPECT_EQ(clitest::readFile(path("out/long.pages")), manifest);
    EXPECT_EQ(clitest::readFile(path("out/long-1.dat")), still);
    EXPECT_FALSE(QFileInfo::exists(path("same.bundle")));
}

TEST_F(Bundle, AManifestOverTheFrameLimitIsRefusedBeforeAnythingIsWritten) {
    clitest::writeFile(path("a.dat"),
                       clitest::dotFileBytes(clitest::singleDot(1, 1, signfile::Dot::Red)));
    QByteArray lines;
    for (int i = 0; i < 10001; ++i)
        lines += "a.dat 100\n";
    clitest::writeFile(path("many.pages"), lines);
    const auto bundled = run({"bundle", "many.pages", "-o", "many.bundle"});
    EXPECT_EQ(bundled.exitCode, 1);
    EXPECT_NE(bundled.errText().find("10000"), std::string::npos) << bundled.errText();
    EXPECT_FALSE(QFileInfo::exists(path("many.bundle")));
}

TEST_F(Bundle, TwoDestinationsOfOneCodeAreRefused) {
    makeBatch();
    clitest::writeFile(path("out/destinations.csv"), "name,code\nshort,4\nlong,4\n");
    const auto bundled = run({"bundle", "out", "-o", "r.bundle"});
    EXPECT_EQ(bundled.exitCode, 1);
    EXPECT_NE(bundled.errText().find("both have the code 4"), std::string::npos)
        << bundled.errText();
    EXPECT_FALSE(QFileInfo::exists(path("r.bundle")));
}

// The bundle's bytes damaged, its checksum made to fit again unless the
// damage is to the checksum's bytes.
struct DamageCase {
    const char* name;
    std::function<void(QByteArray&)> damage;
    const char* message;
};

void fitChecksum(QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::uint32_t size =
        data[8] | data[9] << 8 | data[10] << 16 | static_cast<std::uint32_t>(data[11]) << 24;
    const std::uint32_t crc = dsb_crc32(0, data + 16, size - 16);
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = static_cast<char>(crc >> (8 * i));
}

const DamageCase damages[] = {
    {"CutShort", [](QByteArray& b) { b.chop(1); }, "is cut short"},
    {"AByteChanged",
     [](QByteArray& b) { b[b.size() - 3] = static_cast<char>(b[b.size() - 3] ^ 4); },
     "its checksum does not match"},
    {"NoBundle", [](QByteArray& b) { b[1] = 'X'; }, "is not a bundle of dotsign"},
    {"NewerMajorVersion", [](QByteArray& b) { b[4] = 2; }, "a newer format"},
    {"AnOffsetOutside",
     [](QByteArray& b) {
         b[63] = 0x7F; // the pictures' table, far past the end
         fitChecksum(b);
     },
     "lies outside it"},
};

class DamagedBundle : public Bundle, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedBundle, IsRefusedByTheCheckAndByTheReader) {
    makeBatch();
    ASSERT_EQ(run({"bundle", "out", "-o", "route.bundle"}).exitCode, 0);
    QByteArray bytes = clitest::readFile(path("route.bundle"));
    const auto intact = run({"bundle", "--check", "route.bundle"});
    ASSERT_EQ(intact.exitCode, 0) << intact.errText();
    EXPECT_NE(intact.outText().find("3 long: 2 pages,"), std::string::npos) << intact.outText();
    GetParam().damage(bytes);
    clitest::writeFile(path("damaged.bundle"), bytes);
    const auto checked = run({"bundle", "--check", "damaged.bundle"});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_NE(checked.errText().find(GetParam().message), std::string::npos) << checked.errText();
    EXPECT_NE(Reader(bytes).status, DSB_OK);
}

INSTANTIATE_TEST_SUITE_P(Cli, DamagedBundle, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

// Bundles that the reader takes but that no manifest could have made:
// refused before a frame is made, as a few bytes can declare them.
TEST_F(Bundle, OneBeyondWhatAManifestHoldsIsRefused) {
    const auto written = [&](const QString& name, const bundle::Page& page) {
        bundle::BundleBuilder builder;
        builder.add({1, "one", {}, {page}});
        const std::vector<std::uint8_t> bytes = builder.finish();
        clitest::writeFile(path(name), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size())));
    };
    bundle::Page scroll;
    scroll.scroll = bundle::Scroll{1000, 128, 0, 10001};
    scroll.durationMs = 10001 * 128;
    bundle::Box box{0, 0, 128, 32, {}};
    box.pieces.resize(10001);
    scroll.boxes.push_back(box);
    written("frames.bundle", scroll);
    auto checked = run({"bundle", "--check", "frames.bundle"});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_NE(checked.errText().find("plays 10001 frames"), std::string::npos) << checked.errText();

    bundle::Page day;
    day.durationMs = 24 * 60 * 60 * 1000 + 1;
    written("day.bundle", day);
    checked = run({"bundle", "--check", "day.bundle"});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_NE(checked.errText().find("is damaged"), std::string::npos) << checked.errText();
}

// A feed whose destinations change between two readings.
class Codes : public Bundle {
protected:
    void putFeed(const QByteArray& trips, const QByteArray& stopTimes) {
        QDir().mkpath(path("feed"));
        clitest::writeFile(path("feed/routes.txt"), "route_id,route_short_name\nR1,12\n");
        clitest::writeFile(path("feed/trips.txt"), "route_id,trip_id,trip_headsign\n" + trips);
        clitest::writeFile(path("feed/stop_times.txt"),
                           "trip_id,stop_id,stop_sequence,stop_headsign\n" + stopTimes);
        clitest::writeFile(path("feed/stops.txt"), "stop_id,stop_name\nS1,東駅\nS2,西駅\n");
    }

    // Each destination's code by its headsign, from destinations.csv.
    std::map<QString, std::uint32_t> listedCodes() {
        std::map<QString, std::uint32_t> codes;
        const QList<QByteArray> lines =
            clitest::readFile(path("signs/destinations.csv")).split('\n');
        const qsizetype headsign = lines[0].split(',').indexOf("headsign");
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                codes[QString::fromUtf8(lines[i].split(',')[headsign])] =
                    lines[i].mid(lines[i].lastIndexOf(',') + 1).toUInt();
        return codes;
    }

    clitest::Outcome feed() { return run({"feed", "feed", "-d", "signs", "--codes", "codes.csv"}); }
};

TEST_F(Codes, AreKeptWhenTheFeedChangesAndNeverGivenAgain) {
    putFeed("R1,T1,東駅\nR1,T2,西駅\nR1,T3,南駅\n", "T1,S1,1,\nT2,S2,1,\nT3,S1,1,\n");
    auto ran = feed();
    ASSERT_EQ(ran.exitCode, 0) << ran.errText();
    using Codes = std::map<QString, std::uint32_t>;
    EXPECT_EQ(listedCodes(), (Codes{{"東駅", 1}, {"西駅", 2}, {"南駅", 3}}));
    const QByteArray first = clitest::readFile(path("codes.csv"));
    EXPECT_TRUE(first.startsWith("code,name,headsign\n1,12-")) << first.toStdString();

    // 西駅 leaves the feed, 北駅 comes, 東駅 comes after it now.
    putFeed("R1,T4,北駅\nR1,T3,南駅\nR1,T1,東駅\n", "T4,S2,1,\nT3,S1,1,\nT1,S1,1,\n");
    ran = feed();
    ASSERT_EQ(ran.exitCode, 0) << ran.errText();
    EXPECT_EQ(listedCodes(), (Codes{{"北駅", 4}, {"南駅", 3}, {"東駅", 1}}));
    const QByteArray second = clitest::readFile(path("codes.csv"));
    // 西駅's line stays, so that 2 is never another destination's.
    EXPECT_EQ(second.count('\n'), 5);
    EXPECT_NE(second.indexOf(",西駅\n"), -1) << second.toStdString();
    EXPECT_NE(second.indexOf("\n4,12-"), -1) << second.toStdString();

    // 西駅 back: its old code.
    putFeed("R1,T2,西駅\nR1,T4,北駅\n", "T2,S2,1,\nT4,S2,1,\n");
    ASSERT_EQ(feed().exitCode, 0);
    EXPECT_EQ(listedCodes(), (Codes{{"西駅", 2}, {"北駅", 4}}));

    // And the bundle indexes them so.
    ASSERT_EQ(run({"bundle", "signs", "-o", "signs.bundle"}).exitCode, 0);
    const Reader reader(clitest::readFile(path("signs.bundle")));
    ASSERT_EQ(reader.status, DSB_OK);
    EXPECT_EQ(reader.codes(), (std::vector<std::uint32_t>{2, 4}));
    EXPECT_EQ(reader.texts(2).at("headsign"), "西駅");
}

TEST_F(Codes, PastTheThreeDigitsOfATelegramGoOnAndAreNoted) {
    putFeed("R1,T1,東駅\nR1,T2,西駅\n", "T1,S1,1,\nT2,S2,1,\n");
    // A destination long gone holds 999.
    clitest::writeFile(path("codes.csv"), "code,name,headsign\n999,gone,昔の行先\n");
    const auto ran = feed();
    ASSERT_EQ(ran.exitCode, 0) << ran.errText();
    using Codes = std::map<QString, std::uint32_t>;
    EXPECT_EQ(listedCodes(), (Codes{{"東駅", 1000}, {"西駅", 1001}}));
    EXPECT_NE(ran.errText().find("2 destinations have codes above 999"), std::string::npos)
        << ran.errText();
    EXPECT_TRUE(clitest::readFile(path("codes.csv")).startsWith("code,name,headsign\n999,gone,"));
}

struct BadCodesCase {
    const char* name;
    QByteArray codes;
    const char* message;
};

const BadCodesCase badCodes[] = {
    {"NotACodesFile", "name,number\nx,1\n", "is no codes file"},
    {"CodeTwice", "code,name,headsign\n3,a,A\n3,b,B\n", "line 2 already"},
    {"NameTwice", "code,name,headsign\n3,a,A\n4,a,B\n", "line 2 already"},
    {"NoNumber", "code,name,headsign\nthree,a,A\n", "is not a whole number"},
    {"Zero", "code,name,headsign\n0,a,A\n", "is not a whole number"},
    {"TooLarge", "code,name,headsign\n4294967296,a,A\n", "is not a whole number"},
};

class BadCodes : public Codes, public ::testing::WithParamInterface<BadCodesCase> {};

TEST_P(BadCodes, AreRefusedAndNothingIsWritten) {
    putFeed("R1,T1,東駅\n", "T1,S1,1,\n");
    clitest::writeFile(path("codes.csv"), GetParam().codes);
    const auto ran = feed();
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_NE(ran.errText().find(GetParam().message), std::string::npos) << ran.errText();
    EXPECT_FALSE(QFileInfo::exists(path("signs")));
    EXPECT_EQ(clitest::readFile(path("codes.csv")), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(Cli, BadCodes, ::testing::ValuesIn(badCodes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Codes, TheCodesFileIsNeverOneOfTheFeedsTables) {
    putFeed("R1,T1,東駅\n", "T1,S1,1,\n");
    const QByteArray trips = clitest::readFile(path("feed/trips.txt"));
    for (const char* codes : {"feed/trips.txt", "signs/destinations.csv"}) {
        const auto ran = run({"feed", "feed", "-d", "signs", "--codes", codes});
        EXPECT_EQ(ran.exitCode, 2) << codes << ": " << ran.errText();
    }
    EXPECT_EQ(clitest::readFile(path("feed/trips.txt")), trips);
}

} // namespace
