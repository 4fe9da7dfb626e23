#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "signlayout/TerminalView.h"

#include <unistd.h>

namespace cli {

using namespace signlayout;

namespace {

const QString AsciiOption = QStringLiteral("ascii");

constexpr Option Options[] = {
    {"ascii", nullptr, QT_TRANSLATE_NOOP("Message", "One character per dot, 32 lines of 128.")},
};

int runShow(const CommandLine& command) {
    const signfile::Picture picture = readDotFile(command.positional().at(0), DotFileLength::Exact);
    // Colour sequences are for a terminal to draw: in a file or a pipe they
    // are noise, and the half blocks mean nothing without them.
    const bool letters = command.isSet(AsciiOption) || isatty(STDOUT_FILENO) != 1;
    const std::string text = letters ? asciiView(picture) : halfBlockView(picture);
    writeOutput(QStringLiteral("-"), QByteArray::fromStdString(text), {});
    return 0;
}

} // namespace

const Command showCommand{
    .name = "show",
    .synopsis = "IN.dat [--ascii]",
    .summary = QT_TRANSLATE_NOOP("Message", "the picture in a terminal"),
    .arguments = "IN.dat",
    .description = QT_TRANSLATE_NOOP(
        "Message", "Shows a dot data file in a terminal: two rows of dots per line in "
                   "half blocks of the dots' true colours. Into a pipe or a file, and with "
                   "--ascii, one character per dot instead: '.' off, 'G' green, 'R' red, "
                   "'O' orange; for logs, and for git diff as the text conversion of dot "
                   "data files."),
    .options = Options,
    .minArguments = 1,
    .maxArguments = 1,
    .run = runShow,
};

} // namespace cli
