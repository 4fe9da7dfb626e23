#include "bundle/PictureCompression.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace bundle {

namespace {

constexpr std::size_t Size = 1024;
constexpr std::size_t MaxLiterals = 128;
constexpr std::size_t MinCopy = 3;
// A near copy reaches 256 bytes back and copies up to 66; a far one 1024
// back and up to 18.
constexpr std::size_t NearDistance = 256;
constexpr std::size_t NearLength = 66;
constexpr std::size_t FarDistance = 1024;
constexpr std::size_t FarLength = 18;

struct Step {
    std::size_t from = 0;     // where the token that ends here starts
    std::size_t distance = 0; // 0 for literals
};

// The longest copy at `at` from up to `maxDistance` back, at most
// `maxLength` long, beginning the search `minDistance` back.
std::pair<std::size_t, std::size_t> longestCopy(std::span<const std::uint8_t, Size> bytes,
                                                std::size_t at, std::size_t minDistance,
                                                std::size_t maxDistance, std::size_t maxLength) {
    std::size_t best = 0;
    std::size_t bestDistance = 0;
    const std::size_t limit = std::min(maxLength, Size - at);
    for (std::size_t d = minDistance; d <= std::min(at, maxDistance) && best < limit; ++d) {
        std::size_t length = 0;
        while (length < limit && bytes[at + length] == bytes[at + length - d])
            ++length;
        if (length > best) {
            best = length;
            bestDistance = d;
        }
    }
    return {best, bestDistance};
}

} // namespace

std::vector<std::uint8_t> compressPicture(std::span<const std::uint8_t, 1024> picture) {
    constexpr std::size_t Unreached = std::numeric_limits<std::size_t>::max();
    std::array<std::size_t, Size + 1> cost;
    cost.fill(Unreached);
    std::array<Step, Size + 1> steps{};
    cost[0] = 0;
    const auto reach = [&](std::size_t from, std::size_t to, std::size_t bytes,
                           std::size_t distance) {
        if (cost[from] + bytes < cost[to]) {
            cost[to] = cost[from] + bytes;
            steps[to] = {from, distance};
        }
    };
    for (std::size_t i = 0; i < Size; ++i) {
        for (std::size_t n = 1; n <= MaxLiterals && i + n <= Size; ++n)
            reach(i, i + n, 1 + n, 0);
        const auto [nearLength, nearDistance] =
            longestCopy(picture, i, 1, NearDistance, NearLength);
        for (std::size_t n = MinCopy; n <= nearLength; ++n)
            reach(i, i + n, 2, nearDistance);
        if (nearLength >= FarLength)
            continue;
        const auto [farLength, farDistance] =
            longestCopy(picture, i, NearDistance + 1, FarDistance, FarLength);
        for (std::size_t n = std::max(MinCopy, nearLength + 1); n <= farLength; ++n)
            reach(i, i + n, 2, farDistance);
    }
    std::vector<std::size_t> ends;
    for (std::size_t at = Size; at > 0; at = steps[at].from)
        ends.push_back(at);
    std::vector<std::uint8_t> out;
    out.reserve(cost[Size]);
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        const Step& step = steps[*end];
        const std::size_t length = *end - step.from;
        if (step.distance == 0) {
            out.push_back(static_cast<std::uint8_t>(length - 1));
            out.insert(out.end(), picture.begin() + static_cast<std::ptrdiff_t>(step.from),
                       picture.begin() + static_cast<std::ptrdiff_t>(*end));
        } else if (step.distance <= NearDistance && length <= NearLength) {
            out.push_back(static_cast<std::uint8_t>(0x80 | (length - MinCopy)));
            out.push_back(static_cast<std::uint8_t>(step.distance - 1));
        } else {
            const std::size_t d = step.distance - 1;
            out.push_back(static_cast<std::uint8_t>(0xC0 | ((length - MinCopy) << 2) | (d >> 8)));
            out.push_back(static_cast<std::uint8_t>(d & 0xFF));
        }
    }
    return out;
}

} // namespace bundle
