#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/Paths.h"
#include "i18n/Translations.h"
#include "signlayout/TerminalView.h"

#include <cstdio>

namespace cli {

using namespace signlayout;

namespace {

int runDiff(const CommandLine& command) {
    const QString pathA = command.positional().at(0);
    const QString pathB = command.positional().at(1);
    signfile::Picture a;
    signfile::Picture b;
    try {
        a = readDotFile(pathA, DotFileLength::Exact);
        b = readDotFile(pathB, DotFileLength::Exact);
    } catch (const Failure& error) {
        // Trouble is 2, so that 1 always means the pictures differ.
        printError(QStringLiteral("dotsign diff: ") + error.message() + QLatin1Char('\n'));
        return 2;
    }
    const PictureDiff diff = comparePictures(a, b);
    if (diff.total() == 0)
        return 0;
    // English without a catalogue of its own has one form for every
    // number, so the singular is a message apart.
    const QString total = diff.total() == 1 ? Message::tr("1 dot differs")
                                            : Message::tr("%1 dots differ").arg(diff.total());
    QString counts;
    for (const i18n::Text& change : changeMessages(diff))
        counts += i18n::Translated(change) + QLatin1Char('\n');
    const std::string text = "--- " + pathBytes(shownPath(pathA)) + "\n+++ " +
                             pathBytes(shownPath(pathB)) + "\n" + markedDifferences(a, b) +
                             (counts + total).toStdString() + "\n";
    try {
        writeOutput(QStringLiteral("-"), QByteArray::fromStdString(text), {});
    } catch (const Failure& error) {
        printError(QStringLiteral("dotsign diff: ") + error.message() + QLatin1Char('\n'));
        return 2;
    }
    return 1;
}

} // namespace

const Command diffCommand{
    .name = "diff",
    .synopsis = "A.dat B.dat",
    .summary = QT_TRANSLATE_NOOP("Message", "the dots that differ between two pictures"),
    .arguments = "A.dat B.dat",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Compares two dot data files dot by dot. When they differ it shows B's picture "
        "with the differing dots marked: where the two agree, the dot in lower case "
        "('.' off, 'g', 'r', 'o'); where they differ, B's dot in upper case ('G', 'R', "
        "'O', or 'X' for a dot that B has off); then the number of dots of each change of "
        "colour, such as \"green -> off: 3\".\n"
        "Exits with 0 when the pictures are equal, 1 when they differ and 2 when a file "
        "cannot be compared, as diff does."),
    .minArguments = 2,
    .maxArguments = 2,
    .run = runDiff,
};

} // namespace cli
