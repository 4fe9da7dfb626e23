#include "panel/PanelLayout.h"

#include <stdexcept>

namespace panel {

namespace {

bool quarterTurned(Turn turn) {
    return turn == Turn::Quarter || turn == Turn::ThreeQuarters;
}

struct Place {
    int x = 0;
    int y = 0;
};

// Where dot (x, y) of a 64 x 32 half lands in its slot: mirrored first,
// then turned clockwise.
Place inSlot(Place dot, PanelTransform transform) {
    constexpr int w = PanelColumns;
    constexpr int h = PanelRows;
    if (transform.mirror == Mirror::LeftRight)
        dot.x = w - 1 - dot.x;
    else if (transform.mirror == Mirror::TopBottom)
        dot.y = h - 1 - dot.y;
    switch (transform.turn) {
    case Turn::None:
        return dot;
    case Turn::Quarter:
        return {h - 1 - dot.y, dot.x};
    case Turn::Half:
        return {w - 1 - dot.x, h - 1 - dot.y};
    case Turn::ThreeQuarters:
        return {dot.y, w - 1 - dot.x};
    }
    return dot;
}

} // namespace

bool slotsAlike(const Panels& panels) {
    return quarterTurned(panels.transforms[0].turn) == quarterTurned(panels.transforms[1].turn);
}

PanelImage arranged(const signfile::Picture& picture, const Panels& panels) {
    if (!slotsAlike(panels))
        throw std::invalid_argument("one panel turned a quarter and the other not");
    const bool upright = !quarterTurned(panels.transforms[0].turn);
    const int slotWidth = upright ? PanelColumns : PanelRows;
    const int slotHeight = upright ? PanelRows : PanelColumns;
    const bool chained = panels.arrangement == Arrangement::Chain;
    PanelImage image;
    image.width = chained ? 2 * slotWidth : slotWidth;
    image.height = chained ? slotHeight : 2 * slotHeight;
    image.dots.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
    for (int row = 0; row < signfile::Rows; ++row)
        for (int column = 0; column < signfile::Columns; ++column) {
            const int half = column / PanelColumns;
            const int slot = panels.first == FirstHalf::Left ? half : 1 - half;
            const Place local = inSlot({column % PanelColumns, row},
                                       panels.transforms[static_cast<std::size_t>(slot)]);
            const int x = chained ? slot * slotWidth + local.x : local.x;
            const int y = chained ? local.y : slot * slotHeight + local.y;
            image.dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)] = picture.at(column, row);
        }
    return image;
}

std::vector<std::uint8_t> colourBits(const PanelImage& image, signfile::Dot colour,
                                     BitOrder order) {
    const int rowBytes = (image.width + 7) / 8;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(rowBytes) *
                                   static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) != colour)
                continue;
            const int shift = order == BitOrder::MostSignificantFirst ? 7 - x % 8 : x % 8;
            bits[static_cast<std::size_t>(y * rowBytes + x / 8)] |=
                static_cast<std::uint8_t>(1u << shift);
        }
    return bits;
}

std::vector<std::uint16_t> rgb565(const PanelImage& image, const signfile::LedColours& colours) {
    std::vector<std::uint16_t> pixels;
    pixels.reserve(image.dots.size());
    for (const signfile::Dot dot : image.dots)
        pixels.push_back(rgb565Of(colours.of(dot)));
    return pixels;
}

std::vector<std::uint8_t> rgb888(const PanelImage& image, const signfile::LedColours& colours) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(image.dots.size() * 3);
    for (const signfile::Dot dot : image.dots) {
        const std::uint32_t rgb = colours.of(dot);
        bytes.push_back(static_cast<std::uint8_t>(rgb >> 16));
        bytes.push_back(static_cast<std::uint8_t>(rgb >> 8));
        bytes.push_back(static_cast<std::uint8_t>(rgb));
    }
    return bytes;
}

std::vector<std::uint8_t> rgb888(const signfile::Picture& picture,
                                 const signfile::LedColours& colours) {
    return rgb888(arranged(picture, {}), colours);
}

std::vector<std::uint8_t> littleEndianBytes(std::span<const std::uint16_t> values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values.size() * 2);
    for (const std::uint16_t value : values) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFFu));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return bytes;
}

} // namespace panel
