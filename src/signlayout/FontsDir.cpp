#include "signlayout/FontsDir.h"

#include "fileio/SafeFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <unistd.h>

namespace signlayout {

namespace {

std::string upper(std::string_view s) {
    std::string result(s);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The character set an X font name ends with, "JISX0201.1976-0" for
// "-mplus-gothic-...-jisx0201.1976-0"; empty when the name has none.
std::string nameCharset(std::string_view name) {
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || dash == 0)
        return {};
    const std::size_t before = name.rfind('-', dash - 1);
    if (before == std::string_view::npos)
        return {};
    return upper(name.substr(before + 1));
}

constexpr std::size_t MaxFontsDirBytes = std::size_t{4} << 20;

// The font names of a folder's fonts.dir by file name, read once. The
// file's first line counts the fonts; each other line is a file name and
// the X font name of the font in it. A folder without one has none.
const std::map<std::string, std::string>& fontsDirNames(const std::string& folder) {
    // Fonts' headers are read on several threads at once. A folder's names
    // are never changed once read, and a map keeps its entries in place.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    static std::map<std::string, std::map<std::string, std::string>> folders;
    if (const auto found = folders.find(folder); found != folders.end())
        return found->second;
    std::map<std::string, std::string>& names = folders[folder];
    const fileio::Reading reading = fileio::openForReading(folder + "/fonts.dir");
    if (reading.fd < 0)
        return names;
    std::string text;
    std::array<char, 1 << 16> chunk{};
    for (;;) {
        const ssize_t got = ::read(reading.fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || text.size() + static_cast<std::size_t>(got) > MaxFontsDirBytes)
            break;
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(reading.fd);
    std::size_t start = text.find('\n');
    while (start != std::string::npos && start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start + 1), text.size());
        const std::string line = text.substr(start + 1, end - start - 1);
        const std::size_t space = line.find_first_of(" \t");
        const std::size_t name = line.find_first_not_of(" \t\r", space);
        if (space != std::string::npos && space > 0 && name != std::string::npos)
            names.emplace(line.substr(0, space),
                          line.substr(name, line.find_last_not_of(" \t\r") + 1 - name));
        start = end;
    }
    return names;
}

} // namespace

std::string charsetName(std::string_view registry, std::string_view encoding) {
    return upper(registry) + "-" + upper(encoding);
}

bool isJis(const std::string& charset) {
    return charset.starts_with("JISX0208") || charset.starts_with("JISX0212") ||
           charset.starts_with("JISX0201");
}

std::string fontCharset(const std::string& fontName, const std::string& path,
                        const std::string& fields) {
    if (isJis(fields))
        return fields;
    if (const std::string named = nameCharset(fontName); isJis(named))
        return named;
    const std::filesystem::path file(path);
    const std::map<std::string, std::string>& listed =
        fontsDirNames(file.parent_path().empty() ? "." : file.parent_path().string());
    if (const auto found = listed.find(file.filename().string()); found != listed.end())
        if (const std::string named = nameCharset(found->second); isJis(named))
            return named;
    return fields;
}

} // namespace signlayout
