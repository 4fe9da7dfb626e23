#pragma once

#include "graphics/Color.h"

#include <cstdint>
#include <vector>

// A width x height buffer of 0x00BBGGRR pixels, row by row from the top.
// A pixel holds exactly the colour last written to it: every dot the
// editor reads back depends on that.
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height, TColor fill = clWhite)
        : width_(width), height_(height),
          pixels_(static_cast<std::size_t>(width) * height, fill & 0x00FFFFFFu) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    const std::uint32_t* Data() const { return pixels_.data(); }
    std::uint32_t* Data() { return pixels_.data(); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};
