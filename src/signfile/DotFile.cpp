#include "signfile/DotFile.h"

namespace signfile {

std::array<std::uint8_t, DotFileSize> encodeDotFile(const Picture& picture) {
    std::array<std::uint8_t, DotFileSize> bytes{};
    for (int row = 0; row < Rows; ++row) {
        const std::uint8_t bit = dotFileBit(row);
        for (int column = 0; column < Columns; ++column) {
            const Dot dot = picture.at(column, row);
            if (greenLit(dot))
                bytes[greenByteOffset(column, row)] |= bit;
            if (redLit(dot))
                bytes[redByteOffset(column, row)] |= bit;
        }
    }
    return bytes;
}

Picture decodeDotFile(std::span<const std::uint8_t, DotFileSize> bytes) {
    Picture picture;
    for (int row = 0; row < Rows; ++row) {
        const std::uint8_t bit = dotFileBit(row);
        for (int column = 0; column < Columns; ++column) {
            const bool green = (bytes[greenByteOffset(column, row)] & bit) != 0;
            const bool red = (bytes[redByteOffset(column, row)] & bit) != 0;
            picture.set(column, row, dotFromLeds(green, red));
        }
    }
    return picture;
}

} // namespace signfile
