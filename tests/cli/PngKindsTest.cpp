#include "CliSupport.h"
#include "PngBytes.h"

#include "signlayout/DotImage.h"

#include <QImage>
#include <QTemporaryDir>
#include <string>

// png reads every kind of PNG (palette, grey, 16 bits, alpha, interlaced)
// as Qt decodes the same file: the colour of each cell's centre pixel over
// black, as its nearest dot.
namespace {

using clitest::dotsign;
using clitest::Outcome;
using signfile::Dot;
using signfile::Picture;

// Colours near the dots' own and between them, some of them translucent.
const QRgb Colours[] = {
    qRgba(0, 238, 0, 255),     qRgba(255, 0, 0, 255),   qRgba(255, 153, 0, 255),
    qRgba(30, 30, 30, 255),    qRgba(40, 200, 60, 255), qRgba(200, 120, 30, 255),
    qRgba(255, 153, 0, 120),   qRgba(250, 20, 10, 40),  qRgba(255, 255, 255, 255),
    qRgba(128, 128, 128, 255),
};

// A picture of the sign at `scale`: each cell one colour, but its centre
// pixel, which png reads, a different one, so reading the wrong pixel shows.
QImage drawnSign(int scale) {
    QImage image(128 * scale, 32 * scale, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int column = x / scale, row = y / scale;
            const bool centre = x % scale == scale / 2 && y % scale == scale / 2;
            const int i = (7 * column + 3 * row + (centre ? 5 : 0)) % std::size(Colours);
            image.setPixel(x, y, Colours[i]);
        }
    return image;
}

// What Qt makes of an image file: the centre pixel of each cell over black,
// as its nearest dot.
Picture asQtReadsIt(const QString& file, int scale) {
    QImage image(file);
    EXPECT_FALSE(image.isNull()) << file.toStdString();
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    Picture picture;
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 128; ++column)
            picture.set(
                column, row,
                signlayout::nearestDot(
                    image.pixel(scale * column + scale / 2, scale * row + scale / 2) & 0xFFFFFFu));
    return picture;
}

struct KindCase {
    const char* name;
    QImage::Format format;
    int scale;
};

const KindCase kindCases[] = {
    {"Rgb8", QImage::Format_RGB888, 2},        {"Rgba8", QImage::Format_ARGB32, 3},
    {"Rgba16", QImage::Format_RGBA64, 2},      {"Rgb16", QImage::Format_RGBX64, 1},
    {"Palette", QImage::Format_Indexed8, 4},   {"Grey8", QImage::Format_Grayscale8, 2},
    {"Grey16", QImage::Format_Grayscale16, 3}, {"OneBit", QImage::Format_Mono, 5},
};

class PngKinds : public ::testing::TestWithParam<KindCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(PngKinds, ReadAsQtDecodesThem) {
    const KindCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("kind.png");
    ASSERT_TRUE(drawnSign(c.scale).convertToFormat(c.format).save(file, "PNG"));
    const Outcome run = dotsign({"png", file, "-o", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.errText(), "");
    EXPECT_EQ(clitest::differences(asQtReadsIt(file, c.scale), clitest::pictureOf(run.out)), "");
}

INSTANTIATE_TEST_SUITE_P(Cli, PngKinds, ::testing::ValuesIn(kindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- An interlaced PNG, written here: Qt writes none ------------------------

// 8-bit RGB, Adam7: seven reduced images one after the other, each row
// with filter byte 0.
QByteArray interlacedPng(const QImage& image) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    const Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray rows;
    for (const Pass& pass : passes) {
        if (pass.x0 >= image.width() || pass.y0 >= image.height())
            continue;
        for (int y = pass.y0; y < image.height(); y += pass.dy) {
            rows += '\0';
            for (int x = pass.x0; x < image.width(); x += pass.dx) {
                const QRgb pixel = image.pixel(x, y);
                rows += static_cast<char>(qRed(pixel));
                rows += static_cast<char>(qGreen(pixel));
                rows += static_cast<char>(qBlue(pixel));
            }
        }
    }
    return pngtest::rgbPng(static_cast<quint32>(image.width()),
                           static_cast<quint32>(image.height()), rows, true);
}

TEST(PngInterlaced, IsReadAtEachCellsCentre) {
    for (int scale : {1, 3, 8}) {
        const QImage image = drawnSign(scale).convertToFormat(QImage::Format_RGB32);
        Picture want;
        for (int row = 0; row < 32; ++row)
            for (int column = 0; column < 128; ++column)
                want.set(column, row,
                         signlayout::nearestDot(
                             image.pixel(scale * column + scale / 2, scale * row + scale / 2) &
                             0xFFFFFFu));
        const Outcome run = dotsign({"png", "-", "-o", "-"}, interlacedPng(image));
        ASSERT_EQ(run.exitCode, 0) << "scale " << scale << ": " << run.errText();
        EXPECT_EQ(clitest::differences(want, clitest::pictureOf(run.out)), "") << "scale " << scale;
    }
}

} // namespace
