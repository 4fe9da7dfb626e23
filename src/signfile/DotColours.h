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

// The colours a panel lights for the three lit dots, as 0xRRGGBB: the
// sign's own by default, settable for panels whose LEDs differ.
struct LedColours {
    std::uint32_t green = GreenRgb;
    std::uint32_t red = RedRgb;
    std::uint32_t orange = OrangeRgb;

    constexpr std::uint32_t of(Dot dot) const {
        switch (dot) {
        case Dot::Green:
            return green;
        case Dot::Red:
            return red;
        case Dot::Orange:
            return orange;
        case Dot::Off:
            break;
        }
        return OffRgb;
    }
};

} // namespace signfile
