#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/DrawnText.h"
#include "cli/LayoutFiles.h"
#include "cli/PlayedPages.h"
#include "cli/Paths.h"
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

} // namespace

int runAnimate(const QStringList& args) {
    CommandLine command(
        QStringLiteral("animate"), QStringLiteral("[FILE.dat | NAME.pages]..."),
        Message::tr(
            "Makes an animated GIF that plays pictures as the sign shows them, looping: the "
            "pages of a manifest that compose or batch wrote, each for its duration, or dot "
            "data files for --duration each. With --scroll, a text entering at the right edge "
            "and moving left at --speed dots per second until it has left the sign; with "
            "--frames its frames are also written as dot data files."));
    command.addOption({{OutputOption, QStringLiteral("output")},
                       Message::tr("Write the GIF to OUT (- for standard output). Required."),
                       QStringLiteral("OUT.gif")});
    command.addOption({DurationOption,
                       Message::tr("How long each dot data file shows, in ms (default 2000)."),
                       QStringLiteral("MS"), QStringLiteral("2000")});
    command.addOption({ScaleOption, Message::tr("Pixels per dot, 1 to 16 (default 4)."),
                       QStringLiteral("N"), QStringLiteral("4")});
    command.addOption({FramesOption,
                       Message::tr("Also write every frame to DIR as frame-0001.dat, ... "
                                   "with the manifest frames.pages."),
                       QStringLiteral("DIR")});
    command.addOption(
        {ScrollOption, Message::tr("Scroll TEXT across the sign."), QStringLiteral("TEXT")});
    command.addOption({SpeedOption, Message::tr("Scrolling speed in dots per second (default 32)."),
                       QStringLiteral("N"), QStringLiteral("32")});
    command.addOption({FontOption,
                       Message::tr("The scrolling text's font, a name from 'dotsign fonts' "
                                   "or a font file; more than once to fall back (default "
                                   "shinonome-16)."),
                       QStringLiteral("NAME")});
    command.addOption({{ColourOption, QStringLiteral("color")},
                       Message::tr("The scrolling text's colour (default orange)."),
                       QStringLiteral("green|red|orange"),
                       QStringLiteral("orange")});
    command.addOption({BandOption,
                       Message::tr("Where the text scrolls: the upper or lower band, or "
                                   "centred on the whole sign (default)."),
                       QStringLiteral("upper|lower|whole"), QStringLiteral("whole")});
    command.addForceOption();
    command.addFontCacheOption();
    if (!command.parse(args, 0, 1 << 20))
        return 0;
    if (!command.isSet(OutputOption))
        throw UsageError(Message::tr("give the GIF's name with -o OUT.gif"));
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
        frames.reserve(static_cast<std::size_t>(count));
        for (const FrameSource& source : sources) {
            std::vector<Frame> played = sourceFrames(source);
            frames.insert(frames.end(), std::make_move_iterator(played.begin()),
                          std::make_move_iterator(played.end()));
        }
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

} // namespace cli
