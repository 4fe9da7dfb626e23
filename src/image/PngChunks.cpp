#include "image/PngChunks.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace image {

namespace {

constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A chunk's length and type before its data, its checksum after it.
constexpr std::size_t HeadSize = 8;
constexpr std::size_t CrcSize = 4;
// A chunk is at most 2^31 - 1 bytes long.
constexpr std::uint32_t MaxChunkLength = 0x7FFFFFFFu;

constexpr std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> CrcTable = crcTable();

// The CRC-32 of PNG, over a chunk's type and data.
std::uint32_t crc(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes)
        c = CrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

i18n::Text chunkName(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::string name;
    for (std::size_t i = at + 4; i < at + 8; ++i)
        name += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '?';
    return I18N_TEXT("cli", "its %1 chunk at byte %2").arg(name).arg(static_cast<long long>(at));
}

} // namespace

bool hasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= Signature.size() &&
           std::equal(Signature.begin(), Signature.end(), bytes.begin());
}

std::optional<i18n::Text> pngChunkFault(std::span<const std::uint8_t> bytes) {
    if (!hasPngSignature(bytes))
        return {};
    std::size_t at = Signature.size();
    while (true) {
        if (bytes.size() - at < HeadSize)
            return I18N_TEXT("cli",
                             "it is truncated: it ends before the chunk that ends the image");
        const std::uint32_t length = bigEndian(bytes, at);
        if (length > MaxChunkLength)
            return I18N_TEXT("cli", "it is damaged: %1 gives a length of %2 bytes")
                .arg(chunkName(bytes, at))
                .arg(length);
        if (bytes.size() - at - HeadSize < std::size_t{length} + CrcSize)
            return I18N_TEXT("cli", "it is truncated: it ends inside %1").arg(chunkName(bytes, at));
        const auto typeAndData = bytes.subspan(at + 4, 4 + std::size_t{length});
        // Bit 5 of the first letter marks an ancillary chunk.
        const bool critical = (bytes[at + 4] & 0x20) == 0;
        if (critical && crc(typeAndData) != bigEndian(bytes, at + HeadSize + length))
            return I18N_TEXT("cli", "it is damaged: the checksum of %1 does not match")
                .arg(chunkName(bytes, at));
        if (std::string_view(reinterpret_cast<const char*>(bytes.data() + at + 4), 4) == "IEND")
            return {};
        at += HeadSize + length + CrcSize;
    }
}

std::optional<std::string> pngHeadText(std::span<const std::uint8_t> bytes,
                                       std::string_view keyword) {
    if (!hasPngSignature(bytes))
        return {};
    std::size_t at = Signature.size();
    while (bytes.size() - at >= HeadSize) {
        const std::uint32_t length = bigEndian(bytes, at);
        if (length > MaxChunkLength || bytes.size() - at - HeadSize < std::size_t{length} + CrcSize)
            return {};
        const std::string_view type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        if (type == "IDAT" || type == "IEND")
            return {};
        const auto typeAndData = bytes.subspan(at + 4, 4 + std::size_t{length});
        if (type == "tEXt" && crc(typeAndData) == bigEndian(bytes, at + HeadSize + length)) {
            const std::string_view data(reinterpret_cast<const char*>(bytes.data() + at + HeadSize),
                                        length);
            const std::size_t nul = data.find('\0');
            if (nul != std::string_view::npos && data.substr(0, nul) == keyword)
                return std::string(data.substr(nul + 1));
        }
        at += HeadSize + length + CrcSize;
    }
    return {};
}

} // namespace image
