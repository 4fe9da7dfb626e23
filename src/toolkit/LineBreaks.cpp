#include "toolkit/LineBreaks.h"

namespace toolkit {

namespace {

bool isWide(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFF01 && u <= 0xFF60) || c.isSurrogate();
}

bool isHiragana(QChar c) {
    return c.unicode() >= 0x3041 && c.unicode() <= 0x309F;
}

// A phrase ends where hiragana (a particle, an inflection) is followed by
// the kanji or katakana that start the next word.
bool startsAPhrase(QChar before, QChar after) {
    return isHiragana(before) && isWide(after) && !isHiragana(after) && after.unicode() >= 0x30A0;
}

// Punctuation that a line may end with or start with.
const QString& breakAfter() {
    static const QString marks = QString::fromUtf8("、。，．：；！？」』）】〕");
    return marks;
}
const QString& breakBefore() {
    static const QString marks = QString::fromUtf8("「『（【〔");
    return marks;
}

bool joined(QChar before, QChar after) {
    if (!isWide(before) || !isWide(after))
        return false;
    return !breakAfter().contains(before) && !breakBefore().contains(after) &&
           !startsAPhrase(before, after);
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
