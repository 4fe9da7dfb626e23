#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "i18n/Translations.h"
#include "signlayout/FontCatalogue.h"

namespace cli {

using namespace signlayout;

namespace {

QString percent(const Coverage& part) {
    return QStringLiteral("%1%").arg(part.percent(), 4);
}

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

int runFonts(const QStringList& args) {
    CommandLine command(
        QStringLiteral("fonts"), QString(),
        Message::tr(
            "Lists the bitmap fonts of the catalogue: the name a layout uses, the height in "
            "dots of its line, and how much of kana, JIS level 1 and level 2 kanji and printable "
            "ASCII "
            "each covers. A font that is not installed names the Debian package that brings "
            "it. A layout may name several fonts: each character then comes from the first "
            "that has it."));
    command.addFontCacheOption();
    if (!command.parse(args, 0, 0))
        return 0;
    QString text = QStringLiteral("%1 %2 %3 %4 %5 %6  %7\n")
                       .arg(QStringLiteral("NAME"), -20)
                       .arg(QStringLiteral("DOTS"), 4)
                       .arg(QStringLiteral("KANA"), 5)
                       .arg(QStringLiteral("JIS1"), 5)
                       .arg(QStringLiteral("JIS2"), 5)
                       .arg(QStringLiteral("LATIN"), 5)
                       .arg(QStringLiteral("PACKAGE"));
    for (const CatalogueFont& font : fontCatalogue()) {
        const QString name = fromView(font.name);
        const QString package = fromView(font.package);
        if (!installed(font)) {
            text += QStringLiteral("%1 %2  %3\n")
                        .arg(name, -20)
                        .arg(font.dots, 4)
                        .arg(Message::tr("not installed: apt install %1").arg(package));
            continue;
        }
        try {
            FontStack fonts(fontPaths(font), font.dots);
            const FontCoverage covered = coverage(fonts);
            // A font of the supplementary kanji alone says what it has
            // after its package, where four columns of 0 % would not.
            const bool supplementOnly = covered.kana.have == 0 && covered.kanji1.have == 0 &&
                                        covered.kanji2.have == 0 && covered.latin.have == 0 &&
                                        covered.supplementary.have > 0;
            const QString none = QStringLiteral("%1").arg(QStringLiteral("-"), 5);
            text += QStringLiteral("%1 %2 %3 %4 %5 %6  %7")
                        .arg(name, -20)
                        .arg(fonts.height(), 4)
                        .arg(supplementOnly ? none : percent(covered.kana),
                             supplementOnly ? none : percent(covered.kanji1),
                             supplementOnly ? none : percent(covered.kanji2),
                             supplementOnly ? none : percent(covered.latin), package);
            if (supplementOnly)
                text += QStringLiteral("  ") + Message::tr("JIS X 0212 kanji %1")
                                                   .arg(percent(covered.supplementary).trimmed());
            text += QLatin1Char('\n');
        } catch (const FontError& error) {
            text +=
                QStringLiteral("%1 %2  %3\n")
                    .arg(name, -20)
                    .arg(font.dots, 4)
                    .arg(Message::tr("cannot be used: %1").arg(i18n::Translated(error.message())));
        }
    }
    printText(text);
    return 0;
}

} // namespace cli
