#include "cli/LayoutFiles.h"

#include "cli/CommandLine.h"
#include "cli/LibraryMessages.h"
#include "cli/PngChunks.h"
#include "cli/RunLimits.h"
#include "fileio/SafeFile.h"
#include "i18n/Translations.h"
#include "signfile/DotFile.h"
#include "signfile/HexTable.h"
#include "signlayout/LayoutFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <tuple>

namespace cli {

using namespace signlayout;

namespace {

constexpr qint64 MaxLayoutBytes = 16 << 20;
constexpr int MaxImageSide = 8192;
constexpr qint64 MaxImagePixels = qint64{8192} * 2048;

DotGrid gridOfPicture(const signfile::Picture& picture) {
    return {signfile::Columns, signfile::Rows,
            std::vector<signfile::Dot>(picture.dots.begin(), picture.dots.end())};
}

DotGrid gridOfImage(const QString& path) {
    QByteArray bytes = readInput(path, MaxImageBytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::span<const std::uint8_t> data(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()),
        static_cast<std::size_t>(bytes.size()));
    if (hasPngSignature(data))
        if (const std::string fault = pngChunkFault(data); !fault.empty())
            throw Failure(Message::tr("cannot read %1 as an image: %2")
                              .arg(path, QString::fromStdString(fault)));
    QImageReader reader(&buffer);
    QuietLibraries quiet;
    // Checked from the header before decoding, which allocates the whole
    // image: no larger than a rendering of the sign at 64 pixels a dot.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxImageSide || size.height() > MaxImageSide ||
                           qint64{size.width()} * size.height() > MaxImagePixels))
        throw Failure(
            quiet.withNotes(Message::tr("%1 is %2 x %3 pixels: a picture for a layout has at most "
                                        "%4 pixels")
                                .arg(path)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(MaxImagePixels)));
    // The image readers say "cannot read" when there is no memory for the
    // image; that is out of memory, not a damaged file.
    const QImage::Format format = reader.imageFormat();
    QImage image;
    const bool read = reader.read(&image);
    if (!read && size.isValid() && format != QImage::Format_Invalid &&
        QImage(size, format).isNull())
        throw std::bad_alloc();
    if (!read)
        throw Failure(quiet.withNotes(
            Message::tr("cannot read %1 as an image: %2").arg(path, reader.errorString())));
    // Each pixel converted on its own: converting the whole image hands a
    // large one to worker threads, and where no thread can start (no
    // address space left) the conversion waits for ever.
    const auto pixelAt = [&](int x, int y) {
        return static_cast<Rgb>(qPremultiply(image.pixel(x, y)) & 0xFFFFFFu);
    };
    if (const std::optional<int> scale = imageScale(image.width(), image.height()))
        return gridOfPicture(pictureFromImage(*scale, pixelAt));
    DotGrid grid{image.width(), image.height(), {}};
    grid.dots.reserve(static_cast<std::size_t>(grid.width) * grid.height);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            grid.dots.push_back(nearestDot(pixelAt(x, y)));
    return grid;
}

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

Layout readLayoutFile(const QString& path) {
    const QByteArray bytes = readInput(path, MaxLayoutBytes);
    try {
        Layout layout =
            parseLayout(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        path.toStdString());
        limits::checkPages(path, static_cast<std::int64_t>(layout.pages.size()));
        return layout;
    } catch (const LayoutError& error) {
        throw Failure(QStringLiteral("%1:%2:%3: %4")
                          .arg(path)
                          .arg(error.where.line)
                          .arg(error.where.column)
                          .arg(QString::fromStdString(error.what())));
    }
}

LayoutResources::PictureReader pictureReader(const QString& folder) {
    // One decoded picture for each file, however many spellings of its path
    // a layout uses ("a.png", "./a.png", a link): a picture may be large.
    // A file is read as what its name says it is, so that is part of the
    // key. The pictures are shared while the resources keep them.
    using FileKey = std::tuple<dev_t, ino_t, bool>;
    auto decoded = std::make_shared<std::map<FileKey, std::weak_ptr<const DotGrid>>>();
    return [folder, decoded](const std::string& file) {
        const QString name = QString::fromStdString(file);
        const QString path = QDir::cleanPath(QDir(folder).filePath(name));
        const bool dotFile = name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
        std::optional<FileKey> key;
        if (struct stat st{}; ::stat(QFile::encodeName(path).constData(), &st) == 0)
            key = FileKey{st.st_dev, st.st_ino, dotFile};
        if (key)
            if (const auto found = decoded->find(*key); found != decoded->end())
                if (std::shared_ptr<const DotGrid> kept = found->second.lock())
                    return kept;
        try {
            auto grid = std::make_shared<const DotGrid>(dotFile ? gridOfPicture(readDotFile(path))
                                                                : gridOfImage(path));
            if (key)
                (*decoded)[*key] = grid;
            return std::shared_ptr<const DotGrid>(grid);
        } catch (const Failure& error) {
            throw std::runtime_error(error.what());
        }
    };
}

QString describeFault(const LayoutFault& fault) {
    return Message::tr("page %1, element %2 (line %3, column %4): %5")
        .arg(fault.page)
        .arg(fault.element)
        .arg(fault.where.line)
        .arg(fault.where.column)
        .arg(QString::fromStdString(fault.message));
}

std::vector<OutputFile> pageFiles(const QString& stem, const Layout& layout,
                                  const std::vector<signfile::Picture>& pictures) {
    std::vector<OutputFile> files;
    if (pictures.size() == 1) {
        files.push_back({stem + QStringLiteral(".dat"), dotFileBytes(pictures.front())});
        files.push_back(
            {stem + QStringLiteral(".txt"), bytesOf(signfile::hexTable(pictures.front()))});
        return files;
    }
    QByteArray manifest;
    const QString base = QFileInfo(stem).fileName();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QString name = QStringLiteral("%1-%2").arg(stem).arg(i + 1);
        files.push_back({name + QStringLiteral(".dat"), dotFileBytes(pictures[i])});
        files.push_back({name + QStringLiteral(".txt"), bytesOf(signfile::hexTable(pictures[i]))});
        manifest += QStringLiteral("%1-%2.dat %3\n")
                        .arg(base)
                        .arg(i + 1)
                        .arg(layout.pages[i].durationMs)
                        .toUtf8();
    }
    files.push_back({stem + QStringLiteral(".pages"), manifest});
    return files;
}

namespace {

// The file names in the file system's encoding, which `contents` point into.
struct EncodedFiles {
    explicit EncodedFiles(const std::vector<OutputFile>& files) {
        paths.reserve(files.size());
        for (const OutputFile& file : files)
            paths.push_back(QFile::encodeName(file.path).toStdString());
        for (std::size_t i = 0; i < files.size(); ++i)
            contents.push_back(
                {paths[i], std::string_view(files[i].bytes.constData(),
                                            static_cast<std::size_t>(files[i].bytes.size()))});
    }
    std::vector<std::string> paths;
    std::vector<fileio::Content> contents;
};

void check(const fileio::Outcome& written) {
    if (!written.ok())
        throw Failure(Message::tr("cannot write %1: %2")
                          .arg(QFile::decodeName(QByteArray::fromStdString(written.fault.path)),
                               i18n::FileFaultReason(written.fault.reason)));
}

} // namespace

void writeAll(const std::vector<OutputFile>& files) {
    check(fileio::writeFiles(EncodedFiles(files).contents));
}

void addAll(fileio::BatchWrite& batch, const std::vector<OutputFile>& files) {
    for (const fileio::Content& content : EncodedFiles(files).contents)
        check(batch.add(content));
}

void commitAll(fileio::BatchWrite& batch) {
    check(batch.commit());
}

bool breaksManifestLine(const QString& name) {
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString stemOf(const QString& path) {
    return path.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive) ? path.chopped(4) : path;
}

QByteArray encodePng(const RgbImage& image) {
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

} // namespace cli
