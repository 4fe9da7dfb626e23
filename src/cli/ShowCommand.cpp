#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "signlayout/TerminalView.h"

#include <unistd.h>

namespace cli {

using namespace signlayout;

int runShow(const QStringList& args) {
    CommandLine command(
        QStringLiteral("show"), QStringLiteral("IN.dat"),
        Message::tr("Shows a dot data file in a terminal: two rows of dots per line in "
                    "half blocks of the dots' true colours. Into a pipe or a file, and with "
                    "--ascii, one character per dot instead: '.' off, 'G' green, 'R' red, "
                    "'O' orange; for logs, and for git diff as the text conversion of dot "
                    "data files."));
    const QString ascii = QStringLiteral("ascii");
    command.addOption({ascii, Message::tr("One character per dot, 32 lines of 128.")});
    if (!command.parse(args, 1, 1))
        return 0;
    const signfile::Picture picture = readDotFile(command.positional().at(0), DotFileLength::Exact);
    // Colour sequences are for a terminal to draw: in a file or a pipe they
    // are noise, and the half blocks mean nothing without them.
    const bool letters = command.isSet(ascii) || isatty(STDOUT_FILENO) != 1;
    const std::string text = letters ? asciiView(picture) : halfBlockView(picture);
    writeOutput(QStringLiteral("-"), QByteArray::fromStdString(text), {});
    return 0;
}

} // namespace cli
