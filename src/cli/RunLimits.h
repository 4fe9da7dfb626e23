#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// How much one run may make. Inputs within their size limits still
// multiply (a page line in a layout is a few bytes, a manifest line one
// frame), so each run checks what it will make from what its input
// declares, before it starts, and refuses with the figure and the limit.
// Every limit is far above real use: a route has dozens of destinations of
// a few pages each, a feed a few thousand rows, a preview a few hundred
// frames.
namespace cli::limits {

inline constexpr std::int64_t MaxPages = 1'000;             // per layout
inline constexpr std::int64_t MaxRows = 50'000;             // per batch
inline constexpr std::int64_t MaxFiles = 150'000;           // per run: 3 a row of a full batch
inline constexpr std::int64_t MaxFrames = 10'000;           // per GIF
inline constexpr std::int64_t MaxGifPixels = 1'000'000'000; // width x height x frames
// A contact sheet is drawn a row of pictures at a time, so what it holds is
// one row's pixels, 4 bytes each: 64 million is a quarter of a gigabyte, 57
// pictures in a row at scale 16 and any row at the default scale. The
// whole sheet, over all its files, is bounded by the time and disk it
// takes: a thousand million pixels is some 21,000 pictures at the default
// scale in four columns, in 40 files of 16,000 rows.
inline constexpr std::int64_t MaxSheetPixels = 1'000'000'000;
inline constexpr std::int64_t MaxSheetRowPixels = 64'000'000;
// One row of a list, so that a batch's memory stays bounded for any list;
// and the whole list.
inline constexpr std::int64_t MaxRowBytes = 64 << 10;
inline constexpr std::int64_t MaxListBytes = 64 << 20;
// What one export holds: as many frames as a GIF, and arrays of at most
// 32 MiB in all, many times what a board's flash holds (a frame of 24-bit
// RGB is 12 KiB), which its C header writes out in some six times as many
// characters.
inline constexpr std::int64_t MaxExportBytes = 32 << 20;
// A report of faults lists this many and counts the rest.
inline constexpr int MaxReportedFaults = 100;

// Each throws Failure naming `source` (the file that declares the figure),
// the figure and the limit, when the figure is over the limit.
void checkPages(const QString& source, std::int64_t pages);
void checkRows(const QString& source, std::int64_t rows);
void checkFiles(const QString& source, std::int64_t files);
void checkGif(std::int64_t width, std::int64_t height, std::int64_t frames);
// The pages and frames that one manifest lists, which animate must be able
// to play as one GIF: why it cannot list `frames`, or nothing when it can.
QString manifestFault(std::int64_t frames);
void checkManifest(const QString& source, std::int64_t frames);
// The frames of an export and their arrays' bytes in all.
void checkExport(std::int64_t frames, std::int64_t bytes);

// The files a layout of `pages` pages makes: a .dat and a .txt a page,
// and the manifest.
std::int64_t filesOfPages(std::int64_t pages);

} // namespace cli::limits

namespace cli {

// Keeps the first MaxReportedFaults lines of a report and counts the rest,
// so that a report of any length takes little memory and a screen or two.
class FaultReport {
public:
    void add(const QString& line);
    bool isEmpty() const { return count_ == 0; }
    std::int64_t count() const { return count_; }

    // The lines kept, and then a line counting the others, joined by
    // `separator`.
    QString text(const QString& separator) const;

private:
    QStringList shown_;
    std::int64_t count_ = 0;
};

} // namespace cli
