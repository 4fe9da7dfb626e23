#include "cli/LayoutFiles.h"

#include "cli/CommandFiles.h"
#include "cli/LibraryMessages.h"
#include "cli/Paths.h"
#include "cli/RunLimits.h"
#include "fileio/SafeFile.h"
#include "i18n/Translations.h"
#include "image/PngChunks.h"
#include "signfile/DotFile.h"
#include "signfile/HexTable.h"
#include "signlayout/LayoutFile.h"
#include "signlayout/Scroll.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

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
    if (image::hasPngSignature(data))
        if (const std::optional<i18n::Text> fault = image::pngChunkFault(data))
            throw Failure(Message::tr("cannot read %1 as an image: %2")
                              .arg(shownPath(path), i18n::Translated(*fault)));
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
                                .arg(shownPath(path))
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
        throw Failure(quiet.withNotes(Message::tr("cannot read %1 as an image: %2")
                                          .arg(shownPath(path), reader.errorString())));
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

LayoutReading readLayoutFile(const QString& path) {
    const QByteArray bytes = readInput(path, MaxLayoutBytes);
    try {
        LayoutReading reading =
            readLayout(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                       pathBytes(path));
        limits::checkPages(path, static_cast<std::int64_t>(reading.layout.pages.size()));
        return reading;
    } catch (const LayoutFaults& error) {
        const LayoutFault& fault = error.faults.front();
        throw Failure(QStringLiteral("%1:%2:%3: %4")
                          .arg(shownPath(path))
                          .arg(fault.where.line)
                          .arg(fault.where.column)
                          .arg(i18n::Translated(fault.message)));
    }
}

void refuseLayoutFaults(const QString& path, std::vector<LayoutFault> faults) {
    // The faults of reading and of drawing, each list in order, merged:
    // a fault without a place (one of the whole row) comes last.
    std::stable_sort(faults.begin(), faults.end(), [](const LayoutFault& a, const LayoutFault& b) {
        return std::tuple(a.where.line == 0, a.where.line, a.where.column) <
               std::tuple(b.where.line == 0, b.where.line, b.where.column);
    });
    FaultReport report;
    // Only the faults the report shows are put into words; the others are
    // counted.
    for (const LayoutFault& fault : faults)
        report.add(report.count() < limits::MaxReportedFaults ? describeFault(fault) : QString());
    throw Failure(Message::tr("%1: nothing written:\n  %2")
                      .arg(shownPath(path), report.text(QStringLiteral("\n  "))));
}

LayoutReading checkedLayoutFile(const QString& path, LayoutResources& resources) {
    LayoutReading reading = readLayoutFile(path);
    for (LayoutFault& fault : fontFaults(reading.layout, resources))
        reading.faults.push_back(std::move(fault));
    return reading;
}

Layout faultlessLayoutFile(const QString& path, LayoutResources& resources) {
    LayoutReading reading = checkedLayoutFile(path, resources);
    if (!reading.faults.empty())
        refuseLayoutFaults(path, std::move(reading.faults));
    return std::move(reading.layout);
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
        if (struct stat st{}; ::stat(pathBytes(path).c_str(), &st) == 0)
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
    const QString reason = i18n::Translated(fault.message);
    if (fault.page == 0 && fault.where.line == 0)
        return reason;
    if (fault.page == 0)
        return Message::tr("line %1, column %2: %3")
            .arg(fault.where.line)
            .arg(fault.where.column)
            .arg(reason);
    if (fault.element == 0)
        return Message::tr("page %1 (line %2, column %3): %4")
            .arg(fault.page)
            .arg(fault.where.line)
            .arg(fault.where.column)
            .arg(reason);
    return Message::tr("page %1, element %2 (line %3, column %4): %5")
        .arg(fault.page)
        .arg(fault.element)
        .arg(fault.where.line)
        .arg(fault.where.column)
        .arg(reason);
}

std::vector<OutputFile> pageFiles(const PageNames& names, const std::vector<DrawnPage>& pages) {
    const QString& stem = names.stem;
    const QString dat = names.datExtension;
    const QString txt = extensionLike(QStringLiteral(".txt"), dat);
    std::vector<OutputFile> files;
    // The manifest holds the names' own bytes, as the reader takes them.
    QByteArray manifest;
    const qsizetype folderLength = stem.lastIndexOf(QLatin1Char('/')) + 1;
    const auto add = [&](const QString& name, const Frame& frame) {
        files.push_back({name + dat, dotFileBytes(frame.picture)});
        files.push_back({name + txt, bytesOf(signfile::hexTable(frame.picture))});
        manifest += QByteArray::fromStdString(
            pathBytes(name.mid(folderLength) + dat + QLatin1Char(' ') +
                      QString::number(frame.durationMs) + QLatin1Char('\n')));
    };
    const QString manifestName = stem + extensionLike(QStringLiteral(".pages"), dat);
    // One still page keeps the plain names, and a manifest of its own all
    // the same, so that a build script or animate takes any set alike.
    if (pages.size() == 1 && !pages.front().scrolls) {
        add(stem, pages.front().frames.front());
        files.push_back({manifestName, manifest});
        return files;
    }
    // Joined, not through QString::arg, which would read a "%1" in a name
    // as a place for the next number.
    const auto numbered = [](const QString& name, std::size_t number) {
        return name + QLatin1Char('-') + QString::number(number);
    };
    const auto line = [&](const QString& text) {
        manifest += QByteArray::fromStdString(pathBytes(text + QLatin1Char('\n')));
    };
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const QString page = numbered(stem, p + 1);
        const DrawnPage& drawn = pages[p];
        const std::vector<Frame>& frames = drawn.frames;
        if (!drawn.scrolls) {
            add(page, frames.front());
        } else if (drawn.strips.empty()) {
            for (std::size_t k = 0; k < frames.size(); ++k)
                add(numbered(page, k + 1), frames[k]);
        } else {
            const ScrollTiming& timing = drawn.timing;
            add(page, {drawn.still, scrollMs(timing)});
            line(QStringLiteral("\tscroll %1 %2 %3 %4")
                     .arg(timing.speed)
                     .arg(timing.step)
                     .arg(timing.holdMs)
                     .arg(static_cast<qulonglong>(timing.frames)));
            std::size_t file = 0;
            for (const ScrollStrip& strip : drawn.strips) {
                const DotRect& box = strip.box;
                line(QStringLiteral("\tbox %1 %2 %3 %4")
                         .arg(box.x)
                         .arg(box.y)
                         .arg(box.width)
                         .arg(box.height));
                for (const signfile::Picture& part : stripPictures(strip)) {
                    const QString name = page + QStringLiteral("-strip-") + QString::number(++file);
                    files.push_back({name + dat, dotFileBytes(part)});
                    files.push_back({name + txt, bytesOf(signfile::hexTable(part))});
                    line(QStringLiteral("\tstrip ") + name.mid(folderLength) + dat);
                }
            }
        }
    }
    files.push_back({manifestName, manifest});
    return files;
}

int scrollMs(const ScrollTiming& timing) {
    std::int64_t total = timing.holdMs;
    for (const int ms : scrollDurations(timing.frames, timing.speed, timing.step))
        total += ms;
    return static_cast<int>(total);
}

std::vector<signfile::Picture> stripPictures(const ScrollStrip& strip) {
    std::vector<signfile::Picture> parts(stripFileCount(strip.tape.width));
    for (int y = 0; y < strip.tape.height; ++y)
        for (int x = 0; x < strip.tape.width; ++x)
            parts[static_cast<std::size_t>(x / signfile::Columns)].set(
                x % signfile::Columns, strip.box.y + y, strip.tape.at(x, y));
    return parts;
}

std::int64_t manifestLines(const std::vector<PagePlan>& plans) {
    std::int64_t lines = 0;
    for (const PagePlan& plan : plans)
        lines += static_cast<std::int64_t>(plan.frames);
    return lines;
}

std::int64_t filesOfPlans(const std::vector<PagePlan>& plans, ScrollOutput output) {
    std::int64_t files = 1;
    for (const PagePlan& plan : plans) {
        const bool strips = plan.scrolls && plan.stripFiles > 0 && output == ScrollOutput::Strips;
        files += 2 * static_cast<std::int64_t>(strips ? 1 + plan.stripFiles : plan.frames);
    }
    return files;
}

QRegularExpression pageFileName(const PageNames& names) {
    const QString base = names.stem.mid(names.stem.lastIndexOf(QLatin1Char('/')) + 1);
    return QRegularExpression(
        QStringLiteral("^%1-[1-9][0-9]*(-(strip-)?[1-9][0-9]*)?%2$")
            .arg(QRegularExpression::escape(base), QRegularExpression::escape(names.datExtension)));
}

QRegularExpression anyPageFileName(const PageNames& names) {
    const QString base = names.stem.mid(names.stem.lastIndexOf(QLatin1Char('/')) + 1);
    return QRegularExpression(
        QStringLiteral("^%1(-[1-9][0-9]*(-(strip-)?[1-9][0-9]*)?)?%2$")
            .arg(QRegularExpression::escape(base), QRegularExpression::escape(names.datExtension)));
}

namespace {

constexpr int MaxManifestDurationMs = 24 * 60 * 60 * 1000;

// A whole number of the manifest, within [low, high].
std::optional<std::int64_t> manifestNumber(const QString& text, std::int64_t low,
                                           std::int64_t high) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

std::vector<ManifestPage> readManifest(const QByteArray& bytes, const QString& shown) {
    std::vector<ManifestPage> pages;
    const QList<QByteArray> lines = bytes.split('\n');
    const auto refuse = [&](qsizetype line, const QString& expected) {
        throw Failure(Message::tr("%1:%2: expected %3").arg(shown).arg(line + 1).arg(expected));
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The names are file names: their bytes are kept, UTF-8 or not.
        const QString raw = pathText(lines[i].toStdString());
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (raw.front() == QLatin1Char('\t')) {
            // A line of the scroll of the page above it.
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            const QString word = space > 0 ? line.left(space) : line;
            const QString rest = space > 0 ? line.mid(space + 1).trimmed() : QString();
            const QStringList numbers = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            ManifestPage* page = pages.empty() ? nullptr : &pages.back();
            if (word == QLatin1String("scroll")) {
                std::optional<std::int64_t> speed, step, hold, frames;
                if (numbers.size() == 4) {
                    speed = manifestNumber(numbers[0], MinScrollSpeed, MaxScrollSpeed);
                    step = manifestNumber(numbers[1], 1, signfile::Columns);
                    hold = manifestNumber(numbers[2], 0, MaxManifestDurationMs);
                    frames = manifestNumber(numbers[3], 1, std::int64_t{1} << 30);
                }
                if (!page || page->scroll || !speed || !step || !hold || !frames)
                    refuse(i, QStringLiteral("\"\tscroll SPEED STEP HOLD_MS FRAMES\" after a "
                                             "page"));
                page->scroll =
                    ScrollTiming{static_cast<int>(*speed), static_cast<int>(*step),
                                 static_cast<int>(*hold), static_cast<std::size_t>(*frames)};
            } else if (word == QLatin1String("box")) {
                std::optional<std::int64_t> x, y, width, height;
                if (numbers.size() == 4) {
                    x = manifestNumber(numbers[0], 0, signfile::Columns - 1);
                    y = manifestNumber(numbers[1], 0, signfile::Rows - 1);
                    width = manifestNumber(numbers[2], 1, signfile::Columns);
                    height = manifestNumber(numbers[3], 1, signfile::Rows);
                }
                if (!page || !page->scroll || !x || !y || !width || !height ||
                    *x + *width > signfile::Columns || *y + *height > signfile::Rows)
                    refuse(i, QStringLiteral("\"\tbox X Y WIDTH HEIGHT\" within the sign, after "
                                             "\"\tscroll\""));
                page->boxes.push_back({{static_cast<int>(*x), static_cast<int>(*y),
                                        static_cast<int>(*width), static_cast<int>(*height)},
                                       {}});
            } else if (word == QLatin1String("strip")) {
                if (!page || page->boxes.empty() || rest.isEmpty())
                    refuse(i, QStringLiteral("\"\tstrip FILE.dat\" after \"\tbox\""));
                page->boxes.back().files.push_back(rest);
            } else {
                refuse(i, QStringLiteral("\"\tscroll\", \"\tbox\" or \"\tstrip\""));
            }
            continue;
        }
        const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
        bool ok = false;
        const int duration = space > 0 ? line.mid(space + 1).toInt(&ok) : 0;
        if (!ok || duration < 1 || duration > MaxManifestDurationMs)
            refuse(i, QStringLiteral("\"FILE.dat DURATION_MS\""));
        pages.push_back({line.left(space).trimmed(), duration, static_cast<int>(i + 1), {}, {}});
    }
    // Each scroll whole: its boxes, and strips enough for its frames.
    for (const ManifestPage& page : pages) {
        if (!page.scroll)
            continue;
        const QString where = QStringLiteral("%1:%2").arg(shown).arg(page.line);
        const QString file = quotedValue(page.file);
        if (page.boxes.empty())
            throw Failure(Message::tr("%1: the scroll of '%2' has no box").arg(where, file));
        for (const ManifestPage::Box& box : page.boxes) {
            const std::int64_t width =
                box.rect.width +
                static_cast<std::int64_t>(page.scroll->frames - 1) * page.scroll->step;
            const std::int64_t files = (width + signfile::Columns - 1) / signfile::Columns;
            if (static_cast<std::int64_t>(box.files.size()) != files)
                throw Failure(Message::tr("%1: the scroll of '%2' needs %3 strip files for its box "
                                          "at [%4, %5], not %6")
                                  .arg(where, file)
                                  .arg(files)
                                  .arg(box.rect.x)
                                  .arg(box.rect.y)
                                  .arg(box.files.size()));
        }
        if (scrollMs(*page.scroll) != page.durationMs)
            throw Failure(Message::tr("%1: the scroll of '%2' lasts %3 ms, not the %4 ms of its "
                                      "line")
                              .arg(where, file)
                              .arg(scrollMs(*page.scroll))
                              .arg(page.durationMs));
    }
    return pages;
}

QStringList manifestFiles(const QByteArray& bytes) {
    QStringList names;
    for (const QByteArray& bytesOfLine : bytes.split('\n')) {
        const QString raw = pathText(std::string_view(
            bytesOfLine.constData(), static_cast<std::size_t>(bytesOfLine.size())));
        const QString text = raw.trimmed();
        if (text.isEmpty())
            continue;
        if (raw.front() == QLatin1Char('\t')) {
            if (text.startsWith(QLatin1String("strip ")))
                names << text.mid(6).trimmed();
            continue;
        }
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        names << (space > 0 ? text.left(space).trimmed() : text);
    }
    return names;
}

std::int64_t manifestFrames(const std::vector<ManifestPage>& pages) {
    std::int64_t frames = 0;
    for (const ManifestPage& page : pages)
        frames += page.scroll ? static_cast<std::int64_t>(page.scroll->frames) : 1;
    return frames;
}

PageNames pageNames(const QString& output) {
    const QString dat = QStringLiteral(".dat");
    if (!hasExtension(output, dat))
        return {output, dat};
    return {output.chopped(dat.size()), output.right(dat.size())};
}

namespace {

// The file names in the file system's encoding, which `contents` point into.
struct EncodedFiles {
    explicit EncodedFiles(const std::vector<OutputFile>& files, const QStringList& removals = {}) {
        paths.reserve(files.size() + static_cast<std::size_t>(removals.size()));
        for (const OutputFile& file : files)
            paths.push_back(pathBytes(file.path));
        for (const QString& removal : removals)
            paths.push_back(pathBytes(removal));
        for (std::size_t i = 0; i < files.size(); ++i)
            contents.push_back(
                {paths[i], std::string_view(files[i].bytes.constData(),
                                            static_cast<std::size_t>(files[i].bytes.size()))});
        for (std::size_t i = files.size(); i < paths.size(); ++i)
            contents.push_back({paths[i], {}, fileio::Change::Remove});
    }
    std::vector<std::string> paths;
    std::vector<fileio::Content> contents;
};

void check(const fileio::Outcome& written) {
    if (!written.ok())
        failWrite(pathText(written.fault.path), written.fault);
}

bool isRegularFile(const QString& path) {
    struct stat st {};
    return ::lstat(pathBytes(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

QStringList surplusPages(const QString& manifest, const QRegularExpression& pageName,
                         PageTables tables, const std::vector<OutputFile>& files,
                         const QStringList& inputs) {
    constexpr qint64 MaxManifestBytes = 1 << 20;
    if (!isRegularFile(manifest))
        return {};
    const fileio::Reading reading = fileio::openForReading(pathBytes(manifest));
    if (reading.fd < 0)
        return {};
    QFile old;
    if (!old.open(reading.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(reading.fd);
        return {};
    }
    if (old.size() > MaxManifestBytes)
        return {};
    const QDir folder = QFileInfo(manifest).dir();
    std::set<QString> kept;
    for (const OutputFile& file : files)
        kept.insert(QFileInfo(file.path).absoluteFilePath());
    for (const QString& input : inputs)
        kept.insert(QFileInfo(input).absoluteFilePath());
    QStringList surplus;
    const auto consider = [&](const QString& name) {
        const QString path = folder.filePath(name);
        // The names written again are most of them: found without a look
        // at the file.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (kept.count(absolute) != 0 || !isRegularFile(path))
            return;
        kept.insert(absolute);
        for (const QString& input : inputs)
            if (fileio::sameFile(pathBytes(path), pathBytes(input)))
                return;
        surplus << path;
    };
    for (const QString& name : manifestFiles(old.readAll())) {
        // Only a page this command itself names: a manifest edited by hand
        // to list another file does not make it go.
        if (!pageName.match(name).hasMatch())
            continue;
        consider(name);
        if (tables == PageTables::Yes)
            consider(name.chopped(4) + QStringLiteral(".txt"));
    }
    // Every set writes its manifest again; this is for a caller that keeps
    // none.
    consider(QFileInfo(manifest).fileName());
    return surplus;
}

void writeAll(const std::vector<OutputFile>& files, const fileio::WriteOptions& options,
              const QStringList& removals) {
    check(fileio::writeFiles(EncodedFiles(files, removals).contents, options));
}

void addAll(fileio::BatchWrite& batch, const std::vector<OutputFile>& files,
            const QStringList& removals) {
    for (const fileio::Content& content : EncodedFiles(files, removals).contents)
        check(batch.add(content));
}

void removeAll(fileio::BatchWrite& batch, const QStringList& paths) {
    for (const fileio::Content& content : EncodedFiles({}, paths).contents)
        check(batch.add(content));
}

void commitAll(fileio::BatchWrite& batch) {
    check(batch.commit());
}

QString manifestNameFault(const QString& name) {
    if (std::any_of(name.begin(), name.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        return Message::tr("it holds a control character");
    // The reader trims each line, of every kind of space.
    if (!name.isEmpty() && name.front().isSpace())
        return Message::tr("it starts with a space");
    if (!name.isEmpty() && name.back().isSpace())
        return Message::tr("it ends with a space");
    return {};
}

QByteArray encodePng(RgbImage image) {
    // The pixels are made opaque where they lie and encoded from there: a
    // contact sheet of a long route is tens of megabytes, and a copy for
    // the encoder would double that.
    for (Rgb& pixel : image.pixels)
        pixel |= 0xFF000000u;
    static_assert(sizeof(Rgb) == sizeof(QRgb));
    const QImage png(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                     static_cast<qsizetype>(image.width) * sizeof(Rgb), QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!png.save(&buffer, "PNG"))
        throw Failure(Message::tr("cannot encode the picture as PNG"));
    return bytes;
}

} // namespace cli
