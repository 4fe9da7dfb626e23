#pragma once

#include "signfile/Picture.h"

#include <string>

namespace signfile {

// The hex table file (.txt) of a picture, byte for byte: CR LF line ends,
// always 146 lines. Per band 8 blocks of 8 lines of column entries
// {red rows 0-7, red rows 8-15, green rows 0-7, green rows 8-15} in "0x%x"
// form, row m of a row group in bit 1 << m (the reverse of the dot data file),
// an empty line after each block and a dashed comment line after each band.
std::string hexTable(const Picture& picture);

// Where the entry of column 0..127 of the band holding row 0..31 stands: its
// 1-based line number, and whether it is the first or second entry there.
constexpr int hexTableLine(int column, int row) {
    return 73 * (row / 16) + 9 * (column / 16) + (column % 16) / 2 + 1;
}

enum class LineSlot { First, Second };

constexpr LineSlot hexTableSlot(int column) {
    return column % 2 == 0 ? LineSlot::First : LineSlot::Second;
}

} // namespace signfile
