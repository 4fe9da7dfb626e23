#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

// A folder of its own for a test that hands files to other programs (a C
// compiler, a shell), removed with everything in it at the end; and the
// few file and shell helpers such tests need, without Qt.
namespace scratch {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix) {
        std::string name = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(name.data()) != nullptr)
            path_ = name;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the folder could not be made.
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// `path` as one word of a POSIX shell's command line, whatever it holds.
inline std::string shellQuoted(const fs::path& path) {
    std::string quoted = "'";
    for (const char ch : path.string())
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

} // namespace scratch
