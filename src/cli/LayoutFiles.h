#pragma once

#include "signlayout/DotImage.h"
#include "signlayout/Layout.h"
#include "signlayout/LayoutFile.h"

#include "fileio/SafeFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QRegularExpression;

namespace fileio {
class BatchWrite;
}

// What compose and batch share: reading a layout and its pictures, and the
// files a layout's pages become.
namespace cli {

// The layout in `path` with every fault of its values; Failure naming
// the file, line and column when it is not TOML.
signlayout::LayoutReading readLayoutFile(const QString& path);

// Failure listing `faults` (of the layout in `path`) in the order they
// stand in the file, "LAYOUT: nothing written:" and a line for each.
[[noreturn]] void refuseLayoutFaults(const QString& path,
                                     std::vector<signlayout::LayoutFault> faults);

// readLayoutFile's reading with the faults of its fonts too (see
// signlayout::fontFaults).
signlayout::LayoutReading checkedLayoutFile(const QString& path,
                                            signlayout::LayoutResources& resources);

// The layout in `path`, for a command that draws it for many rows:
// Failure listing every fault of its values and of its fonts otherwise,
// so that a fault of the layout itself is told once, not for every row.
signlayout::Layout faultlessLayoutFile(const QString& path, signlayout::LayoutResources& resources);

// Reads .dat files as the sign's 128 x 32 dots, and images either as a
// rendering of the sign (128 x 32 pixels or an exact multiple, read at each
// dot's centre) or, at any other size, one dot per pixel; relative paths
// from `folder`.
signlayout::LayoutResources::PictureReader pictureReader(const QString& folder);

// One fault as a line: "page 2, element 3 (line 14, column 1): ...", or
// "page 2 (line 9, column 1): ..." for a page's own, "line 1, column 1:
// ..." for one of the whole file, or the message alone for one of the
// whole row.
QString describeFault(const signlayout::LayoutFault& fault);

struct OutputFile {
    QString path;
    QByteArray bytes;
};

// How a layout's files are named: a path without extension, and the
// extension of its dot data files as the user spelt it (".dat", ".DAT").
struct PageNames {
    QString stem;
    QString datExtension = QStringLiteral(".dat");
};

// The names of the files written for `output`, OUT.dat or OUT: the stem
// is `output` without a final .dat in any case, and the extension keeps
// the case given, so -o ROUTE.DAT writes ROUTE.DAT and never a ROUTE.dat
// beside it.
PageNames pageNames(const QString& output);

// The files of a layout's pages: STEM.dat and STEM.txt for one still page;
// otherwise a .dat and a .txt for each page, STEM-P.dat for a still page P
// and STEM-P-K.dat for frame K (from 1) of a page whose text scrolls, or
// for a scrolling page given as strips STEM-P.dat, its still picture, and
// STEM-P-strip-N.dat (from 1, across its boxes) for its strips. With
// them, always, the manifest STEM.pages, one line "NAME.dat DURATION_MS"
// per page or frame in the order they show. The .txt and .pages are upper
// case when the .dat is.
std::vector<OutputFile> pageFiles(const PageNames& names,
                                  const std::vector<signlayout::DrawnPage>& pages);

// The files pageFiles makes of pages shown as `plans` with their scrolls
// as `output` says, and the frames their manifest plays.
std::int64_t filesOfPlans(const std::vector<signlayout::PagePlan>& plans,
                          signlayout::ScrollOutput output);
std::int64_t manifestLines(const std::vector<signlayout::PagePlan>& plans);

// How long a scroll lasts, in ms: its frames' durations and its hold.
int scrollMs(const signlayout::ScrollTiming& timing);

// The strip's tape cut into dot data pictures of 128 columns each, its
// rows at the box's rows, dots beyond the tape's end off.
std::vector<signfile::Picture> stripPictures(const signlayout::ScrollStrip& strip);

// A page of a manifest: its dot data file, its duration, and for a page
// stored as strips its scroll's timing and boxes, each with the names of
// its strip files in order (as the manifest spells them, beside it).
struct ManifestPage {
    QString file;
    int durationMs = 0;
    int line = 0;
    struct Box {
        signlayout::DotRect rect;
        QStringList files;
    };
    std::optional<signlayout::ScrollTiming> scroll;
    std::vector<Box> boxes;
};

// The pages of a manifest (see the README for its lines); Failure naming
// `shown` and the line when one is not as written there.
std::vector<ManifestPage> readManifest(const QByteArray& bytes, const QString& shown);
// The frames the pages play: one a still page, a scroll's all.
std::int64_t manifestFrames(const std::vector<ManifestPage>& pages);
// Every file name a manifest lists, pages and strips, read leniently:
// what the stale files of a set are found from.
QStringList manifestFiles(const QByteArray& bytes);

// A whole name ("route-4.dat", "route-2-17.dat") of a page file that
// pageFiles names for `names`, for surplusPages.
QRegularExpression pageFileName(const PageNames& names);
// The same, and the name of a layout's one page ("route.dat") too.
QRegularExpression anyPageFileName(const PageNames& names);

// Whether a page of a set comes with its hex table.
enum class PageTables { No, Yes };

// The files of an earlier set that a new one of fewer pages would leave
// behind: the pages the earlier manifest `manifest` lists whose names match
// `pageName` (a whole name, such as "route-4.dat"), with their hex tables
// when `tables` says so, and the manifest itself unless `files` writes it
// again. Only regular files beside the manifest, none that `files` writes
// and none of `inputs`.
QStringList surplusPages(const QString& manifest, const QRegularExpression& pageName,
                         PageTables tables, const std::vector<OutputFile>& files,
                         const QStringList& inputs);

// Writes the files together the safe way, all or nothing, and removes
// `removals` in the same step: Failure naming the file that could not be
// written, and then none is changed.
void writeAll(const std::vector<OutputFile>& files, const fileio::WriteOptions& options,
              const QStringList& removals = {});

// The same for a whole batch: adds the files to `batch`, and `removals` to
// go with it, then puts all the batch's files in place. Failure as
// writeAll's, and then none is changed.
void addAll(fileio::BatchWrite& batch, const std::vector<OutputFile>& files,
            const QStringList& removals = {});
// Adds the removal of `paths` to `batch`, in the same step as its files.
void removeAll(fileio::BatchWrite& batch, const QStringList& paths);
void commitAll(fileio::BatchWrite& batch);

// Why a manifest could not carry `name` (the file name of a stem, without
// its folder) so that it reads back the same, or nothing when it can: a
// control character, such as a line break, would split its line, and the
// reader trims the spaces at a line's ends. The reader takes no comments,
// so a name may start with '#'.
QString manifestNameFault(const QString& name);

// The image as a PNG file; takes the image, whose pixels it changes in place.
QByteArray encodePng(signlayout::RgbImage image);

} // namespace cli
