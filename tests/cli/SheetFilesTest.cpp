#include "CliSupport.h"
#include "SheetAsBefore.h"
#include "image/PngChunks.h"
#include "signlayout/FontCatalogue.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

// Contact sheets written a row of pictures at a time, in files that image
// viewers open: at most 16,000 pixels high each.
namespace {

using clitest::dotsign;

std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

// At scale 1 in one column a picture's cell is 32 + 16 + 8 = 56 pixels
// high: 285 pictures make a sheet of 8 + 285 x 56 = 15,968 pixels, 286 one
// of 16,024, which goes into two files.
constexpr int CellHeight = 56;

class SheetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (int i = 0; i < 7; ++i)
            clitest::writeFile(path(QStringLiteral("p%1.dat").arg(i)),
                               clitest::dotFileBytes(clitest::randomPicture(i + 1)));
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // `count` of the pictures in turn.
    QStringList inputs(int count) const {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("p%1.dat").arg(i % 7);
        return names;
    }

    clitest::Outcome sheet(int count, const QString& output = QStringLiteral("signs.png")) {
        return dotsign(QStringList{"sheet", "--scale", "1", "--columns", "1", "-o", output} +
                           inputs(count),
                       {}, dir.path());
    }

    // The sheet of `count` pictures drawn whole as before: pictures in
    // turn, each labelled with its file's name.
    signlayout::RgbImage wholeSheet(int count) const {
        std::vector<signlayout::SheetPicture> pictures;
        for (const QString& name : inputs(count))
            pictures.push_back(
                {clitest::pictureOf(clitest::readFile(path(name))), name.toStdString(), false});
        signlayout::SheetOptions options;
        options.columns = 1;
        options.render.scale = 1;
        return sheettest::sheetAsBefore(pictures, options,
                                        *signlayout::openFonts({"shinonome-12"}));
    }

    QStringList pngs() const {
        return QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
};

struct Split {
    const char* name;
    int pictures;
    QStringList files;
    std::vector<int> heights;
};

class SheetSplits : public SheetFiles, public ::testing::WithParamInterface<Split> {};

// The files hold whole rows of pictures, each at most 16,000 pixels high,
// and their pixels one under the other are the whole sheet as it was drawn
// in one image.
TEST_P(SheetSplits, AtTheHeightViewersOpen) {
    const Split& c = GetParam();
    const auto run = sheet(c.pictures);
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    ASSERT_EQ(pngs(), c.files);
    const signlayout::RgbImage whole = wholeSheet(c.pictures);
    int at = 0;
    for (qsizetype f = 0; f < c.files.size(); ++f) {
        SCOPED_TRACE(c.files[f].toStdString());
        const QByteArray bytes = clitest::readFile(path(c.files[f]));
        EXPECT_EQ(image::pngChunkFault(bytesOf(bytes)), std::nullopt);
        QImage image;
        ASSERT_TRUE(image.loadFromData(bytes));
        EXPECT_LE(image.height(), 16000);
        EXPECT_EQ(image.height(), c.heights[static_cast<std::size_t>(f)]);
        ASSERT_EQ(image.width(), whole.width);
        ASSERT_LE(at + image.height(), whole.height);
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += (image.pixel(x, y) & 0xFFFFFFu) != whole.at(x, at + y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        at += image.height();
    }
    EXPECT_EQ(at, whole.height);
}

INSTANTIATE_TEST_SUITE_P(
    Sheet, SheetSplits,
    ::testing::Values(
        Split{"JustFits", 285, {"signs.png"}, {8 + 285 * CellHeight}},
        // The first file has the whole top margin and half the one under its
        // last row; the next starts with the other half.
        Split{"OneRowMore", 286, {"signs-1.png", "signs-2.png"}, {4 + 285 * CellHeight, 4 + 56}},
        Split{"ThreeFiles",
              600,
              {"signs-1.png", "signs-2.png", "signs-3.png"},
              {4 + 285 * CellHeight, 285 * CellHeight, 4 + 30 * CellHeight}}),
    [](const auto& info) { return std::string(info.param.name); });

// A new sheet takes the place of the earlier one: the files it no longer
// has go, and only those this program wrote.
TEST_F(SheetFiles, EarlierFilesGoWhenTheNewSheetHasFewer) {
    ASSERT_EQ(sheet(600).exitCode, 0);
    // Another program's PNG, and a file of the name that is none at all.
    clitest::writeFile(path("signs-4.png"), clitest::pngBytes());
    clitest::writeFile(path("signs-5.png"), "notes\n");
    QStringList others{"signs-4.png", "signs-5.png"};
    // Sheets of other names stay too: one of another stem, and one of a
    // single file whose name is that of a numbered file of this sheet.
    ASSERT_EQ(sheet(286, QStringLiteral("other.png")).exitCode, 0);
    ASSERT_EQ(sheet(2, QStringLiteral("signs-9.png")).exitCode, 0);
    const QStringList otherSheet{"other-1.png", "other-2.png"};
    others << "signs-9.png";

    auto run = sheet(286);
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(pngs(), QStringList(otherSheet + QStringList{"signs-1.png", "signs-2.png"} + others));
    EXPECT_EQ(QImage(path("signs-2.png")).height(), 4 + CellHeight);

    run = sheet(3);
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(pngs(), QStringList(otherSheet + others + QStringList{"signs.png"}));

    // And the one file goes when the sheet is split again.
    run = sheet(300);
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(pngs(), QStringList(otherSheet + QStringList{"signs-1.png", "signs-2.png"} + others));
}

// A numbered file is refused where it would replace an input, as the name
// given is, before anything is written.
TEST_F(SheetFiles, ANumberedFileOverAnInputIsRefused) {
    const QByteArray picture = clitest::readFile(path("p0.dat"));
    clitest::writeFile(path("s-1.dat"), picture);
    QStringList args{"sheet", "--scale", "1", "--columns", "1", "-o", "s.dat"};
    for (int i = 0; i < 286; ++i)
        args << "s-1.dat";
    const auto run = dotsign(args, {}, dir.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errText().find("the output s-1.dat would replace the input s-1.dat"),
              std::string::npos)
        << run.errText();
    EXPECT_EQ(clitest::readFile(path("s-1.dat")), picture);
    EXPECT_FALSE(QFile::exists(path("s-2.dat")));
}

TEST_F(SheetFiles, StandardOutputTakesASheetOfOneFileOnly) {
    auto run = sheet(286, QStringLiteral("-"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errText().find("the sheet would be 16024 pixels high, 2 files of at most 16000: "
                                 "standard output takes one; give the PNG's name with -o OUT.png"),
              std::string::npos)
        << run.errText();
    EXPECT_TRUE(run.out.isEmpty());
    run = sheet(285, QStringLiteral("-"));
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    QImage image;
    ASSERT_TRUE(image.loadFromData(run.out));
    EXPECT_EQ(image.height(), 8 + 285 * CellHeight);
    EXPECT_TRUE(pngs().isEmpty());
}

// The frames of a page whose text scrolls are marked, as the manifest
// beside them says, and so are its still picture and strips when it is
// stored as strips; a still page, and a file that only looks like a frame
// or a strip by its name, are not.
TEST_F(SheetFiles, FramesOfAScrollingPageAreMarked) {
    clitest::writeFile(path("two.toml"), "[[page]]\nduration_ms = 3000\n[[page.element]]\n"
                                         "type = \"text\"\nrect = [30, 0, 20, 16]\n"
                                         "text = \"IIIII\"\nfont = \"shinonome-16\"\n"
                                         "fit = [\"scroll\"]\n"
                                         "[[page]]\nduration_ms = 2000\n[[page.element]]\n"
                                         "type = \"text\"\nrect = [0, 0, 128, 16]\n"
                                         "text = \"II\"\nfont = \"shinonome-16\"\n");
    struct Form {
        QStringList options;
        QString copied; // as alone-...
        QStringList pages;
    };
    const Form forms[] = {
        {{"--scroll-frames"},
         "route-1-2.dat",
         {"route-1-1.dat", "route-1-2.dat", "route-2.dat", "alone-1-2.dat"}},
        {{},
         "route-1-strip-1.dat",
         {"route-1.dat", "route-1-strip-1.dat", "route-2.dat", "alone-1-strip-1.dat"}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.pages.front().toStdString());
        const auto composed = dotsign(
            QStringList{"compose", "two.toml", "-o", "route.dat"} + form.options, {}, dir.path());
        ASSERT_EQ(composed.exitCode, 0) << composed.errText();
        for (const QString& page : form.pages.mid(0, 3))
            ASSERT_TRUE(QFile::exists(path(page))) << page.toStdString();
        QFile::copy(path(form.copied), path(form.pages[3]));
        const auto run = dotsign(
            QStringList{"sheet", "--scale", "1", "--columns", "1", "-o", "s.png"} + form.pages, {},
            dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.errText();
        const QImage image(path("s.png"));
        ASSERT_FALSE(image.isNull());
        const bool scrolls[] = {true, true, false, false};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(form.pages[i].toStdString());
            const int left = 8;
            const int top = 8 + i * CellHeight;
            const QRgb want =
                scrolls[i] ? signlayout::SheetScrollMark : signlayout::SheetBackground;
            // The frame's corner and left side, and the note at the label
            // line's right end (the arrow's shaft).
            EXPECT_EQ(image.pixel(left - 3, top - 3) & 0xFFFFFFu, want);
            EXPECT_EQ(image.pixel(left - 2, top + 20) & 0xFFFFFFu, want);
            int notePixels = 0;
            for (int y = top + 32; y < top + 48; ++y)
                for (int x = left + 64; x < left + 128; ++x)
                    notePixels += (image.pixel(x, y) & 0xFFFFFFu) == signlayout::SheetScrollMark;
            EXPECT_EQ(notePixels > 20, scrolls[i]) << notePixels;
        }
    }
}

} // namespace
