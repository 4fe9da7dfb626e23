#include "player/RgbFrame.h"

#include "panel/PanelLayout.h"

#include <string>

namespace player {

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
    const std::vector<std::uint8_t> pixels = panel::rgb888(picture, colours);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

} // namespace player
