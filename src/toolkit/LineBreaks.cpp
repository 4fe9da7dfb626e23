#include "toolkit/LineBreaks.h"

#include "text/JapaneseLines.h"

namespace toolkit {

namespace {

bool isWide(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFF01 && u <= 0xFF60) || c.isSurrogate();
}

// Two wide characters are kept together unless a phrase ends between
// them and the line rules let a line end there.
bool joined(QChar before, QChar after) {
    return isWide(before) && isWide(after) &&
           !(text::betweenPhrases(before.unicode(), after.unicode()) &&
             text::breakAllowed(before.unicode(), after.unicode()));
}

} // namespace

QString KeepWordsWhole(const QString& text) {
    const QChar open(u'「');
    const QChar close(u'」');
    QString out;
    out.reserve(text.size() + text.size() / 2);
    int quoted = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == open)
            ++quoted;
        else if (c == close && quoted > 0)
            --quoted;
        // A surrogate pair is one character: nothing goes between its halves.
        if (i > 0 && quoted == 0 && !c.isLowSurrogate() && joined(text[i - 1], c))
            out += QChar(WordJoiner);
        out += c;
    }
    return out;
}

} // namespace toolkit
