#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>

namespace i18n {

namespace {

// An installed translator for the first of `locale`'s languages that has a
// file `name`_LANGUAGE.qm in `folder`, or null when none has.
std::unique_ptr<QTranslator> install(const QLocale& locale, const QString& name,
                                     const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

Translations::Translations(const QLocale& locale, const QString& catalogue)
    : ours_(install(locale, catalogue, ResourceFolder())) {
    if (ours_)
        qt_ = install(locale, QStringLiteral("qtbase"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

namespace {

// `translated` with the arguments in place of their %1, %2, ..., in one
// pass: arg() after arg() would fill a "%2" inside the first file name with
// the second.
QString filled(const QString& translated, const std::vector<QString>& arguments) {
    QString text;
    for (qsizetype i = 0; i < translated.size(); ++i) {
        qsizetype end = i + 1;
        std::size_t number = 0;
        while (translated[i] == QLatin1Char('%') && end < translated.size() &&
               translated[end].isDigit())
            number = number * 10 + static_cast<std::size_t>(translated[end++].digitValue());
        if (number >= 1 && number <= arguments.size()) {
            text += arguments[number - 1];
            i = end - 1;
        } else {
            text += translated[i];
        }
    }
    return text;
}

QString valueText(const std::string& value) {
    return QFile::decodeName(QByteArray::fromStdString(value));
}

} // namespace

QString FileFaultReason(const std::string& reason) {
    return Translated(Text("fileio", reason.c_str()));
}

QString Translated(const Text& text) {
    if (text.isValue())
        return valueText(text.source);
    std::vector<QString> values;
    for (const Text& argument : text.arguments)
        values.push_back(Translated(argument));
    return filled(QCoreApplication::translate(text.context.c_str(), text.source.c_str()), values);
}

} // namespace i18n
