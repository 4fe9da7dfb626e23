#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "signfile/DotFile.h"
#include "signfile/HexTable.h"
#include "signfile/HexTablePlace.h"

namespace cli {

namespace {

using signfile::Plane;

const QString OffsetOption = QStringLiteral("offset");
const QString BitOption = QStringLiteral("bit");

int bitNumber(std::uint8_t value) {
    int bit = 0;
    while ((1u << bit) != value)
        ++bit;
    return bit;
}

QString hexByte(std::uint8_t value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

// Everything about one dot's place in the two files, each line one
// sentence: the band is part of its wording, not a word put in.
QString dotPlaces(int column, int row) {
    const bool upper = row / 16 == 0;
    QString text = (upper ? Message::tr("dot (%1, %2): upper band, block %3, column %4 of the "
                                        "block, row %5 of the band\n")
                          : Message::tr("dot (%1, %2): lower band, block %3, column %4 of the "
                                        "block, row %5 of the band\n"))
                       .arg(column)
                       .arg(row)
                       .arg(column / 16)
                       .arg(column % 16)
                       .arg(row % 16);
    const std::uint8_t fileBit = signfile::dotFileBit(row);
    text += Message::tr("dot data file: green byte at offset %1, red byte at offset %2, bit 0x%3 "
                        "(bit %4)\n")
                .arg(signfile::greenByteOffset(column, row))
                .arg(signfile::redByteOffset(column, row))
                .arg(hexByte(fileBit))
                .arg(bitNumber(fileBit));
    const bool first = signfile::hexTableSlot(column) == signfile::LineSlot::First;
    const std::uint8_t tableBit = signfile::hexTableBit(row);
    text += Message::tr("hex table file: line %1, entry %2 of the line, red in value %3, green "
                        "in value %4, bit 0x%5 (bit %6)\n")
                .arg(signfile::hexTableLine(column, row))
                .arg(first ? 1 : 2)
                .arg(signfile::hexTableValueIndex(Plane::Red, row) + 1)
                .arg(signfile::hexTableValueIndex(Plane::Green, row) + 1)
                .arg(hexByte(tableBit))
                .arg(bitNumber(tableBit));
    return text;
}

constexpr Option Options[] = {
    {"offset", nullptr,
     QT_TRANSLATE_NOOP("Message", "A byte of the dot data file, 0 to 1023 (or 0x0 to 0x3ff)."),
     "N"},
    {"bit", nullptr,
     QT_TRANSLATE_NOOP("Message",
                       "A bit of that byte, 0 (the least significant, 0x01) to 7 (0x80)."),
     "B"},
};

int runWhere(const CommandLine& command) {
    const QStringList positional = command.positional();
    if (command.isSet(OffsetOption) || command.isSet(BitOption)) {
        if (!command.isSet(OffsetOption) || !command.isSet(BitOption))
            throw UsageError(Message::tr("--offset and --bit go together"));
        if (!positional.isEmpty())
            throw UsageError(Message::tr("give either COLUMN ROW or --offset and --bit"));
        const int offset =
            command.number(OffsetOption, 0, static_cast<int>(signfile::DotFileSize) - 1);
        const int bit = command.number(BitOption, 0, 7);
        const signfile::DotFileBitPlace place =
            signfile::dotFileBitPlace(static_cast<std::size_t>(offset), bit);
        const QString led = place.plane == Plane::Green
                                ? Message::tr("byte %1, bit %2: the green LED of dot (%3, %4)\n")
                                : Message::tr("byte %1, bit %2: the red LED of dot (%3, %4)\n");
        printText(led.arg(offset).arg(bit).arg(place.column).arg(place.row) +
                  dotPlaces(place.column, place.row));
        return 0;
    }
    if (positional.size() != 2)
        throw UsageError(Message::tr("missing COLUMN ROW, or --offset and --bit"));
    const int column =
        parseNumber(positional.at(0), 0, signfile::Columns - 1, QStringLiteral("COLUMN"));
    const int row = parseNumber(positional.at(1), 0, signfile::Rows - 1, QStringLiteral("ROW"));
    printText(dotPlaces(column, row));
    return 0;
}

} // namespace

const Command whereCommand{
    .name = "where",
    .synopsis = "COLUMN ROW | --offset N --bit B",
    .summary = QT_TRANSLATE_NOOP("Message", "a dot's place in the two files"),
    .arguments = "COLUMN ROW",
    .description = QT_TRANSLATE_NOOP(
        "Message", "Shows where dot (COLUMN, ROW) stands in the two files: the offsets of "
                   "its green and red bytes and its bit in the dot data file, and its line, "
                   "column entry, values and bit in the hex table. Columns run 0 to 127 "
                   "from the left, rows 0 to 31 from the top.\n"
                   "With --offset and --bit instead, shows which LED that bit of the dot "
                   "data file lights."),
    .options = Options,
    .maxArguments = 2,
    .run = runWhere,
    .otherUsage = "--offset N --bit B",
};

} // namespace cli
