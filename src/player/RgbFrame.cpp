#include "player/RgbFrame.h"

#include <string>

namespace player {

std::vector<std::uint8_t> rgb888(const signfile::Picture& picture,
                                 const signfile::LedColours& colours) {
    std::vector<std::uint8_t> bytes(RgbFrameBytes);
    std::uint8_t* at = bytes.data();
    for (const signfile::Dot dot : picture.dots) {
        const std::uint32_t rgb = colours.of(dot);
        *at++ = static_cast<std::uint8_t>(rgb >> 16);
        *at++ = static_cast<std::uint8_t>(rgb >> 8);
        *at++ = static_cast<std::uint8_t>(rgb);
    }
    return bytes;
}

std::vector<std::uint8_t> ppmImage(const signfile::Picture& picture,
                                   const signfile::LedColours& colours,
                                   const std::optional<PanelOffset>& offset) {
    std::string header =
        "P6\n" + std::to_string(signfile::Columns) + ' ' + std::to_string(signfile::Rows) + '\n';
    if (offset)
        header += "#FT: " + std::to_string(offset->x) + ' ' + std::to_string(offset->y) + ' ' +
                  std::to_string(offset->z) + '\n';
    header += "255\n";
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    const std::vector<std::uint8_t> pixels = rgb888(picture, colours);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

} // namespace player
