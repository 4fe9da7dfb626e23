#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The name Save writes under, cut from the name of the file that was
// opened: the path cut at the last '.' of the file's own name. A '.' in a
// folder's name is never a cut, and a name without '.' stays whole, so
// "NoName" gives NoName.txt and NoName.dat. Only an opened file's name is
// cut, and only once: the base name it gives may hold a '.' of its own.
inline QString CutExtension(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= nameStart ? path.left(dot) : path;
}

// A file's name is bytes; the dialogs give it as text decoded from them,
// and bytes that are no text in the system's encoding come back as U+FFFD.
// Encoded again, that text names another file (keep\uFFFD.dat for
// keep\xff.dat), or none. Answers the first part of `path`, the path
// encoded once, whose name its folder also holds under other bytes that
// read the same, so the file the user saw cannot be told apart; nothing
// when every name of the path is what it reads.
std::optional<QString> NameNotCarried(const QByteArray& path);
