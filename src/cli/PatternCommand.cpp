#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/Paths.h"
#include "signlayout/Patterns.h"

namespace cli {

using namespace signlayout;

namespace {

QStringList patternList(bool withPurpose) {
    QStringList items;
    for (const TestPattern& pattern : testPatterns()) {
        QString item =
            QString::fromUtf8(pattern.name.data(), static_cast<qsizetype>(pattern.name.size()));
        if (withPurpose)
            item = QStringLiteral("  %1\n      %2")
                       .arg(item, Message::tr(std::string(pattern.purpose).c_str()));
        items << item;
    }
    return items;
}

} // namespace

int runPattern(const QStringList& args) {
    CommandLine command(
        QStringLiteral("pattern"), QStringLiteral("NAME"),
        Message::tr("Writes a test picture for wiring a sign. What the sign shows tells "
                    "whether the controller sends the green and red planes, the bits of each "
                    "byte and the two bands in the order the sign reads them.\n\n") +
            patternList(true).join(QLatin1Char('\n')));
    command.addOption({{OutputOption, QStringLiteral("output")},
                       Message::tr("Write the dot data to OUT (- for standard output). "
                                   "Required."),
                       QStringLiteral("OUT.dat")});
    command.addForceOption();
    if (!command.parse(args, 1, 1))
        return 0;
    if (!command.isSet(OutputOption))
        throw UsageError(Message::tr("give the dot data file's name with -o OUT.dat"));
    const QString name = command.positional().at(0);
    const TestPattern* pattern = findTestPattern(pathBytes(name));
    if (!pattern)
        throw UsageError(Message::tr("there is no pattern '%1'; choose one of %2")
                             .arg(quotedValue(name), listed(patternList(false))));
    writeDotFile(command.value(OutputOption), pattern->make(), command.writeOptions());
    return 0;
}

} // namespace cli
