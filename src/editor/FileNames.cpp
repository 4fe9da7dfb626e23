#include "editor/FileNames.h"

#include <QFile>
#include <dirent.h>
#include <memory>

namespace {

// Whether the folder `parent` holds a name other than `name` that reads as
// the same text.
bool holdsATwin(const QByteArray& parent, const QByteArray& name) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(
        ::opendir(parent.isEmpty() ? "." : parent.constData()), &::closedir);
    if (!folder)
        return false;
    const QString text = QFile::decodeName(name);
    while (const dirent* entry = ::readdir(folder.get())) {
        const QByteArray other(entry->d_name);
        if (other != name && QFile::decodeName(other) == text)
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> NameNotCarried(const QByteArray& path) {
    // Only a name that decodes with a replacement character can read the
    // same as another: every other text encodes back to its own bytes.
    static const QByteArray replacement = QString(QChar::ReplacementCharacter).toUtf8();
    if (!path.contains(replacement))
        return std::nullopt;
    qsizetype start = 0;
    while (start <= path.size()) {
        qsizetype end = path.indexOf('/', start);
        if (end < 0)
            end = path.size();
        const QByteArray name = path.mid(start, end - start);
        if (name.contains(replacement) && holdsATwin(path.left(start), name))
            return QFile::decodeName(path.left(end));
        start = end + 1;
    }
    return std::nullopt;
}
