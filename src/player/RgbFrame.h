#pragma once

#include "signfile/DotColours.h"
#include "signfile/Picture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A picture of the sign as the pixels of an LED panel.
namespace player {

inline constexpr std::size_t RgbFrameBytes = std::size_t{signfile::DotCount} * 3;

// A raw frame is panel::rgb888 of the picture: three bytes a dot, red,
// green, blue, rows from the top, each from the left; no header. What the
// panel streaming tools read frame after frame from a pipe.

// Where a network panel places an image: columns from its left, rows from
// its top, and the layer (0 the background).
struct PanelOffset {
    int x = 0;
    int y = 0;
    int z = 0;
};

// One binary PPM image (P6, 255 a colour) of the picture, as a panel on
// the network takes a frame in one datagram; with `offset`, the header
// carries it as the comment "#FT: x y z" that such panels read.
std::vector<std::uint8_t> ppmImage(const signfile::Picture& picture,
                                   const signfile::LedColours& colours,
                                   const std::optional<PanelOffset>& offset);

} // namespace player
