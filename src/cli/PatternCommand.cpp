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

constexpr Option Options[] = {RequiredDotDataOutput};

QString patternsHelp() {
    return patternList(true).join(QLatin1Char('\n'));
}

int runPattern(const CommandLine& command) {
    const QString name = command.positional().at(0);
    const TestPattern* pattern = findTestPattern(pathBytes(name));
    if (!pattern)
        throw UsageError(Message::tr("there is no pattern '%1'; choose one of %2")
                             .arg(quotedValue(name), listed(patternList(false))));
    writeDotFile(command.value(OutputOption), pattern->make(), command.writeOptions());
    return 0;
}

} // namespace

const Command patternCommand{
    .name = "pattern",
    .synopsis = "NAME -o OUT.dat",
    .summary = QT_TRANSLATE_NOOP("Message", "a test picture for wiring a sign"),
    .arguments = "NAME",
    .description = QT_TRANSLATE_NOOP(
        "Message", "Writes a test picture for wiring a sign. What the sign shows tells "
                   "whether the controller sends the green and red planes, the bits of each "
                   "byte and the two bands in the order the sign reads them.\n\n"),
    .options = Options,
    .needs = Needs::Force,
    .minArguments = 1,
    .maxArguments = 1,
    .required = DotDataOutputRequired,
    .run = runPattern,
    .moreDescription = patternsHelp,
};

} // namespace cli
