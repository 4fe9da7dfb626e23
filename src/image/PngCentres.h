#pragma once

#include "image/Rgb.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace image {

// A PNG image of the sign read the way png reads any image, at the centre
// pixel of each dot's cell, but straight from the file row by row: only the
// 32 rows that hold centres are kept, so neither a huge header nor image
// data that ends early costs the memory of the whole image.
struct PngCentres {
    enum class Outcome { Read, NotASignSize, Failed };
    Outcome outcome = Outcome::Failed;
    // As the header declares them (Read and NotASignSize).
    int width = 0;
    int height = 0;
    int scale = 0;
    // Read: the colour at each cell's centre as it shows over black, 128 per
    // row of dots, row by row.
    std::vector<Rgb> colours;
    // Failed: why, in the PNG library's words.
    std::string error;
};

// Reads `bytes`, which start with the PNG signature. An image that is not
// 128 x 32 pixels or an exact multiple up to `maxScale` times that is not
// decoded at all.
PngCentres readPngCentres(std::span<const std::uint8_t> bytes, int maxScale);

} // namespace image
