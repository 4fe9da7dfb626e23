#include "cli/CommandFiles.h"

#include "cli/Paths.h"
#include "fileio/SafeFile.h"
#include "fileio/SystemReason.h"
#include "i18n/Translations.h"
#include "signfile/DotFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

QString displayName(const QString& path) {
    return isStandardStream(path) ? Message::tr("standard input") : shownPath(path);
}

// Reads until `limit` bytes or the end; a pipe may hand over less per read.
QByteArray readUpTo(QFile& file, qint64 limit) {
    QByteArray bytes;
    // Growing by copies would need twice the memory of what has been read;
    // the pages reserved and never filled cost nothing.
    bytes.reserve(limit);
    while (bytes.size() < limit) {
        const QByteArray chunk = file.read(std::min<qint64>(limit - bytes.size(), 1 << 16));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes;
}

// Opens `path` (or standard input) for reading; Failure when it cannot.
void openForReading(QFile& file, const QString& path) {
    if (isStandardStream(path)) {
        if (!file.open(stdin, QIODevice::ReadOnly))
            throw Failure(Message::tr("cannot read standard input: %1").arg(file.errorString()));
        return;
    }
    const std::string bytes = pathBytes(path);
    struct stat st {};
    if (::stat(bytes.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw Failure(Message::tr("cannot read %1: it is a folder").arg(shownPath(path)));
    // A FIFO or a device given as input is refused, never opened in a way
    // that could wait for a writer.
    const fileio::Reading reading = fileio::openForReading(bytes);
    if (reading.fd < 0)
        throw Failure(
            Message::tr("cannot read %1: %2")
                .arg(shownPath(path), i18n::Translated(fileio::reasonMessage(reading.fault))));
    // Opened by its descriptor: the QFile never uses the name.
    if (!file.open(reading.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(reading.fd);
        throw Failure(Message::tr("cannot read %1: %2").arg(shownPath(path), file.errorString()));
    }
}

void failOnReadError(const QFile& file, const QString& path) {
    if (file.error() != QFileDevice::NoError)
        throw Failure(Message::tr("cannot read %1: %2").arg(displayName(path), file.errorString()));
}

} // namespace

bool isStandardStream(const QString& path) {
    return path == QLatin1String("-");
}

namespace {

Failure tooLarge(const QString& path, qint64 limit) {
    return Failure(
        Message::tr("%1 is too large: more than %2 bytes").arg(displayName(path)).arg(limit));
}

} // namespace

QByteArray readInput(const QString& path, qint64 limit) {
    QFile file;
    openForReading(file, path);
    const auto tooLarge = [&] { return cli::tooLarge(path, limit); };
    // A file says its size, so an oversized one is refused unread; a pipe
    // is read up to one byte past the limit.
    if (!file.isSequential() && file.size() > limit)
        throw tooLarge();
    const QByteArray bytes = readUpTo(file, limit + 1);
    failOnReadError(file, path);
    if (bytes.size() > limit)
        throw tooLarge();
    return bytes;
}

std::unique_ptr<QFile> openRereadable(const QString& path, qint64 limit) {
    auto file = std::make_unique<QFile>();
    openForReading(*file, path);
    if (!file->isSequential()) {
        if (file->size() > limit)
            throw tooLarge(path, limit);
        return file;
    }
    // The copy has no name, so nothing is left behind whatever ends the run.
    std::FILE* copy = std::tmpfile();
    if (!copy)
        throw Failure(
            Message::tr("cannot keep %1: %2")
                .arg(displayName(path), i18n::Translated(fileio::systemReasonMessage(errno))));
    auto spool = std::make_unique<QFile>();
    if (!spool->open(copy, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        std::fclose(copy);
        throw Failure(
            Message::tr("cannot keep %1: %2").arg(displayName(path), spool->errorString()));
    }
    qint64 copied = 0;
    for (QByteArray chunk; !(chunk = file->read(1 << 16)).isEmpty();) {
        copied += chunk.size();
        if (copied > limit)
            throw tooLarge(path, limit);
        // A full disk under the temporary folder is the likely fault here:
        // its errno, fresh from the write, says so in our words.
        errno = 0;
        if (spool->write(chunk) != chunk.size()) {
            const int error = errno;
            throw Failure(Message::tr("cannot keep %1: %2")
                              .arg(displayName(path),
                                   error != 0 ? i18n::Translated(fileio::systemReasonMessage(error))
                                              : spool->errorString()));
        }
    }
    failOnReadError(*file, path);
    if (!spool->seek(0))
        throw Failure(
            Message::tr("cannot keep %1: %2").arg(displayName(path), spool->errorString()));
    return spool;
}

signfile::Picture readDotFile(const QString& path, DotFileLength length) {
    constexpr auto size = static_cast<qint64>(signfile::DotFileSize);
    QFile file;
    openForReading(file, path);
    // One byte more tells a longer file from a whole one.
    const QByteArray bytes = readUpTo(file, length == DotFileLength::Exact ? size + 1 : size);
    failOnReadError(file, path);
    if (bytes.size() < size)
        throw Failure(
            Message::tr("%1 is not a dot data file: it holds %2 bytes, and a dot data file "
                        "holds %3")
                .arg(displayName(path))
                .arg(bytes.size())
                .arg(size));
    if (bytes.size() > size) {
        // A pipe's length is known only by reading it all, which a file of
        // any size must not make us do.
        if (file.isSequential())
            throw Failure(Message::tr("%1 is not a dot data file: it holds more than %2 bytes, "
                                      "and a dot data file holds exactly %2")
                              .arg(displayName(path), QString::number(size)));
        throw Failure(
            Message::tr("%1 is not a dot data file: it holds %2 bytes, and a dot data "
                        "file holds exactly %3")
                .arg(displayName(path), QString::number(file.size()), QString::number(size)));
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return signfile::decodeDotFile(
        std::span<const std::uint8_t, signfile::DotFileSize>(data, signfile::DotFileSize));
}

void writeOutput(const QString& path, const QByteArray& bytes,
                 const fileio::WriteOptions& options) {
    if (isStandardStream(path)) {
        const auto size = static_cast<std::size_t>(bytes.size());
        errno = 0;
        if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0)
            throw Failure(errno == 0
                              ? Message::tr("cannot write standard output")
                              : Message::tr("cannot write standard output: %1")
                                    .arg(i18n::Translated(fileio::systemReasonMessage(errno))));
        return;
    }
    const fileio::Outcome written = fileio::writeFile(
        pathBytes(path),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), options);
    if (!written.ok())
        failWrite(path, written.fault);
}

void failWrite(const QString& name, const fileio::Fault& fault) {
    switch (fault.kind) {
    case fileio::FaultKind::Interrupted:
        throw Interrupted();
    case fileio::FaultKind::Busy:
        throw Failure(
            Message::tr("another dotsign is writing into %1").arg(shownPath(pathText(fault.path))));
    default:
        throw Failure(Message::tr("cannot write %1: %2")
                          .arg(shownPath(name), i18n::Translated(fileio::reasonMessage(fault))));
    }
}

QByteArray dotFileBytes(const signfile::Picture& picture) {
    const auto bytes = signfile::encodeDotFile(picture);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

void writeDotFile(const QString& path, const signfile::Picture& picture,
                  const fileio::WriteOptions& options) {
    writeOutput(path, dotFileBytes(picture), options);
}

void printText(const QString& text) {
    writeOutput(QStringLiteral("-"), text.toUtf8(), {});
}

QString defaultBinaryOutput(const QString& input, const QString& extension) {
    if (isStandardStream(input)) {
        if (isatty(STDOUT_FILENO))
            throw UsageError(Message::tr("dot data is binary: give -o OUT.dat, or send "
                                         "standard output to a file or a pipe"));
        return input;
    }
    const qsizetype nameStart = input.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = input.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > nameStart ? input.left(dot) : input;
    const QString output = stem + extensionLike(extension, input.mid(stem.size()));
    // IN.DAT and IN.dat are two files here, but one name to the reader.
    if (output.compare(input, Qt::CaseInsensitive) == 0)
        throw UsageError(Message::tr("the output would replace the input %1: give -o OUT.dat")
                             .arg(shownPath(input)));
    refuseOutputOverInput(output, input);
    return output;
}

void refuseOutputOverInput(const QString& output, const QString& input) {
    refuseOutputOverInput(output, input, Message::tr("give another -o"));
}

void refuseOutputOverInput(const QString& output, const QString& input, const QString& remedy) {
    if (isStandardStream(output) || isStandardStream(input))
        return;
    if (QFileInfo(output).absoluteFilePath() == QFileInfo(input).absoluteFilePath() ||
        fileio::sameFile(pathBytes(output), pathBytes(input)))
        throw UsageError(Message::tr("the output %1 would replace the input %2: %3")
                             .arg(shownPath(output), shownPath(input), remedy));
}

bool hasExtension(const QString& path, const QString& extension) {
    return path.endsWith(extension, Qt::CaseInsensitive);
}

QString extensionLike(const QString& extension, const QString& like) {
    const bool upper = like.size() > 1 && like == like.toUpper() && like != like.toLower();
    return upper ? extension.toUpper() : extension;
}

void printError(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = shownPath(line);
    std::fputs(lines.join(QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

} // namespace cli
