#pragma once

#include "cli/CommandLine.h"
#include "fileio/SafeFile.h"
#include "signfile/Picture.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

// Reading the commands' inputs and writing their outputs the way the
// editor does, and the names an output takes from its input.
namespace cli {

// "-" is standard input or standard output.
bool isStandardStream(const QString& path);

// The whole of a file or of standard input, refused (Failure) when it holds
// more than `limit` bytes.
QByteArray readInput(const QString& path, qint64 limit);

// `path` (or standard input) open for reading, to be read from its start as
// often as the caller needs (seek to 0): standard input is first copied into
// an unnamed temporary file. Refused (Failure) when it holds more than
// `limit` bytes.
std::unique_ptr<QFile> openRereadable(const QString& path, qint64 limit);

// How much a dot data file may hold.
enum class DotFileLength {
    AtLeast, // the first 1024 bytes of a longer file, as the editor reads it
    Exact,   // 1024 bytes and no more: for the commands that judge a file
};

// A dot data file (or standard input), refused (Failure) when it holds
// fewer bytes than a picture or, for DotFileLength::Exact, more.
signfile::Picture readDotFile(const QString& path, DotFileLength length = DotFileLength::AtLeast);

// Writes `bytes` to standard output, or to `path` the editor's safe way:
// into a temporary file beside it that replaces `path` only once it is
// complete on disk, so a failure (Failure, with the reason) leaves any
// earlier file as it was. A `path` that exists and is no regular file, or a
// link to one, is refused, and so is a read-only file unless `options` say
// to replace it.
void writeOutput(const QString& path, const QByteArray& bytes, const fileio::WriteOptions& options);
// Ends a command whose write of `name` failed with `fault`: Interrupted
// when a signal stopped it, else a Failure saying why.
[[noreturn]] void failWrite(const QString& name, const fileio::Fault& fault);
void writeDotFile(const QString& path, const signfile::Picture& picture,
                  const fileio::WriteOptions& options);
// The 1024 bytes of the dot data file of `picture`.
QByteArray dotFileBytes(const signfile::Picture& picture);

// An image of the sign at the largest scale is 8192 x 2048 pixels; drawn
// in the sign's few colours its PNG is a small part of this. The whole file
// is held while it is decoded, so refusing a larger one through a pipe costs
// this much memory. Every command that reads an image takes at most this.
inline constexpr qint64 MaxImageBytes = 8 << 20;

// Text on standard output, UTF-8.
void printText(const QString& text);

// The output a converter writes when no -o is given: beside its input,
// with the input's extension replaced by `extension`, or standard output
// for standard input. Dot data is binary, so a terminal on standard output
// is refused.
QString defaultBinaryOutput(const QString& input, const QString& extension);

// UsageError when `output` would replace `input`: the same name, or another
// name (a link, a hard link, another spelling of the path) for the same file.
// `remedy` ends the message: what the user can change.
void refuseOutputOverInput(const QString& output, const QString& input);
void refuseOutputOverInput(const QString& output, const QString& input, const QString& remedy);

// Whether `path` ends in `extension` (".dat"), in any case.
bool hasExtension(const QString& path, const QString& extension);

// `extension` (".txt") spelt as the extension of `like` is: upper case
// when that is all upper case (ROUTE.DAT), lower case otherwise.
QString extensionLike(const QString& extension, const QString& like);

// A message on standard error, every control character in it but the line
// breaks escaped.
void printError(const QString& text);

} // namespace cli
