#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/Paths.h"
#include "fileio/Journal.h"
#include "i18n/Translations.h"

namespace cli {

namespace {

const QString UndoOption = QStringLiteral("undo");

// Every write recovers its folders by itself; this is for a folder whose
// journal is damaged, which no write acts on, and for putting an
// interrupted set's earlier files back by choice.
constexpr Option Options[] = {
    {"undo", nullptr,
     QT_TRANSLATE_NOOP("Message", "Put the earlier files back instead of finishing the write.")},
};

int runRecover(const CommandLine& command) {
    const QString folder = command.positional().at(0);
    const auto asked =
        command.isSet(UndoOption) ? fileio::journal::Asked::Undo : fileio::journal::Asked::Finish;
    fileio::journal::Recovery report;
    const fileio::Outcome done = fileio::journal::recoverAsAsked(pathBytes(folder), asked, report);
    if (!done.ok()) {
        if (done.fault.kind == fileio::FaultKind::Busy)
            throw Failure(Message::tr("another dotsign is writing into %1").arg(shownPath(folder)));
        throw Failure(Message::tr("cannot recover %1: %2")
                          .arg(shownPath(pathText(done.fault.path)),
                               i18n::Translated(fileio::reasonMessage(done.fault))));
    }
    if (!report.changedAnything() && report.damagedJournalRemoved.empty())
        printError(
            Message::tr("dotsign recover: nothing to recover in %1\n").arg(shownPath(folder)));
    return 0;
}

} // namespace

const Command recoverCommand{
    .name = "recover",
    .synopsis = "FOLDER [--undo]",
    .summary =
        QT_TRANSLATE_NOOP("Message", "an interrupted write into a folder, finished or undone"),
    .arguments = "FOLDER",
    .description = QT_TRANSLATE_NOOP(
        "Message", "Finishes a write into FOLDER that was interrupted (the program killed, the "
                   "power lost), as the next write into the folder would, or with --undo puts "
                   "the earlier files back. Where the write's journal (.dotsign-journal) is "
                   "damaged, its own leftover files are used: their names say which file each "
                   "one belongs to. Only your own files are touched; what cannot be told "
                   "apart is left as it is."),
    .options = Options,
    .minArguments = 1,
    .maxArguments = 1,
    .run = runRecover,
};

} // namespace cli
