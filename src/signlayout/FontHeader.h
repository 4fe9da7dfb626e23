#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace signlayout {

// What the first few kilobytes of a PCF font file say about it: its line
// and its size in pixels, and the names of its character set. A stack
// needs these of every font it holds before it draws anything, and reading
// them costs a thousandth of unpacking the whole file, which waits until a
// glyph is asked of the font.
struct FontHeader {
    int ascent = 0;
    int descent = 0;
    int pixelSize = 0;
    std::string registry; // CHARSET_REGISTRY, such as "ISO10646"
    std::string encoding; // CHARSET_ENCODING, such as "1"
    std::string fontName; // the FONT property, the font's X name
};

// The header of the PCF font file `path`, gzipped or not; nothing when it
// is no such file, lacks a property the others need, or cannot be read.
// Nothing is thrown: the caller opens the whole file then, which reports
// what is wrong with it.
std::optional<FontHeader> readFontHeader(const std::string& path);

// The same of the file's first bytes, unpacked: what readFontHeader reads.
std::optional<FontHeader> parseFontHeader(const unsigned char* bytes, std::size_t length);

} // namespace signlayout
