#pragma once

#include "signfile/Picture.h"

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace signfile::test {

inline Picture filledPicture(Dot dot) {
    Picture picture;
    picture.dots.fill(dot);
    return picture;
}

inline Picture singleDotPicture(int column, int row, Dot dot) {
    Picture picture;
    picture.set(column, row, dot);
    return picture;
}

inline Picture randomPicture(std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> colour(0, 3);
    Picture picture;
    for (Dot& dot : picture.dots)
        dot = static_cast<Dot>(colour(engine));
    return picture;
}

// The lines of a CR LF text without their line ends.
inline std::vector<std::string> crlfLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    }
    return lines;
}

// Every "0x.." value of a hex table, in the order written.
inline std::vector<int> hexValues(std::string_view text) {
    std::vector<int> values;
    for (std::size_t at = text.find("0x"); at != std::string_view::npos;
         at = text.find("0x", at + 2)) {
        int value = -1;
        std::from_chars(text.data() + at + 2, text.data() + text.size(), value, 16);
        values.push_back(value);
    }
    return values;
}

// Value v (0..3) of the hex table entry of a column, worked out from the dots
// alone: red before green, upper row group before lower, row m in bit 1 << m.
inline int expectedHexValue(const Picture& picture, int band, int column, int v) {
    const int firstRow = 16 * band + 8 * (v % 2);
    int value = 0;
    for (int m = 0; m < 8; ++m) {
        const Dot dot = picture.at(column, firstRow + m);
        if (v < 2 ? redLit(dot) : greenLit(dot))
            value |= 1 << m;
    }
    return value;
}

// Index of that value among the 1024 values of the table.
constexpr std::size_t hexValueIndex(int band, int column, int v) {
    return static_cast<std::size_t>((band * Columns + column) * 4 + v);
}

} // namespace signfile::test
