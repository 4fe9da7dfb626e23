#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The compressed form of one picture's 1024 bytes in a bundle: literal
// runs and copies from earlier in the same picture (docs/bundle.md), which
// a reader decodes with the picture as its only memory.
namespace bundle {

// The shortest token sequence for `picture`: an exact search over where
// each run and copy starts and ends, cheap at 1024 bytes.
std::vector<std::uint8_t> compressPicture(std::span<const std::uint8_t, 1024> picture);

} // namespace bundle
