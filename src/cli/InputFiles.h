#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>

namespace cli {

// The files a command reads, to find an output that would replace one: by
// its place (the folder it is in, as the file system knows that folder, and
// its name) and by the file itself, so a link, a hard link and any spelling
// of its folder are caught too. An output costs one look at
// itself; each folder it is written into is looked up once.
class Inputs {
public:
    void add(const QString& path);
    // Every file of `folder` whose name ends in `extension` (in any case):
    // those there now, by what they are, so that no other name for one is
    // written, and any such name in the folder, so that no output becomes
    // one. A feed given as a folder is its .txt files.
    void addFilesOf(const QString& folder, const QString& extension);

    // UsageError when `output` is one of the inputs, or would become one;
    // `remedy` ends the message.
    void refuseOver(const QString& output, const QString& remedy) const;

    // The inputs by the names they were given.
    QStringList paths() const;

private:
    using Identity = std::pair<dev_t, ino_t>;
    // The identity of the folder a path names its file in, looked up once
    // for each spelling of it that is found; none while it is missing.
    std::optional<Identity> folderIdentity(const std::string& folder) const;

    std::map<QString, QString> byName_;
    // Inputs by their folder's identity and their name in it.
    std::map<std::pair<Identity, std::string>, QString> byPlace_;
    std::map<Identity, QString> byFile_;
    // The folders of addFilesOf, each with its name and the extension.
    std::map<Identity, std::pair<QString, QString>> folders_;
    mutable std::map<std::string, Identity> folderIdentities_;
    // Whether an input's folder could not be looked up: then its absolute
    // path is all there is to compare.
    bool unplaced_ = false;
};

} // namespace cli
