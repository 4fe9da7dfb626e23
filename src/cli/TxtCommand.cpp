#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "signfile/HexTable.h"

namespace cli {

namespace {

constexpr Option Options[] = {
    {"o", "output",
     QT_TRANSLATE_NOOP("Message", "Write the table to OUT (- for standard output, the default)."),
     "OUT.txt", "-"},
};

int runTxt(const CommandLine& command) {
    const QString output = command.outputBeside(command.positional().at(0));
    const std::string table = signfile::hexTable(readDotFile(command.positional().at(0)));
    writeOutput(output, QByteArray(table.data(), static_cast<qsizetype>(table.size())),
                command.writeOptions());
    return 0;
}

} // namespace

const Command txtCommand{
    .name = "txt",
    .synopsis = "IN.dat [-o OUT.txt]",
    .summary =
        QT_TRANSLATE_NOOP("Message", "the hex table of a dot data file, as the editor saves it"),
    .arguments = "IN.dat",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Writes the hex table of a dot data file, byte for byte the .txt that the editor's Save "
        "writes beside the .dat: 146 lines with CR LF line ends.\n"
        "IN.dat may be - for standard input; of a file longer than 1024 bytes the first 1024 "
        "are read."),
    .options = Options,
    .needs = Needs::Force,
    .minArguments = 1,
    .maxArguments = 1,
    .run = runTxt,
};

} // namespace cli
