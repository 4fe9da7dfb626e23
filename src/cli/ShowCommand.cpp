#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "signlayout/TerminalView.h"

namespace cli {

using namespace signlayout;

int runShow(const QStringList& args) {
    CommandLine command(
        QStringLiteral("show"), QStringLiteral("IN.dat"),
        Message::tr("Shows a dot data file in a terminal: two rows of dots per line in "
                    "half blocks of the dots' true colours. With --ascii, one character per "
                    "dot instead: '.' off, 'G' green, 'R' red, 'O' orange; for logs, and "
                    "for git diff as the text conversion of dot data files."));
    const QString ascii = QStringLiteral("ascii");
    command.addOption({ascii, Message::tr("One character per dot, 32 lines of 128.")});
    if (!command.parse(args, 1, 1))
        return 0;
    const signfile::Picture picture = readDotFile(command.positional().at(0), DotFileLength::Exact);
    const std::string text = command.isSet(ascii) ? asciiView(picture) : halfBlockView(picture);
    writeOutput(QStringLiteral("-"), QByteArray::fromStdString(text), {});
    return 0;
}

} // namespace cli
