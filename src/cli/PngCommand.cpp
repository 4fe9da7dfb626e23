#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/LayoutFiles.h"
#include "cli/LibraryMessages.h"
#include "cli/Paths.h"
#include "i18n/Translations.h"
#include "image/PngCentres.h"
#include "image/PngChunks.h"
#include "signlayout/DotImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace cli {

using namespace signlayout;

namespace {

QString sizeText(QSize size) {
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

// The pixels per dot of an image of `size`, checked before anything is
// decoded: a decoder allocates the whole image the header declares.
int checkedScale(const QString& name, QSize size) {
    const std::optional<int> scale = imageScale(size.width(), size.height());
    if (!scale || *scale > MaxScale)
        throw Failure(Message::tr("%1 is %2 pixels; a picture of the sign is 128 x 32 pixels or "
                                  "an exact multiple of that (256 x 64, 384 x 96, ... up to "
                                  "%3)")
                          .arg(name, sizeText(size),
                               sizeText(QSize(signfile::Columns, signfile::Rows) * MaxScale)));
    return *scale;
}

// A PNG, straight from its rows.
signfile::Picture pictureFromPng(const QString& name, std::span<const std::uint8_t> data) {
    const auto refusal = [&](const std::string& reason) {
        return Failure(Message::tr("cannot read %1 as an image: %2")
                           .arg(name, QString::fromStdString(reason)));
    };
    if (const std::optional<i18n::Text> fault = image::pngChunkFault(data))
        throw Failure(
            Message::tr("cannot read %1 as an image: %2").arg(name, i18n::Translated(*fault)));
    const image::PngCentres png = image::readPngCentres(data, MaxScale);
    if (png.outcome == image::PngCentres::Outcome::Failed)
        throw refusal(png.error);
    const int scale = checkedScale(name, QSize(png.width, png.height));
    return pictureFromImage(scale, [&](int x, int y) {
        return png.colours[static_cast<std::size_t>(y / scale) * signfile::Columns + x / scale];
    });
}

// The image in `bytes` as Qt decodes it, once its header has shown a size
// that a picture of the sign has.
QImage decodedImage(const QString& name, QByteArray& bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QuietLibraries quiet;
    const auto refusal = [&](const QString& reason) {
        return Failure(
            quiet.withNotes(Message::tr("cannot read %1 as an image: %2").arg(name, reason)));
    };
    if (!reader.canRead())
        throw refusal(Message::tr(
            "it is in no image format that this program reads (PNG, BMP, JPEG, GIF, ...)"));
    const QString format = QString::fromLatin1(reader.format()).toUpper();
    // For every format Qt reads this comes from the header alone.
    const QSize size = reader.size();
    if (!size.isValid())
        throw refusal(Message::tr("its %1 header gives no size").arg(format));
    checkedScale(name, size);
    QImage image;
    if (!reader.read(&image))
        throw refusal(reader.errorString());
    return image;
}

// Any other format Qt reads.
signfile::Picture pictureFromOtherImage(const QString& name, QByteArray& bytes) {
    QImage image = decodedImage(name, bytes);
    bytes.clear();
    // The pixels are read at the decoded size, whatever the header said.
    const int scale = checkedScale(name, image.size());
    // Premultiplied, a pixel's colour is the colour it shows over black.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return pictureFromImage(scale, [&](int x, int y) {
        return static_cast<Rgb>(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] &
                                0xFFFFFFu);
    });
}

int runPng(const CommandLine& command) {
    const QString input = command.positional().at(0);
    const QString output = command.dotDataOutput(input);
    const QString name = isStandardStream(input) ? Message::tr("standard input") : shownPath(input);

    QByteArray bytes = readInput(input, MaxImageBytes);
    const std::span<const std::uint8_t> data(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()),
        static_cast<std::size_t>(bytes.size()));
    writeDotFile(output,
                 image::hasPngSignature(data) ? pictureFromPng(name, data)
                                              : pictureFromOtherImage(name, bytes),
                 command.writeOptions());
    return 0;
}

} // namespace

const Command pngCommand{
    .name = "png",
    .synopsis = "IN.png [-o OUT.dat]",
    .summary = QT_TRANSLATE_NOOP("Message", "an image of the sign to a dot data file"),
    .arguments = "IN.png",
    .description = QT_TRANSLATE_NOOP(
        "Message", "Reads a picture of the sign from an image of 128 x 32 pixels, or of an "
                   "exact multiple of that size up to 8192 x 2048 such as the output of "
                   "render, read at the "
                   "centre of each dot's square. Each dot becomes the nearest of off, green, "
                   "red and orange; transparent pixels count as black.\n"
                   "IN.png may be - for standard input; any image format Qt reads will do, "
                   "in a file of at most 8 MiB."),
    .needs = Needs::DotDataBesideInput | Needs::Force,
    .minArguments = 1,
    .maxArguments = 1,
    .run = runPng,
};

} // namespace cli
