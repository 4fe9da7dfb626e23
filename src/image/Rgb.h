#pragma once

#include <cstdint>

namespace image {

// A colour as 0xRRGGBB: the type the sign's renderings use, so their pixels
// pass in and out of the image files unconverted.
using Rgb = std::uint32_t;

} // namespace image
