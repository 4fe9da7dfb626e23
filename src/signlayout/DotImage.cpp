/*
 * Converts between a picture of dots and an image with a square cell of pixels per dot.
 * renderPicture asks insideDot which pixels of a cell are lit, and pictureFromImage samples one
 * pixel per cell and maps it through nearestDot. The two directions meet at pixel scale / 2 of the
 * cell, so a change to the dot shapes must keep that pixel inside the dot.
 */
#include "signlayout/DotImage.h"

#include <array>

namespace signlayout {

namespace {

using signfile::Dot;

// The order decides ties in nearestDot.
constexpr std::array<Dot, 4> DotsByPreference = {Dot::Off, Dot::Green, Dot::Red, Dot::Orange};

int channel(Rgb colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

int distanceSquared(Rgb a, Rgb b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = channel(a, shift) - channel(b, shift);
        sum += d * d;
    }
    return sum;
}

// Whether pixel (x, y) of a scale x scale cell belongs to the dot.
bool insideDot(int x, int y, const RenderOptions& options) {
    const int s = options.scale;
    if (s < 4)
        return true;
    if (options.shape == DotShape::Square) {
        // The gap grows with the scale, and an odd pixel of it goes to the right and bottom. Scale
        // 8 gives gap 1 and lights pixels 0 to 6; scale 16 gives gap 2 and lights 1 to 14.
        const int gap = (s + 4) / 8;
        const int first = gap / 2;
        const int last = s - (gap - gap / 2) - 1;
        return x >= first && x <= last && y >= first && y <= last;
    }
    // In doubled coordinates, so the cell centre s/2 and pixel centres
    // x + 1/2 are whole numbers: inside when the distance is at most 0.42 s,
    // that is 10000 d^2 <= 7056 s^2 with d in doubled units.
    const long dx = 2 * x + 1 - s;
    const long dy = 2 * y + 1 - s;
    // At scale 4 the corner pixel has dx = dy = -3, and 180000 > 112896 leaves it dark; its
    // neighbour with dx = -1 gives 100000 and is lit.
    return 10000 * (dx * dx + dy * dy) <= 7056L * s * s;
}

} // namespace

Dot nearestDot(Rgb colour) {
    Dot best = Dot::Off;
    int bestDistance = distanceSquared(colour, dotRgb(best));
    for (Dot dot : DotsByPreference) {
        const int d = distanceSquared(colour, dotRgb(dot));
        // Strictly less, so an equal distance keeps the earlier colour.
        if (d < bestDistance) {
            best = dot;
            bestDistance = d;
        }
    }
    return best;
}

RgbImage renderPicture(const signfile::Picture& picture, const RenderOptions& options) {
    const int s = options.scale;
    RgbImage image{signfile::Columns * s, signfile::Rows * s, {}};
    // Pixels outside the dots keep this ground colour, also when unlit dots are drawn dim.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, OffRgb);
    for (int row = 0; row < signfile::Rows; ++row)
        for (int column = 0; column < signfile::Columns; ++column) {
            const Dot dot = picture.at(column, row);
            const Rgb colour =
                dot == Dot::Off && options.off == OffDots::Dim ? DimOffRgb : dotRgb(dot);
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x)
                    if (insideDot(x, y, options))
                        image.pixels[static_cast<std::size_t>(row * s + y) * image.width +
                                     column * s + x] = colour;
        }
    return image;
}

std::optional<int> imageScale(int width, int height) {
    // Width 0 would pass the remainder test, so it is refused separately.
    if (width <= 0 || width % signfile::Columns != 0)
        return std::nullopt;
    const int scale = width / signfile::Columns;
    // The height must give the same scale: 384 x 96 is scale 3, while 384 x 128 is refused.
    if (height != scale * signfile::Rows)
        return std::nullopt;
    return scale;
}

// `pixelAt` is called once per dot, with image coordinates: at scale 3, column 2 is read at x = 3
// * 2 + 1 = 7.
signfile::Picture pictureFromImage(int scale, const std::function<Rgb(int x, int y)>& pixelAt) {
    signfile::Picture picture;
    for (int row = 0; row < signfile::Rows; ++row)
        for (int column = 0; column < signfile::Columns; ++column)
            picture.set(column, row,
                        nearestDot(pixelAt(scale * column + scale / 2, scale * row + scale / 2)));
    return picture;
}

} // namespace signlayout
