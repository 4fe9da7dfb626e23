#pragma once

#include "signfile/DotColours.h"
#include "signfile/Picture.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The sign's picture in the layouts that LED-panel graphics libraries draw
// from, for a sign built of two 64 x 32 panels.
namespace panel {

inline constexpr int PanelColumns = 64;
inline constexpr int PanelRows = 32;

// How the two panels make one image. Chained, the second panel's slot is to
// the right of the first's (a 128 x 32 image); stacked, it is below it
// (64 x 64). The first slot holds the picture's left half unless told
// otherwise.
enum class Arrangement { Chain, Stack };
enum class FirstHalf { Left, Right };

// What is done to a panel's half of the picture before it goes into the
// panel's slot: first mirrored (left to right, or top to bottom), then
// turned clockwise. A half turned a quarter is 32 wide and 64 high.
enum class Turn { None, Quarter, Half, ThreeQuarters };
enum class Mirror { None, LeftRight, TopBottom };

struct PanelTransform {
    Turn turn = Turn::None;
    Mirror mirror = Mirror::None;
};

struct Panels {
    Arrangement arrangement = Arrangement::Chain;
    FirstHalf first = FirstHalf::Left;
    std::array<PanelTransform, 2> transforms{}; // the first slot's, then the second's
};

// Whether the two slots have one shape, as one image needs: both halves
// turned a quarter (90 or 270) or neither.
bool slotsAlike(const Panels& panels);

// An image of dots, row by row from the top, each row from the left.
struct PanelImage {
    int width = 0;
    int height = 0;
    std::vector<signfile::Dot> dots;

    signfile::Dot at(int x, int y) const {
        return dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
};

// The picture as the panels' image. `panels` must be slotsAlike.
PanelImage arranged(const signfile::Picture& picture, const Panels& panels);

enum class BitOrder {
    MostSignificantFirst,  // bit 7 of a byte is its leftmost dot
    LeastSignificantFirst, // bit 0 is, as in an XBM image
};

// One bit a dot, set where the dot is `colour`: rows from the top, each row
// (width + 7) / 8 bytes, the bits past the last dot of a row clear. The
// three colours' bits never overlap, so drawing each in its colour over a
// dark panel gives the picture; a green LED is lit where the green or the
// orange bit is set.
std::vector<std::uint8_t> colourBits(const PanelImage& image, signfile::Dot colour, BitOrder order);

// 0xRRGGBB as 16 bits: red in the top five, green in the middle six, blue
// in the low five, each the top bits of its 8-bit value.
constexpr std::uint16_t rgb565Of(std::uint32_t rgb) {
    const auto red = (rgb >> 16) & 0xFFu;
    const auto green = (rgb >> 8) & 0xFFu;
    const auto blue = rgb & 0xFFu;
    return static_cast<std::uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// Each dot as 16-bit RGB in its LED colour, rows from the top.
std::vector<std::uint16_t> rgb565(const PanelImage& image, const signfile::LedColours& colours);

// Each dot as three bytes, red, green and blue, in its LED colour, rows
// from the top: width x height x 3 bytes.
std::vector<std::uint8_t> rgb888(const PanelImage& image, const signfile::LedColours& colours);
// The 128 x 32 sign itself so, 12,288 bytes.
std::vector<std::uint8_t> rgb888(const signfile::Picture& picture,
                                 const signfile::LedColours& colours);

// 16-bit values as bytes, the low byte of each first: how a little-endian
// processor (as nearly every board that drives a panel is) holds them in
// memory.
std::vector<std::uint8_t> littleEndianBytes(std::span<const std::uint16_t> values);

} // namespace panel
