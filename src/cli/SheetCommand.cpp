#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/LayoutFiles.h"
#include "cli/Paths.h"
#include "cli/RunLimits.h"
#include "i18n/Translations.h"
#include "signlayout/ContactSheet.h"
#include "signlayout/FontCatalogue.h"

#include <QFileInfo>
#include <cstdint>

namespace cli {

using namespace signlayout;

namespace {

const QString ColumnsOption = QStringLiteral("columns");
const QString ScaleOption = QStringLiteral("scale");

// The labels' font: small, with kana and kanji for Japanese file names.
constexpr const char* LabelFont = "shinonome-12";

} // namespace

int runSheet(const QStringList& args) {
    CommandLine command(
        QStringLiteral("sheet"), QStringLiteral("FILE.dat..."),
        Message::tr("Draws a contact sheet: every dot data file rendered as the lit sign, "
                    "its file name under it, in a grid from left to right and top to "
                    "bottom. The review picture of a whole route."));
    command.addOption({{OutputOption, QStringLiteral("output")},
                       Message::tr("Write the PNG to OUT (- for standard output). Required."),
                       QStringLiteral("OUT.png")});
    command.addOption({ColumnsOption, Message::tr("Pictures per row, 1 to 64 (default 4)."),
                       QStringLiteral("N"), QStringLiteral("4")});
    command.addOption({ScaleOption, Message::tr("Pixels per dot, 1 to 16 (default 3)."),
                       QStringLiteral("N"), QStringLiteral("3")});
    command.addForceOption();
    command.addFontCacheOption();
    if (!command.parse(args, 1, 1 << 20))
        return 0;
    if (!command.isSet(OutputOption))
        throw UsageError(Message::tr("give the PNG's name with -o OUT.png"));
    SheetOptions options;
    options.columns = command.number(ColumnsOption, 1, 64);
    options.render.scale = command.number(ScaleOption, 1, 16);

    std::unique_ptr<FontStack> labels;
    try {
        labels = openFonts({LabelFont});
    } catch (const FontError& error) {
        throw Failure(
            Message::tr("cannot draw the labels: %1").arg(i18n::Translated(error.message())));
    }
    const SheetSize size = sheetSize(command.positional().size(), options, labels->height());
    if (size.pixels() > limits::MaxSheetPixels)
        throw UsageError(Message::tr("the sheet would be %1 x %2 pixels, %3 million; one sheet "
                                     "has at most %4 million: give fewer pictures, a smaller "
                                     "--scale, or make several sheets")
                             .arg(size.width)
                             .arg(size.height)
                             .arg((size.pixels() + 999999) / 1000000)
                             .arg(limits::MaxSheetPixels / 1000000));

    std::vector<SheetPicture> pictures;
    for (const QString& path : command.positional()) {
        refuseOutputOverInput(command.value(OutputOption), path);
        pictures.push_back({readDotFile(path), pathBytes(shownPath(QFileInfo(path).fileName()))});
    }
    writeOutput(command.value(OutputOption), encodePng(contactSheet(pictures, options, *labels)),
                command.writeOptions());
    return 0;
}

} // namespace cli
