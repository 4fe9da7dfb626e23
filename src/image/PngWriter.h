#pragma once

#include "image/Rgb.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace image {

// An 8-bit RGB PNG file made a few rows at a time: each row is compressed
// as it comes, so only the compressed bytes are kept, never the image.
// Throws std::runtime_error, in the PNG library's words, when the library
// gives up (it runs out of memory, or is given more rows than the header
// declares).
class PngRowWriter {
public:
    // A `width` x `height` image with `texts` (keyword, Latin-1 text) as
    // text chunks ahead of the image data, where a reader finds them
    // without decoding any.
    PngRowWriter(int width, int height,
                 const std::vector<std::pair<std::string, std::string>>& texts = {});
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // The image's next rows: whole rows of `width` pixels, 0xRRGGBB each.
    void addRows(std::span<const Rgb> pixels);
    // The whole file, once every row of the header's height is added.
    std::string finish();

    struct Encoder;

private:
    std::unique_ptr<Encoder> encoder_;
};

} // namespace image
