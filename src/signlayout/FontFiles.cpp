#include "signlayout/FontFiles.h"

#include "signlayout/FontStack.h"

#include "fileio/SafeFile.h"
#include "fileio/SystemReason.h"

#include "text/Quoting.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <future>
#include <libdeflate.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <zlib.h>

namespace signlayout {

using text::escapedText;

namespace {

constexpr std::size_t MaxFontBytes = std::size_t{64} << 20;

// The gzipped `packed`, inflated whole; nothing when it is not a whole
// gzip member or unpacks to more than MaxFontBytes. The member's trailer
// gives its length, so the bytes are inflated in one call into a buffer of
// that length, three times as fast as zlib's stream; a trailer that is
// not the member's (bytes after it, a second member) leaves it to zlib,
// which grows its buffer as it goes and stops at the first member's end.
std::optional<std::vector<unsigned char>> unpack(const std::vector<unsigned char>& packed) {
    if (packed.size() >= 18) {
        const unsigned char* trailer = packed.data() + packed.size() - 4;
        const std::size_t length = std::size_t{trailer[0]} | std::size_t{trailer[1]} << 8 |
                                   std::size_t{trailer[2]} << 16 | std::size_t{trailer[3]} << 24;
        if (length > 0 && length <= MaxFontBytes) {
            std::vector<unsigned char> unpacked(length);
            std::size_t got = 0;
            libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
            const libdeflate_result result =
                decompressor
                    ? libdeflate_gzip_decompress(decompressor, packed.data(), packed.size(),
                                                 unpacked.data(), unpacked.size(), &got)
                    : LIBDEFLATE_BAD_DATA;
            libdeflate_free_decompressor(decompressor);
            if (result == LIBDEFLATE_SUCCESS && got == length)
                return unpacked;
        }
    }
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    std::vector<unsigned char> unpacked(packed.size() * 4);
    // zlib reads its input through a pointer that is not const.
    stream.next_in = const_cast<unsigned char*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        if (stream.total_out == unpacked.size()) {
            if (unpacked.size() >= MaxFontBytes)
                break;
            unpacked.resize(unpacked.size() * 2);
        }
        stream.next_out = unpacked.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(unpacked.size() - stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
    }
    unpacked.resize(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return unpacked;
}

// The whole file, unpacked when it is gzipped. FreeType reads a gzipped
// font through a stream that starts over from the beginning whenever it
// seeks backwards, which it does for nearly every glyph: a glyph then costs
// a hundred microseconds instead of one.
// Only a regular file is read: a FIFO would block the open, and a device
// such as /dev/zero never ends. Inflating takes most of a short run, so the
// unpacked file is kept in the font cache for the next, and taken from it
// when it is there.
std::shared_ptr<const fontcache::FontBytes> readFontFile(const std::string& path) {
    const fileio::Reading reading = fileio::openForReading(path);
    if (reading.fd < 0) {
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored))
            return nullptr;
        throw FontError(I18N_TEXT("signlayout", "%1: %2")
                            .arg(escapedText(path))
                            .arg(fileio::reasonMessage(reading.fault)));
    }
    struct stat status {};
    const bool known = ::fstat(reading.fd, &status) == 0;
    if (known)
        if (auto cached = fontcache::cached(path, status)) {
            ::close(reading.fd);
            return cached;
        }
    std::vector<unsigned char> packed;
    std::array<unsigned char, 1 << 16> chunk{};
    for (;;) {
        const ssize_t got = ::read(reading.fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            i18n::Text reason = fileio::systemReasonMessage(errno, fileio::Use::Read);
            ::close(reading.fd);
            throw FontError(
                I18N_TEXT("signlayout", "%1: %2").arg(escapedText(path)).arg(std::move(reason)));
        }
        if (got == 0)
            break;
        packed.insert(packed.end(), chunk.begin(), chunk.begin() + got);
    }
    ::close(reading.fd);
    if (packed.size() < 2 || packed[0] != 0x1F || packed[1] != 0x8B)
        return std::make_shared<const fontcache::FontBytes>(std::move(packed));
    std::optional<std::vector<unsigned char>> unpacked = unpack(packed);
    if (!unpacked)
        return nullptr;
    if (!known)
        return std::make_shared<const fontcache::FontBytes>(std::move(*unpacked));
    return fontcache::keep(path, status, std::move(*unpacked));
}

// Every file read while anything holds it.
std::map<std::string, std::weak_ptr<const fontcache::FontBytes>>& openFontFiles() {
    static std::map<std::string, std::weak_ptr<const fontcache::FontBytes>> open;
    return open;
}

} // namespace

std::shared_ptr<const fontcache::FontBytes> sharedFontFile(const std::string& path) {
    auto& open = openFontFiles();
    if (const auto found = open.find(path); found != open.end())
        if (auto bytes = found->second.lock())
            return bytes;
    std::shared_ptr<const fontcache::FontBytes> bytes = readFontFile(path);
    if (bytes)
        open[path] = bytes;
    return bytes;
}

std::vector<std::shared_ptr<const fontcache::FontBytes>>
readAhead(const std::vector<std::string>& paths, bool (*openedLater)(const std::string&)) {
    auto& open = openFontFiles();
    std::vector<std::string> unread;
    for (const std::string& path : paths) {
        const auto found = open.find(path);
        if ((found == open.end() || found->second.expired()) &&
            std::find(unread.begin(), unread.end(), path) == unread.end())
            unread.push_back(path);
    }
    std::vector<std::shared_ptr<const fontcache::FontBytes>> held;
    if (unread.size() < 2)
        return held;
    std::vector<std::future<std::shared_ptr<const fontcache::FontBytes>>> reading;
    for (const std::string& path : unread) {
        try {
            reading.push_back(std::async(
                std::launch::async,
                [openedLater](
                    const std::string& file) -> std::shared_ptr<const fontcache::FontBytes> {
                    return openedLater(file) ? nullptr : readFontFile(file);
                },
                path));
        } catch (const std::system_error&) {
            // No thread to be had: the rest are read in their turn.
            break;
        }
    }
    for (std::size_t i = 0; i < reading.size(); ++i) {
        try {
            if (std::shared_ptr<const fontcache::FontBytes> bytes = reading[i].get()) {
                open[unread[i]] = bytes;
                held.push_back(std::move(bytes));
            }
        } catch (const std::exception&) {
        }
    }
    return held;
}

} // namespace signlayout
