#pragma once

#include "signfile/Picture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace signfile {

// The dot data file (.dat): two bit planes and nothing else. Per band, 128
// column records of 4 bytes: green rows 0-7, red rows 0-7, green rows 8-15,
// red rows 8-15 of the band; the top row of a row group is the MSB.
inline constexpr std::size_t DotFileSize = 1024;

enum class Plane : std::uint8_t { Green, Red };

// Offsets and bits of dot (column 0..127, row 0..31); other values are out of
// contract.
constexpr std::size_t greenByteOffset(int column, int row) {
    return static_cast<std::size_t>(512 * (row / 16) + 4 * column + 2 * ((row % 16) / 8));
}
constexpr std::size_t redByteOffset(int column, int row) {
    return greenByteOffset(column, row) + 1;
}
constexpr std::uint8_t dotFileBit(int row) {
    return static_cast<std::uint8_t>(0x80u >> (row % 8));
}

// The LED that one bit of the file stands for.
struct DotFileBitPlace {
    int column = 0;
    int row = 0;
    Plane plane = Plane::Green;
    bool operator==(const DotFileBitPlace&) const = default;
};

// Inverse of the helpers above: bit 0..7 counts from the LSB (value 1 << bit)
// of the byte at offset 0..1023.
constexpr DotFileBitPlace dotFileBitPlace(std::size_t offset, int bit) {
    const int band = static_cast<int>(offset / 512);
    const int inBand = static_cast<int>(offset % 512);
    const int byteInRecord = inBand % 4;
    return {inBand / 4, 16 * band + 8 * (byteInRecord / 2) + 7 - bit,
            byteInRecord % 2 == 0 ? Plane::Green : Plane::Red};
}

std::array<std::uint8_t, DotFileSize> encodeDotFile(const Picture& picture);
Picture decodeDotFile(std::span<const std::uint8_t, DotFileSize> bytes);

} // namespace signfile
