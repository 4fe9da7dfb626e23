#include "cli/BundleFrames.h"
#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/Paths.h"
#include "cli/PlayedPages.h"
#include "cli/RunLimits.h"
#include "panel/PanelFiles.h"

#include <QFileInfo>
#include <algorithm>
#include <unistd.h>

namespace cli {

namespace {

const QString LayoutOption = QStringLiteral("layout");
const QString FormatOption = QStringLiteral("format");
const QString ColoursOption = QStringLiteral("colours");
const QString NameOption = QStringLiteral("name");
const QString DurationOption = QStringLiteral("duration");
const QString PanelsOption = QStringLiteral("panels");
const QString FirstPanelOption = QStringLiteral("first-panel");
const QString RotateOption = QStringLiteral("panel-rotate");
const QString MirrorOption = QStringLiteral("panel-mirror");
const QString DestinationOption = QStringLiteral("destination");

enum class Format { C, Raw, Xbm };

// One value for both panels, or one for each in the chain's order.
QStringList perPanel(const CommandLine& command, const QString& option, const QString& allowed) {
    const QStringList values = command.value(option).split(QLatin1Char(','));
    const QStringList choices = allowed.split(QLatin1Char('|'));
    for (const QString& value : values)
        if (!choices.contains(value))
            throw UsageError(Message::tr("--%1 takes %2 for each panel, one value for both or "
                                         "two separated by a comma, not '%3'")
                                 .arg(option, allowed, quotedValue(command.value(option))));
    if (values.size() > 2)
        throw UsageError(Message::tr("--%1 has %2 values: the sign has two panels")
                             .arg(option)
                             .arg(values.size()));
    return values.size() == 1 ? QStringList{values[0], values[0]} : values;
}

panel::Panels panelsOf(const CommandLine& command) {
    panel::Panels panels;
    panels.arrangement =
        command.choice(PanelsOption, {QStringLiteral("chain"), QStringLiteral("stack")}) ==
                QLatin1String("chain")
            ? panel::Arrangement::Chain
            : panel::Arrangement::Stack;
    panels.first =
        command.choice(FirstPanelOption, {QStringLiteral("left"), QStringLiteral("right")}) ==
                QLatin1String("left")
            ? panel::FirstHalf::Left
            : panel::FirstHalf::Right;
    const QStringList turns = perPanel(command, RotateOption, QStringLiteral("0|90|180|270"));
    const QStringList mirrors = perPanel(command, MirrorOption, QStringLiteral("none|x|y"));
    for (std::size_t i = 0; i < 2; ++i) {
        const auto at = static_cast<qsizetype>(i);
        panels.transforms[i].turn = static_cast<panel::Turn>(turns[at].toInt() / 90);
        panels.transforms[i].mirror = mirrors[at] == QLatin1String("x")   ? panel::Mirror::LeftRight
                                      : mirrors[at] == QLatin1String("y") ? panel::Mirror::TopBottom
                                                                          : panel::Mirror::None;
    }
    if (!panel::slotsAlike(panels))
        throw UsageError(Message::tr("--panel-rotate turns one panel a quarter and not the "
                                     "other: the two panels make one image only when both are "
                                     "turned 90 or 270, or neither is"));
    return panels;
}

std::vector<signfile::Dot> coloursOf(const CommandLine& command) {
    std::vector<signfile::Dot> colours;
    for (const QString& name : command.value(ColoursOption).split(QLatin1Char(','))) {
        const signfile::Dot colour = name == QLatin1String("green")    ? signfile::Dot::Green
                                     : name == QLatin1String("red")    ? signfile::Dot::Red
                                     : name == QLatin1String("orange") ? signfile::Dot::Orange
                                                                       : signfile::Dot::Off;
        if (colour == signfile::Dot::Off ||
            std::find(colours.begin(), colours.end(), colour) != colours.end())
            throw UsageError(Message::tr("--colours takes green, red and orange, each at most "
                                         "once, separated by commas, not '%1'")
                                 .arg(quotedValue(command.value(ColoursOption))));
        colours.push_back(colour);
    }
    return colours;
}

panel::Layout layoutOf(const CommandLine& command, Format format) {
    const QString name =
        command.choice(LayoutOption, {QStringLiteral("bitmap"), QStringLiteral("xbm"),
                                      QStringLiteral("rgb565"), QStringLiteral("rgb888")});
    // An XBM image holds its bits least significant first, so that is its
    // layout unless another is asked for, which it cannot hold.
    if (format == Format::Xbm) {
        if (command.isSet(LayoutOption) && name != QLatin1String("xbm"))
            throw UsageError(Message::tr("an XBM image holds the xbm layout, not %1: leave "
                                         "--layout out or give --format c or raw")
                                 .arg(name));
        return panel::Layout::Xbm;
    }
    if (name == QLatin1String("xbm"))
        return panel::Layout::Xbm;
    if (name == QLatin1String("rgb565"))
        return panel::Layout::Rgb565;
    if (name == QLatin1String("rgb888"))
        return panel::Layout::Rgb888;
    return panel::Layout::Bitmap;
}

panel::ExportSettings settingsOf(const CommandLine& command, Format format) {
    panel::ExportSettings settings;
    settings.layout = layoutOf(command, format);
    settings.panels = panelsOf(command);
    settings.leds = command.ledColours();
    const bool bits =
        settings.layout == panel::Layout::Bitmap || settings.layout == panel::Layout::Xbm;
    if (command.isSet(ColoursOption)) {
        if (!bits)
            throw UsageError(Message::tr("--colours picks the arrays of the bitmap and xbm "
                                         "layouts; an RGB layout has one array with every "
                                         "colour"));
        settings.colours = coloursOf(command);
    }
    if (format == Format::Xbm && settings.colours.size() != 1)
        throw UsageError(Message::tr("an XBM image holds one colour: pick it with --colours "
                                     "green, red or orange"));
    return settings;
}

// The C identifier the arrays are named after: --name, or the output's
// file name without its extension, each character that cannot be in an
// identifier made an underscore.
std::string arrayName(const CommandLine& command) {
    if (command.isSet(NameOption)) {
        const QString name = command.value(NameOption);
        if (!panel::isIdentifier(name.toStdString()))
            throw UsageError(Message::tr("--name takes a C identifier (letters, digits and "
                                         "underscores, not starting with a digit), not '%1'")
                                 .arg(quotedValue(name)));
        return name.toStdString();
    }
    const QString output = command.value(OutputOption);
    const QString stem =
        isStandardStream(output) ? QString() : QFileInfo(output).completeBaseName();
    std::string name;
    for (const QChar ch : stem)
        name += ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == QLatin1Char('_'))
                    ? static_cast<char>(ch.unicode())
                    : '_';
    if (name.empty())
        return "sign";
    return panel::isIdentifier(name) ? name : "sign_" + name;
}

// What an export of `count` frames must keep to, checked before any
// picture is read or decoded: an XBM image holds one, and the run limits.
void checkFrames(Format format, std::int64_t count, const panel::ExportSettings& settings) {
    if (format == Format::Xbm && count != 1)
        throw UsageError(Message::tr("an XBM image holds one picture, and these play %1 "
                                     "frames: give one dot data file, or --format c or raw")
                             .arg(count));
    limits::checkExport(count, count * panel::frameBytes(settings));
}

// The frames of a bundle's destination named by --destination, or of
// every destination in the order of their codes; counted before any
// picture is decoded.
std::vector<signlayout::Frame> bundleFrames(const CommandLine& command, const QString& path,
                                            Format format, const panel::ExportSettings& settings) {
    const BundleFile bundle(path);
    std::vector<std::size_t> chosen;
    if (command.isSet(DestinationOption)) {
        const std::optional<std::size_t> found = bundle.find(command.value(DestinationOption));
        if (!found)
            throw Failure(Message::tr("%1 holds no destination with the code or name %2")
                              .arg(shownPath(path), command.value(DestinationOption)));
        chosen.push_back(*found);
    } else {
        for (std::size_t i = 0; i < bundle.destinations().size(); ++i)
            chosen.push_back(i);
    }
    std::int64_t count = 0;
    for (std::size_t index : chosen)
        count += bundle.destinations()[index].frames;
    checkFrames(format, count, settings);
    std::vector<signlayout::Frame> frames;
    for (std::size_t index : chosen) {
        std::vector<signlayout::Frame> played = bundle.frames(index);
        frames.insert(frames.end(), std::make_move_iterator(played.begin()),
                      std::make_move_iterator(played.end()));
    }
    return frames;
}

// The file of `frames`, wherever they came from: dot data files, manifests,
// or any other source of frames with durations.
std::string exportedFile(const std::vector<signlayout::Frame>& frames,
                         const panel::ExportSettings& settings, Format format,
                         const std::string& name) {
    std::vector<panel::EncodedFrame> encoded;
    encoded.reserve(frames.size());
    for (const signlayout::Frame& frame : frames)
        encoded.push_back({panel::encodeFrame(frame.picture, settings), frame.durationMs});
    switch (format) {
    case Format::C:
        return panel::cHeader(encoded, settings, name);
    case Format::Xbm:
        return panel::xbmImage(encoded.at(0).planes.at(0), panel::imageSize(settings.panels), name);
    case Format::Raw:
        break;
    }
    const std::vector<std::uint8_t> raw = panel::rawBytes(encoded);
    return std::string(raw.begin(), raw.end());
}

constexpr Option Options[] = {
    {"o", "output", QT_TRANSLATE_NOOP("Message", "Write to OUT (- for standard output). Required."),
     "OUT"},
    {"layout", nullptr, QT_TRANSLATE_NOOP("Message", "The layout of the dots (default bitmap)."),
     "bitmap|xbm|rgb565|rgb888", "bitmap"},
    {"format", nullptr,
     QT_TRANSLATE_NOOP("Message", "A C header with an array for each frame and colour, a "
                                  "table of the frames and their durations; raw bytes, frame "
                                  "after frame (RGB565 low byte first); or an XBM image of one "
                                  "frame and colour (default c)."),
     "c|raw|xbm", "c"},
    {"colours", "colors",
     QT_TRANSLATE_NOOP("Message", "The colours whose arrays the bitmap and xbm layouts write, "
                                  "in this order (default green,red,orange)."),
     "LIST", "green,red,orange"},
    {"name", nullptr,
     QT_TRANSLATE_NOOP("Message", "The C name the arrays start with (default OUT's file name "
                                  "without its extension)."),
     "NAME"},
    DotDataDuration,
    {"panels", nullptr,
     QT_TRANSLATE_NOOP("Message", "The second panel to the right of the first (a 128 x 32 "
                                  "image) or below it (64 x 64) (default chain)."),
     "chain|stack", "chain"},
    {"first-panel", nullptr,
     QT_TRANSLATE_NOOP("Message", "The half of the picture the first panel shows (default "
                                  "left)."),
     "left|right", "left"},
    {"panel-rotate", nullptr,
     QT_TRANSLATE_NOOP("Message", "Turn each panel's half clockwise by 0, 90, 180 or 270 "
                                  "degrees: one value for both panels, or two (default 0)."),
     "R[,R]", "0"},
    {"panel-mirror", nullptr,
     QT_TRANSLATE_NOOP("Message", "Mirror each panel's half, before it is turned: none, x "
                                  "(left to right) or y (top to bottom) (default none)."),
     "M[,M]", "none"},
    {"destination", nullptr,
     QT_TRANSLATE_NOOP("Message", "From a bundle, only the destination of this code or name "
                                  "(default every destination, in the order of their codes)."),
     "CODE|NAME"},
};

int runExport(const CommandLine& command) {
    if (command.positional().isEmpty())
        throw UsageError(Message::tr("give the dot data files or manifests to export"));
    const QString format = command.choice(
        FormatOption, {QStringLiteral("c"), QStringLiteral("raw"), QStringLiteral("xbm")});
    const Format chosen = format == QLatin1String("raw")   ? Format::Raw
                          : format == QLatin1String("xbm") ? Format::Xbm
                                                           : Format::C;
    const QString output = command.value(OutputOption);
    if (chosen == Format::Raw && isStandardStream(output) && isatty(STDOUT_FILENO))
        throw UsageError(Message::tr("raw bytes are binary: give -o OUT.bin, or send standard "
                                     "output to a file or a pipe"));
    const panel::ExportSettings settings = settingsOf(command, chosen);
    const std::string name = arrayName(command);

    const QStringList inputs = command.positional();
    const bool fromBundle = hasExtension(inputs.front(), QStringLiteral(".bundle"));
    if (fromBundle && inputs.size() > 1)
        throw UsageError(Message::tr("give one bundle, with nothing else to export beside it"));
    if (command.isSet(DestinationOption) && !fromBundle)
        throw UsageError(Message::tr("--destination picks a destination of a bundle: give "
                                     "NAME.bundle"));
    std::vector<signlayout::Frame> frames;
    if (fromBundle) {
        refuseOutputOverInput(output, inputs.front());
        frames = bundleFrames(command, inputs.front(), chosen, settings);
    } else {
        const std::vector<FrameSource> sources =
            playedSources(inputs, command.number(DurationOption, 1, MaxDurationMs), output);
        checkFrames(chosen, framesOf(sources), settings);
        // A dot data file must hold exactly one picture: a file meant for a
        // panel is no place to drop a longer one's rest without a word.
        frames = playedFrames(sources, DotFileLength::Exact);
    }
    const std::string file = exportedFile(frames, settings, chosen, name);
    // The file's bytes, not a copy of them: a header can be hundreds of MB.
    writeOutput(output, QByteArray::fromRawData(file.data(), static_cast<qsizetype>(file.size())),
                command.writeOptions());
    return 0;
}

} // namespace

const Command exportCommand{
    .name = "export",
    .synopsis = "FILE.dat|NAME.pages...|NAME.bundle -o OUT",
    .summary =
        QT_TRANSLATE_NOOP("Message", "pictures in the layouts of LED-panel graphics libraries"),
    .arguments = "FILE.dat|NAME.pages...|NAME.bundle -o OUT",
    .description = QT_TRANSLATE_NOOP(
        "Message", "Writes pictures in the layout an LED-panel graphics library draws from, for "
                   "firmware: dot data files, or every frame a manifest or a bundle plays with "
                   "its duration, scrolls included. The sign is two 64 x 32 panels, chained or "
                   "stacked, each of them turned or mirrored as it is built. Layouts: bitmap, "
                   "one bit a dot, the most significant bit first, each row a whole number of "
                   "bytes, an array for each colour (as the usual drawBitmap call takes it); "
                   "xbm, the same with the least significant bit first; rgb565, 16 bits a dot "
                   "(drawRGBBitmap); rgb888, three bytes a dot."),
    .options = Options,
    .needs = Needs::LedColours | Needs::Force,
    .maxArguments = ManyArguments,
    .required = {"o", QT_TRANSLATE_NOOP("Message",
                                        "give the output with -o OUT (- for standard output)")},
    .run = runExport,
};

} // namespace cli
