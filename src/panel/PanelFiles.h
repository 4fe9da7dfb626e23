#pragma once

#include "panel/PanelLayout.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Frames of the sign in a panel layout, as the files firmware takes them:
// a C header, raw bytes, or an XBM image.
namespace panel {

enum class Layout {
    Bitmap, // one bit a dot, most significant bit first, an array a colour
    Xbm,    // the same, least significant bit first
    Rgb565, // 16 bits a dot
    Rgb888, // three bytes a dot
};

struct ExportSettings {
    Layout layout = Layout::Bitmap;
    Panels panels;
    // The bit layouts' arrays, in this order; the RGB layouts ignore it.
    std::vector<signfile::Dot> colours = {signfile::Dot::Green, signfile::Dot::Red,
                                          signfile::Dot::Orange};
    signfile::LedColours leds;
};

// One array of a frame: "green", "red" or "orange" for the bit layouts,
// "rgb565" or "rgb888" for the others. RGB565 values are held low byte
// first (see littleEndianBytes).
struct Plane {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct EncodedFrame {
    std::vector<Plane> planes;
    int durationMs = 0;
};

struct ImageSize {
    int width = 0;
    int height = 0;
};

// The size of the panels' image: 128 x 32 or 64 x 64, or with the halves
// turned a quarter, 64 x 64 or 32 x 128. `panels` must be slotsAlike.
ImageSize imageSize(const Panels& panels);

// What one frame makes, in bytes, known before any picture is read.
std::int64_t frameBytes(const ExportSettings& settings);

// One picture's arrays in the layout.
std::vector<Plane> encodeFrame(const signfile::Picture& picture, const ExportSettings& settings);

// A C header that declares every frame's arrays, `name` their prefix (a C
// identifier): for each array name P, NAME_P_0, NAME_P_1, ... and the table
// NAME_P of them, with NAME_duration_ms the frames' durations, and the
// macros NAME_WIDTH, NAME_HEIGHT, NAME_FRAMES and NAME_ARRAY_LENGTH. On AVR
// the arrays go into program memory, where drawing from flash reads them.
std::string cHeader(std::span<const EncodedFrame> frames, const ExportSettings& settings,
                    const std::string& name);

// Every frame's arrays one after the other, in the order encodeFrame
// gives them; the durations are not in it.
std::vector<std::uint8_t> rawBytes(std::span<const EncodedFrame> frames);

// An XBM image of one array of the Xbm layout: NAME_width, NAME_height and
// NAME_bits.
std::string xbmImage(const Plane& plane, ImageSize size, const std::string& name);

// Whether `name` can stand as the C identifier of an export: a letter or
// an underscore, then letters, digits and underscores.
bool isIdentifier(const std::string& name);

} // namespace panel
