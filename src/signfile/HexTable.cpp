#include "signfile/HexTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace signfile {

namespace {

constexpr int BandRows = 16;
constexpr int BlockColumns = 16;
constexpr int Bands = Rows / BandRows;
constexpr int Blocks = Columns / BlockColumns;

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view DashedLine = "//-------------------------------------------------";

// The all-orange picture is the longest text: every value has two digits.
constexpr std::size_t MaxTextSize = 6058;

using LitTest = bool (*)(Dot);

std::uint8_t rowGroupByte(const Picture& picture, int column, int firstRow, LitTest lit) {
    unsigned byte = 0;
    for (int m = 0; m < 8; ++m)
        if (lit(picture.at(column, firstRow + m)))
            byte |= 1u << m;
    return static_cast<std::uint8_t>(byte);
}

// Hand-written rather than printf so that no locale can reach the text.
void appendValue(std::string& text, std::uint8_t value) {
    constexpr std::string_view digits = "0123456789abcdef";
    text += "0x";
    if (value >= 16)
        text += digits[value >> 4];
    text += digits[value & 15];
}

void appendColumnEntry(std::string& text, const Picture& picture, int column, int bandTop) {
    const int lowerGroup = bandTop + 8;
    text += '{';
    appendValue(text, rowGroupByte(picture, column, bandTop, redLit));
    text += ',';
    appendValue(text, rowGroupByte(picture, column, lowerGroup, redLit));
    text += ',';
    appendValue(text, rowGroupByte(picture, column, bandTop, greenLit));
    text += ',';
    appendValue(text, rowGroupByte(picture, column, lowerGroup, greenLit));
    text += '}';
}

void appendBlock(std::string& text, const Picture& picture, int block, int bandTop) {
    text += '{';
    for (int k = 0; k < BlockColumns; ++k) {
        appendColumnEntry(text, picture, BlockColumns * block + k, bandTop);
        if (k == BlockColumns - 1)
            break;
        text += ',';
        if (k % 2 == 1)
            text += LineEnd;
    }
    text += "},";
    text += LineEnd;
    text += LineEnd;
}

} // namespace

std::string hexTable(const Picture& picture) {
    std::string text;
    text.reserve(MaxTextSize);
    for (int band = 0; band < Bands; ++band) {
        for (int block = 0; block < Blocks; ++block)
            appendBlock(text, picture, block, BandRows * band);
        text += DashedLine;
        text += LineEnd;
    }
    return text;
}

} // namespace signfile
