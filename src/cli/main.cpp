#include "cli/CommandFiles.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/HelpText.h"
#include "cli/LibraryMessages.h"
#include "cli/Paths.h"
#include "fileio/Interruption.h"
#include "fileio/Journal.h"
#include "i18n/Translations.h"
#include "signlayout/FontCache.h"

#include <QCoreApplication>
#include <QFile>
#include <array>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

namespace {

using cli::Message;

using cli::Command;

// The overview lists the commands in this order; adding a command is one
// line here and its file.
constexpr const Command* Subcommands[] = {
    &cli::txtCommand,   &cli::importCommand, &cli::renderCommand, &cli::pngCommand,
    &cli::textCommand,  &cli::whereCommand,  &cli::statsCommand,  &cli::patternCommand,
    &cli::showCommand,  &cli::diffCommand,   &cli::fontsCommand,  &cli::composeCommand,
    &cli::batchCommand, &cli::feedCommand,   &cli::sheetCommand,  &cli::animateCommand,
    &cli::playCommand,  &cli::exportCommand, &cli::bundleCommand, &cli::recoverCommand,
};

QString overview() {
    QString text =
        Message::tr("Usage: dotsign COMMAND [options] [arguments]\n\n"
                    "The command-line companion of the dotsign editor, for the dot pictures of a\n"
                    "128 x 32 two-colour LED destination sign.\n\nCommands:\n");
    for (const Command* command : Subcommands) {
        // A command without arguments would end its line in the padding.
        const QString usage = QStringLiteral("%1 %2")
                                  .arg(QLatin1String(command->name), -7)
                                  .arg(QLatin1String(command->synopsis));
        text +=
            QStringLiteral("  %1\n      %2\n").arg(usage.trimmed(), Message::tr(command->summary));
    }
    text += Message::tr("\nRun 'dotsign COMMAND --help' for a command's options. Every file "
                        "is written whole to a temporary file first and then put in place.\n");
    return cli::wrapped(text);
}

using cli::printError;

// The help and the version go to standard output like any result: when it
// cannot take them, that is a failure.
int printOnStandardOutput(const QString& text) {
    try {
        cli::printText(text);
    } catch (const cli::Failure& error) {
        printError(QStringLiteral("dotsign: ") + error.message() + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

// Why a file of ours in name only was left alone, in a few words.
QString leftAloneReason(fileio::journal::Recovery::Why why) {
    using Why = fileio::journal::Recovery::Why;
    switch (why) {
    case Why::NotOurs:
        return Message::tr("it belongs to another user");
    case Why::NotAFile:
        return Message::tr("it is not a regular file");
    case Why::OtherFolder:
        return Message::tr("it is the journal of another folder");
    case Why::UnusableLock:
        return Message::tr("it cannot be used as the lock");
    }
    return {};
}

// One line for what the recovery of an earlier, interrupted run did in a
// folder this run writes into, and one for each file it left alone.
void tellRecovery(const fileio::journal::Recovery& recovery) {
    for (const auto& left : recovery.leftAlone)
        printError(Message::tr("dotsign: left %1 alone: %2\n")
                       .arg(cli::shownPath(cli::pathText(left.path)), leftAloneReason(left.why)));
    if (recovery.changedAnything()) {
        const QString folder = cli::shownPath(cli::pathText(recovery.folder));
        const QString leftovers =
            Message::tr("%n leftover temporary file(s) removed", nullptr, recovery.strays);
        QString line;
        if (!recovery.interrupted)
            line = Message::tr("dotsign: removed what an interrupted run left in %1: %2")
                       .arg(folder, leftovers);
        else if (recovery.restored > 0)
            line = Message::tr("dotsign: undid an interrupted write in %1: %2, %3")
                       .arg(folder,
                            Message::tr("%n earlier file(s) put back", nullptr, recovery.restored),
                            leftovers);
        else
            line =
                Message::tr("dotsign: finished an interrupted write in %1: %2, %3")
                    .arg(folder, Message::tr("%n file(s) put in place", nullptr, recovery.finished),
                         leftovers);
        printError(line + QLatin1Char('\n'));
    }
    // Also where nothing of its write was left: the folder takes writes again.
    if (!recovery.damagedJournalRemoved.empty())
        printError(Message::tr("dotsign: removed the damaged journal %1\n")
                       .arg(cli::shownPath(cli::pathText(recovery.damagedJournalRemoved))));
}

QString signalName(int signal) {
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QString::number(signal);
    }
}

// A command that a signal stopped says what it left, and ends with the
// status a shell gives a program the signal killed.
int interrupted(const QString& prefix, const QString& left) {
    const int signal = fileio::interruption();
    printError(prefix + Message::tr("interrupted by %1: %2\n").arg(signalName(signal), left));
    return 128 + signal;
}

const Command* find(const QString& name) {
    for (const Command* command : Subcommands)
        if (name == QLatin1String(command->name))
            return command;
    return nullptr;
}

int run(const Command& command, const QStringList& args) {
    const QString prefix = QStringLiteral("dotsign %1: ").arg(QLatin1String(command.name));
    // Nothing may leave a command as an exception: every fault ends in a
    // message and an exit status.
    try {
        const int status = cli::runCommand(command, args);
        if (fileio::interruption() != 0)
            return interrupted(prefix, Message::tr("the new files were already in place"));
        return status;
    } catch (const cli::Interrupted&) {
        return interrupted(prefix,
                           Message::tr("nothing was written; the earlier files are as they were"));
    } catch (const cli::UsageError& error) {
        printError(prefix + error.message() +
                   Message::tr("\nTry 'dotsign %1 --help'.\n").arg(QLatin1String(command.name)));
        return 2;
    } catch (const cli::Failure& error) {
        printError(prefix + error.message() + QLatin1Char('\n'));
        return 1;
    } catch (const std::bad_alloc&) {
        // What was drawn or read has been let go by now, so there is room
        // for the message.
        printError(prefix + Message::tr("out of memory\n"));
        return 1;
    } catch (const std::exception& error) {
        printError(prefix + QString::fromLocal8Bit(error.what()) + QLatin1Char('\n'));
        return 1;
    } catch (...) {
        printError(prefix + Message::tr("unexpected error\n"));
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Before the application object, which may already warn about the locale.
    cli::collectLibraryMessages();
    // A signal while files are being written stops the command at the next
    // point where it can leave them whole.
    fileio::catchInterruptions();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dotsign"));
    const i18n::Translations translations(QLocale::system(), QStringLiteral("dotsign"));
    // Qt decodes the arguments lossily: a file name that is not UTF-8
    // would name another file.
    QStringList args = cli::decodedArguments(argc, argv);
    fileio::journal::setRecoveryHandler(tellRecovery);

    if (args.isEmpty()) {
        printError(overview());
        return 2;
    }
    const QString first = args.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") ||
        first == QLatin1String("help")) {
        if (!args.isEmpty()) {
            if (const Command* command = find(args.first()))
                return run(*command, {QStringLiteral("--help")});
            printError(Message::tr("dotsign: there is no command '%1'\nTry 'dotsign --help'.\n")
                           .arg(cli::quotedValue(args.first())));
            return 2;
        }
        return printOnStandardOutput(overview());
    }
    if (first == QLatin1String("--version"))
        return printOnStandardOutput(QStringLiteral("dotsign %1\n").arg(DOTSIGN_VERSION));
    const Command* command = find(first);
    if (!command) {
        printError(Message::tr("dotsign: there is no command '%1'\nTry 'dotsign --help'.\n")
                       .arg(cli::quotedValue(first)));
        return 2;
    }
    const int status = run(*command, args);
    signlayout::fontcache::writeKept();
    return status;
}
