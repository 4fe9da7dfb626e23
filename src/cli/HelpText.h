#pragma once

#include <QString>
#include <QStringList>

// The help's lines fitted to a terminal, Japanese included.
namespace cli {

// How many columns of a terminal `text` takes: two for each wide
// character of Japanese, one for the rest.
int terminalColumns(const QString& text);

// `text` with each line broken at spaces, and between Japanese characters,
// to fit a terminal of 80 columns; a broken line goes on at its own
// indentation.
QString wrapped(const QString& text);

// One line broken to fit a terminal of 80 columns, each part after the
// first starting with `indent` spaces; no break falls within the first
// `indent` characters.
QStringList wrappedLine(const QString& line, qsizetype indent);

} // namespace cli
