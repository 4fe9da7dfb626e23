#pragma once

#include "signfile/DotFile.h"

#include <cstdint>

namespace signfile {

// Which of a column entry's four values holds one LED of a dot, 0..3 in the
// order the entry lists them: red rows 0-7, red rows 8-15, green rows 0-7,
// green rows 8-15 of the band.
constexpr int hexTableValueIndex(Plane plane, int row) {
    return (plane == Plane::Red ? 0 : 2) + (row % 16) / 8;
}

// A dot's bit in its hex table value: the top row of a row group is bit 0,
// the reverse of the dot data file.
constexpr std::uint8_t hexTableBit(int row) {
    return static_cast<std::uint8_t>(1u << (row % 8));
}

} // namespace signfile
