#include "cli/CommandLine.h"

#include "cli/CommandFiles.h"
#include "cli/HelpText.h"
#include "cli/Paths.h"
#include "signlayout/FontCache.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <sys/stat.h>

namespace cli {

namespace {

const QString HelpOption = QStringLiteral("help");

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

namespace {

// "-1", "-0x1f": no option is named by a digit, so these are numbers.
bool looksLikeNumber(const QString& arg) {
    return arg.size() > 1 && arg[0] == QLatin1Char('-') && arg[1].isDigit();
}

} // namespace

CommandLine::CommandLine(const Command& command)
    : command_(command), name_(QLatin1String(command.name)),
      arguments_(QLatin1String(command.arguments)) {
    QString description = Message::tr(command.description);
    if (command.moreDescription)
        description += command.moreDescription();
    parser_.setApplicationDescription(wrapped(description));
    addOption({{QStringLiteral("h"), HelpOption}, Message::tr("Show this help.")});
    if (has(command.needs, Needs::DotDataBesideInput))
        addOption({{OutputOption, QStringLiteral("output")},
                   Message::tr("Write the dot data to OUT (- for standard output). Without it, "
                               "%1's name with .dat in place of its extension, which replaces an "
                               "existing file only with --force.")
                       .arg(arguments_),
                   QStringLiteral("OUT.dat")});
    for (const Option& row : command.options)
        addOption(row);
    addSharedOptions();
}

void CommandLine::addOption(const Option& row) {
    QStringList names{QLatin1String(row.name)};
    if (row.alias)
        names << QLatin1String(row.alias);
    QString help = Message::tr(row.help);
    if (row.helpArgument)
        help = help.arg(*row.helpArgument);
    addOption({names, help, row.valueName ? QLatin1String(row.valueName) : QString(),
               row.defaultValue ? QLatin1String(row.defaultValue) : QString()});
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

int runCommand(const Command& command, const QStringList& args) {
    CommandLine line(command);
    if (!line.parse(args))
        return 0;
    return command.run(line);
}

bool CommandLine::parse(const QStringList& args) {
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
    if (has(command_.needs, Needs::FontCache) && parser_.isSet(NoFontCacheOption))
        signlayout::fontcache::setEnabled(false);
    const auto count = parser_.positionalArguments().size();
    if (count < command_.minArguments)
        throw UsageError(Message::tr("missing %1").arg(arguments_));
    if (count > command_.maxArguments)
        throw UsageError(Message::tr("too many arguments: %1 takes %2")
                             .arg(name_, arguments_.isEmpty() ? Message::tr("none") : arguments_));
    if (const RequiredOption& required = command_.required;
        required.name && !parser_.isSet(QLatin1String(required.name)))
        throw UsageError(Message::tr(required.missing));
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
    const int indent = terminalColumns(usage.left(usage.indexOf(QLatin1String("dotsign"))));
    if (command_.otherUsage)
        usage +=
            QStringLiteral("\n%1dotsign %2 %3")
                .arg(QString(indent, QLatin1Char(' ')), name_, QLatin1String(command_.otherUsage));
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
            lines << wrappedLine(first + paragraph, indent);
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

signlayout::ScrollOutput CommandLine::scrollOutput() const {
    return isSet(ScrollFramesOption) ? signlayout::ScrollOutput::Frames
                                     : signlayout::ScrollOutput::Strips;
}

namespace {

const QString GreenRgbOption = QStringLiteral("green-rgb");
const QString RedRgbOption = QStringLiteral("red-rgb");
const QString OrangeRgbOption = QStringLiteral("orange-rgb");

} // namespace

void CommandLine::addSharedOptions() {
    const Needs needs = command_.needs;
    if (has(needs, Needs::LedColours)) {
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
    if (has(needs, Needs::Force))
        addOption({ForceOption, Message::tr("Replace read-only files too.")});
    if (has(needs, Needs::FontCache))
        addOption({NoFontCacheOption,
                   Message::tr("Unpack the fonts for this run only, without reading or writing "
                               "the font cache.")});
    if (has(needs, Needs::ScrollFrames))
        addOption({ScrollFramesOption,
                   Message::tr("Write a scrolling page as one dot data file a frame, "
                               "NAME-P-1.dat, NAME-P-2.dat, ..., for a sign that plays only "
                               "frames, instead of its still picture and its strips.")});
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
