#pragma once

#include <array>
#include <cstdint>

namespace signfile {

inline constexpr int Columns = 128;
inline constexpr int Rows = 32;
inline constexpr int DotCount = Columns * Rows;

// The LEDs a dot lights: bit 0 the green LED, bit 1 the red LED, so an
// orange dot is Green | Red.
enum class Dot : std::uint8_t { Off = 0, Green = 1, Red = 2, Orange = 3 };

constexpr bool greenLit(Dot d) {
    return (static_cast<unsigned>(d) & 1u) != 0;
}
constexpr bool redLit(Dot d) {
    return (static_cast<unsigned>(d) & 2u) != 0;
}
constexpr Dot dotFromLeds(bool green, bool red) {
    return static_cast<Dot>((green ? 1u : 0u) | (red ? 2u : 0u));
}

// One picture of the sign, column c 0..127 from the left, row r 0..31 from
// the top. It exists only while a file is read or written; the editor keeps
// its picture in the raster.
struct Picture {
    std::array<Dot, DotCount> dots{};

    Dot at(int column, int row) const { return dots[row * Columns + column]; }
    void set(int column, int row, Dot d) { dots[row * Columns + column] = d; }
    bool operator==(const Picture&) const = default;
};

} // namespace signfile
