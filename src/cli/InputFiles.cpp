#include "cli/InputFiles.h"

#include "cli/CommandFiles.h"
#include "cli/CommandLine.h"
#include "cli/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <dirent.h>
#include <sys/stat.h>

namespace cli {

namespace {

// The folder a path names its file in, as the path spells it.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameIn(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<Inputs::Identity> Inputs::folderIdentity(const std::string& folder) const {
    if (const auto known = folderIdentities_.find(folder); known != folderIdentities_.end())
        return known->second;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return std::nullopt;
    const Identity identity(st.st_dev, st.st_ino);
    // A folder is looked up once however many outputs go into it; one that
    // is missing may be made before the next output, so it is not kept.
    folderIdentities_.emplace(folder, identity);
    return identity;
}

void Inputs::add(const QString& path) {
    byName_.emplace(QFileInfo(path).absoluteFilePath(), path);
    const std::string bytes = pathBytes(path);
    if (const auto folder = folderIdentity(folderOf(bytes)))
        byPlace_.emplace(std::pair(*folder, nameIn(bytes)), path);
    else
        unplaced_ = true;
    struct stat st {};
    if (::stat(bytes.c_str(), &st) == 0)
        byFile_.emplace(Identity(st.st_dev, st.st_ino), path);
}

void Inputs::addFilesOf(const QString& folder, const QString& extension) {
    const std::string bytes = pathBytes(folder);
    struct stat st {};
    if (::stat(bytes.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    folders_.emplace(Identity(st.st_dev, st.st_ino), std::pair(folder, extension));
    DIR* dir = ::opendir(bytes.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = pathText(entry->d_name);
        if (hasExtension(name, extension))
            add(QDir(folder).filePath(name));
    }
    ::closedir(dir);
}

// An input is found by its place where its folder is there to be looked up
// (any spelling of the folder, a link to it included, comes to the same
// identity), and by its file where that exists; the lexical absolute path
// is the last resort, for an output whose folder is not made yet or an
// input whose folder was not there when it was read.
void Inputs::refuseOver(const QString& output, const QString& remedy) const {
    const std::string bytes = pathBytes(output);
    const std::optional<Identity> folder = folderIdentity(folderOf(bytes));
    if (folder) {
        if (const auto placed = byPlace_.find(std::pair(*folder, nameIn(bytes)));
            placed != byPlace_.end())
            refuseOutputOverInput(output, placed->second, remedy);
    }
    if (!folder || unplaced_)
        if (const auto named = byName_.find(QFileInfo(output).absoluteFilePath());
            named != byName_.end())
            refuseOutputOverInput(output, named->second, remedy);
    struct stat st {};
    if (!byFile_.empty() && ::stat(bytes.c_str(), &st) == 0)
        if (const auto same = byFile_.find(Identity(st.st_dev, st.st_ino)); same != byFile_.end())
            refuseOutputOverInput(output, same->second, remedy);
    if (folders_.empty() || !folder)
        return;
    if (const auto among = folders_.find(*folder);
        among != folders_.end() && hasExtension(output, among->second.second))
        throw UsageError(Message::tr("the output %1 would be one of the %2 files of the input "
                                     "folder %3: %4")
                             .arg(shownPath(output), among->second.second,
                                  shownPath(among->second.first), remedy));
}

QStringList Inputs::paths() const {
    QStringList paths;
    for (const auto& [absolute, path] : byName_)
        paths << path;
    return paths;
}

} // namespace cli
