#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/LayoutFiles.h"
#include "cli/Paths.h"
#include "cli/RunLimits.h"
#include "cli/SheetFiles.h"
#include "fileio/SafeFile.h"
#include "i18n/Translations.h"
#include "signlayout/ContactSheet.h"
#include "signlayout/FontCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdint>
#include <map>
#include <set>
#include <sys/stat.h>

namespace cli {

using namespace signlayout;

namespace {

const QString ColumnsOption = QStringLiteral("columns");
const QString ScaleOption = QStringLiteral("scale");

// The labels' font: small, with kana and kanji for Japanese file names.
constexpr const char* LabelFont = "shinonome-12";

// Which dot data files are parts of a page whose text scrolls: frames
// and strips, named STEM-P-K.dat or STEM-P-strip-N.dat, that the manifest
// STEM.pages beside them lists, and the still picture STEM-P.dat that it
// lists with a scroll, as compose, batch and feed write a scrolling page.
// A frame alone looks like a still page; its manifest is what says it
// moves. Each manifest is read once.
class ScrollFrames {
public:
    bool isScrollFrame(const QString& path) {
        static const QRegularExpression partName(
            QStringLiteral("^(.+)-[1-9][0-9]*-(strip-)?[1-9][0-9]*(\\.dat)$"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression stillName(QStringLiteral("^(.+)-[1-9][0-9]*(\\.dat)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const QFileInfo file(path);
        if (const QRegularExpressionMatch part = partName.match(file.fileName());
            part.hasMatch() &&
            listed(QDir(file.path()).filePath(part.captured(1)), part.captured(3))
                .parts.contains(file.fileName()))
            return true;
        const QRegularExpressionMatch still = stillName.match(file.fileName());
        return still.hasMatch() &&
               listed(QDir(file.path()).filePath(still.captured(1)), still.captured(2))
                   .stills.contains(file.fileName());
    }

private:
    static constexpr qint64 MaxManifestBytes = 1 << 20;

    // The names a manifest lists, and those of its pages that scroll.
    struct Names {
        std::set<QString> parts;
        std::set<QString> stills;
    };

    const Names& listed(const QString& stem, const QString& dat) {
        const QString manifest = stem + extensionLike(QStringLiteral(".pages"), dat);
        auto found = listed_.find(manifest);
        if (found == listed_.end())
            found = listed_.emplace(manifest, namesIn(manifest)).first;
        return found->second;
    }

    // None when there is no manifest to read, which is no fault of the
    // sheet's; a manifest that is not as compose writes one marks no
    // still picture.
    static Names namesIn(const QString& manifest) {
        Names names;
        struct stat st {};
        if (::stat(pathBytes(manifest).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_size > MaxManifestBytes)
            return names;
        QByteArray bytes;
        try {
            bytes = readInput(manifest, MaxManifestBytes);
        } catch (const Failure&) {
            return names;
        }
        for (const QString& name : manifestFiles(bytes))
            names.parts.insert(name);
        try {
            for (const ManifestPage& page : readManifest(bytes, shownPath(manifest)))
                if (page.scroll)
                    names.stills.insert(page.file);
        } catch (const Failure&) {
        }
        return names;
    }

    std::map<QString, Names> listed_;
};

constexpr Option Options[] = {
    RequiredPngOutput,
    {"columns", nullptr, QT_TRANSLATE_NOOP("Message", "Pictures per row, 1 to 64 (default 4)."),
     "N", "4"},
    {"scale", nullptr, QT_TRANSLATE_NOOP("Message", "Pixels per dot, 1 to 16 (default 3)."), "N",
     "3"},
};

int runSheet(const CommandLine& command) {
    SheetOptions options = translatedSheetOptions();
    options.columns = command.number(ColumnsOption, 1, 64);
    options.render.scale = command.number(ScaleOption, 1, 16);

    std::unique_ptr<FontStack> labels;
    try {
        labels = openFonts({LabelFont});
    } catch (const FontError& error) {
        throw Failure(
            Message::tr("cannot draw the labels: %1").arg(i18n::Translated(error.message())));
    }
    const QString output = command.value(OutputOption);
    const SheetGrid grid = sheetGrid(command.positional().size(), options, labels->height());
    const SheetSize size{grid.width(), grid.height()};
    if (size.pixels() > limits::MaxSheetPixels)
        throw UsageError(Message::tr("the sheet would be %1 x %2 pixels, %3 million; one sheet "
                                     "has at most %4 million: give fewer pictures, a smaller "
                                     "--scale, or make several sheets")
                             .arg(size.width)
                             .arg(size.height)
                             .arg((size.pixels() + 999999) / 1000000)
                             .arg(limits::MaxSheetPixels / 1000000));
    // The pixels of one row of pictures are what the sheet holds at once.
    const std::int64_t rowPixels = grid.width() * (grid.cellHeight + SheetMargin);
    if (rowPixels > limits::MaxSheetRowPixels)
        throw UsageError(Message::tr("a row of the sheet would be %1 x %2 pixels, %3 million; a "
                                     "row has at most %4 million: give fewer --columns or a "
                                     "smaller --scale")
                             .arg(grid.width())
                             .arg(grid.cellHeight + SheetMargin)
                             .arg((rowPixels + 999999) / 1000000)
                             .arg(limits::MaxSheetRowPixels / 1000000));
    const std::size_t files = sheetFiles(output, grid).size();
    if (isStandardStream(output) && files > 1)
        throw UsageError(Message::tr("the sheet would be %1 pixels high, %2 files of at most %3: "
                                     "standard output takes one; give the PNG's name with -o "
                                     "OUT.png")
                             .arg(size.height)
                             .arg(files)
                             .arg(MaxSheetFileHeight));

    std::vector<SheetPicture> pictures;
    ScrollFrames frames;
    for (const QString& path : command.positional()) {
        refuseOutputOverInput(output, path);
        pictures.push_back({readDotFile(path), pathBytes(shownPath(QFileInfo(path).fileName())),
                            frames.isScrollFrame(path)});
    }
    if (isStandardStream(output)) {
        writeOutput(output, sheetPng(pictures, options, *labels), command.writeOptions());
        return 0;
    }
    fileio::BatchWrite batch(command.writeOptions());
    addSheet(batch, output, pictures, options, *labels, command.positional());
    commitAll(batch);
    return 0;
}

} // namespace

const Command sheetCommand{
    .name = "sheet",
    .synopsis = "FILE.dat... -o OUT.png",
    .summary = QT_TRANSLATE_NOOP("Message", "a contact sheet of many pictures"),
    .arguments = "FILE.dat...",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Draws a contact sheet: every dot data file rendered as the lit sign, "
        "its file name under it, in a grid from left to right and top to "
        "bottom. The review picture of a whole route. A frame of a scrolling page "
        "(a file that the manifest beside it lists as one) has a blue border "
        "and a note saying that it scrolls. A sheet more than 16000 pixels high is written as "
        "OUT-1.png, OUT-2.png, ..., each of whole rows of pictures; the files of "
        "an earlier sheet of the name that the new one does not write again "
        "are removed."),
    .options = Options,
    .needs = Needs::Force | Needs::FontCache,
    .minArguments = 1,
    .maxArguments = ManyArguments,
    .required = PngOutputRequired,
    .run = runSheet,
};

} // namespace cli
