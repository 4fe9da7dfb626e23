#pragma once

#include "i18n/Translatable.h"

#include <QLocale>
#include <QString>
#include <QTranslator>
#include <memory>
#include <string>
#include <vector>

namespace i18n {

// Installs, while it lives, the translation of one of our programs
// (`catalogue`, "dotsign-editor" or "dotsign") for `locale`, and with it
// Qt's own translation of its dialogs, standard buttons and command line
// parser. Qt's is loaded only where ours is: a language we have not
// translated stays English throughout rather than half translated.
class Translations {
public:
    Translations(const QLocale& locale, const QString& catalogue);

    // Whether our messages are shown in a language other than English.
    bool active() const { return ours_ != nullptr; }

private:
    // A translator takes itself out of the application as it is destroyed.
    std::unique_ptr<QTranslator> ours_;
    std::unique_ptr<QTranslator> qt_;
};

// A reason that is either the C library's text (strerror, already in the
// user's language) or one of fileio's own without arguments, in the user's
// language. A whole fault with its arguments is
// Translated(fileio::reasonMessage(fault)).
QString FileFaultReason(const std::string& reason);

// A message of a library without Qt in the user's language, its
// arguments (messages of their own translated too) in place.
QString Translated(const Text& text);

// Where our .qm files are (qt_add_translations' resource prefix): inside
// the executable, so a program run from the build tree translates as the
// installed one does.
inline QString ResourceFolder() {
    return QStringLiteral(":/i18n");
}

} // namespace i18n
