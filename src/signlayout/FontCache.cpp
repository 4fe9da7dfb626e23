#include "signlayout/FontCache.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <mutex>
#include <string_view>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace signlayout::fontcache {

FontBytes::FontBytes(std::vector<unsigned char> bytes)
    : held_(std::move(bytes)), data_(held_.data()), size_(held_.size()) {}

FontBytes::FontBytes(void* mapping, std::size_t mappedLength, std::size_t offset,
                     std::size_t length)
    : mapping_(mapping), mappedLength_(mappedLength),
      data_(static_cast<const unsigned char*>(mapping) + offset), size_(length) {}

FontBytes::~FontBytes() {
    if (mapping_)
        ::munmap(mapping_, mappedLength_);
}

namespace {

std::atomic<bool> cacheOn{true};

// A font unpacked this run, for writeKept to write to the cache.
struct Pending {
    std::string path;
    struct stat status;
    std::shared_ptr<const FontBytes> bytes;
};

// Fonts are read on several threads at once.
std::mutex pendingMutex;

std::vector<Pending>& pending() {
    static std::vector<Pending> entries;
    return entries;
}

// Raised whenever what an entry holds, or how, changes: an entry of another
// version is replaced like a stale one.
constexpr std::uint32_t FormatVersion = 2;
constexpr std::array<char, 8> Magic = {'d', 'o', 't', 's', 'f', 'n', 't', '\n'};
// No font unpacks to more than this; readFontFile gives up beyond it too.
constexpr std::uint64_t MaxEntryBytes = std::uint64_t{64} << 20;
constexpr std::size_t MaxPathBytes = 4096;

// What an entry starts with: the font file it was unpacked from, as it was
// then, the unpacked length and a checksum of the unpacked bytes. The path
// follows, then the font from the next multiple of 16 on. Native byte
// order: an entry read on a machine of the other order fails its magic and
// is replaced.
struct Header {
    std::array<char, 8> magic{};
    std::uint32_t version = 0;
    std::uint32_t pathLength = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t fileSize = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t unpackedLength = 0;
    // Entries are not synced to the disk (an entry costs only the time to
    // unpack it again), so after a crash one may hold zeros or a stale
    // block where the font should be: every read checks the bytes.
    std::uint32_t fontChecksum = 0;
    // Of the fields above and the path, so that a header damaged in a
    // field the key does not compare is not trusted either.
    std::uint32_t checksum = 0;
};
static_assert(sizeof(Header) == 72);

std::size_t dataOffset(std::size_t pathLength) {
    return (sizeof(Header) + pathLength + 15) / 16 * 16;
}

std::uint32_t headerChecksum(const Header& header, std::string_view path) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(&header), offsetof(Header, checksum));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(path.data()), static_cast<uInt>(path.size()));
    return static_cast<std::uint32_t>(crc);
}

std::uint32_t fontChecksum(const unsigned char* bytes, std::size_t length) {
    return libdeflate_crc32(0, bytes, length);
}

Header headerFor(const std::string& path, const struct stat& status, std::uint64_t length,
                 std::uint32_t checksum) {
    Header header;
    header.magic = Magic;
    header.version = FormatVersion;
    header.pathLength = static_cast<std::uint32_t>(path.size());
    header.device = static_cast<std::uint64_t>(status.st_dev);
    header.inode = static_cast<std::uint64_t>(status.st_ino);
    header.fileSize = static_cast<std::uint64_t>(status.st_size);
    header.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    header.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    header.unpackedLength = length;
    header.fontChecksum = checksum;
    header.checksum = headerChecksum(header, path);
    return header;
}

// Whether `entry`, `length` bytes in all, is the font file of `path` and
// `status` as it is now, unpacked whole.
bool matches(const unsigned char* entry, std::size_t length, const std::string& path,
             const struct stat& status) {
    if (length < sizeof(Header))
        return false;
    Header stored;
    std::memcpy(&stored, entry, sizeof(Header));
    if (stored.magic != Magic || stored.version != FormatVersion ||
        stored.pathLength != path.size() || stored.unpackedLength > MaxEntryBytes ||
        length != dataOffset(path.size()) + stored.unpackedLength ||
        std::memcmp(entry + sizeof(Header), path.data(), path.size()) != 0)
        return false;
    const Header expected = headerFor(path, status, stored.unpackedLength, stored.fontChecksum);
    return std::memcmp(&stored, &expected, sizeof(Header)) == 0 &&
           fontChecksum(entry + dataOffset(path.size()), stored.unpackedLength) ==
               stored.fontChecksum;
}

int openNoFollow(int folder, const char* name, int flags) {
    int fd = -1;
    do
        fd = ::openat(folder, name, flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A folder of the cache open for use: ours alone, as only a folder that no
// one else can write is safe to read fonts from and to rename into.
bool ownFolder(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The cache's folder open, made first with its missing parents when
// `create`; -1 when it cannot be used. Each step is opened below the one
// before without following a link; the user's own cache folder may be one
// (to another disk), as they chose it.
int openFolder(bool create) {
    const std::string base = folder();
    if (base.empty())
        return -1;
    const std::string cacheHome =
        base.substr(0, base.size() - std::string_view("/dotsign/fonts").size());
    if (create)
        ::mkdir(cacheHome.c_str(), 0700);
    int fd = -1;
    do
        fd = ::open(cacheHome.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    for (const char* step : {"dotsign", "fonts"}) {
        if (fd < 0)
            return -1;
        if (create)
            ::mkdirat(fd, step, 0700);
        const int next = openNoFollow(fd, step, O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0 && !ownFolder(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const void* bytes, std::size_t length) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (length > 0) {
        const ssize_t wrote = ::write(fd, at, length);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        at += wrote;
        length -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// The entry in a temporary of its own beside it, complete, then renamed
// over whatever stood under its name (a stale entry, a damaged one, or a
// link, which is replaced and not followed). It is not synced: a sync of
// each entry cost a first run more than unpacking the fonts, and an entry
// that a crash leaves incomplete fails its checksum and is written again.
void store(int folder, const std::string& name, const std::string& path, const struct stat& status,
           const FontBytes& bytes) {
    const Header header =
        headerFor(path, status, bytes.size(), fontChecksum(bytes.data(), bytes.size()));
    std::string head(dataOffset(path.size()), '\0');
    std::memcpy(head.data(), &header, sizeof(Header));
    std::memcpy(head.data() + sizeof(Header), path.data(), path.size());

    // A file-size limit fails the write with EFBIG instead of killing the
    // run, as for every file the programs write.
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
    // Another run, or another thread of this one, may be writing the same
    // entry: each has its own temporary, and the last rename wins with an
    // entry as good as the other.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = "." + name + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++) + ".tmp";
        fd = openNoFollow(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL);
        if (fd < 0 && errno != EEXIST)
            return;
    }
    if (fd < 0)
        return;
    const bool written =
        writeAll(fd, head.data(), head.size()) && writeAll(fd, bytes.data(), bytes.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
        ::unlinkat(folder, temporary.c_str(), 0);
}

} // namespace

void setEnabled(bool enabled) {
    cacheOn = enabled;
}

bool enabled() {
    return cacheOn;
}

std::string folder() {
    // A relative XDG_CACHE_HOME is to be ignored: it would name a
    // different folder from every working directory.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/dotsign/fonts";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::string(home) + "/.cache/dotsign/fonts";
    return {};
}

std::string entryName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1, 64);
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            c = '_';
    if (name.empty() || name[0] == '.')
        name.insert(0, "font");
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(path.data()),
                            static_cast<uInt>(path.size()));
    std::array<char, 9> hex{};
    std::snprintf(hex.data(), hex.size(), "%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFu));
    return name + "-" + hex.data();
}

std::shared_ptr<const FontBytes> cached(const std::string& path, const struct stat& status) {
    if (!enabled() || path.size() > MaxPathBytes)
        return nullptr;
    const int dir = openFolder(false);
    if (dir < 0)
        return nullptr;
    const int fd = openNoFollow(dir, entryName(path).c_str(), O_RDONLY | O_NONBLOCK);
    ::close(dir);
    if (fd < 0)
        return nullptr;
    struct stat entry {};
    void* mapping = MAP_FAILED;
    if (::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode) && entry.st_uid == ::geteuid() &&
        entry.st_size > 0 && static_cast<std::uint64_t>(entry.st_size) <= MaxEntryBytes + 8192)
        // Populated at once, as the checksum reads every page anyway.
        mapping = ::mmap(nullptr, static_cast<std::size_t>(entry.st_size), PROT_READ,
                         MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED)
        return nullptr;
    const auto length = static_cast<std::size_t>(entry.st_size);
    if (!matches(static_cast<const unsigned char*>(mapping), length, path, status)) {
        ::munmap(mapping, length);
        return nullptr;
    }
    const std::size_t offset = dataOffset(path.size());
    return std::make_shared<const FontBytes>(mapping, length, offset, length - offset);
}

std::shared_ptr<const FontBytes> keep(const std::string& path, const struct stat& status,
                                      std::vector<unsigned char> bytes) {
    auto kept = std::make_shared<const FontBytes>(std::move(bytes));
    if (enabled() && path.size() <= MaxPathBytes && kept->size() <= MaxEntryBytes) {
        const std::lock_guard<std::mutex> lock(pendingMutex);
        pending().push_back({path, status, kept});
    }
    return kept;
}

void writeKept() {
    std::vector<Pending> entries;
    {
        const std::lock_guard<std::mutex> lock(pendingMutex);
        entries.swap(pending());
    }
    if (entries.empty())
        return;
    const int dir = openFolder(true);
    if (dir < 0)
        return;
    std::vector<std::thread> writers;
    for (const Pending& entry : entries) {
        const auto write = [dir, &entry] {
            store(dir, entryName(entry.path), entry.path, entry.status, *entry.bytes);
        };
        try {
            writers.emplace_back(write);
        } catch (const std::system_error&) {
            write();
        }
    }
    for (std::thread& writer : writers)
        writer.join();
    ::close(dir);
}

} // namespace signlayout::fontcache
