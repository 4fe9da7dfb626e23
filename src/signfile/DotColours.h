#pragma once

#include "signfile/Picture.h"

#include <cstdint>

// The colours the dots are shown in, as 0xRRGGBB. The editor's raster and
// every picture dotsign renders use these, so a file looks the same in both.
namespace signfile {

inline constexpr std::uint32_t GreenRgb = 0x00EE00;
inline constexpr std::uint32_t RedRgb = 0xFF0000;
inline constexpr std::uint32_t OrangeRgb = 0xFF9900;
inline constexpr std::uint32_t OffRgb = 0x000000;

constexpr std::uint32_t dotRgb(Dot dot) {
    switch (dot) {
    case Dot::Green:
        return GreenRgb;
    case Dot::Red:
        return RedRgb;
    case Dot::Orange:
        return OrangeRgb;
    case Dot::Off:
        break;
    }
    return OffRgb;
}

} // namespace signfile
