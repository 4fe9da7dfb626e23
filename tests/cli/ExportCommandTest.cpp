#include "CliSupport.h"
#include "PanelDecoders.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

// dotsign export through the real program: what it reads, the bytes it
// writes read back as the libraries read them, and what it refuses.
namespace {

using clitest::dotsign;
using clitest::Outcome;
using signfile::Dot;
using signfile::Picture;

class Export : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        clitest::writeFile(path(name), bytes);
    }
    void writePicture(const QString& name, const Picture& picture) const {
        write(name, clitest::dotFileBytes(picture));
    }
    Outcome run(const QStringList& args) const { return dotsign(args, {}, dir.path()); }

    QTemporaryDir dir;
};

// The pictures of the chained panels' bitmap layout, frame by frame, as
// drawBitmap draws each colour's array over a dark panel.
std::vector<Picture> bitmapFrames(const QByteArray& raw) {
    constexpr int arrayBytes = 512;
    std::vector<Picture> pictures;
    const Dot colours[] = {Dot::Green, Dot::Red, Dot::Orange};
    for (qsizetype at = 0; at + 3 * arrayBytes <= raw.size(); at += 3 * arrayBytes) {
        paneltest::Image image = paneltest::darkImage(128, 32);
        for (int c = 0; c < 3; ++c)
            paneltest::drawBitmap(
                image, reinterpret_cast<const std::uint8_t*>(raw.constData() + at + c * arrayBytes),
                colours[c]);
        pictures.push_back(paneltest::pictureFrom(image, {}));
    }
    EXPECT_EQ(raw.size() % (3 * arrayBytes), 0);
    return pictures;
}

// A page set of two still pages and one whose lower band scrolls, stored
// as its still picture and two strips.
void writePageSet(const Export& test) {
    test.writePicture("a-1.dat", clitest::randomPicture(1));
    test.writePicture("a-2.dat", clitest::randomPicture(2));
    test.writePicture("a-3.dat", clitest::randomPicture(3));
    test.writePicture("a-3-strip-1.dat", clitest::randomPicture(4));
    test.writePicture("a-3-strip-2.dat", clitest::randomPicture(5));
    // Five frames 4 dots apart at 40 dots a second: a tape of 128 + 16
    // columns, two strips; 500 ms held, and 500 ms of steps.
    test.write("a.pages", "a-1.dat 3000\na-2.dat 1500\na-3.dat 1000\n"
                          "\tscroll 40 4 500 5\n\tbox 0 16 128 16\n"
                          "\tstrip a-3-strip-1.dat\n\tstrip a-3-strip-2.dat\n");
}

// Every frame a page set plays, scroll steps included, is in the export in
// the order and for the time animate plays it.
TEST_F(Export, AManifestGivesEveryFrameAnimatePlaysWithItsDuration) {
    writePageSet(*this);
    const Outcome played = run({"animate", "a.pages", "--frames", "played", "-o", "a.gif"});
    ASSERT_EQ(played.exitCode, 0) << played.errText();
    const Outcome raw = run({"export", "a.pages", "--format", "raw", "-o", "a.bin"});
    ASSERT_EQ(raw.exitCode, 0) << raw.errText();
    const std::vector<Picture> frames = bitmapFrames(clitest::readFile(path("a.bin")));
    const QStringList manifest = QString::fromUtf8(clitest::readFile(path("played/frames.pages")))
                                     .split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(manifest.size()));
    ASSERT_EQ(frames.size(), 7u);
    QStringList durations;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QStringList line = manifest[static_cast<qsizetype>(i)].split(' ');
        durations << line[1];
        EXPECT_EQ(clitest::differences(
                      clitest::pictureOf(clitest::readFile(path("played/" + line[0]))), frames[i]),
                  "")
            << "frame " << i;
    }
    const Outcome header = run({"export", "a.pages", "-o", "a.h"});
    ASSERT_EQ(header.exitCode, 0) << header.errText();
    const QString text = QString::fromUtf8(clitest::readFile(path("a.h")));
    const QRegularExpression table(
        QStringLiteral("a_duration_ms\\[A_FRAMES\\] = \\{\\s*([^}]*)\\}"));
    const auto match = table.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.right(400).toStdString();
    EXPECT_EQ(match.captured(1).simplified().remove(' ').split(','), durations);
    EXPECT_TRUE(text.contains(QStringLiteral("#define A_FRAMES 7\n")));
}

// A bundle's destination exports as the manifest it was made from, scroll
// steps and durations included; without --destination every destination
// follows in the order of its code.
TEST_F(Export, ABundlesDestinationGivesWhatItsManifestGives) {
    writePageSet(*this);
    write("b-1.dat", clitest::dotFileBytes(clitest::randomPicture(6)));
    write("b.pages", "b-1.dat 2500\n");
    const Outcome bundled = run({"bundle", "b.pages", "a.pages", "-o", "set.bundle"});
    ASSERT_EQ(bundled.exitCode, 0) << bundled.errText();
    for (const auto& [code, manifest] : {std::pair{"1", "b.pages"}, std::pair{"2", "a.pages"}}) {
        const Outcome fromBundle = run({"export", "set.bundle", "--destination", code, "--layout",
                                        "rgb565", "-o", "bundle.h", "--force"});
        ASSERT_EQ(fromBundle.exitCode, 0) << fromBundle.errText();
        const Outcome fromManifest =
            run({"export", manifest, "--layout", "rgb565", "-o", "manifest.h", "--force"});
        ASSERT_EQ(fromManifest.exitCode, 0) << fromManifest.errText();
        // The arrays are named after the output; the rest must be the same.
        QString expected = QString::fromUtf8(clitest::readFile(path("manifest.h")));
        expected.replace(QStringLiteral("manifest"), QStringLiteral("bundle"))
            .replace(QStringLiteral("MANIFEST"), QStringLiteral("BUNDLE"));
        EXPECT_EQ(QString::fromUtf8(clitest::readFile(path("bundle.h"))).toStdString(),
                  expected.toStdString())
            << "destination " << code;
    }
    const Outcome all = run({"export", "set.bundle", "--format", "raw", "-o", "all.bin"});
    ASSERT_EQ(all.exitCode, 0) << all.errText();
    const Outcome b = run({"export", "b.pages", "--format", "raw", "-o", "b.bin"});
    const Outcome a = run({"export", "a.pages", "--format", "raw", "-o", "a.bin"});
    ASSERT_EQ(a.exitCode + b.exitCode, 0);
    EXPECT_EQ(clitest::readFile(path("all.bin")),
              clitest::readFile(path("b.bin")) + clitest::readFile(path("a.bin")));

    const Outcome unknown = run({"export", "set.bundle", "--destination", "9", "-o", "x.h"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.errText().find("no destination with the code or name 9"), std::string::npos)
        << unknown.errText();
    const Outcome mixed = run({"export", "set.bundle", "a.pages", "-o", "x.h"});
    EXPECT_EQ(mixed.exitCode, 2);
    const Outcome notABundle = run({"export", "a.pages", "--destination", "1", "-o", "x.h"});
    EXPECT_EQ(notABundle.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(path("x.h")));
    // Destination 2 plays seven frames, which one XBM image cannot hold:
    // refused before any picture of the bundle is decoded.
    const Outcome xbm = run({"export", "set.bundle", "--destination", "2", "--format", "xbm",
                             "--colours", "red", "-o", "x.xbm"});
    EXPECT_EQ(xbm.exitCode, 2);
    EXPECT_NE(xbm.errText().find("an XBM image holds one picture, and these play 7 frames"),
              std::string::npos)
        << xbm.errText();
    EXPECT_FALSE(QFileInfo::exists(path("x.xbm")));
}

// Qt's own XBM reader takes the file, and its set pixels are the dots of
// the chosen colour.
TEST_F(Export, AnXbmImageIsReadByAnXbmReader) {
    const Picture picture = clitest::randomPicture(29);
    writePicture("in.dat", picture);
    const Outcome outcome =
        run({"export", "in.dat", "--format", "xbm", "--colours", "red", "-o", "red.xbm"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errText();
    QImage image;
    ASSERT_TRUE(image.loadFromData(clitest::readFile(path("red.xbm")), "XBM"));
    ASSERT_EQ(image.size(), QSize(128, 32));
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            wrong += (qGray(image.pixel(x, y)) < 128) != (picture.at(x, y) == Dot::Red);
    EXPECT_EQ(wrong, 0);
}

// Two dot data files, stacked panels whose second half is turned upside
// down, in RGB565 with a red of the panel's own.
TEST_F(Export, OptionsReachTheLayout) {
    writePicture("one.dat", clitest::randomPicture(7));
    writePicture("two.dat", clitest::randomPicture(8));
    const Outcome outcome =
        run({"export", "one.dat", "two.dat", "--layout", "rgb565", "--format", "raw", "--panels",
             "stack", "--panel-rotate", "0,180", "--red-rgb", "123456", "-o", "out.bin"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errText();
    const QByteArray raw = clitest::readFile(path("out.bin"));
    ASSERT_EQ(raw.size(), 2 * 8192);
    paneltest::Leds leds;
    leds.red = 0x123456;
    paneltest::Build build;
    build.stacked = true;
    build.turns[1] = 2;
    for (int f = 0; f < 2; ++f) {
        bool badColour = false;
        const paneltest::Image image =
            paneltest::fromRgb565(reinterpret_cast<const std::uint8_t*>(raw.constData() + f * 8192),
                                  64, 64, leds, badColour);
        EXPECT_FALSE(badColour);
        EXPECT_EQ(clitest::differences(clitest::randomPicture(7 + static_cast<std::uint32_t>(f)),
                                       paneltest::pictureFrom(image, build)),
                  "");
    }
}

TEST_F(Export, TheArraysAreNamedAfterTheOutputOrName) {
    writePicture("in.dat", Picture{});
    ASSERT_EQ(run({"export", "in.dat", "-o", "2nd route.h"}).exitCode, 0);
    const QString header = QString::fromUtf8(clitest::readFile(path("2nd route.h")));
    EXPECT_TRUE(
        header.contains(QStringLiteral("sign_2nd_route_green_0[SIGN_2ND_ROUTE_ARRAY_LENGTH]")));
    const Outcome named = run({"export", "in.dat", "--name", "Dest", "-o", "-"});
    ASSERT_EQ(named.exitCode, 0) << named.errText();
    EXPECT_NE(named.outText().find("static const uint8_t* const Dest_red[DEST_FRAMES]"),
              std::string::npos);
}

struct Refusal {
    const char* name;
    QStringList args;
    int status;
    const char* message; // a part of standard error
};

const Refusal refusals[] = {
    {"NoOutput", {"export", "in.dat"}, 2, "give the output with -o OUT"},
    {"NoInput", {"export", "-o", "out.h"}, 2, "give the dot data files or manifests to export"},
    {"UnknownLayout", {"export", "in.dat", "--layout", "rgb332", "-o", "out.h"}, 2, "--layout"},
    {"UnknownFormat", {"export", "in.dat", "--format", "png", "-o", "out.h"}, 2, "--format"},
    {"RotationNotAQuarter",
     {"export", "in.dat", "--panel-rotate", "45", "-o", "out.h"},
     2,
     "--panel-rotate takes 0|90|180|270 for each panel, one value for both or two separated by a "
     "comma, not '45'"},
    {"ThreeRotations",
     {"export", "in.dat", "--panel-rotate", "0,90,180", "-o", "out.h"},
     2,
     "--panel-rotate has 3 values: the sign has two panels"},
    {"EmptyRotation", {"export", "in.dat", "--panel-rotate", "0,", "-o", "out.h"}, 2, "not '0,'"},
    {"OneQuarterTurned",
     {"export", "in.dat", "--panel-rotate", "90,0", "-o", "out.h"},
     2,
     "turns one panel a quarter and not the other"},
    {"UnknownMirror",
     {"export", "in.dat", "--panel-mirror", "none,z", "-o", "out.h"},
     2,
     "--panel-mirror takes none|x|y"},
    {"UnknownPanels", {"export", "in.dat", "--panels", "grid", "-o", "out.h"}, 2, "--panels"},
    {"RepeatedColour",
     {"export", "in.dat", "--colours", "red,red", "-o", "out.h"},
     2,
     "--colours takes green, red and orange, each at most once"},
    {"ColoursOfRgb",
     {"export", "in.dat", "--layout", "rgb888", "--colours", "red", "-o", "out.h"},
     2,
     "an RGB layout has one array"},
    {"XbmOfThreeColours",
     {"export", "in.dat", "--format", "xbm", "-o", "out.xbm"},
     2,
     "an XBM image holds one colour"},
    {"XbmOfTwoFrames",
     {"export", "in.dat", "in.dat", "--format", "xbm", "--colours", "red", "-o", "out.xbm"},
     2,
     "an XBM image holds one picture, and these play 2 frames"},
    {"XbmOfAnotherLayout",
     {"export", "in.dat", "--format", "xbm", "--layout", "bitmap", "--colours", "red", "-o",
      "out.xbm"},
     2,
     "an XBM image holds the xbm layout, not bitmap"},
    {"NameNotAnIdentifier",
     {"export", "in.dat", "--name", "2-route", "-o", "out.h"},
     2,
     "--name takes a C identifier"},
    {"BadLedColour",
     {"export", "in.dat", "--layout", "rgb565", "--red-rgb", "red", "-o", "out.h"},
     2,
     "--red-rgb takes six hex digits"},
    {"OutputOverInput", {"export", "in.dat", "-o", "in.dat"}, 2, "would replace the input"},
    {"OutputOverAManifestsPicture",
     {"export", "m.pages", "-o", "in.dat"},
     2,
     "would replace the input"},
    {"ShortPicture", {"export", "short.dat", "-o", "out.h"}, 1, "it holds 1023 bytes"},
    {"LongPicture", {"export", "long.dat", "-o", "out.h"}, 1, "it holds 1025 bytes"},
    {"MissingPicture", {"export", "none.dat", "-o", "out.h"}, 1, "none.dat"},
};

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithAMessageAndNothingWritten) {
    const Refusal& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray picture = clitest::dotFileBytes(clitest::randomPicture(3));
    clitest::writeFile(dir.filePath("in.dat"), picture);
    clitest::writeFile(dir.filePath("m.pages"), "in.dat 1000\n");
    clitest::writeFile(dir.filePath("short.dat"), picture.left(1023));
    clitest::writeFile(dir.filePath("long.dat"), picture + QByteArray(1, '\0'));
    const Outcome outcome = dotsign(c.args, {}, dir.path());
    EXPECT_EQ(outcome.exitCode, c.status) << outcome.errText();
    EXPECT_NE(outcome.errText().find(c.message), std::string::npos) << outcome.errText();
    EXPECT_TRUE(outcome.errText().starts_with("dotsign export: ")) << outcome.errText();
    EXPECT_EQ(outcome.out, QByteArray());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.h")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.xbm")));
    EXPECT_EQ(clitest::readFile(dir.filePath("in.dat")), picture);
}

INSTANTIATE_TEST_SUITE_P(Cli, Refused, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The limits are checked from what the manifest declares, before any
// picture is read: the pictures here do not exist, and the run says what
// would be too much rather than that they are missing.
TEST_F(Export, RunLimitsAreCheckedBeforeAnyPictureIsRead) {
    QByteArray frames;
    for (int i = 0; i < 2731; ++i)
        frames += "missing.dat 100\n";
    write("big.pages", frames);
    Outcome outcome = run({"export", "big.pages", "--layout", "rgb888", "-o", "out.h"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errText().find("the export's arrays would hold 33558528 bytes: an export "
                                     "holds at most 33554432"),
              std::string::npos)
        << outcome.errText();
    for (int i = 2731; i < 10001; ++i)
        frames += "missing.dat 100\n";
    write("big.pages", frames);
    outcome = run({"export", "big.pages", "-o", "out.h"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errText().find("the export would have 10001 frames: an export has at most "
                                     "10000"),
              std::string::npos)
        << outcome.errText();
    EXPECT_FALSE(QFileInfo::exists(path("out.h")));
}

} // namespace
