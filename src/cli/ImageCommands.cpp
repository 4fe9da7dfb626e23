#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/DotImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace cli {

namespace {

const QString ScaleOption = QStringLiteral("scale");
const QString ShapeOption = QStringLiteral("shape");
const QString OffOption = QStringLiteral("off-colour");

// An image of the sign at the largest scale is 8192 x 2048 pixels; its PNG
// is far smaller than this.
constexpr qint64 MaxImageBytes = 256 << 20;

QByteArray pngOf(const RgbImage& image) {
    QImage png(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(png.scanLine(y));
        for (int x = 0; x < image.width; ++x)
            line[x] = 0xFF000000u | image.at(x, y);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!png.save(&buffer, "PNG"))
        throw Failure(Message::tr("cannot encode the picture as PNG"));
    return bytes;
}

} // namespace

int runRender(const QStringList& args) {
    CommandLine command(
        QStringLiteral("render"), QStringLiteral("IN.dat"),
        Message::tr("Draws a dot data file as a PNG that looks like the lit sign: the dots in "
                    "the editor's green, red and orange on black, unlit dots dim.\n"
                    "IN.dat may be - for standard input."));
    command.addOption({{OutputOption, QStringLiteral("output")},
                       Message::tr("Write the PNG to OUT (- for standard output). Required."),
                       QStringLiteral("OUT.png")});
    command.addOption({ScaleOption,
                       Message::tr("Pixels per dot, 1 to %1 (default 8).").arg(MaxScale),
                       QStringLiteral("N"), QStringLiteral("8")});
    command.addOption({ShapeOption,
                       Message::tr("Dots as squares or circles (default circle); below "
                                   "scale 4 every dot fills its square."),
                       QStringLiteral("square|circle"), QStringLiteral("circle")});
    command.addOption({{OffOption, QStringLiteral("off-color")},
                       Message::tr("Unlit dots dim grey or black (default dim)."),
                       QStringLiteral("dim|black"),
                       QStringLiteral("dim")});
    if (!command.parse(args, 1, 1))
        return 0;
    if (!command.isSet(OutputOption))
        throw UsageError(Message::tr("give the PNG's name with -o OUT.png"));
    RenderOptions options;
    options.scale = command.number(ScaleOption, 1, MaxScale);
    options.shape =
        command.choice(ShapeOption, {QStringLiteral("square"), QStringLiteral("circle")}) ==
                QLatin1String("square")
            ? DotShape::Square
            : DotShape::Circle;
    options.off = command.choice(OffOption, {QStringLiteral("dim"), QStringLiteral("black")}) ==
                          QLatin1String("black")
                      ? OffDots::Black
                      : OffDots::Dim;
    const QString output = command.outputBeside(command.positional().at(0));
    const signfile::Picture picture = readDotFile(command.positional().at(0));
    writeOutput(output, pngOf(renderPicture(picture, options)));
    return 0;
}

int runPng(const QStringList& args) {
    CommandLine command(
        QStringLiteral("png"), QStringLiteral("IN.png"),
        Message::tr("Reads a picture of the sign from an image of 128 x 32 pixels, or of an "
                    "exact multiple of that size such as the output of render, read at the "
                    "centre of each dot's square. Each dot becomes the nearest of off, green, "
                    "red and orange; transparent pixels count as black.\n"
                    "IN.png may be - for standard input; any format Qt reads will do."));
    command.addDotDataOutputBesideInput(QStringLiteral("IN.png"));
    if (!command.parse(args, 1, 1))
        return 0;
    const QString input = command.positional().at(0);
    const QString output = command.dotDataOutput(input);
    const QString name = isStandardStream(input) ? Message::tr("standard input") : input;

    QByteArray bytes = readInput(input, MaxImageBytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image))
        throw Failure(
            Message::tr("cannot read %1 as an image: %2").arg(name, reader.errorString()));
    const std::optional<int> scale = imageScale(image.width(), image.height());
    if (!scale)
        throw Failure(Message::tr("%1 is %2 x %3 pixels; a picture of the sign is 128 x 32 "
                                  "pixels or an exact multiple of that (256 x 64, 384 x 96, "
                                  "...)")
                          .arg(name)
                          .arg(image.width())
                          .arg(image.height()));
    // Premultiplied, a pixel's colour is the colour it shows over black.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const signfile::Picture picture = pictureFromImage(*scale, [&](int x, int y) {
        return static_cast<Rgb>(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] &
                                0xFFFFFFu);
    });
    writeDotFile(output, picture);
    return 0;
}

} // namespace cli
