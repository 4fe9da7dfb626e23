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
#include <stdexcept>
#include <vector>

// What every subcommand shares: its parser and help, and its errors.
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

// A whole number within min..max in decimal or 0x hexadecimal, `what`
// naming it for the UsageError otherwise.
int parseNumber(const QString& text, int min, int max, const QString& what);

} // namespace cli
