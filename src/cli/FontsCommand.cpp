#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/HelpText.h"
#include "i18n/Translations.h"
#include "signlayout/FontCatalogue.h"

#include <algorithm>

namespace cli {

using namespace signlayout;

namespace {

QString percent(const Coverage& part) {
    return QStringLiteral("%1%").arg(part.percent(), 4);
}

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The columns of the list: each as wide as its values or its heading in
// the user's language, whichever is wider, counted in terminal columns.
struct Columns {
    QString name, dots, kana, kanji1, kanji2, latin, package;
    int nameWidth = 20, dotsWidth = 4, coverageWidth = 5, kanjiWidth = 5;

    Columns()
        : name(Message::tr("NAME")), dots(Message::tr("DOTS")), kana(Message::tr("KANA")),
          kanji1(Message::tr("JIS1")), kanji2(Message::tr("JIS2")), latin(Message::tr("LATIN")),
          package(Message::tr("PACKAGE")) {
        nameWidth = std::max(nameWidth, terminalColumns(name));
        dotsWidth = std::max(dotsWidth, terminalColumns(dots));
        coverageWidth = std::max({coverageWidth, terminalColumns(kana), terminalColumns(latin)});
        kanjiWidth = std::max({kanjiWidth, terminalColumns(kanji1), terminalColumns(kanji2)});
    }

    // `text` padded with spaces to `width` columns, on the left (a number)
    // or on the right (a name).
    static QString left(const QString& text, int width) {
        return text + QString(std::max(0, width - terminalColumns(text)), QLatin1Char(' '));
    }
    static QString right(const QString& text, int width) {
        return QString(std::max(0, width - terminalColumns(text)), QLatin1Char(' ')) + text;
    }

    QString heading() const {
        return left(name, nameWidth) + QLatin1Char(' ') + right(dots, dotsWidth) +
               QLatin1Char(' ') + right(kana, coverageWidth) + QLatin1Char(' ') +
               right(kanji1, kanjiWidth) + QLatin1Char(' ') + right(kanji2, kanjiWidth) +
               QLatin1Char(' ') + right(latin, coverageWidth) + QStringLiteral("  ") + package +
               QLatin1Char('\n');
    }

    // A font's name and height, and then what follows them on its line.
    QString start(const QString& fontName, int height) const {
        return left(fontName, nameWidth) + QLatin1Char(' ') +
               right(QString::number(height), dotsWidth);
    }

    QString coverage(const QString& kanaValue, const QString& kanji1Value,
                     const QString& kanji2Value, const QString& latinValue) const {
        return QLatin1Char(' ') + right(kanaValue, coverageWidth) + QLatin1Char(' ') +
               right(kanji1Value, kanjiWidth) + QLatin1Char(' ') + right(kanji2Value, kanjiWidth) +
               QLatin1Char(' ') + right(latinValue, coverageWidth);
    }

    // Where the coverage starts, for a note under it.
    int coverageIndent() const { return nameWidth + 1 + dotsWidth + 1; }
};

int runFonts(const CommandLine&) {
    const Columns columns;
    QString text = columns.heading();
    for (const CatalogueFont& font : fontCatalogue()) {
        const QString name = fromView(font.name);
        const QString package = fromView(font.package);
        if (!installed(font)) {
            text += columns.start(name, font.dots) + QStringLiteral("  ") +
                    Message::tr("not installed: apt install %1").arg(package) + QLatin1Char('\n');
            continue;
        }
        try {
            FontStack fonts(fontPaths(font), font.dots);
            const FontCoverage covered = coverage(fonts);
            // A font of the supplementary kanji alone says what it has on
            // a line of its own under its columns, where four columns of
            // 0 % would not, and beside them would not fit a terminal.
            const bool supplementOnly = covered.kana.have == 0 && covered.kanji1.have == 0 &&
                                        covered.kanji2.have == 0 && covered.latin.have == 0 &&
                                        covered.supplementary.have > 0;
            const QString none = QStringLiteral("-");
            text += columns.start(name, fonts.height()) +
                    (supplementOnly ? columns.coverage(none, none, none, none)
                                    : columns.coverage(percent(covered.kana).trimmed(),
                                                       percent(covered.kanji1).trimmed(),
                                                       percent(covered.kanji2).trimmed(),
                                                       percent(covered.latin).trimmed())) +
                    QStringLiteral("  ") + package + QLatin1Char('\n');
            if (supplementOnly)
                text += QString(columns.coverageIndent(), QLatin1Char(' ')) +
                        Message::tr("JIS X 0212 kanji %1")
                            .arg(percent(covered.supplementary).trimmed()) +
                        QLatin1Char('\n');
        } catch (const FontError& error) {
            text += columns.start(name, font.dots) + QStringLiteral("  ") +
                    Message::tr("cannot be used: %1").arg(i18n::Translated(error.message())) +
                    QLatin1Char('\n');
        }
    }
    printText(text);
    return 0;
}

} // namespace

const Command fontsCommand{
    .name = "fonts",
    .synopsis = "",
    .summary =
        QT_TRANSLATE_NOOP("Message", "the bitmap fonts for layouts, their sizes and coverage"),
    .arguments = "",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Lists the bitmap fonts of the catalogue: the name a layout uses, the height in "
        "dots of its line, and how much of kana, JIS level 1 and level 2 kanji and printable "
        "ASCII "
        "each covers. A font that is not installed names the Debian package that brings "
        "it. A layout may name several fonts: each character then comes from the first "
        "that has it."),
    .needs = Needs::FontCache,
    .run = runFonts,
};

} // namespace cli
