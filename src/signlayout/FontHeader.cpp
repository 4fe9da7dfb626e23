#include "signlayout/FontHeader.h"

#include "fileio/SafeFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace signlayout {

namespace {

// A PCF file starts with "\1fcp" and a table of contents, each entry the
// table's type, format, size and offset, least significant byte first. The
// properties and the accelerators, which hold the line, come first in the
// files bdftopcf writes; a file whose tables stand elsewhere is read whole.
constexpr std::uint32_t Properties = 1u << 0;
constexpr std::uint32_t Accelerators = 1u << 1;
constexpr std::size_t MaxTables = 64;
constexpr std::size_t MaxHeaderBytes = std::size_t{256} << 10;

// Each table says in its format whether its numbers are stored most
// significant byte first.
constexpr std::uint32_t MostSignificantFirst = 1u << 2;

class Bytes {
public:
    Bytes(const unsigned char* bytes, std::size_t length) : bytes_(bytes), length_(length) {}

    bool has(std::size_t at, std::size_t count) const {
        return at <= length_ && count <= length_ - at;
    }
    std::uint32_t little(std::size_t at) const {
        return std::uint32_t{bytes_[at]} | std::uint32_t{bytes_[at + 1]} << 8 |
               std::uint32_t{bytes_[at + 2]} << 16 | std::uint32_t{bytes_[at + 3]} << 24;
    }
    std::uint32_t number(std::size_t at, std::uint32_t format) const {
        if ((format & MostSignificantFirst) == 0)
            return little(at);
        return std::uint32_t{bytes_[at]} << 24 | std::uint32_t{bytes_[at + 1]} << 16 |
               std::uint32_t{bytes_[at + 2]} << 8 | std::uint32_t{bytes_[at + 3]};
    }
    unsigned char at(std::size_t at) const { return bytes_[at]; }
    const unsigned char* data() const { return bytes_; }

private:
    const unsigned char* bytes_;
    std::size_t length_;
};

struct Table {
    std::size_t offset = 0;
    std::size_t size = 0;
};

bool readProperties(const Bytes& bytes, const Table& table, FontHeader& header) {
    if (!bytes.has(table.offset, 8))
        return false;
    const std::uint32_t format = bytes.little(table.offset);
    const std::uint32_t count = bytes.number(table.offset + 4, format);
    if (count > 4096)
        return false;
    // Each property is a name's offset, whether it is a string, and its
    // value (a string's offset or a number), padded to four bytes.
    const std::size_t first = table.offset + 8;
    const std::size_t strings = first + count * 9 + (count % 4 == 0 ? 0 : 4 - count % 4) + 4;
    if (!bytes.has(first, strings - first) || strings - table.offset > table.size)
        return false;
    const std::size_t stringBytes = bytes.number(strings - 4, format);
    if (!bytes.has(strings, stringBytes))
        return false;
    const auto text = [&](std::uint32_t offset) -> std::optional<std::string> {
        std::string s;
        for (std::size_t i = offset; i < stringBytes; ++i) {
            if (bytes.at(strings + i) == 0)
                return s;
            s += static_cast<char>(bytes.at(strings + i));
        }
        return std::nullopt;
    };
    bool pixels = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = first + std::size_t{i} * 9;
        const std::optional<std::string> name = text(bytes.number(at, format));
        const bool isString = bytes.at(at + 4) != 0;
        const std::uint32_t value = bytes.number(at + 5, format);
        if (!name)
            return false;
        if (*name == "PIXEL_SIZE" && !isString) {
            header.pixelSize = static_cast<std::int32_t>(value);
            pixels = true;
        } else if (isString && (*name == "CHARSET_REGISTRY" || *name == "CHARSET_ENCODING" ||
                                *name == "FONT")) {
            const std::optional<std::string> string = text(value);
            if (!string)
                return false;
            (*name == "FONT"               ? header.fontName
             : *name == "CHARSET_REGISTRY" ? header.registry
                                           : header.encoding) = *string;
        }
    }
    return pixels;
}

bool readAccelerators(const Bytes& bytes, const Table& table, FontHeader& header) {
    // The format, eight one-byte flags, then the ascent and the descent.
    if (table.size < 20 || !bytes.has(table.offset, 20))
        return false;
    const std::uint32_t format = bytes.little(table.offset);
    header.ascent = static_cast<std::int32_t>(bytes.number(table.offset + 12, format));
    header.descent = static_cast<std::int32_t>(bytes.number(table.offset + 16, format));
    return header.ascent >= 0 && header.descent >= 0 && header.ascent + header.descent > 0;
}

// How many bytes of the file hold its table of contents, the properties
// and the accelerators, once its first bytes are there; 0 when they do not
// tell.
std::size_t headerLength(const Bytes& bytes, std::size_t length) {
    if (length < 8 || bytes.at(0) != 1 || bytes.at(1) != 'f' || bytes.at(2) != 'c' ||
        bytes.at(3) != 'p')
        return 0;
    const std::size_t count = bytes.little(4);
    if (count == 0 || count > MaxTables)
        return 0;
    std::size_t needed = 8 + count * 16;
    if (length < needed)
        return needed;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 8 + i * 16;
        const std::uint32_t type = bytes.little(entry);
        if (type == Properties || type == Accelerators)
            needed = std::max<std::size_t>(needed, std::size_t{bytes.little(entry + 12)} +
                                                       bytes.little(entry + 8));
    }
    return needed <= MaxHeaderBytes ? needed : 0;
}

} // namespace

std::optional<FontHeader> parseFontHeader(const unsigned char* data, std::size_t length) {
    const Bytes bytes(data, length);
    const std::size_t needed = headerLength(bytes, length);
    if (needed == 0 || needed > length)
        return std::nullopt;
    std::optional<Table> properties;
    std::optional<Table> accelerators;
    const std::size_t count = bytes.little(4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 8 + i * 16;
        const Table table{bytes.little(entry + 12), bytes.little(entry + 8)};
        const std::uint32_t type = bytes.little(entry);
        if (type == Properties)
            properties = table;
        else if (type == Accelerators)
            accelerators = table;
    }
    FontHeader header;
    if (!properties || !accelerators || !readProperties(bytes, *properties, header) ||
        !readAccelerators(bytes, *accelerators, header))
        return std::nullopt;
    return header;
}

std::optional<FontHeader> readFontHeader(const std::string& path) {
    const fileio::Reading reading = fileio::openForReading(path);
    if (reading.fd < 0)
        return std::nullopt;
    std::vector<unsigned char> header;
    std::array<unsigned char, 1 << 14> chunk{};
    z_stream stream{};
    bool gzipped = false;
    bool started = false;
    std::optional<FontHeader> result;
    for (;;) {
        const ssize_t got = ::read(reading.fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (!started) {
            started = true;
            gzipped = got >= 2 && chunk[0] == 0x1F && chunk[1] == 0x8B;
            if (gzipped && inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
                break;
        }
        if (gzipped) {
            // Only as much is inflated as the header needs, a few
            // kilobytes of the megabytes a kanji font unpacks to.
            stream.next_in = chunk.data();
            stream.avail_in = static_cast<uInt>(got);
            int status = Z_OK;
            while (stream.avail_in > 0 && status == Z_OK) {
                const std::size_t before = header.size();
                header.resize(before + (1 << 14));
                stream.next_out = header.data() + before;
                stream.avail_out = 1 << 14;
                status = inflate(&stream, Z_NO_FLUSH);
                header.resize(before + (1 << 14) - stream.avail_out);
            }
            if (status != Z_OK && status != Z_STREAM_END)
                break;
        } else {
            header.insert(header.end(), chunk.begin(), chunk.begin() + got);
        }
        const std::size_t needed = headerLength(Bytes(header.data(), header.size()), header.size());
        if (needed == 0 && header.size() >= 8)
            break;
        if (needed != 0 && needed <= header.size()) {
            result = parseFontHeader(header.data(), header.size());
            break;
        }
        if (header.size() > MaxHeaderBytes)
            break;
    }
    if (gzipped)
        inflateEnd(&stream);
    ::close(reading.fd);
    return result;
}

} // namespace signlayout
