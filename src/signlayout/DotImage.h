#pragma once

#include "signfile/DotColours.h"
#include "signfile/Picture.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Pictures of the sign as images: rendering one that looks like the lit
// sign, and reading a picture back from an image of it.
namespace signlayout {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// The editor's dot colours, so a rendering matches the window.
inline constexpr Rgb GreenRgb = signfile::GreenRgb;
inline constexpr Rgb RedRgb = signfile::RedRgb;
inline constexpr Rgb OrangeRgb = signfile::OrangeRgb;
inline constexpr Rgb OffRgb = signfile::OffRgb;
// An unlit dot in a rendering: dark, but visible against the black face of
// the sign, as the dots of a real sign are.
inline constexpr Rgb DimOffRgb = 0x2A2A2A;

using signfile::dotRgb;

// The dot colour nearest to `colour` (straight-line distance in RGB); a tie
// goes to the first of off, green, red and orange.
signfile::Dot nearestDot(Rgb colour);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels; // row by row

    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

enum class DotShape { Square, Circle };
enum class OffDots { Dim, Black };

inline constexpr int MaxScale = 64;

struct RenderOptions {
    int scale = 8; // pixels per dot, 1..MaxScale
    DotShape shape = DotShape::Circle;
    OffDots off = OffDots::Dim;
};

// The sign, 128 x scale by 32 x scale pixels: dot (c, r) in the cell of
// pixels scale*c .. scale*c + scale - 1 by scale*r .. scale*r + scale - 1, on
// black. From scale 4 up a square dot leaves a gap to its neighbours and a
// circle is a disc of 0.84 x scale across; below that every dot fills its
// cell. Either way the cell's centre pixel (scale*c + scale/2,
// scale*r + scale/2) has the dot's colour, which is where
// pictureFromImage reads it.
RgbImage renderPicture(const signfile::Picture& picture, const RenderOptions& options);

// The pixels per dot of a width x height image of the sign: 128 x 32 or an
// exact multiple of it; nothing for any other size.
std::optional<int> imageScale(int width, int height);

// Reads each dot at the centre pixel of its cell, as the nearest dot colour.
signfile::Picture pictureFromImage(int scale, const std::function<Rgb(int x, int y)>& pixelAt);

} // namespace signlayout
