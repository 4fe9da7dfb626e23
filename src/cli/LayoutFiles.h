#pragma once

#include "signlayout/DotImage.h"
#include "signlayout/Layout.h"

#include "fileio/SafeFile.h"

#include <QByteArray>
#include <QString>
#include <vector>

// What compose and batch share: reading a layout and its pictures, and the
// files a layout's pages become.
namespace cli {

// The layout in `path`; Failure naming the file, line and column otherwise.
signlayout::Layout readLayoutFile(const QString& path);

// Reads .dat files as the sign's 128 x 32 dots, and images either as a
// rendering of the sign (128 x 32 pixels or an exact multiple, read at each
// dot's centre) or, at any other size, one dot per pixel; relative paths
// from `folder`.
signlayout::LayoutResources::PictureReader pictureReader(const QString& folder);

// One fault as a line: "page 2, element 3 (line 14, column 1): ...".
QString describeFault(const signlayout::LayoutFault& fault);

struct OutputFile {
    QString path;
    QByteArray bytes;
};

// The files of a layout's pictures named from `stem` (a path without
// extension): STEM.dat and STEM.txt for one page; for several,
// STEM-1.dat, STEM-1.txt, ... and the manifest STEM.pages, one line
// "STEM-N.dat DURATION_MS" per page in order.
std::vector<OutputFile> pageFiles(const QString& stem, const signlayout::Layout& layout,
                                  const std::vector<signfile::Picture>& pictures);

// Writes the files together the safe way, all or nothing: Failure naming
// the file that could not be written, and then none is changed.
void writeAll(const std::vector<OutputFile>& files, const fileio::WriteOptions& options);

// The same for a whole batch: adds the files to `batch`, then puts all the
// batch's files in place. Failure as writeAll's, and then none is changed.
void addAll(fileio::BatchWrite& batch, const std::vector<OutputFile>& files);
void commitAll(fileio::BatchWrite& batch);

// True when `name` holds a control character, such as a line break, that
// would split its line in a pages manifest.
bool breaksManifestLine(const QString& name);

// `path` without a final ".dat".
QString stemOf(const QString& path);

QByteArray encodePng(const signlayout::RgbImage& image);

} // namespace cli
