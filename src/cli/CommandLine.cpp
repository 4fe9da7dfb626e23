#include "cli/CommandLine.h"

#include "cli/Paths.h"
#include "fileio/SafeFile.h"
#include "fileio/SystemReason.h"
#include "i18n/Translations.h"
#include "signfile/DotFile.h"
#include "signlayout/FontCache.h"
#include "text/JapaneseLines.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

const QString HelpOption = QStringLiteral("help");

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

// Terminal columns of a character: two for the wide characters of
// Japanese (kana, kanji, full-width forms; a surrogate pair counts as one
// such), one for the rest.
int columns(QChar c) {
    const char16_t u = c.unicode();
    if (c.isLowSurrogate())
        return 0;
    const bool wide = c.isHighSurrogate() || (u >= 0x1100 && u <= 0x115F) ||
                      (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
                      (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
                      (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
    return wide ? 2 : 1;
}

// Japanese text may break between any two wide characters that the line
// rules allow; a number or a Latin word stays with the characters around it.
bool mayBreakBetween(QChar before, QChar after) {
    return columns(before) == 2 && columns(after) == 2 &&
           text::breakAllowed(before.unicode(), after.unicode());
}

bool breaksBetweenPhrases(QChar twoBefore, QChar before, QChar after) {
    return text::betweenPhrases(twoBefore.unicode(), before.unicode(), after.unicode());
}

// Where to break `line` so that its first part fits `width` columns: at
// a space, which goes, or before a wide character, which starts the next
// part. Between phrases where that keeps the line at least half full,
// else between any two characters that allow it. None when the line fits
// or has no place to break after `indent`.
struct LineBreak {
    qsizetype at;
    bool atSpace;
};
std::optional<LineBreak> lineBreak(const QString& line, qsizetype indent, int width) {
    std::optional<LineBreak> lastPhrase;
    std::optional<LineBreak> lastAny;
    int phraseColumns = 0;
    int used = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A number stays with the counter after it ("1 回", "16 ドット").
        const bool numberAndCounter =
            i > 0 && line[i - 1].isDigit() && i + 1 < line.size() && columns(line[i + 1]) == 2;
        if (i > indent && line[i] == QLatin1Char(' ') && !numberAndCounter) {
            lastPhrase = lastAny = LineBreak{i, true};
            phraseColumns = used;
        } else if (i > indent && mayBreakBetween(line[i - 1], line[i])) {
            lastAny = LineBreak{i, false};
            if (breaksBetweenPhrases(i > 1 ? line[i - 2] : QChar(), line[i - 1], line[i])) {
                lastPhrase = lastAny;
                phraseColumns = used;
            }
        }
        used += columns(line[i]);
        if (used > width)
            return lastPhrase && phraseColumns >= width / 2 ? lastPhrase : lastAny;
    }
    return std::nullopt;
}

// `line` broken into lines of at most `width` columns; each part after
// the first starts with `indent` spaces, and no break falls within the
// first `indent` characters.
QStringList brokenLine(QString line, qsizetype indent, int width) {
    QStringList out;
    const QString prefix(indent, QLatin1Char(' '));
    while (const std::optional<LineBreak> cut = lineBreak(line, indent, width)) {
        out << line.left(cut->at);
        line = prefix + line.mid(cut->at + (cut->atSpace ? 1 : 0));
    }
    out << line;
    return out;
}

} // namespace

QString listed(const QStringList& items) {
    QString text;
    for (const QString& item : items)
        text = text.isEmpty() ? item : Message::tr("%1, %2").arg(text, item);
    return text;
}

QString placed(const QString& place, const QString& fault) {
    return Message::tr("%1: %2").arg(place, fault);
}

int terminalColumns(const QString& text) {
    int used = 0;
    for (QChar c : text)
        used += columns(c);
    return used;
}

namespace {

// One column less than the terminal's 80, so that a line as wide as the
// limit does not make the terminal wrap it onto a line of its own.
constexpr int HelpWidth = 79;

} // namespace

// Qt prints a description as it is given.
QString wrapped(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == QLatin1Char(' '))
            ++indent;
        out << brokenLine(line, indent, HelpWidth);
    }
    return out.join(QLatin1Char('\n'));
}

namespace {

// "-1", "-0x1f": no option is named by a digit, so these are numbers.
bool looksLikeNumber(const QString& arg) {
    return arg.size() > 1 && arg[0] == QLatin1Char('-') && arg[1].isDigit();
}

} // namespace

CommandLine::CommandLine(QString name, QString arguments, QString description)
    : name_(std::move(name)), arguments_(std::move(arguments)) {
    parser_.setApplicationDescription(wrapped(description));
    addOption({{QStringLiteral("h"), HelpOption}, Message::tr("Show this help.")});
}

void CommandLine::addOption(const QCommandLineOption& option) {
    parser_.addOption(option);
    options_.push_back(option);
    if (!option.valueName().isEmpty())
        valueOptions_ += option.names();
}

QStringList CommandLine::withNumbersAsArguments(const QStringList& args) const {
    QStringList options;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--")) {
            positional += args.mid(i + 1);
            break;
        }
        if (!arg.startsWith(QLatin1Char('-')) || arg.size() == 1 || looksLikeNumber(arg)) {
            positional << arg;
            continue;
        }
        options << arg;
        if (takesValueFromNextArgument(arg)) {
            // A missing value is the parser's to report, as given.
            if (i + 1 == args.size())
                return args;
            options << args.at(++i);
        }
    }
    return options + QStringList{QStringLiteral("--")} + positional;
}

bool CommandLine::takesValueFromNextArgument(const QString& arg) const {
    if (arg.startsWith(QLatin1String("--")))
        return !arg.contains(QLatin1Char('=')) && valueOptions_.contains(arg.mid(2));
    // A group of short options ("-ab"): the first that takes a value takes
    // the rest of the group, or the next argument when nothing is left.
    for (qsizetype k = 1; k < arg.size(); ++k)
        if (valueOptions_.contains(QString(arg[k])))
            return k == arg.size() - 1;
    return false;
}

QString CommandLine::typedUnknownOption(const QStringList& args) const {
    const QStringList unknown = parser_.unknownOptionNames();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--"))
            break;
        if (!arg.startsWith(QLatin1Char('-')) || arg.size() == 1 || looksLikeNumber(arg))
            continue;
        if (arg.startsWith(QLatin1String("--"))) {
            const QString name = arg.mid(2).section(QLatin1Char('='), 0, 0);
            if (unknown.contains(name))
                return QStringLiteral("--") + name;
        } else {
            // A group of short options: all of it when none of its letters
            // is an option ("-bogus" for "--bogus"), else the first letter
            // that is none. The rest after a letter that takes a value is
            // that value.
            QString first;
            bool allUnknown = true;
            for (qsizetype k = 1; k < arg.size(); ++k) {
                const QString letter(arg[k]);
                if (unknown.contains(letter)) {
                    if (first.isEmpty())
                        first = QLatin1Char('-') + letter;
                } else {
                    allUnknown = false;
                }
                if (valueOptions_.contains(letter))
                    break;
            }
            if (!first.isEmpty())
                return allUnknown ? arg : first;
        }
        if (takesValueFromNextArgument(arg))
            ++i;
    }
    return {};
}

bool CommandLine::parse(const QStringList& args, int minPositional, int maxPositional) {
    // The parser takes the first element as the program's name.
    if (!parser_.parse(QStringList{QStringLiteral("dotsign")} + withNumbersAsArguments(args))) {
        // The parser names an unknown option without the dashes it was
        // typed with; the user looks for what they typed.
        if (const QString typed = typedUnknownOption(args); !typed.isEmpty())
            throw UsageError(Message::tr("unknown option '%1'").arg(quotedValue(typed)));
        throw UsageError(parser_.errorText());
    }
    if (parser_.isSet(HelpOption)) {
        printText(helpText());
        return false;
    }
    refuseFolderAsOutput();
    if (fontCacheOption_ && parser_.isSet(NoFontCacheOption))
        signlayout::fontcache::setEnabled(false);
    const auto count = parser_.positionalArguments().size();
    if (count < minPositional)
        throw UsageError(Message::tr("missing %1").arg(arguments_));
    if (count > maxPositional)
        throw UsageError(Message::tr("too many arguments: %1 takes %2")
                             .arg(name_, arguments_.isEmpty() ? Message::tr("none") : arguments_));
    return true;
}

QString CommandLine::choice(const QString& option, const QStringList& choices) const {
    const QString value = parser_.value(option);
    if (!choices.contains(value))
        throw UsageError(Message::tr("--%1 takes %2, not '%3'")
                             .arg(option, listed(choices), quotedValue(value)));
    return value;
}

int CommandLine::number(const QString& option, int min, int max) const {
    return parseNumber(parser_.value(option), min, max, QStringLiteral("--") + option);
}

QString CommandLine::helpText() const {
    // The parser's usage line names the executable by its path; ours names
    // the command as it is typed.
    QString text = parser_.helpText();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    QString usage = Message::tr("Usage: dotsign %1 [options] %2").arg(name_, arguments_).trimmed();
    // The other usages line up under the first one's "dotsign", however
    // wide "Usage:" is in the user's language.
    int indent = 0;
    for (QChar c : QStringView(usage).left(usage.indexOf(QLatin1String("dotsign"))))
        indent += columns(c);
    for (const QString& other : otherUsages_)
        usage += QStringLiteral("\n%1dotsign %2 %3")
                     .arg(QString(indent, QLatin1Char(' ')), name_, other);
    text = lineEnd < 0 ? usage + QLatin1Char('\n') : usage + QLatin1Char('\n') + text.mid(lineEnd);
    // Qt's own option list counts a Japanese character as one column and
    // so runs half as wide again as the terminal: the list under Qt's
    // heading is ours.
    // Qt's heading in Qt's translation; a literal here would put it into
    // our catalogue as well.
    static const char* const qtHeading = "Options:";
    const QString heading = QLatin1Char('\n') +
                            QCoreApplication::translate("QCommandLineParser", qtHeading) +
                            QLatin1Char('\n');
    const qsizetype options = text.indexOf(heading);
    return options < 0 ? text : text.left(options + heading.size()) + optionsHelp();
}

QString CommandLine::optionsHelp() const {
    const auto namesOf = [](const QCommandLineOption& option) {
        QStringList names;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString text = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            text += QStringLiteral(" <%1>").arg(option.valueName());
        return text;
    };
    // The descriptions start in one column, one past the longest names,
    // unless those are so long that the descriptions would have no room.
    constexpr qsizetype MaxNamesWidth = 50;
    qsizetype namesWidth = 0;
    for (const QCommandLineOption& option : options_)
        if (!(option.flags() & QCommandLineOption::HiddenFromHelp))
            namesWidth = std::max(namesWidth, namesOf(option).size() + 1);
    namesWidth = std::min(namesWidth, MaxNamesWidth);
    const qsizetype indent = 2 + namesWidth + 1;

    QStringList lines;
    for (const QCommandLineOption& option : options_) {
        if (option.flags() & QCommandLineOption::HiddenFromHelp)
            continue;
        QString first = QStringLiteral("  ") + namesOf(option);
        if (first.size() >= indent) {
            lines << first;
            first.clear();
        }
        first = first.leftJustified(indent, QLatin1Char(' '));
        for (const QString& paragraph : option.description().split(QLatin1Char('\n'))) {
            lines << brokenLine(first + paragraph, indent, HelpWidth);
            first = QString(indent, QLatin1Char(' '));
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CommandLine::refuseFolderAsOutput() const {
    for (const QString& option : valueOptions_) {
        if (option.size() != 1 || !parser_.isSet(option))
            continue;
        const QString value = parser_.value(option);
        if (value.isEmpty())
            throw UsageError(option == OutputOption
                                 ? Message::tr("-o is empty: give the name of the file to write")
                                 : Message::tr("-%1 is empty: give a name").arg(option));
        if (option != OutputOption)
            continue;
        const QString last = value.mid(value.lastIndexOf(QLatin1Char('/')) + 1);
        if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
            throw UsageError(
                Message::tr("-o names a folder, not a file: %1").arg(shownPath(value)));
    }
}

int parseNumber(const QString& text, int min, int max, const QString& what) {
    bool ok = false;
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const qlonglong value = hex ? text.mid(2).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    if (!ok || value < min || value > max)
        throw UsageError(Message::tr("%1 must be a whole number from %2 to %3, not '%4'")
                             .arg(what)
                             .arg(min)
                             .arg(max)
                             .arg(quotedValue(text)));
    return static_cast<int>(value);
}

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

void CommandLine::addDotDataOutputBesideInput(const QString& inputName) {
    addOption({{OutputOption, QStringLiteral("output")},
               Message::tr("Write the dot data to OUT (- for standard output). Without it, "
                           "%1's name with .dat in place of its extension, which replaces an "
                           "existing file only with --force.")
                   .arg(inputName),
               QStringLiteral("OUT.dat")});
}

void CommandLine::addForceOption() {
    addOption({ForceOption, Message::tr("Replace read-only files too.")});
}

void CommandLine::addFontCacheOption() {
    addOption({NoFontCacheOption,
               Message::tr("Unpack the fonts for this run only, without reading or writing the "
                           "font cache.")});
    fontCacheOption_ = true;
}

void CommandLine::addScrollFramesOption() {
    addOption({ScrollFramesOption,
               Message::tr("Write a scrolling page as one dot data file a frame, NAME-P-1.dat, "
                           "NAME-P-2.dat, ..., for a sign that plays only frames, instead of "
                           "its still picture and its strips.")});
}

signlayout::ScrollOutput CommandLine::scrollOutput() const {
    return isSet(ScrollFramesOption) ? signlayout::ScrollOutput::Frames
                                     : signlayout::ScrollOutput::Strips;
}

namespace {

const QString GreenRgbOption = QStringLiteral("green-rgb");
const QString RedRgbOption = QStringLiteral("red-rgb");
const QString OrangeRgbOption = QStringLiteral("orange-rgb");

} // namespace

void CommandLine::addLedColourOptions() {
    const signfile::LedColours defaults;
    const auto hex = [](std::uint32_t rgb) {
        return QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
    };
    addOption({GreenRgbOption,
               Message::tr("The colour a green dot lights, RRGGBB in hex (default %1).")
                   .arg(hex(defaults.green)),
               QStringLiteral("RRGGBB"), hex(defaults.green)});
    addOption({RedRgbOption,
               Message::tr("The colour a red dot lights, RRGGBB in hex (default %1).")
                   .arg(hex(defaults.red)),
               QStringLiteral("RRGGBB"), hex(defaults.red)});
    addOption({OrangeRgbOption,
               Message::tr("The colour an orange dot lights, RRGGBB in hex (default %1).")
                   .arg(hex(defaults.orange)),
               QStringLiteral("RRGGBB"), hex(defaults.orange)});
}

signfile::LedColours CommandLine::ledColours() const {
    const auto colour = [this](const QString& option) {
        const QString text = value(option);
        static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
        if (!sixHexDigits.match(text).hasMatch())
            throw UsageError(Message::tr("--%1 takes six hex digits RRGGBB, such as FF9900, "
                                         "not '%2'")
                                 .arg(option, text));
        return text.toUInt(nullptr, 16);
    };
    return {colour(GreenRgbOption), colour(RedRgbOption), colour(OrangeRgbOption)};
}

fileio::WriteOptions CommandLine::writeOptions() const {
    return {isSet(ForceOption) ? fileio::ReadOnlyTargets::Replace
                               : fileio::ReadOnlyTargets::Refuse};
}

QString CommandLine::dotDataOutput(const QString& input) const {
    if (!isSet(OutputOption)) {
        const QString output = defaultBinaryOutput(input, QStringLiteral(".dat"));
        // A name the user never typed replaces nothing unless told to: the
        // picture there may be the only copy of it.
        struct stat st {};
        if (!isStandardStream(output) && !isSet(ForceOption) &&
            ::lstat(pathBytes(output).c_str(), &st) == 0)
            throw Failure(Message::tr("%1 exists; use -o %1 or --force").arg(shownPath(output)));
        return output;
    }
    refuseOutputOverInput(value(OutputOption), input);
    return value(OutputOption);
}

QString CommandLine::outputBeside(const QString& input) const {
    refuseOutputOverInput(value(OutputOption), input);
    return value(OutputOption);
}

} // namespace cli
