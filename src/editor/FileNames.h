#pragma once

#include <QString>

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
