#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/LayoutFiles.h"
#include "signlayout/DotImage.h"

namespace cli {

using namespace signlayout;

namespace {

const QString ScaleOption = QStringLiteral("scale");
const QString ShapeOption = QStringLiteral("shape");
const QString OffOption = QStringLiteral("off-colour");

} // namespace

int runRender(const QStringList& args) {
    CommandLine command(
        QStringLiteral("render"), QStringLiteral("IN.dat"),
        Message::tr("Draws a dot data file as a PNG that looks like the lit sign: the dots in "
                    "the editor's green, red and orange on black, unlit dots dim.\n"
                    "IN.dat may be - for standard input."));
    command.addOption({{OutputOption, QStringLiteral("output")},
                       Message::tr("Write the PNG to OUT (- for standard output). Required."),
                       QStringLiteral("OUT.png")});
    command.addOption({ScaleOption,
                       Message::tr("Pixels per dot, 1 to %1 (default 8).").arg(MaxScale),
                       QStringLiteral("N"), QStringLiteral("8")});
    command.addOption({ShapeOption,
                       Message::tr("Dots as squares or circles (default circle); below "
                                   "scale 4 every dot fills its square."),
                       QStringLiteral("square|circle"), QStringLiteral("circle")});
    command.addOption({{OffOption, QStringLiteral("off-color")},
                       Message::tr("Unlit dots dim grey or black (default dim)."),
                       QStringLiteral("dim|black"),
                       QStringLiteral("dim")});
    command.addForceOption();
    if (!command.parse(args, 1, 1))
        return 0;
    if (!command.isSet(OutputOption))
        throw UsageError(Message::tr("give the PNG's name with -o OUT.png"));
    RenderOptions options;
    options.scale = command.number(ScaleOption, 1, MaxScale);
    options.shape =
        command.choice(ShapeOption, {QStringLiteral("square"), QStringLiteral("circle")}) ==
                QLatin1String("square")
            ? DotShape::Square
            : DotShape::Circle;
    options.off = command.choice(OffOption, {QStringLiteral("dim"), QStringLiteral("black")}) ==
                          QLatin1String("black")
                      ? OffDots::Black
                      : OffDots::Dim;
    const QString output = command.outputBeside(command.positional().at(0));
    const signfile::Picture picture = readDotFile(command.positional().at(0));
    writeOutput(output, encodePng(renderPicture(picture, options)), command.writeOptions());
    return 0;
}

} // namespace cli
