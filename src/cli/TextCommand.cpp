#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/Paths.h"
#include "i18n/Translations.h"
#include "signlayout/FontCatalogue.h"
#include "signlayout/FontStack.h"
#include "signlayout/TextLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace cli {

using namespace signlayout;

namespace {

const QString BandOption = QStringLiteral("band");
const QString FontOption = QStringLiteral("font");
const QString AlignOption = QStringLiteral("align");
const QString ColourOption = QStringLiteral("colour");

signfile::Dot dotNamed(const QString& name) {
    if (name == QLatin1String("green"))
        return signfile::Dot::Green;
    if (name == QLatin1String("red"))
        return signfile::Dot::Red;
    if (name == QLatin1String("orange"))
        return signfile::Dot::Orange;
    throw UsageError(
        Message::tr("--colour takes green, red or orange, not '%1'").arg(quotedValue(name)));
}

Align alignment(const CommandLine& command) {
    const QString value =
        command.choice(AlignOption, {QStringLiteral("left"), QStringLiteral("centre"),
                                     QStringLiteral("center"), QStringLiteral("right")});
    if (value == QLatin1String("left"))
        return Align::Left;
    if (value == QLatin1String("right"))
        return Align::Right;
    return Align::Centre;
}

// The bands of the lines, in order. Two lines always take one band each.
std::vector<Band> bands(const CommandLine& command, qsizetype lines) {
    const QString value = command.choice(
        BandOption, {QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("both")});
    if (lines == 2) {
        if (value != QLatin1String("both") && command.isSet(BandOption))
            throw UsageError(Message::tr("two lines take one band each: leave out --band, or "
                                         "give --band both"));
        return {Band::Upper, Band::Lower};
    }
    if (value == QLatin1String("lower"))
        return {Band::Lower};
    if (value == QLatin1String("both"))
        return {Band::Both};
    return {Band::Upper};
}

// One colour for every line, or one per line.
std::vector<signfile::Dot> colours(const CommandLine& command, qsizetype lines) {
    const QStringList names = command.values(ColourOption);
    if (names.size() > 1 && names.size() != lines)
        throw UsageError(Message::tr("%1 colours for %2 line(s): give one, or one per line")
                             .arg(names.size())
                             .arg(lines));
    std::vector<signfile::Dot> result;
    for (qsizetype i = 0; i < lines; ++i)
        result.push_back(names.isEmpty()     ? signfile::Dot::Orange
                         : names.size() == 1 ? dotNamed(names.at(0))
                                             : dotNamed(names.at(i)));
    return result;
}

QString describe(const LineFault& fault, qsizetype line, Band band) {
    if (const auto* tooHigh = std::get_if<TooHigh>(&fault)) {
        if (band == Band::Both)
            return Message::tr("the font is %1 dots high at double size; the sign has %2 rows")
                .arg(tooHigh->dots)
                .arg(tooHigh->room);
        return Message::tr("the font is %1 dots high; a band has %2 rows")
            .arg(tooHigh->dots)
            .arg(tooHigh->room);
    }
    const QString which = Message::tr("line %1").arg(line + 1);
    if (const auto* missing = std::get_if<MissingGlyphs>(&fault)) {
        QStringList names;
        for (char32_t c : missing->characters)
            names << i18n::Translated(characterText(c));
        return Message::tr("%1: the font has no glyph for %2").arg(which, listed(names));
    }
    const TooWide& tooWide = std::get<TooWide>(fault);
    // Each a whole sentence: "at double size" sits in a different place
    // of each in another language.
    const bool doubled = band == Band::Both;
    if (tooWide.whole())
        return (doubled ? Message::tr("%1 is %2 dots wide at double size; the sign is 128 dots "
                                      "wide")
                        : Message::tr("%1 is %2 dots wide; the sign is 128 dots wide"))
            .arg(which)
            .arg(tooWide.dots);
    return (doubled ? Message::tr("%1 does not fit: its first %2 of %3 characters are already "
                                  "%4 dots wide at double size; the sign is 128 dots wide")
                    : Message::tr("%1 does not fit: its first %2 of %3 characters are already "
                                  "%4 dots wide; the sign is 128 dots wide"))
        .arg(which)
        .arg(tooWide.characters)
        .arg(tooWide.of)
        .arg(tooWide.dots);
}

constexpr Option Options[] = {
    RequiredDotDataOutput,
    {"band", nullptr,
     QT_TRANSLATE_NOOP("Message", "Where one line goes: the upper band (the default), the "
                                  "lower band, or both at double size."),
     "upper|lower|both", "upper"},
    {"font", nullptr,
     QT_TRANSLATE_NOOP("Message", "A font by the name 'dotsign fonts' lists, or a font "
                                  "file for FreeType (PCF, BDF, also gzipped). Give "
                                  "it more than once to fall back from one font to the next "
                                  "per character. The default is the Shinonome Gothic 16-dot "
                                  "half-width, katakana and kanji faces."),
     "NAME|PATH"},
    {"align", nullptr,
     QT_TRANSLATE_NOOP("Message", "Place each line at the left, centre (the default) or "
                                  "right of the sign."),
     "left|centre|right", "centre"},
    {"colour", "color",
     QT_TRANSLATE_NOOP("Message", "The colour of the lines (default orange); give it once "
                                  "per line for a colour each."),
     "green|red|orange"},
};

int runText(const CommandLine& command) {
    const QStringList lines = command.positional();
    // A byte that is not UTF-8 is no character a font could draw.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (holdsNonUtf8(lines.at(i)))
            throw UsageError(
                Message::tr("line %1 is not valid UTF-8: give the text in UTF-8").arg(i + 1));
    const std::vector<Band> lineBands = bands(command, lines.size());
    const std::vector<signfile::Dot> lineColours = colours(command, lines.size());
    const Align align = alignment(command);

    std::vector<std::string> fontNames;
    for (const QString& name : command.values(FontOption)) {
        refuseOutputOverInput(command.value(OutputOption), name);
        fontNames.push_back(pathBytes(name));
    }
    const bool defaultFonts = fontNames.empty();

    signfile::Picture picture;
    try {
        const std::unique_ptr<FontStack> fonts =
            defaultFonts ? std::make_unique<FontStack>(defaultFontPaths()) : openFonts(fontNames);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const std::u32string text =
                lines.at(i).normalized(QString::NormalizationForm_C).toStdU32String();
            const TextLine line{text, lineBands[static_cast<std::size_t>(i)], align,
                                lineColours[static_cast<std::size_t>(i)]};
            if (const auto fault = drawTextLine(picture, line, *fonts))
                throw Failure(describe(*fault, i, line.band));
        }
    } catch (const CatalogueError& error) {
        throw Failure(i18n::Translated(error.message()));
    } catch (const FontError& error) {
        const QString reason = i18n::Translated(error.message());
        throw Failure(defaultFonts ? Message::tr("cannot use the font %1 (the default fonts come "
                                                 "with the Debian package xfonts-shinonome)")
                                         .arg(reason)
                                   : Message::tr("cannot use the font %1").arg(reason));
    }
    writeDotFile(command.value(OutputOption), picture, command.writeOptions());
    return 0;
}

} // namespace

const Command textCommand{
    .name = "text",
    .synopsis = "TEXT [TEXT2] -o OUT.dat",
    .summary = QT_TRANSLATE_NOOP("Message", "one or two lines of text in a 16-dot font"),
    .arguments = "TEXT [TEXT2]",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Lays out one or two lines of text (UTF-8, Japanese included) in a 16-dot bitmap "
        "font. One line goes into the upper or lower band, or fills both bands at double "
        "size; two lines take the upper and the lower band. A line wider than the sign's "
        "128 dots is refused with its width, and a character the font lacks is named.\n"
        "Put -- before a TEXT that begins with '-'."),
    .options = Options,
    .needs = Needs::Force | Needs::FontCache,
    .minArguments = 1,
    .maxArguments = 2,
    .required = DotDataOutputRequired,
    .run = runText,
};

} // namespace cli
