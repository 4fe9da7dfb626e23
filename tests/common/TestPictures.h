#pragma once

#include "signfile/Picture.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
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

// Where two pictures differ, the first few dots and how many in all;
// empty when they are the same.
inline std::string differences(const Picture& want, const Picture& got) {
    std::string out;
    int count = 0;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            if (want.at(c, r) != got.at(c, r) && count++ < 6)
                out += "(" + std::to_string(c) + "," + std::to_string(r) + ") ";
    return count == 0 ? "" : out + std::to_string(count) + " dots differ";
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

// A hex table worked out by hand from its 1024 values, value v (0..3) of the
// entry of each column of each band at letteredValue(band, column, v): each
// quarter of the table holds every byte once, and every byte stands once in
// each of the four places of an entry, so every digit 0-9 and a-f is
// written in both places of a value, and single-digit values too.
inline int letteredValue(int band, int column, int v) {
    const int i = (band * Columns + column) * 4 + v;
    return (i * 167 + 0xab + (i >> 8) * 0x35) & 0xff;
}

// The picture whose table holds those values: red rows 0-7, red rows 8-15,
// green rows 0-7 and green rows 8-15 of the band, row m in bit 1 << m.
inline Picture letteredPicture() {
    Picture picture;
    for (int band = 0; band < 2; ++band)
        for (int column = 0; column < Columns; ++column)
            for (int v = 0; v < 4; ++v)
                for (int m = 0; m < 8; ++m) {
                    if ((letteredValue(band, column, v) & (1 << m)) == 0)
                        continue;
                    const int row = 16 * band + 8 * (v % 2) + m;
                    const unsigned led = v < 2 ? 2u : 1u; // red : green
                    picture.set(
                        column, row,
                        static_cast<Dot>(static_cast<unsigned>(picture.at(column, row)) | led));
                }
    return picture;
}

// Its table as the editor saves it, written out with printf's lower-case
// "%x": per band 8 blocks of 8 lines of two entries, a blank line after
// each block and a dashed line after each band, every line ending in CR LF.
inline std::string letteredTableText() {
    std::string text;
    for (int band = 0; band < 2; ++band) {
        for (int block = 0; block < 8; ++block) {
            for (int line = 0; line < 8; ++line) {
                text += line == 0 ? "{" : "";
                for (int k = 0; k < 2; ++k) {
                    const int column = 16 * block + 2 * line + k;
                    char entry[64];
                    std::snprintf(entry, sizeof entry, "{0x%x,0x%x,0x%x,0x%x}",
                                  letteredValue(band, column, 0), letteredValue(band, column, 1),
                                  letteredValue(band, column, 2), letteredValue(band, column, 3));
                    text += entry;
                    text += k == 0 || line < 7 ? "," : "},";
                }
                text += "\r\n";
            }
            text += "\r\n";
        }
        text += "//-------------------------------------------------\r\n";
    }
    return text;
}

} // namespace signfile::test
