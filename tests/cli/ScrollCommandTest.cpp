#include "CliSupport.h"
#include "GifFrames.h"
#include "signfile/DotColours.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// Pages whose text scrolls through its box, as compose and batch write them
// with --scroll-frames, one dot data file a frame, and animate plays them.
namespace {

using clitest::dotsign;
using signfile::Dot;

// "IIIII" in shinonome-16 is 40 dots wide; its box has 20: 60 dots of
// travel, a dot a frame of 25 ms at the default 40 dots a second. A red
// route box stays at the left.
QByteArray scrollingElements(const char* text = "IIIII") {
    return QByteArray("[[element]]\ntype = \"rect\"\nrect = [0, 0, 4, 4]\nfill = true\n"
                      "colour = \"red\"\n"
                      "[[element]]\ntype = \"text\"\nrect = [30, 0, 20, 16]\ntext = \"") +
           text + "\"\nfont = \"shinonome-16\"\nfit = [\"scroll\"]\n";
}

class Scroll : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList files(const QString& folder = QStringLiteral(".")) const {
        return QDir(path(folder)).entryList(QDir::Files, QDir::Name);
    }
    signfile::Picture picture(const QString& name) const {
        return clitest::pictureOf(clitest::readFile(path(name)));
    }
    QTemporaryDir dir;
};

// NAME-1-1.dat ... NAME-1-N.dat with their tables, and the manifest's
// lines for them, each `ms` long.
QStringList frameFiles(const QString& stem, int page, int frames) {
    QStringList names;
    for (int k = 1; k <= frames; ++k)
        for (const char* extension : {".dat", ".txt"})
            names << QStringLiteral("%1-%2-%3%4").arg(stem).arg(page).arg(k).arg(extension);
    return names;
}

QByteArray manifestLines(const QString& stem, int page, int frames, int ms) {
    QByteArray lines;
    for (int k = 1; k <= frames; ++k)
        lines += QStringLiteral("%1-%2-%3.dat %4\n").arg(stem).arg(page).arg(k).arg(ms).toUtf8();
    return lines;
}

QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

TEST_F(Scroll, ComposeWritesTheFramesOfAOnePageLayoutAndTheirManifest) {
    clitest::writeFile(path("s.toml"), scrollingElements());
    const auto run =
        dotsign({"compose", "s.toml", "-o", "s.dat", "--scroll-frames"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files(), sorted(frameFiles("s", 1, 60) << "s.pages"
                                                     << "s.toml"));
    EXPECT_EQ(clitest::readFile(path("s.pages")), manifestLines("s", 1, 60, 25));
    // The route box in every frame, the text only ever inside its box, and
    // every frame a step further on than the one before.
    signfile::Picture routeBox;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            routeBox.set(x, y, Dot::Red);
    EXPECT_EQ(clitest::differences(routeBox, picture("s-1-1.dat")), "") << "the box starts empty";
    int litFrames = 0;
    for (int k = 1; k <= 60; ++k) {
        const signfile::Picture frame = picture(QStringLiteral("s-1-%1.dat").arg(k));
        bool lit = false;
        for (int y = 0; y < signfile::Rows; ++y)
            for (int x = 0; x < signfile::Columns; ++x) {
                if (x >= 30 && x < 50 && y < 16) {
                    lit = lit || frame.at(x, y) == Dot::Orange;
                    continue;
                }
                ASSERT_EQ(frame.at(x, y), routeBox.at(x, y)) << "frame " << k;
            }
        litFrames += lit ? 1 : 0;
    }
    EXPECT_GT(litFrames, 50);
    // Frame 17 is frame 9 with the text 8 dots, one character, further left.
    const signfile::Picture ninth = picture("s-1-9.dat");
    const signfile::Picture seventeenth = picture("s-1-17.dat");
    for (int y = 0; y < 16; ++y)
        for (int x = 30; x < 42; ++x)
            EXPECT_EQ(seventeenth.at(x, y), ninth.at(x + 8, y)) << x << ", " << y;
    const auto table = dotsign({"txt", "s-1-17.dat", "-o", "-"}, {}, dir.path());
    EXPECT_EQ(clitest::readFile(path("s-1-17.txt")), table.out);
}

TEST_F(Scroll, StillPagesKeepTheirNamesBesideTheFramesOfAScrollingOne) {
    clitest::writeFile(path("r.toml"),
                       "[[page]]\nduration_ms = 1000\n"
                       "[[page]]\nduration_ms = 4000\n" +
                           scrollingElements().replace("[[element]]", "[[page.element]]") +
                           "[[page]]\nduration_ms = 500\n[[page.element]]\ntype = \"text\"\n"
                           "rect = [0, 0, 128, 16]\ntext = \"II\"\nfit = [\"scroll\"]\n");
    const auto run =
        dotsign({"compose", "r.toml", "-o", "r.dat", "--scroll-frames"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files(), sorted(frameFiles("r", 2, 60) << "r-1.dat"
                                                     << "r-1.txt"
                                                     << "r-3.dat"
                                                     << "r-3.txt"
                                                     << "r.pages"
                                                     << "r.toml"));
    EXPECT_EQ(clitest::readFile(path("r.pages")),
              "r-1.dat 1000\n" + manifestLines("r", 2, 60, 25) + "r-3.dat 500\n");
}

TEST_F(Scroll, AnimatePlaysEveryFrameForItsDuration) {
    clitest::writeFile(path("s.toml"), scrollingElements());
    ASSERT_EQ(
        dotsign({"compose", "s.toml", "-o", "s.dat", "--scroll-frames"}, {}, dir.path()).exitCode,
        0);
    const auto run = dotsign({"animate", "s.pages", "--scale", "2", "-o", "s.gif"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QByteArray bytes = clitest::readFile(path("s.gif"));
    const auto gif = testing_support::readGif({bytes.begin(), bytes.end()});
    ASSERT_TRUE(gif.ok);
    ASSERT_EQ(gif.frames.size(), 60u);
    // 25 ms frames in hundredths: 3, 2, 3, 2, ... ending on the whole 1.5 s.
    int total = 0;
    for (std::size_t k = 0; k < gif.frames.size(); ++k) {
        EXPECT_EQ(gif.frames[k].delayCs, k % 2 == 0 ? 3 : 2) << "frame " << k + 1;
        total += gif.frames[k].delayCs;
    }
    EXPECT_EQ(total, 150);
    // Each GIF frame shows its dot data file, in the manifest's order.
    for (int k : {1, 10, 30, 55}) {
        const signfile::Picture frame = picture(QStringLiteral("s-1-%1.dat").arg(k));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(gif.at(static_cast<std::size_t>(k - 1), 2 * x + 1, 2 * y + 1) ==
                              signfile::OrangeRgb,
                          frame.at(x, y) == Dot::Orange)
                    << "frame " << k << " at (" << x << ", " << y << ")";
    }
}

TEST_F(Scroll, BatchScrollsTheRowThatDoesNotFitAndKeepsTheOneThatDoes) {
    clitest::writeFile(path("row.toml"), scrollingElements("{dest}"));
    clitest::writeFile(path("list.csv"), "name,dest\nshort,II\nlong,IIIII\n");
    const auto run =
        dotsign({"batch", "row.toml", "list.csv", "-d", "out", "--scroll-frames"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files("out"), sorted(frameFiles("long", 1, 60) << "long.pages"
                                                             << "short.dat"
                                                             << "short.pages"
                                                             << "short.txt"));
    EXPECT_EQ(clitest::readFile(path("out/long.pages")), manifestLines("long", 1, 60, 25));
}

TEST_F(Scroll, AShorterScrollOrAFittingTextRemovesTheFramesTheManifestListed) {
    clitest::writeFile(path("s.toml"), scrollingElements());
    ASSERT_EQ(
        dotsign({"compose", "s.toml", "-o", "s.dat", "--scroll-frames"}, {}, dir.path()).exitCode,
        0);
    // Not in the manifest: not compose's to remove.
    clitest::writeFile(path("s-1-99.dat"), clitest::dotFileBytes(signfile::Picture{}));
    // 32 dots of text: 52 frames.
    clitest::writeFile(path("s.toml"), scrollingElements("IIII"));
    auto run = dotsign({"compose", "s.toml", "-o", "s.dat", "--scroll-frames"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files(), sorted(frameFiles("s", 1, 52) << "s-1-99.dat"
                                                     << "s.pages"
                                                     << "s.toml"));
    EXPECT_EQ(clitest::readFile(path("s.pages")), manifestLines("s", 1, 52, 25));
    clitest::writeFile(path("s.toml"), scrollingElements("II"));
    run = dotsign({"compose", "s.toml", "-o", "s.dat", "--scroll-frames"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files(), (QStringList{"s-1-99.dat", "s.dat", "s.pages", "s.toml", "s.txt"}));
    EXPECT_EQ(clitest::readFile(path("s.pages")), "s.dat 2000\n");
}

TEST_F(Scroll, FramesBeyondWhatAGifPlaysAreRefusedBeforeAnyIsDrawn) {
    // 1235 characters of 8 dots at 1 dot a second through 128: 10008 frames.
    const QByteArray layout = "[[element]]\ntype = \"text\"\nrect = [0, 0, 128, 16]\n"
                              "text = \"{dest}\"\nfit = [\"scroll\"]\nspeed = 1\n";
    const QByteArray text(1235, 'I');
    clitest::writeFile(path("s.toml"), QByteArray(layout).replace("{dest}", text));
    const auto compose = dotsign({"compose", "s.toml", "-o", "s.dat"}, {}, dir.path());
    EXPECT_EQ(compose.exitCode, 1);
    EXPECT_EQ(compose.errText(),
              "dotsign compose: s.toml: its pages would make 10008 frames in one manifest: a "
              "manifest lists at most 10000, as many as one GIF plays (a higher speed makes "
              "fewer)\n");
    clitest::writeFile(path("row.toml"), layout);
    clitest::writeFile(path("list.csv"), "name,dest\nshort,II\nlong," + text + "\n");
    const auto batch = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_NE(batch.errText().find("nothing written; 1 of 2 rows failed:\n  row 2 (line 3, "
                                   "long): its pages would make 10008 frames in one manifest"),
              std::string::npos)
        << batch.errText();
    EXPECT_EQ(files(), (QStringList{"list.csv", "row.toml", "s.toml"}));
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

TEST_F(Scroll, ANameWithAPlaceMarkerNamesItsPagesAsGiven) {
    clitest::writeFile(path("p.toml"),
                       "[[page]]\nduration_ms = 700\n[[page]]\nduration_ms = 300\n");
    const auto run = dotsign({"compose", "p.toml", "-o", "a%1.dat"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files(), (QStringList{"a%1-1.dat", "a%1-1.txt", "a%1-2.dat", "a%1-2.txt", "a%1.pages",
                                    "p.toml"}));
    EXPECT_EQ(clitest::readFile(path("a%1.pages")), "a%1-1.dat 700\na%1-2.dat 300\n");
}

// A layout's pages as compose writes them by default: a scrolling page as
// its still picture and its strips, with its scroll in the manifest.
struct StripLayout {
    const char* name;
    QByteArray toml;
    QStringList files; // besides the layout, s.toml
    QByteArray manifest;
};

QStringList withTables(const QStringList& stems) {
    QStringList names;
    for (const QString& stem : stems)
        names << stem + ".dat" << stem + ".txt";
    return names;
}

QStringList stripStems(const QString& page, int files) {
    QStringList stems{page};
    for (int i = 1; i <= files; ++i)
        stems << QStringLiteral("%1-strip-%2").arg(page).arg(i);
    return stems;
}

const StripLayout stripLayouts[] = {
    // 60 frames a dot apart: a tape of 20 + 59 columns, one strip file.
    {"OnePageScrolling", scrollingElements(), withTables(stripStems("s-1", 1)) << "s.pages",
     "s-1.dat 1500\n\tscroll 40 1 0 60\n\tbox 30 0 20 16\n\tstrip s-1-strip-1.dat\n"},
    {"TwoPagesOneScrolling",
     "[[page]]\nduration_ms = 1000\n[[page]]\nduration_ms = 4000\n" +
         scrollingElements().replace("[[element]]", "[[page.element]]"),
     withTables(stripStems("s-2", 1) << "s-1") << "s.pages",
     "s-1.dat 1000\ns-2.dat 1500\n\tscroll 40 1 0 60\n\tbox 30 0 20 16\n"
     "\tstrip s-2-strip-1.dat\n"},
    // 40 dots in a box of 40 fit: no scroll, no strip.
    {"ATextExactlyTheBoxWidth", scrollingElements().replace("20, 16]", "40, 16]"),
     withTables({"s"}) << "s.pages", "s.dat 2000\n"},
    // 800 dots through 20: 820 frames, a tape of 20 + 819 columns in 7 files.
    {"AVeryLongText", scrollingElements(QByteArray(100, 'I').constData()),
     withTables(stripStems("s-1", 7)) << "s.pages",
     "s-1.dat 20500\n\tscroll 40 1 0 820\n\tbox 30 0 20 16\n\tstrip s-1-strip-1.dat\n"
     "\tstrip s-1-strip-2.dat\n\tstrip s-1-strip-3.dat\n\tstrip s-1-strip-4.dat\n"
     "\tstrip s-1-strip-5.dat\n\tstrip s-1-strip-6.dat\n\tstrip s-1-strip-7.dat\n"},
};

class StripFiles : public Scroll, public ::testing::WithParamInterface<StripLayout> {};

// What frames.pages (animate --frames) lists: the frames and durations.
std::vector<std::pair<QByteArray, int>> manifestOf(const QString& path) {
    std::vector<std::pair<QByteArray, int>> lines;
    for (const QByteArray& line : clitest::readFile(path).split('\n'))
        if (!line.isEmpty()) {
            const qsizetype space = line.lastIndexOf(' ');
            lines.emplace_back(line.left(space), line.mid(space + 1).toInt());
        }
    return lines;
}

TEST_P(StripFiles, AreWrittenAndPlayTheFramesThatScrollFramesWrites) {
    const StripLayout& c = GetParam();
    clitest::writeFile(path("s.toml"), c.toml);
    auto run = dotsign({"compose", "s.toml", "-o", "s.dat"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files(), sorted(QStringList(c.files) << "s.toml"));
    EXPECT_EQ(clitest::readFile(path("s.pages")), c.manifest);
    // Every strip an ordinary dot data file with its hex table.
    for (const QString& file : c.files)
        if (file.endsWith(".dat")) {
            const QString table = file.chopped(4) + ".txt";
            const auto txt = dotsign({"txt", file, "-o", "-"}, {}, dir.path());
            EXPECT_EQ(clitest::readFile(path(table)), txt.out) << table.toStdString();
        }

    // The same layout as frames, and the frames animate plays of the strips.
    ASSERT_TRUE(QDir(dir.path()).mkpath("frames"));
    run = dotsign({"compose", "s.toml", "-o", "frames/s.dat", "--scroll-frames"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    run = dotsign({"animate", "s.pages", "--frames", "played", "-o", "s.gif"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const auto played = manifestOf(path("played/frames.pages"));
    const auto written = manifestOf(path("frames/s.pages"));
    ASSERT_EQ(played.size(), written.size());
    for (std::size_t k = 0; k < played.size(); ++k) {
        EXPECT_EQ(played[k].second, written[k].second) << "frame " << k + 1;
        EXPECT_EQ(clitest::readFile(path("played/" + QString::fromUtf8(played[k].first))),
                  clitest::readFile(path("frames/" + QString::fromUtf8(written[k].first))))
            << "frame " << k + 1 << ", " << written[k].first.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, StripFiles, ::testing::ValuesIn(stripLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// A page that was frames becomes strips, and back, and then fits: each
// time the files of the earlier form that its manifest listed go, and
// a file it did not list stays.
TEST_F(Scroll, FramesBecomeStripsAndStripsFramesWithoutStaleFiles) {
    clitest::writeFile(path("s.toml"), scrollingElements());
    ASSERT_EQ(
        dotsign({"compose", "s.toml", "-o", "s.dat", "--scroll-frames"}, {}, dir.path()).exitCode,
        0);
    clitest::writeFile(path("s-1-99.dat"), clitest::dotFileBytes(signfile::Picture{}));
    clitest::writeFile(path("s-1-strip-9.dat"), clitest::dotFileBytes(signfile::Picture{}));
    auto run = dotsign({"compose", "s.toml", "-o", "s.dat"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QStringList mine{"s-1-99.dat", "s-1-strip-9.dat", "s.toml"};
    EXPECT_EQ(files(), sorted(withTables(stripStems("s-1", 1)) << "s.pages" << mine));
    run = dotsign({"compose", "s.toml", "-o", "s.dat", "--scroll-frames"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files(), sorted(frameFiles("s", 1, 60) << "s.pages" << mine));
    ASSERT_EQ(dotsign({"compose", "s.toml", "-o", "s.dat"}, {}, dir.path()).exitCode, 0);
    clitest::writeFile(path("s.toml"), scrollingElements("II"));
    run = dotsign({"compose", "s.toml", "-o", "s.dat"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files(), sorted(QStringList{"s.dat", "s.txt", "s.pages"} << mine));
}

// The same in a batch whose row used to scroll frame by frame.
TEST_F(Scroll, BatchReplacesARowsFramesByItsStrips) {
    clitest::writeFile(path("row.toml"), scrollingElements("{dest}"));
    clitest::writeFile(path("list.csv"), "name,dest\nshort,II\nlong,IIIII\n");
    ASSERT_EQ(
        dotsign({"batch", "row.toml", "list.csv", "-d", "out", "--scroll-frames"}, {}, dir.path())
            .exitCode,
        0);
    const auto run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(files("out"), sorted(withTables(stripStems("long-1", 1)) << "long.pages"
                                                                       << "short.dat"
                                                                       << "short.pages"
                                                                       << "short.txt"));
}

// Manifests that animate refuses, each before it reads a picture: none of
// the files they name exists.
struct BadManifest {
    const char* name;
    QByteArray manifest;
    std::string message;
};

const BadManifest badManifests[] = {
    {"MoreFramesThanAGifPlays",
     "a.dat 250025\n\tscroll 40 1 0 10001\n\tbox 0 0 128 16\n" +
         QByteArray("\tstrip b.dat\n").repeated(80),
     "dotsign animate: the GIF would have 10001 frames: a GIF has at most 10000\n"},
    {"TooFewStripFiles", "a.dat 1500\n\tscroll 40 1 0 60\n\tbox 30 0 20 16\n",
     "dotsign animate: m.pages:1: the scroll of 'a.dat' needs 1 strip files for its box at "
     "[30, 0], not 0\n"},
    {"ADurationThatIsNotTheScrolls",
     "a.dat 1000\n\tscroll 40 1 0 60\n\tbox 30 0 20 16\n\tstrip b.dat\n",
     "dotsign animate: m.pages:1: the scroll of 'a.dat' lasts 1500 ms, not the 1000 ms of its "
     "line\n"},
    {"ABoxOffTheSign", "a.dat 1500\n\tscroll 40 1 0 60\n\tbox 120 0 20 16\n\tstrip b.dat\n",
     "dotsign animate: m.pages:3: expected \"\\tbox X Y WIDTH HEIGHT\" within the sign, after "
     "\"\\tscroll\"\n"},
    {"AStripBeforeItsBox", "a.dat 1500\n\tscroll 40 1 0 60\n\tstrip b.dat\n",
     "dotsign animate: m.pages:3: expected \"\\tstrip FILE.dat\" after \"\\tbox\"\n"},
    {"AScrollWithoutAPage", "\tscroll 40 1 0 60\n",
     "dotsign animate: m.pages:1: expected \"\\tscroll SPEED STEP HOLD_MS FRAMES\" after a "
     "page\n"},
};

class BadManifests : public Scroll, public ::testing::WithParamInterface<BadManifest> {};

TEST_P(BadManifests, AreRefusedBeforeAnyPictureIsRead) {
    clitest::writeFile(path("m.pages"), GetParam().manifest);
    const auto run = dotsign({"animate", "m.pages", "-o", "m.gif"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), GetParam().message);
    EXPECT_FALSE(QFileInfo::exists(path("m.gif")));
}

INSTANTIATE_TEST_SUITE_P(Cli, BadManifests, ::testing::ValuesIn(badManifests),
                         [](const auto& info) { return std::string(info.param.name); });

// Strips are counted against the files of a run before any row is drawn:
// 30,001 rows of a scrolling page make 5 files each.
TEST_F(Scroll, StripFilesOverTheRunsLimitAreRefusedBeforeAnyIsDrawn) {
    clitest::writeFile(path("row.toml"), scrollingElements("{dest}"));
    QByteArray list = "name,dest\n";
    for (int i = 0; i < 30001; ++i)
        list += "r" + QByteArray::number(i) + ",IIIII\n";
    clitest::writeFile(path("list.csv"), list);
    const auto run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(),
              "dotsign batch: list.csv would make 150005 files: one run writes at most 150000\n");
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

} // namespace
