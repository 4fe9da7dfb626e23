#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/DrawnText.h"
#include "cli/InputFiles.h"
#include "cli/LayoutFiles.h"
#include "cli/Paths.h"
#include "cli/RunLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace cli {

using namespace signlayout;

namespace {

constexpr Option Options[] = {
    {"o", "output",
     QT_TRANSLATE_NOOP("Message", "The dot data file to write (its name without .dat names "
                                  "the pages). Required."),
     "OUT.dat"},
};

int runCompose(const CommandLine& command) {
    const QString output = command.value(OutputOption);
    if (isStandardStream(output))
        throw UsageError(Message::tr("compose writes files: give -o OUT.dat"));
    const PageNames names = pageNames(output);
    const QString base = names.stem.mid(names.stem.lastIndexOf(QLatin1Char('/')) + 1);
    if (const QString fault = manifestNameFault(base); !fault.isEmpty())
        throw UsageError(
            Message::tr("the output name '%1' cannot stand in a pages manifest: %2; give "
                        "another -o")
                .arg(shownPath(output), fault));

    const QString layoutPath = command.positional().at(0);
    // Every file read, so that no page file replaces one of them.
    Inputs inputs;
    inputs.add(layoutPath);
    const QString folder = QFileInfo(layoutPath).path();
    const LayoutResources::PictureReader readPicture = pictureReader(folder);
    LayoutResources resources([&](const std::string& file) {
        inputs.add(QDir::cleanPath(QDir(folder).filePath(QString::fromStdString(file))));
        return readPicture(file);
    });
    drawComposed(resources);
    LayoutReading reading = checkedLayoutFile(layoutPath, resources);
    const Layout& layout = reading.layout;
    limits::checkFiles(layoutPath,
                       limits::filesOfPages(static_cast<std::int64_t>(layout.pages.size())));
    if (layout.pages.empty())
        refuseLayoutFaults(layoutPath, std::move(reading.faults));
    // The elements whose values are right are drawn even when others are
    // not, so that one run tells every fault of the layout.
    auto planned = planLayout(layout, {}, resources);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&planned))
        reading.faults.insert(reading.faults.end(), faults->begin(), faults->end());
    if (!reading.faults.empty())
        refuseLayoutFaults(layoutPath, std::move(reading.faults));
    // A scrolling page's frames are counted before any is drawn.
    const std::vector<PagePlan>& plans = std::get<std::vector<PagePlan>>(planned);
    limits::checkManifest(shownPath(layoutPath), manifestLines(plans));
    limits::checkFiles(layoutPath, filesOfPlans(plans, command.scrollOutput()));
    const auto drawn =
        drawPages(layout, {}, resources, ValuePaths::StayInside, nullptr, command.scrollOutput());
    if (const auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        refuseLayoutFaults(layoutPath, *faults);
    const std::vector<OutputFile> files = pageFiles(names, std::get<std::vector<DrawnPage>>(drawn));
    for (const OutputFile& file : files)
        inputs.refuseOver(file.path, Message::tr("give another -o"));
    // Fewer pages or frames than last time: the earlier ones beyond the new
    // last one go in the same step, so no stale page is left to be shown.
    writeAll(files, command.writeOptions(),
             surplusPages(names.stem + extensionLike(QStringLiteral(".pages"), names.datExtension),
                          pageFileName(names), PageTables::Yes, files, inputs.paths()));
    return 0;
}

} // namespace

const Command composeCommand{
    .name = "compose",
    .synopsis = "LAYOUT.toml -o OUT.dat",
    .summary = QT_TRANSLATE_NOOP("Message", "a layout of text, shapes and pictures, in pages"),
    .arguments = "LAYOUT.toml",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Draws a layout file: text boxes, lines, rectangles and pictures placed in dot "
        "coordinates, later elements over earlier ones. Text that does not fit its box is "
        "refused with the element, its width and the room it has, unless its fit rules let "
        "it scroll. One page is written as OUT.dat and its hex table OUT.txt, several pages "
        "as OUT-1.dat, OUT-1.txt, OUT-2.dat, ...; and the manifest OUT.pages, one line "
        "\"NAME.dat DURATION_MS\" per page. A page whose text scrolls is written as its "
        "still picture OUT-P.dat and the strips of its moving text, OUT-P-strip-1.dat, ..., "
        "with the scroll on the lines under the page's in the manifest; with "
        "--scroll-frames, as its frames OUT-P-1.dat, OUT-P-2.dat, ..., each a line of the "
        "manifest. Pictures named in the layout are found beside it."),
    .options = Options,
    .needs = Needs::Force | Needs::FontCache | Needs::ScrollFrames,
    .minArguments = 1,
    .maxArguments = 1,
    .required = DotDataOutputRequired,
    .run = runCompose,
};

} // namespace cli
