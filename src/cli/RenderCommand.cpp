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

constexpr Option Options[] = {
    RequiredPngOutput,
    {"scale", nullptr, QT_TRANSLATE_NOOP("Message", "Pixels per dot, 1 to %1 (default 8)."), "N",
     "8", MaxScale},
    {"shape", nullptr,
     QT_TRANSLATE_NOOP("Message", "Dots as squares or circles (default circle); below "
                                  "scale 4 every dot fills its square."),
     "square|circle", "circle"},
    {"off-colour", "off-color",
     QT_TRANSLATE_NOOP("Message", "Unlit dots dim grey or black (default dim)."), "dim|black",
     "dim"},
};

int runRender(const CommandLine& command) {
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

} // namespace

const Command renderCommand{
    .name = "render",
    .synopsis = "IN.dat -o OUT.png",
    .summary = QT_TRANSLATE_NOOP("Message", "a PNG that looks like the lit sign"),
    .arguments = "IN.dat",
    .description = QT_TRANSLATE_NOOP(
        "Message", "Draws a dot data file as a PNG that looks like the lit sign: the dots in "
                   "the editor's green, red and orange on black, unlit dots dim.\n"
                   "IN.dat may be - for standard input."),
    .options = Options,
    .needs = Needs::Force,
    .minArguments = 1,
    .maxArguments = 1,
    .required = PngOutputRequired,
    .run = runRender,
};

} // namespace cli
