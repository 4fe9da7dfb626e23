#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "signfile/HexTable.h"

namespace cli {

int runTxt(const QStringList& args) {
    CommandLine command(
        QStringLiteral("txt"), QStringLiteral("IN.dat"),
        Message::tr("Writes the hex table of a dot data file, byte for byte the .txt that the "
                    "editor's Save writes beside the .dat: 146 lines with CR LF line ends.\n"
                    "IN.dat may be - for standard input; of a file longer than 1024 bytes "
                    "the first 1024 are read."));
    command.addOption({{OutputOption, QStringLiteral("output")},
                       Message::tr("Write the table to OUT (- for standard output, the "
                                   "default)."),
                       QStringLiteral("OUT.txt"),
                       QStringLiteral("-")});
    command.addForceOption();
    if (!command.parse(args, 1, 1))
        return 0;
    const QString output = command.outputBeside(command.positional().at(0));
    const std::string table = signfile::hexTable(readDotFile(command.positional().at(0)));
    writeOutput(output, QByteArray(table.data(), static_cast<qsizetype>(table.size())),
                command.writeOptions());
    return 0;
}

} // namespace cli
