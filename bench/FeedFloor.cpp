// The floor that dotsign feed and dotsign batch are measured against: the
// least a program must do to read the same input and write the same files
// the same safe way, and nothing else.
//   feed_floor pack FOLDER SET     keeps every file under FOLDER in SET
//   feed_floor INPUT SET OUTDIR    reads INPUT, writes SET's files into OUTDIR
// INPUT is a feed (.zip: every text file unzipped and each line split into
// its fields) or a list (.csv, split the same way). Each file goes into a
// temporary beside its target; then one syncfs of the file system, as a
// batch of dotsign syncs it, puts all of them on disk; then each is renamed
// into place and the folders are synced. No drawing, no checks, no journal.
#include "text/Csv.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void writeAll(int fd, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            fail("cannot write " + name);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Every row of `read`'s CSV text, split; the count of rows.
template <typename Read> std::int64_t splitRows(Read read) {
    text::CsvReader csv(read, std::size_t{1} << 20);
    text::CsvRow row;
    std::int64_t rows = 0;
    while (csv.next(row))
        ++rows;
    return rows;
}

std::int64_t readFeed(const std::string& path) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive)
        throw std::runtime_error("cannot open the zip " + path);
    std::int64_t rows = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name || !std::string_view(name).ends_with(".txt"))
            continue;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file)
            throw std::runtime_error(std::string("cannot unzip ") + name);
        rows += splitRows([file](char* buffer, std::size_t size) {
            const zip_int64_t got = zip_fread(file, buffer, size);
            if (got < 0)
                throw std::runtime_error("cannot unzip");
            return static_cast<std::size_t>(got);
        });
        zip_fclose(file);
    }
    zip_discard(archive);
    return rows;
}

std::int64_t readList(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open " + path);
    const std::int64_t rows = splitRows([fd, &path](char* buffer, std::size_t size) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got < 0)
            fail("cannot read " + path);
        return static_cast<std::size_t>(got);
    });
    ::close(fd);
    return rows;
}

// A set is one file of records: the relative path, a NUL, the size as 8
// bytes, the bytes.
void appendFiles(const std::string& folder, const std::string& relative, std::string& set) {
    const std::string path = relative.empty() ? folder : folder + "/" + relative;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        fail("cannot look at " + path);
    if (S_ISDIR(st.st_mode)) {
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
        if (!dir)
            fail("cannot list " + path);
        std::set<std::string> names;
        while (const dirent* entry = ::readdir(dir.get()))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.insert(entry->d_name);
        for (const std::string& name : names)
            appendFiles(folder, relative.empty() ? name : relative + "/" + name, set);
        return;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open " + path);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        fail("cannot read " + path);
    ::close(fd);
    const auto size = static_cast<std::uint64_t>(bytes.size());
    set += relative;
    set += '\0';
    set.append(reinterpret_cast<const char*>(&size), sizeof size);
    set += bytes;
}

struct File {
    std::string target;
    std::string_view bytes;
    std::string temporary;
};

void makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        (void)::mkdir(path.substr(0, slash).c_str(), 0777);
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        fail("cannot make " + path);
}

void writeSet(const std::string& setPath, const std::string& out) {
    const int fd = ::open(setPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        fail("cannot open " + setPath);
    const auto size = static_cast<std::size_t>(st.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        fail("cannot map " + setPath);
    ::close(fd);
    const std::string_view set(static_cast<const char*>(mapped), size);
    std::vector<File> files;
    std::set<std::string> folders{out};
    makeFolders(out);
    for (std::size_t at = 0; at < set.size();) {
        const std::size_t end = set.find('\0', at);
        const std::string relative(set.substr(at, end - at));
        std::uint64_t length = 0;
        std::memcpy(&length, set.data() + end + 1, sizeof length);
        const std::string_view bytes = set.substr(end + 1 + sizeof length, length);
        at = end + 1 + sizeof length + length;
        File file{out + "/" + relative, bytes, {}};
        const std::size_t slash = file.target.rfind('/');
        const std::string folder = file.target.substr(0, slash);
        if (folders.insert(folder).second)
            makeFolders(folder);
        file.temporary = folder + "/.floor-" + file.target.substr(slash + 1) + ".tmp";
        const int written =
            ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (written < 0)
            fail("cannot create " + file.temporary);
        writeAll(written, bytes, file.temporary);
        if (::close(written) != 0)
            fail("cannot write " + file.temporary);
        files.push_back(std::move(file));
    }
    const int root = ::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0 || ::syncfs(root) != 0)
        fail("cannot sync " + out);
    ::close(root);
    for (const File& file : files)
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0)
            fail("cannot rename " + file.temporary);
    for (const std::string& folder : folders) {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0)
            fail("cannot sync " + folder);
        ::close(dir);
    }
    ::munmap(mapped, size);
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::strcmp(argv[1], "pack") == 0) {
            std::string set;
            appendFiles(argv[2], {}, set);
            const int fd = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd < 0)
                fail(std::string("cannot create ") + argv[3]);
            writeAll(fd, set, argv[3]);
            ::close(fd);
            return 0;
        }
        if (argc != 4) {
            std::fputs("usage: feed_floor pack FOLDER SET | feed_floor INPUT SET OUTDIR\n", stderr);
            return 2;
        }
        const std::string input = argv[1];
        const std::int64_t rows = input.ends_with(".zip") ? readFeed(input) : readList(input);
        writeSet(argv[2], argv[3]);
        return rows > 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "feed_floor: %s\n", error.what());
        return 1;
    }
}
