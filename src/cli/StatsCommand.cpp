#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "signfile/Percent.h"

namespace cli {

namespace {

using signfile::Dot;

int runStats(const CommandLine& command) {
    const signfile::Picture picture = readDotFile(command.positional().at(0));
    int greenLeds = 0, redLeds = 0, green = 0, red = 0, orange = 0;
    for (Dot dot : picture.dots) {
        greenLeds += signfile::greenLit(dot);
        redLeds += signfile::redLit(dot);
        green += dot == Dot::Green;
        red += dot == Dot::Red;
        orange += dot == Dot::Orange;
    }
    auto percent = [](int count) { return QString::fromStdString(signfile::percentText(count)); };
    // One message for the whole table, so that a translation lines up
    // its own labels.
    printText(Message::tr("LEDs lit (physical colour), percent of 4096 dots:\n"
                          "  green   %1\n"
                          "  red     %2\n"
                          "  orange  0\n"
                          "  total   %3\n"
                          "  bar     %4\n"
                          "dots (visual colour), percent of 4096 dots:\n"
                          "  green   %5\n"
                          "  red     %6\n"
                          "  orange  %7\n")
                  .arg(percent(greenLeds), percent(redLeds), percent(greenLeds + redLeds))
                  .arg(signfile::percentBarPosition(greenLeds + redLeds))
                  .arg(percent(green), percent(red), percent(orange)));
    return 0;
}

} // namespace

const Command statsCommand{
    .name = "stats",
    .synopsis = "IN.dat",
    .summary = QT_TRANSLATE_NOOP("Message", "the percentages of the editor's DotCheck fields"),
    .arguments = "IN.dat",
    .description = QT_TRANSLATE_NOOP(
        "Message", "Shows how much of the sign a dot data file lights, in percent of its "
                   "4096 dots, with the texts of the editor's DotCheck fields: per LED "
                   "colour (an orange dot lights a green and a red LED, so the total reaches "
                   "200) with the position of the editor's bar, and per visible colour.\n"
                   "IN.dat may be - for standard input."),
    .minArguments = 1,
    .maxArguments = 1,
    .run = runStats,
};

} // namespace cli
