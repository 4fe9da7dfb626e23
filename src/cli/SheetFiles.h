#pragma once

#include "signlayout/ContactSheet.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace fileio {
class BatchWrite;
}

// The files of a contact sheet. A sheet is drawn a row of pictures at a
// time and each row compressed into its PNG as it is drawn, so a run holds
// one row's pixels and the compressed file, whatever the sheet's height. A
// sheet taller than MaxSheetFileHeight goes into several files of whole
// rows of pictures, SHEET-1.png, SHEET-2.png, ..., from the top down: the
// height common image viewers still open.
namespace cli {

inline constexpr std::int64_t MaxSheetFileHeight = 16'000;

// One file of a sheet: its name and the rows of pictures it holds.
struct SheetFile {
    QString path;
    std::int64_t firstRow = 0;
    std::int64_t endRow = 0;
};

// The name of the `number`th file (from 1) of a sheet the user named
// `path`: the number before the extension (signs.png: signs-2.png).
QString sheetFileName(const QString& path, std::int64_t number);

// The files of the sheet `path` laid out as `grid`: `path` itself when the
// sheet is at most `maxHeight` pixels high, else as few numbered files as
// hold it in bands of whole rows, each at most `maxHeight` high (or one row
// where a row is taller).
std::vector<SheetFile> sheetFiles(const QString& path, const signlayout::SheetGrid& grid,
                                  std::int64_t maxHeight = MaxSheetFileHeight);

// The files of an earlier sheet named `path` that `files` (the new one)
// does not write again: `path` itself when the new sheet is numbered, and
// numbered ones when it has fewer or none. Only regular files whose mark,
// which this program writes into every file of a sheet, says they are
// that file: the numbered file of that number, or a sheet of one file.
// A sheet of an earlier version, without the mark, stays, and so does
// every one of `inputs`.
QStringList staleSheetFiles(const QString& path, const std::vector<SheetFile>& files,
                            const QStringList& inputs);

// The sheet of `pictures` as its files: each encoded band by band and
// added to `batch` before the next is drawn, then the removal of the stale
// ones. No file of it may be one of `inputs`: UsageError then.
void addSheet(fileio::BatchWrite& batch, const QString& path,
              const std::vector<signlayout::SheetPicture>& pictures,
              const signlayout::SheetOptions& options, signlayout::GlyphSource& labels,
              const QStringList& inputs);

// The sheet as the bytes of one PNG file, for standard output.
QByteArray sheetPng(const std::vector<signlayout::SheetPicture>& pictures,
                    const signlayout::SheetOptions& options, signlayout::GlyphSource& labels);

// The scroll note of a sheet in the user's language.
signlayout::SheetOptions translatedSheetOptions();

} // namespace cli
