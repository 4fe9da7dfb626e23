#include "cli/HelpText.h"

#include "text/JapaneseLines.h"

#include <optional>

namespace cli {

namespace {

// Terminal columns of a character: two for the wide characters of
// Japanese (kana, kanji, full-width forms; a surrogate pair counts as one
// such), one for the rest.
int columns(QChar c) {
    const char16_t u = c.unicode();
    if (c.isLowSurrogate())
        return 0;
    const bool wide = c.isHighSurrogate() || (u >= 0x1100 && u <= 0x115F) ||
                      (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
                      (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
                      (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
    return wide ? 2 : 1;
}

// Japanese text may break between any two wide characters that the line
// rules allow; a number or a Latin word stays with the characters around it.
bool mayBreakBetween(QChar before, QChar after) {
    return columns(before) == 2 && columns(after) == 2 &&
           text::breakAllowed(before.unicode(), after.unicode());
}

bool breaksBetweenPhrases(QChar twoBefore, QChar before, QChar after) {
    return text::betweenPhrases(twoBefore.unicode(), before.unicode(), after.unicode());
}

// Where to break `line` so that its first part fits `width` columns: at
// a space, which goes, or before a wide character, which starts the next
// part. Between phrases where that keeps the line at least half full,
// else between any two characters that allow it. None when the line fits
// or has no place to break after `indent`.
struct LineBreak {
    qsizetype at;
    bool atSpace;
};
std::optional<LineBreak> lineBreak(const QString& line, qsizetype indent, int width) {
    std::optional<LineBreak> lastPhrase;
    std::optional<LineBreak> lastAny;
    int phraseColumns = 0;
    int used = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A number stays with the counter after it ("1 回", "16 ドット").
        const bool numberAndCounter =
            i > 0 && line[i - 1].isDigit() && i + 1 < line.size() && columns(line[i + 1]) == 2;
        if (i > indent && line[i] == QLatin1Char(' ') && !numberAndCounter) {
            lastPhrase = lastAny = LineBreak{i, true};
            phraseColumns = used;
        } else if (i > indent && mayBreakBetween(line[i - 1], line[i])) {
            lastAny = LineBreak{i, false};
            if (breaksBetweenPhrases(i > 1 ? line[i - 2] : QChar(), line[i - 1], line[i])) {
                lastPhrase = lastAny;
                phraseColumns = used;
            }
        }
        used += columns(line[i]);
        if (used > width)
            return lastPhrase && phraseColumns >= width / 2 ? lastPhrase : lastAny;
    }
    return std::nullopt;
}

// `line` broken into lines of at most `width` columns; each part after
// the first starts with `indent` spaces, and no break falls within the
// first `indent` characters.
QStringList brokenLine(QString line, qsizetype indent, int width) {
    QStringList out;
    const QString prefix(indent, QLatin1Char(' '));
    while (const std::optional<LineBreak> cut = lineBreak(line, indent, width)) {
        out << line.left(cut->at);
        line = prefix + line.mid(cut->at + (cut->atSpace ? 1 : 0));
    }
    out << line;
    return out;
}

// One column less than the terminal's 80, so that a line as wide as the
// limit does not make the terminal wrap it onto a line of its own.
constexpr int HelpWidth = 79;

} // namespace

int terminalColumns(const QString& text) {
    int used = 0;
    for (QChar c : text)
        used += columns(c);
    return used;
}

QStringList wrappedLine(const QString& line, qsizetype indent) {
    return brokenLine(line, indent, HelpWidth);
}

// Qt prints a description as it is given.
QString wrapped(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == QLatin1Char(' '))
            ++indent;
        out << brokenLine(line, indent, HelpWidth);
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace cli
