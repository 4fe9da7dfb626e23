#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/Paths.h"
#include "i18n/Translations.h"
#include "signfile/HexTableParser.h"

#include <string_view>

namespace cli {

namespace {

// A table as the editor writes it is about 6 KB: this is far beyond any,
// however spaced out and commented, and refusing more costs little memory.
constexpr qint64 MaxTableBytes = 1 << 20;

int runImport(const CommandLine& command) {
    const QString input = command.positional().at(0);
    const QString output = command.dotDataOutput(input);
    const QByteArray text = readInput(input, MaxTableBytes);
    const signfile::HexTableParse table = signfile::parseHexTable(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (!table.picture)
        throw Failure(
            QStringLiteral("%1:%2:%3: %4")
                .arg(isStandardStream(input) ? Message::tr("standard input") : shownPath(input))
                .arg(table.error.line)
                .arg(table.error.column)
                .arg(i18n::Translated(table.error.text)));
    writeDotFile(output, *table.picture, command.writeOptions());
    return 0;
}

} // namespace

const Command importCommand{
    .name = "import",
    .synopsis = "IN.txt [-o OUT.dat]",
    .summary = QT_TRANSLATE_NOOP("Message", "a hex table back to a dot data file"),
    .arguments = "IN.txt",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Reads a hex table back into a dot data file. The table is 16 blocks of 16 column "
        "entries of four values 0x0 to 0xff, grouped in braces as the editor writes them; any "
        "white space, line ends and // or /* */ comments may stand between them. The table may "
        "also stand in its C declaration as firmware source holds it, such as \"const unsigned "
        "char table[16][16][4] = { ... };\". A table that is not is refused with the line and "
        "column of the first problem; more than 1 MiB is refused before it is parsed.\n"
        "IN.txt may be - for standard input."),
    .needs = Needs::DotDataBesideInput | Needs::Force,
    .minArguments = 1,
    .maxArguments = 1,
    .run = runImport,
};

} // namespace cli
