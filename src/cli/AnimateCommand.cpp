#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/DrawnText.h"
#include "cli/LayoutFiles.h"
#include "cli/Paths.h"
#include "cli/PlayedPages.h"
#include "cli/RunLimits.h"
#include "i18n/Translations.h"
#include "signfile/DotFile.h"
#include "signlayout/Animation.h"
#include "signlayout/FontCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace cli {

using namespace signlayout;

namespace {

const QString DurationOption = QStringLiteral("duration");
const QString ScaleOption = QStringLiteral("scale");
const QString FramesOption = QStringLiteral("frames");
const QString ScrollOption = QStringLiteral("scroll");
const QString SpeedOption = QStringLiteral("speed");
const QString FontOption = QStringLiteral("font");
const QString ColourOption = QStringLiteral("colour");
const QString BandOption = QStringLiteral("band");

signfile::Dot colourNamed(const QString& name) {
    if (name == QLatin1String("green"))
        return signfile::Dot::Green;
    if (name == QLatin1String("red"))
        return signfile::Dot::Red;
    return signfile::Dot::Orange;
}

// The frames of the GIF, from what its input declares, before any is made.
class GifLimit {
public:
    explicit GifLimit(int scale) : scale_(scale) {}
    void operator()(std::size_t frames) const {
        limits::checkGif(std::int64_t{signfile::Columns} * scale_,
                         std::int64_t{signfile::Rows} * scale_, static_cast<std::int64_t>(frames));
    }

private:
    int scale_;
};

std::vector<Frame> scrollingFrames(const CommandLine& command, const GifLimit& checkGif) {
    if (!command.positional().isEmpty())
        throw UsageError(Message::tr("--scroll takes the text; give no files with it"));
    std::vector<std::string> fonts;
    for (const QString& font : command.values(FontOption))
        fonts.push_back(pathBytes(font));
    if (fonts.empty())
        fonts = {"shinonome-16"};
    const signfile::Dot colour = colourNamed(command.choice(
        ColourOption, {QStringLiteral("green"), QStringLiteral("red"), QStringLiteral("orange")}));
    const QString band = command.choice(
        BandOption, {QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("whole")});
    ScrollOptions options;
    options.dotsPerSecond = command.number(SpeedOption, 1, 1000);
    options.band = band == QLatin1String("upper")   ? ScrollBand::Upper
                   : band == QLatin1String("lower") ? ScrollBand::Lower
                                                    : ScrollBand::Whole;
    if (holdsNonUtf8(command.value(ScrollOption)))
        throw UsageError(Message::tr("--scroll is not valid UTF-8: give the text in UTF-8"));
    // A line taller than its rows would lose its top and bottom.
    const int room = options.band == ScrollBand::Whole ? signfile::Rows : signfile::Rows / 2;
    std::unique_ptr<FontStack> glyphs;
    try {
        glyphs = openFonts(fonts);
    } catch (const FontError& error) {
        throw Failure(i18n::Translated(error.message()));
    }
    if (glyphs->height() > room)
        throw Failure(options.band == ScrollBand::Whole
                          ? Message::tr("the font is %1 dots high; the sign has %2 rows")
                                .arg(glyphs->height())
                                .arg(room)
                          : Message::tr("the font is %1 dots high; a band has %2 rows")
                                .arg(glyphs->height())
                                .arg(room));
    try {
        const DotGrid strip = textStrip(drawnText(command.value(ScrollOption)), *glyphs, colour, 1);
        checkGif(scrollFrameCount(strip, options));
        return scrollFrames(strip, options);
    } catch (const std::runtime_error& error) {
        throw Failure(i18n::Translated(faultReason(error)));
    }
}

// Every frame as a dot data file, and their manifest frames.pages.
std::vector<OutputFile> frameFiles(const QString& folder, const std::vector<Frame>& frames) {
    std::vector<OutputFile> files;
    QByteArray manifest;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QString name = QStringLiteral("frame-%1.dat").arg(i + 1, 4, 10, QLatin1Char('0'));
        files.push_back({QDir(folder).filePath(name), dotFileBytes(frames[i].picture)});
        manifest += QStringLiteral("%1 %2\n").arg(name).arg(frames[i].durationMs).toUtf8();
    }
    files.push_back({QDir(folder).filePath(QStringLiteral("frames.pages")), manifest});
    return files;
}

// The frames, their manifest and the GIF go in place together or not at
// all, so a failed run leaves neither a partial frame set nor one mixed
// with an earlier run's. A folder made for them is removed again.
// An earlier, longer frame set's frames beyond the new last one are removed
// in the same step.
void writeFramesAndGif(const QString& folder, const std::vector<Frame>& frames,
                       const QString& output, const QByteArray& gif, const QStringList& inputs,
                       const fileio::WriteOptions& options) {
    MadeFolders made;
    made.make(folder);
    std::vector<OutputFile> files = frameFiles(folder, frames);
    const bool gifToStream = isStandardStream(output);
    if (!gifToStream)
        files.push_back({output, gif});
    const QRegularExpression frameName(QStringLiteral("^frame-[0-9]{4,}\\.dat$"));
    const QStringList surplus = surplusPages(QDir(folder).filePath(QStringLiteral("frames.pages")),
                                             frameName, PageTables::No, files, inputs);
    try {
        writeAll(files, options, surplus);
    } catch (const Failure&) {
        made.removeEmpty();
        throw;
    }
    if (gifToStream)
        writeOutput(output, gif, options);
}

constexpr Option Options[] = {
    {"o", "output",
     QT_TRANSLATE_NOOP("Message", "Write the GIF to OUT (- for standard output). Required."),
     "OUT.gif"},
    DotDataDuration,
    {"scale", nullptr, QT_TRANSLATE_NOOP("Message", "Pixels per dot, 1 to 16 (default 4)."), "N",
     "4"},
    {"frames", nullptr,
     QT_TRANSLATE_NOOP("Message", "Also write every frame to DIR as frame-0001.dat, ... "
                                  "with the manifest frames.pages."),
     "DIR"},
    {"scroll", nullptr, QT_TRANSLATE_NOOP("Message", "Scroll TEXT across the sign."), "TEXT"},
    {"speed", nullptr,
     QT_TRANSLATE_NOOP("Message", "Scrolling speed in dots per second (default 32)."), "N", "32"},
    {"font", nullptr,
     QT_TRANSLATE_NOOP("Message", "The scrolling text's font, a name from 'dotsign fonts' "
                                  "or a font file; more than once to fall back (default "
                                  "shinonome-16)."),
     "NAME"},
    {"colour", "color",
     QT_TRANSLATE_NOOP("Message", "The scrolling text's colour (default orange)."),
     "green|red|orange", "orange"},
    {"band", nullptr,
     QT_TRANSLATE_NOOP("Message", "Where the text scrolls: the upper or lower band, or "
                                  "centred on the whole sign (default)."),
     "upper|lower|whole", "whole"},
};

int runAnimate(const CommandLine& command) {
    const bool scrolling = command.isSet(ScrollOption);
    if (!scrolling && command.positional().isEmpty())
        throw UsageError(Message::tr("give the pictures to play, or --scroll TEXT"));
    if (command.isSet(FramesOption) && command.value(FramesOption).isEmpty())
        throw UsageError(Message::tr("--frames is empty: give the folder for the frames"));
    RenderOptions render;
    render.scale = command.number(ScaleOption, 1, 16);

    const GifLimit checkGif(render.scale);
    std::vector<Frame> frames;
    if (scrolling) {
        frames = scrollingFrames(command, checkGif);
    } else {
        const std::vector<FrameSource> sources =
            playedSources(command.positional(), command.number(DurationOption, 1, MaxDurationMs),
                          command.value(OutputOption));
        const std::int64_t count = framesOf(sources);
        checkGif(static_cast<std::size_t>(count));
        if (command.isSet(FramesOption))
            limits::checkFiles(command.value(FramesOption), count + 2);
        frames = playedFrames(sources);
    }
    if (command.isSet(FramesOption))
        limits::checkFiles(command.value(FramesOption),
                           static_cast<std::int64_t>(frames.size()) + 2);
    std::vector<std::uint8_t> gif;
    try {
        gif = encodeGif(frames, render);
    } catch (const GifError& error) {
        throw Failure(i18n::Translated(error.message()));
    }
    // The GIF's bytes, not a copy of them.
    const QByteArray gifBytes = QByteArray::fromRawData(reinterpret_cast<const char*>(gif.data()),
                                                        static_cast<qsizetype>(gif.size()));
    if (command.isSet(FramesOption))
        writeFramesAndGif(command.value(FramesOption), frames, command.value(OutputOption),
                          gifBytes, command.positional(), command.writeOptions());
    else
        writeOutput(command.value(OutputOption), gifBytes, command.writeOptions());
    return 0;
}

} // namespace

const Command animateCommand{
    .name = "animate",
    .synopsis = "FILE.dat|NAME.pages... | --scroll TEXT -o OUT.gif",
    .summary = QT_TRANSLATE_NOOP("Message", "an animated GIF of pages, or of a scrolling text"),
    .arguments = "[FILE.dat | NAME.pages]...",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Makes an animated GIF that plays pictures as the sign shows them, looping: the "
        "pages of a manifest that compose or batch wrote, each for its duration, or dot "
        "data files for --duration each. With --scroll, a text entering at the right edge "
        "and moving left at --speed dots per second until it has left the sign; with "
        "--frames its frames are also written as dot data files."),
    .options = Options,
    .needs = Needs::Force | Needs::FontCache,
    .maxArguments = ManyArguments,
    .required = {"o", QT_TRANSLATE_NOOP("Message", "give the GIF's name with -o OUT.gif")},
    .run = runAnimate,
};

} // namespace cli
