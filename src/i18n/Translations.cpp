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

QString FileFaultReason(const std::string& reason, const std::vector<std::string>& arguments) {
    QString text = QCoreApplication::translate("fileio", reason.c_str());
    for (const std::string& argument : arguments)
        text = text.arg(QFile::decodeName(QByteArray::fromStdString(argument)));
    return text;
}

} // namespace i18n
