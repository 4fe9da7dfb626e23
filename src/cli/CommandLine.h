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
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

// What every subcommand shares: its table of options, its parser and
// help, and its errors.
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

// -o, --output: where a command writes.
inline const QString OutputOption = QStringLiteral("o");
// -d: the folder a command writes into.
inline const QString FolderOption = QStringLiteral("d");
// --force: replace read-only files too.
inline const QString ForceOption = QStringLiteral("force");
// --no-font-cache: unpack the fonts in memory for this run, reading and
// writing nothing in the font cache.
inline const QString NoFontCacheOption = QStringLiteral("no-font-cache");
// --scroll-frames: a scrolling page as frames, for firmware that plays
// nothing else, instead of its still picture and strips.
inline const QString ScrollFramesOption = QStringLiteral("scroll-frames");

// One row of a command's table of options. The help is English, marked
// with QT_TRANSLATE_NOOP("Message", ...) and translated when it is shown.
struct Option {
    const char* name;                   // "scale"; one letter for a short option ("o")
    const char* alias;                  // a second name ("output", "color"), or none
    const char* help;                   // what the help says of it
    const char* valueName = nullptr;    // "N" when it takes a value
    const char* defaultValue = nullptr; // its value when it is not given
    std::optional<int> helpArgument{};  // fills the help's %1
};

// The same option in several commands' tables.
inline constexpr Option RequiredDotDataOutput{
    "o", "output",
    QT_TRANSLATE_NOOP("Message", "Write the dot data to OUT (- for standard output). Required."),
    "OUT.dat"};
inline constexpr Option RequiredPngOutput{
    "o", "output",
    QT_TRANSLATE_NOOP("Message", "Write the PNG to OUT (- for standard output). Required."),
    "OUT.png"};
inline constexpr Option RequiredFolder{
    "d", nullptr,
    QT_TRANSLATE_NOOP("Message", "The folder to write into; made when missing. Required."),
    "OUTDIR"};
inline constexpr Option DotDataDuration{
    "duration", nullptr,
    QT_TRANSLATE_NOOP("Message", "How long each dot data file shows, in ms (default 2000)."), "MS",
    "2000"};

// What several commands share, each a flag of the command's row that the
// command line acts on once. Its options follow the command's own in the
// help, in the order of the flags here.
enum class Needs : unsigned {
    None = 0,
    // -o names the dot data written from the input, beside the input when
    // it is not given: dotDataOutput().
    DotDataBesideInput = 1u << 0,
    // --green-rgb, --red-rgb and --orange-rgb: ledColours().
    LedColours = 1u << 1,
    // --force: writeOptions().
    Force = 1u << 2,
    // --no-font-cache, applied to the whole run once the line is parsed.
    FontCache = 1u << 3,
    // --scroll-frames: scrollOutput().
    ScrollFrames = 1u << 4,
};

constexpr Needs operator|(Needs a, Needs b) {
    return static_cast<Needs>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool has(Needs needs, Needs one) {
    return (static_cast<unsigned>(needs) & static_cast<unsigned>(one)) != 0;
}

// An option without which the command has nothing to do, and the
// UsageError that says so.
struct RequiredOption {
    const char* name = nullptr; // none: every option may be left out
    const char* missing = nullptr;
};

inline constexpr RequiredOption DotDataOutputRequired{
    "o", QT_TRANSLATE_NOOP("Message", "give the dot data file's name with -o OUT.dat")};
inline constexpr RequiredOption PngOutputRequired{
    "o", QT_TRANSLATE_NOOP("Message", "give the PNG's name with -o OUT.png")};
inline constexpr RequiredOption FolderRequired{
    "d", QT_TRANSLATE_NOOP("Message", "give the folder to write into with -d OUTDIR")};

// No command takes more arguments than this.
inline constexpr int ManyArguments = 1 << 20;

class CommandLine;

// A subcommand as the dispatcher runs it: its row of the overview, its
// help, its options and needs, and its work.
struct Command {
    const char* name;
    const char* synopsis;    // the overview's line ("IN.dat [-o OUT.txt]")
    const char* summary;     // the overview's words on it, translated when shown
    const char* arguments;   // the usage line's ("IN.dat")
    const char* description; // the help's words on it, translated when shown
    std::span<const Option> options{};
    Needs needs = Needs::None;
    int minArguments = 0;
    int maxArguments = 0;
    RequiredOption required{};
    // Answers the exit status of success (0), and throws UsageError or
    // Failure otherwise.
    int (*run)(const CommandLine&) = nullptr;
    // Another way to call the command, shown as a usage line of its own
    // below the first ("--offset N --bit B").
    const char* otherUsage = nullptr;
    // What the help says after the description, made when it is shown.
    QString (*moreDescription)() = nullptr;
};

// Parses `args` (what follows the subcommand's name) for `command` and
// runs it. Answers 0 without running it when --help was given: the help
// has then been printed.
int runCommand(const Command& command, const QStringList& args);

// One subcommand's options on top of QCommandLineParser, which parses but
// never prints or exits by itself here.
class CommandLine {
public:
    explicit CommandLine(const Command& command);

    // Parses `args` (what follows the subcommand's name). Answers false when
    // --help was given: the help has then been printed and the command has
    // nothing more to do. Throws UsageError for unknown options, missing
    // values, a count of positional arguments outside the command's range,
    // an empty value of -o or -d, an -o that names a folder ("", ".", "/",
    // a name ending in "/") and a required option left out. A negative
    // number ("-1") is a positional argument, not an option.
    bool parse(const QStringList& args);

    QStringList positional() const { return parser_.positionalArguments(); }
    QString value(const QString& option) const { return parser_.value(option); }
    QStringList values(const QString& option) const { return parser_.values(option); }
    bool isSet(const QString& option) const { return parser_.isSet(option); }

    // For Needs::DotDataBesideInput: -o, and without it the dot data beside
    // the input, named like it with .dat in place of its extension, refused
    // (Failure) when that name exists and --force is not given.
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

    // For Needs::Force: how the files are written with or without --force.
    fileio::WriteOptions writeOptions() const;

    // For Needs::ScrollFrames: what a scrolling page becomes.
    signlayout::ScrollOutput scrollOutput() const;

    // For Needs::LedColours: the colours the three options give (UsageError
    // for a value that is not six hex digits).
    signfile::LedColours ledColours() const;

    QString helpText() const;

private:
    void addOption(const QCommandLineOption& option);
    void addOption(const Option& row);
    void addSharedOptions();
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

    const Command& command_;
    QString name_;
    QString arguments_;
    QStringList valueOptions_; // the names of the options that take a value
    QCommandLineParser parser_;
    std::vector<QCommandLineOption> options_; // in the order the help lists them
};

// `items` as a list in a message, joined as the user's language joins
// one ("a, b, c"; "a、b、c").
QString listed(const QStringList& items);

// A fault with the place it belongs to, as every report puts the two
// ("row 3 (line 4): ..."; "3 番目の行（4 行目）：...").
QString placed(const QString& place, const QString& fault);

// A whole number within min..max in decimal or 0x hexadecimal, `what`
// naming it for the UsageError otherwise.
int parseNumber(const QString& text, int min, int max, const QString& what);

} // namespace cli
