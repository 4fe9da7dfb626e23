#pragma once

#include "i18n/Translatable.h"
#include "signfile/Picture.h"

#include <optional>
#include <string>
#include <string_view>

namespace signfile {

// Why a hex table was refused, at the first place where it goes wrong:
// 1-based line and column, the column counted in characters.
struct HexTableError {
    int line = 0;
    int column = 0;
    std::string message; // in English
    i18n::Text text;     // the same, for the user's language
};

// Either the picture or why there is none.
struct HexTableParse {
    std::optional<Picture> picture;
    HexTableError error;
};

// Reads a hex table back into its picture: exactly 16 blocks, each of 16
// column entries of four values 0x0 to 0xff, grouped in braces as
// hexTable() writes them. Between any two tokens it takes any white space,
// any line ends (CR LF, LF or CR), "//" comments to the end of a line and
// "/* */" comments; values may have upper-case digits and leading zeros.
// The comma after the last block may be left out. The blocks may stand in
// one more pair of braces, and those in the declaration of a C array of
// [16][16][4] (or [][16][4]) bytes: words before the name and after the
// size, "=", and a ";" after the closing brace.
HexTableParse parseHexTable(std::string_view text);

} // namespace signfile
