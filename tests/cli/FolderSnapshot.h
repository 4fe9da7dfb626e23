#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <map>
#include <string>

namespace clitest {

// Every name in a folder, hidden ones included, with the bytes of each
// file: two snapshots are equal only when no file was added, lost or
// changed.
inline std::map<std::string, QByteArray> snapshot(const QString& folder) {
    std::map<std::string, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(folder + QLatin1Char('/') + name);
        files[name.toStdString()] =
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<not a readable file>");
    }
    return files;
}

// The names of a snapshot that differ from `want`'s, to say what a
// failed comparison found; empty when they agree.
inline std::string differingNames(const std::map<std::string, QByteArray>& want,
                                  const std::map<std::string, QByteArray>& got) {
    std::string out;
    for (const auto& [name, bytes] : got)
        if (auto it = want.find(name); it == want.end())
            out += " +" + name;
        else if (it->second != bytes)
            out += " ~" + name;
    for (const auto& [name, bytes] : want)
        if (!got.count(name))
            out += " -" + name;
    return out;
}

} // namespace clitest
