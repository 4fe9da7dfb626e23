#pragma once

#include "fileio/SafeFile.h"
#include "signfile/DotColours.h"
#include "signfile/Picture.h"
#include "signlayout/Layout.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

class QFile;

// What every subcommand shares: its parser and help, its errors, and
// reading and writing files the way the editor does.
namespace cli {

// dotsign's messages and help in the user's language: Message::tr("...")
// around the English text, which translations/dotsign_*.ts translate.
class Message {
    Q_DECLARE_TR_FUNCTIONS(Message)
};

// A command line that cannot be run as given; the program exits with 2.
// The message is kept whole, as it is shown: what() would end it at a NUL.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A command that could not do its work; the program exits with 1.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A write that SIGINT, SIGTERM or SIGHUP stopped before it replaced
// anything; the program exits with 128 + the signal.
class Interrupted : public std::runtime_error {
public:
    Interrupted() : std::runtime_error("interrupted") {}
};

// One subcommand's options on top of QCommandLineParser, which parses but
// never prints or exits by itself here.
// -o, --output: where a command writes.
inline const QString OutputOption = QStringLiteral("o");
// -d: the folder a command writes into.
inline const QString FolderOption = QStringLiteral("d");
// --force: replace read-only files too; every command that writes files
// takes it.
inline const QString ForceOption = QStringLiteral("force");
// --no-font-cache: unpack the fonts in memory for this run, reading and
// writing nothing in the font cache; every command that draws text takes it.
inline const QString NoFontCacheOption = QStringLiteral("no-font-cache");
// --scroll-frames: a scrolling page as frames, for firmware that plays
// nothing else, instead of its still picture and strips.
inline const QString ScrollFramesOption = QStringLiteral("scroll-frames");

class CommandLine {
public:
    // `arguments` names the positional arguments for the usage line
    // ("IN.dat"); `description` follows the usage line in the help.
    CommandLine(QString name, QString arguments, QString description);

    QCommandLineParser& parser() { return parser_; }
    void addOption(const QCommandLineOption& option);
    // Another way to call the command, shown as a usage line of its own
    // below the first ("--offset N --bit B").
    void addUsage(const QString& arguments) { otherUsages_ << arguments; }

    // Parses `args` (what follows the subcommand's name). Answers false when
    // --help was given: the help has then been printed and the command has
    // nothing more to do. Throws UsageError for unknown options, missing
    // values, a count of positional arguments outside min..max, an empty
    // value of -o or -d and an -o that names a folder ("", ".", "/", a
    // name ending in "/"). A negative number ("-1") is a positional
    // argument, not an option.
    bool parse(const QStringList& args, int minPositional, int maxPositional);

    QStringList positional() const { return parser_.positionalArguments(); }
    QString value(const QString& option) const { return parser_.value(option); }
    QStringList values(const QString& option) const { return parser_.values(option); }
    bool isSet(const QString& option) const { return parser_.isSet(option); }

    // For commands that turn a file into dot data: -o names the output, and
    // without it the dot data goes beside the input, named like it with .dat
    // in place of its extension, refused (Failure) when that name exists and
    // --force is not given. `inputName` is the input as the help calls it
    // ("IN.txt").
    void addDotDataOutputBesideInput(const QString& inputName);
    QString dotDataOutput(const QString& input) const;
    // The -o value of a command that reads `input`, refused when it names
    // that same file.
    QString outputBeside(const QString& input) const;

    // The option's value, one of `choices`; UsageError otherwise. Given the
    // option's default when it is not set.
    QString choice(const QString& option, const QStringList& choices) const;
    // The option's value as a whole number within min..max; UsageError
    // otherwise.
    int number(const QString& option, int min, int max) const;

    // For commands that write files: --force, and how the files are
    // written with or without it.
    void addForceOption();
    fileio::WriteOptions writeOptions() const;

    // For commands that draw text: --no-font-cache, which parse() then
    // applies to the whole run.
    void addFontCacheOption();

    // For commands that write a layout's pages: --scroll-frames, and what
    // a scrolling page becomes with or without it.
    void addScrollFramesOption();
    signlayout::ScrollOutput scrollOutput() const;

    // For commands that light a panel: --green-rgb, --red-rgb and
    // --orange-rgb, each RRGGBB in hex, and the colours they give
    // (UsageError for a value that is not six hex digits).
    void addLedColourOptions();
    signfile::LedColours ledColours() const;

    QString helpText() const;

private:
    // `args` with every option before a "--" and every positional argument,
    // negative numbers included, after it, in their order.
    QStringList withNumbersAsArguments(const QStringList& args) const;
    bool takesValueFromNextArgument(const QString& arg) const;
    // After a failed parse, the first unknown option as `args` spell it
    // ("--bogus", "-x"); empty when the fault is another.
    QString typedUnknownOption(const QStringList& args) const;
    // UsageError for an empty -o or -d, and an -o that names a folder.
    void refuseFolderAsOutput() const;
    // The options with their descriptions, as the help lists them.
    QString optionsHelp() const;

    QString name_;
    QString arguments_;
    QStringList otherUsages_;
    QStringList valueOptions_; // the names of the options that take a value
    QCommandLineParser parser_;
    std::vector<QCommandLineOption> options_; // in the order the help lists them
    bool fontCacheOption_ = false;
};

// `items` as a list in a message, joined as the user's language joins
// one ("a, b, c"; "a、b、c").
QString listed(const QStringList& items);

// A fault with the place it belongs to, as every report puts the two
// ("row 3 (line 4): ..."; "3 番目の行（4 行目）：...").
QString placed(const QString& place, const QString& fault);

// How many columns of a terminal `text` takes: two for each wide
// character of Japanese, one for the rest.
int terminalColumns(const QString& text);

// `text` with each line broken at spaces, and between Japanese characters,
// to fit a terminal of 80 columns; a broken line goes on at its own
// indentation.
QString wrapped(const QString& text);

// A whole number within min..max in decimal or 0x hexadecimal, `what`
// naming it for the UsageError otherwise.
int parseNumber(const QString& text, int min, int max, const QString& what);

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
