#include "signlayout/Patterns.h"

#include "i18n/Translatable.h"

#include <array>

namespace signlayout {

namespace {

using signfile::Columns;
using signfile::Dot;
using signfile::Picture;
using signfile::Rows;

// An L in a corner: an arm of 8 dots along the edge row and one of 4 along
// the edge column, so that a mirrored row group or column shows as a moved
// arm.
void cornerMark(Picture& p, int column, int row, int towardsColumn, int towardsRow, Dot rowArm,
                Dot columnArm) {
    for (int i = 0; i < 8; ++i)
        p.set(column + towardsColumn * i, row, rowArm);
    for (int i = 1; i < 4; ++i)
        p.set(column, row + towardsRow * i, columnArm);
}

// No two corners carry the same mark, so any swap of planes, bands or sides,
// and a sign turned upside down, moves a mark to where it does not belong.
Picture corners() {
    Picture p;
    cornerMark(p, 0, 0, 1, 1, Dot::Green, Dot::Green);
    cornerMark(p, Columns - 1, 0, -1, 1, Dot::Red, Dot::Red);
    cornerMark(p, 0, Rows - 1, 1, -1, Dot::Orange, Dot::Orange);
    cornerMark(p, Columns - 1, Rows - 1, -1, -1, Dot::Red, Dot::Green);
    return p;
}

// Green and red in alternate dots: every LED differs from its four
// neighbours of the same colour, which shows shorts and stuck LEDs.
Picture checker() {
    Picture p;
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            p.set(column, row, (column + row) % 2 == 0 ? Dot::Green : Dot::Red);
    return p;
}

// One falling line from the top left to the bottom right, green in the upper
// band and red in the lower: reversed bits turn it into a saw, swapped bands
// break it in the middle, swapped planes change its colours.
Picture diagonal() {
    Picture p;
    for (int column = 0; column < Columns; ++column) {
        const int row = column * Rows / Columns;
        p.set(column, row, row < 16 ? Dot::Green : Dot::Red);
    }
    return p;
}

// The left half green, the right half red: swapped planes show the colours
// on the wrong sides.
Picture planes() {
    Picture p;
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            p.set(column, row, column < Columns / 2 ? Dot::Green : Dot::Red);
    return p;
}

// Every LED lit: dead LEDs, and the full load on the power supply.
Picture allOrange() {
    Picture p;
    p.dots.fill(Dot::Orange);
    return p;
}

constexpr std::array<TestPattern, 5> Patterns = {{
    {"corners",
     TRANSLATABLE("Message", "an L in each corner: green top left, red top right, orange bottom "
                             "left, red and green bottom right"),
     corners},
    {"checker", TRANSLATABLE("Message", "green and red in alternate dots"), checker},
    {"diagonal",
     TRANSLATABLE("Message",
                  "one line from top left to bottom right, green above the middle, red below"),
     diagonal},
    {"planes", TRANSLATABLE("Message", "the left half green, the right half red"), planes},
    {"all-orange", TRANSLATABLE("Message", "every LED lit"), allOrange},
}};

} // namespace

std::span<const TestPattern> testPatterns() {
    return Patterns;
}

const TestPattern* findTestPattern(std::string_view name) {
    for (const TestPattern& pattern : Patterns)
        if (pattern.name == name)
            return &pattern;
    return nullptr;
}

} // namespace signlayout
