#include "cli/SheetFiles.h"

#include "cli/CommandFiles.h"
#include "cli/LayoutFiles.h"
#include "cli/Paths.h"
#include "fileio/SafeFile.h"
#include "image/PngChunks.h"
#include "image/PngWriter.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <dirent.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace cli {

using namespace signlayout;

namespace {

// Every file of a sheet says at its head that this program drew it, so an
// earlier sheet's file may go when a new sheet no longer has it, and no
// other file ever does.
const std::string SoftwareKey = "Software";
const std::string SoftwareText = "dotsign";
const std::string TitleKey = "Title";
const std::string TitleText = "Contact sheet";

// The mark stands within the first few hundred bytes; reading a little
// more leaves room for chunks another tool may have put before it.
constexpr std::size_t MarkBytes = 4096;

// `path` as the folder part with its slash, and the file's name split
// before the dot of its extension (none when the name has no dot after its
// first character).
struct NameParts {
    QString folder;
    QString base;
    QString extension;
};

NameParts nameParts(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    NameParts parts{path.left(slash + 1), name, {}};
    if (dot > 0) {
        parts.base = name.left(dot);
        parts.extension = name.mid(dot);
    }
    return parts;
}

bool isRegularFile(const QString& path) {
    struct stat st {};
    return ::lstat(pathBytes(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether `path` is a regular file that a sheet of ours wrote: file
// `number` of a numbered sheet, or with no number, a sheet of one file. A
// sheet of one file named signs-2.png is no file of the sheet signs.png,
// nor is file 2 of it a sheet of one file, so neither is taken for the
// other.
bool isSheetFile(const QString& path, std::optional<std::int64_t> number) {
    if (!isRegularFile(path))
        return false;
    const fileio::Reading reading = fileio::openForReading(pathBytes(path));
    if (reading.fd < 0)
        return false;
    std::array<std::uint8_t, MarkBytes> head{};
    std::size_t size = 0;
    while (size < head.size()) {
        const ssize_t got = ::read(reading.fd, head.data() + size, head.size() - size);
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(reading.fd);
    const std::span<const std::uint8_t> bytes(head.data(), size);
    if (image::pngHeadText(bytes, SoftwareKey) != SoftwareText)
        return false;
    const std::optional<std::string> title = image::pngHeadText(bytes, TitleKey);
    if (!title)
        return false;
    if (!number)
        return *title == TitleText;
    const std::string part = TitleText + ", part " + std::to_string(*number) + " of ";
    return title->rfind(part, 0) == 0;
}

// The files a run reads, by device and inode, each looked up once however
// many files are asked about.
class InputFiles {
public:
    explicit InputFiles(const QStringList& paths) {
        for (const QString& path : paths) {
            struct stat st {};
            if (::stat(pathBytes(path).c_str(), &st) == 0)
                files_.emplace(st.st_dev, st.st_ino);
        }
    }

    // Whether `path` is one of them, by whatever name.
    bool holds(const QString& path) const {
        struct stat st {};
        return ::stat(pathBytes(path).c_str(), &st) == 0 && files_.contains({st.st_dev, st.st_ino});
    }

private:
    std::set<std::pair<dev_t, ino_t>> files_;
};

// The text chunks of file `number` of `count`.
std::vector<std::pair<std::string, std::string>> markOf(std::size_t number, std::size_t count) {
    std::string title = TitleText;
    if (count > 1)
        title += ", part " + std::to_string(number) + " of " + std::to_string(count);
    return {{TitleKey, title}, {SoftwareKey, SoftwareText}};
}

// The rows of pictures firstRow .. endRow - 1 as one PNG file, drawn and
// compressed a row at a time.
std::string encodeRows(const std::vector<SheetPicture>& pictures, const SheetOptions& options,
                       GlyphSource& labels, const SheetGrid& grid, std::int64_t firstRow,
                       std::int64_t endRow,
                       const std::vector<std::pair<std::string, std::string>>& mark) {
    try {
        image::PngRowWriter png(static_cast<int>(grid.width()),
                                static_cast<int>(grid.bandTop(endRow) - grid.bandTop(firstRow)),
                                mark);
        for (std::int64_t row = firstRow; row < endRow; ++row)
            png.addRows(sheetBand(pictures, options, labels, row, row + 1).pixels);
        return png.finish();
    } catch (const std::runtime_error&) {
        throw Failure(Message::tr("cannot encode the picture as PNG"));
    }
}

} // namespace

QString sheetFileName(const QString& path, std::int64_t number) {
    const NameParts parts = nameParts(path);
    return parts.folder + parts.base + QLatin1Char('-') + QString::number(number) + parts.extension;
}

std::vector<SheetFile> sheetFiles(const QString& path, const SheetGrid& grid,
                                  std::int64_t maxHeight) {
    if (grid.height() <= maxHeight)
        return {{path, 0, grid.rows}};
    std::vector<SheetFile> files;
    for (std::int64_t first = 0; first < grid.rows;) {
        std::int64_t end = first + 1;
        while (end < grid.rows && grid.bandTop(end + 1) - grid.bandTop(first) <= maxHeight)
            ++end;
        files.push_back(
            {sheetFileName(path, static_cast<std::int64_t>(files.size()) + 1), first, end});
        first = end;
    }
    return files;
}

QStringList staleSheetFiles(const QString& path, const std::vector<SheetFile>& files,
                            const QStringList& inputs) {
    const NameParts parts = nameParts(path);
    // Each with its number, none for the name given itself.
    std::vector<std::pair<QString, std::optional<std::int64_t>>> candidates;
    if (files.size() > 1)
        candidates.emplace_back(path, std::nullopt);
    const QRegularExpression numbered(QStringLiteral("^%1-([1-9][0-9]{0,17})%2$")
                                          .arg(QRegularExpression::escape(parts.base),
                                               QRegularExpression::escape(parts.extension)));
    // The names as the folder holds them, bytes that are not UTF-8 and all.
    const std::string folder =
        pathBytes(parts.folder.isEmpty() ? QStringLiteral(".") : parts.folder);
    if (DIR* entries = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(entries)) {
            const QString name = pathText(entry->d_name);
            if (const QRegularExpressionMatch match = numbered.match(name); match.hasMatch())
                candidates.emplace_back(parts.folder + name, match.captured(1).toLongLong());
        }
        ::closedir(entries);
    }
    const InputFiles read(inputs);
    QStringList stale;
    for (const auto& [candidate, number] : candidates) {
        const bool written = std::any_of(files.begin(), files.end(), [&](const SheetFile& file) {
            return file.path == candidate ||
                   fileio::sameFile(pathBytes(file.path), pathBytes(candidate));
        });
        if (!written && !read.holds(candidate) && isSheetFile(candidate, number))
            stale << candidate;
    }
    return stale;
}

void addSheet(fileio::BatchWrite& batch, const QString& path,
              const std::vector<SheetPicture>& pictures, const SheetOptions& options,
              GlyphSource& labels, const QStringList& inputs) {
    const SheetGrid grid =
        sheetGrid(static_cast<std::int64_t>(pictures.size()), options, labels.height());
    const std::vector<SheetFile> files = sheetFiles(path, grid);
    const InputFiles read(inputs);
    for (const SheetFile& file : files)
        if (read.holds(file.path))
            for (const QString& input : inputs)
                refuseOutputOverInput(file.path, input);
    const QStringList stale = staleSheetFiles(path, files, inputs);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string bytes = encodeRows(pictures, options, labels, grid, files[i].firstRow,
                                             files[i].endRow, markOf(i + 1, files.size()));
        addAll(batch, {{files[i].path, QByteArray::fromStdString(bytes)}});
    }
    removeAll(batch, stale);
}

QByteArray sheetPng(const std::vector<SheetPicture>& pictures, const SheetOptions& options,
                    GlyphSource& labels) {
    const SheetGrid grid =
        sheetGrid(static_cast<std::int64_t>(pictures.size()), options, labels.height());
    return QByteArray::fromStdString(
        encodeRows(pictures, options, labels, grid, 0, grid.rows, markOf(1, 1)));
}

SheetOptions translatedSheetOptions() {
    SheetOptions options;
    options.scrollNote = "\u2190 " + Message::tr("scrolls").toStdString();
    return options;
}

} // namespace cli
