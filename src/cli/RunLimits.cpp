#include "cli/RunLimits.h"

#include "cli/CommandFiles.h"

namespace cli::limits {

namespace {

// Figures as plain digits, the same in every language.
QString figure(std::int64_t value) {
    return QString::number(static_cast<qlonglong>(value));
}

} // namespace

void checkPages(const QString& source, std::int64_t pages) {
    if (pages > MaxPages)
        throw Failure(Message::tr("%1 has %2 pages: a layout has at most %3")
                          .arg(source, figure(pages), figure(MaxPages)));
}

void checkRows(const QString& source, std::int64_t rows) {
    if (rows > MaxRows)
        throw Failure(Message::tr("%1 has %2 rows: a batch draws at most %3")
                          .arg(source, figure(rows), figure(MaxRows)));
}

void checkFiles(const QString& source, std::int64_t files) {
    if (files > MaxFiles)
        throw Failure(Message::tr("%1 would make %2 files: one run writes at most %3")
                          .arg(source, figure(files), figure(MaxFiles)));
}

void checkGif(std::int64_t width, std::int64_t height, std::int64_t frames) {
    if (frames > MaxFrames)
        throw Failure(Message::tr("the GIF would have %1 frames: a GIF has at most %2")
                          .arg(figure(frames), figure(MaxFrames)));
    const std::int64_t pixels = width * height * frames;
    if (pixels > MaxGifPixels)
        throw Failure(Message::tr("the GIF would be %1 x %2 pixels in %3 frames, %4 pixels in "
                                  "all: a GIF has at most %5 (a smaller --scale makes fewer)")
                          .arg(figure(width), figure(height), figure(frames), figure(pixels),
                               figure(MaxGifPixels)));
}

QString manifestFault(std::int64_t frames) {
    if (frames <= MaxFrames)
        return {};
    return Message::tr("its pages would make %1 frames in one manifest: a manifest lists at most "
                       "%2, as many as one GIF plays (a higher speed makes fewer)")
        .arg(figure(frames), figure(MaxFrames));
}

void checkManifest(const QString& source, std::int64_t frames) {
    if (const QString fault = manifestFault(frames); !fault.isEmpty())
        throw Failure(placed(source, fault));
}

void checkExport(std::int64_t frames, std::int64_t bytes) {
    if (frames > MaxFrames)
        throw Failure(Message::tr("the export would have %1 frames: an export has at most %2, as "
                                  "many as one GIF plays")
                          .arg(figure(frames), figure(MaxFrames)));
    if (bytes > MaxExportBytes)
        throw Failure(Message::tr("the export's arrays would hold %1 bytes: an export holds at "
                                  "most %2 (a layout of one bit a dot makes fewer)")
                          .arg(figure(bytes), figure(MaxExportBytes)));
}

std::int64_t filesOfPages(std::int64_t pages) {
    return 2 * pages + 1;
}

} // namespace cli::limits

namespace cli {

void FaultReport::add(const QString& line) {
    if (shown_.size() < limits::MaxReportedFaults)
        shown_ << line;
    ++count_;
}

QString FaultReport::text(const QString& separator) const {
    QString text = shown_.join(separator);
    if (const std::int64_t more = count_ - shown_.size(); more > 0)
        text += separator +
                Message::tr("and %1 more").arg(QString::number(static_cast<qlonglong>(more)));
    return text;
}

} // namespace cli
