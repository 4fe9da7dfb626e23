#pragma once

#include "signfile/Picture.h"

#include <cstdint>
#include <string>
#include <vector>

// Readers of the panel layouts written from the layouts' own descriptions,
// not from the exporter: what a graphics library does with the bytes, and
// where the panels put each dot of the image. The tests check the exporter
// against these, so they share none of its code.
namespace paneltest {

using signfile::Dot;

// A panel's image as the library draws it: width x height dots, row by
// row from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Dot> dots;
    Dot at(int x, int y) const { return dots[static_cast<std::size_t>(y * width + x)]; }
    void set(int x, int y, Dot dot) { dots[static_cast<std::size_t>(y * width + x)] = dot; }
};

inline Image darkImage(int width, int height) {
    return {width, height, std::vector<Dot>(static_cast<std::size_t>(width * height), Dot::Off)};
}

// The usual drawBitmap: rows from the top, (w + 7) / 8 bytes a row, and in
// each byte the pixel furthest left is the bit 0x80; a set bit is drawn in
// the call's colour and a clear one leaves the pixel as it was.
inline void drawBitmap(Image& image, const std::uint8_t* bitmap, Dot colour) {
    const int byteWidth = (image.width + 7) / 8;
    for (int j = 0; j < image.height; ++j)
        for (int i = 0; i < image.width; ++i)
            if (bitmap[j * byteWidth + i / 8] & (0x80 >> (i & 7)))
                image.set(i, j, colour);
}

// An XBM image: the same rows, but the upper left pixel is the low bit of
// the first byte.
inline void drawXbm(Image& image, const std::uint8_t* bits, Dot colour) {
    const int byteWidth = (image.width + 7) / 8;
    for (int j = 0; j < image.height; ++j)
        for (int i = 0; i < image.width; ++i)
            if ((bits[j * byteWidth + (i >> 3)] >> (i & 7)) & 1)
                image.set(i, j, colour);
}

// The usual 16-bit colour: RRRRRGGG GGGBBBBB, each from the top bits of
// its 8-bit value.
inline std::uint16_t color565(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

struct Leds {
    std::uint32_t green = 0x00EE00;
    std::uint32_t red = 0xFF0000;
    std::uint32_t orange = 0xFF9900;
};

inline std::uint16_t color565(std::uint32_t rgb) {
    return color565(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb));
}

// The dot whose LED colour a pixel shows; `failed` is set for a colour that
// is none of them.
inline Dot dotOf565(std::uint16_t pixel, const Leds& leds, bool& failed) {
    if (pixel == 0)
        return Dot::Off;
    if (pixel == color565(leds.green))
        return Dot::Green;
    if (pixel == color565(leds.red))
        return Dot::Red;
    if (pixel == color565(leds.orange))
        return Dot::Orange;
    failed = true;
    return Dot::Off;
}

inline Dot dotOfRgb(std::uint32_t rgb, const Leds& leds, bool& failed) {
    if (rgb == 0)
        return Dot::Off;
    if (rgb == leds.green)
        return Dot::Green;
    if (rgb == leds.red)
        return Dot::Red;
    if (rgb == leds.orange)
        return Dot::Orange;
    failed = true;
    return Dot::Off;
}

// drawRGBBitmap's array as it lies in a little-endian board's memory: two
// bytes a pixel, the low byte first, rows from the top.
inline Image fromRgb565(const std::uint8_t* bytes, int width, int height, const Leds& leds,
                        bool& failed) {
    Image image = darkImage(width, height);
    for (int k = 0; k < width * height; ++k)
        image.dots[static_cast<std::size_t>(k)] = dotOf565(
            static_cast<std::uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8)), leds, failed);
    return image;
}

// Three bytes a pixel, red, green, blue, rows from the top.
inline Image fromRgb888(const std::uint8_t* bytes, int width, int height, const Leds& leds,
                        bool& failed) {
    Image image = darkImage(width, height);
    for (int k = 0; k < width * height; ++k) {
        const std::uint32_t rgb = (std::uint32_t{bytes[3 * k]} << 16) |
                                  (std::uint32_t{bytes[3 * k + 1]} << 8) | bytes[3 * k + 2];
        image.dots[static_cast<std::size_t>(k)] = dotOfRgb(rgb, leds, failed);
    }
    return image;
}

// How the sign was built: which half the first panel shows, and for each
// panel (in chain order) its quarter turns clockwise and its mirror
// ('n', 'x' left to right, 'y' top to bottom), mirrored before turned.
struct Build {
    bool stacked = false;
    bool rightHalfFirst = false;
    int turns[2] = {0, 0};
    char mirrors[2] = {'n', 'n'};
};

// The sign's picture read back from the panels' image: for each pixel of
// each panel's slot, the dot of the half it came from, found by undoing
// the turn and then the mirror.
inline signfile::Picture pictureFrom(const Image& image, const Build& build) {
    const bool quarter = build.turns[0] % 2 == 1;
    const int slotW = quarter ? 32 : 64;
    const int slotH = quarter ? 64 : 32;
    signfile::Picture picture;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int slot = build.stacked ? y / slotH : x / slotW;
            const int u = build.stacked ? x : x - slot * slotW;
            const int v = build.stacked ? y - slot * slotH : y;
            int hx = 0;
            int hy = 0;
            switch (build.turns[slot]) {
            case 0: // the pixel came from where it is
                hx = u, hy = v;
                break;
            case 1: // the half's top row runs down the slot's right column
                hx = v, hy = 31 - u;
                break;
            case 2: // upside down
                hx = 63 - u, hy = 31 - v;
                break;
            default: // the half's top row runs up the slot's left column
                hx = 63 - v, hy = u;
                break;
            }
            if (build.mirrors[slot] == 'x')
                hx = 63 - hx;
            else if (build.mirrors[slot] == 'y')
                hy = 31 - hy;
            const int half = (slot == 0) != build.rightHalfFirst ? 0 : 1;
            picture.set(half * 64 + hx, hy, image.at(x, y));
        }
    return picture;
}

} // namespace paneltest
