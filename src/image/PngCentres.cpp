#include "image/PngCentres.h"

#include "signfile/Picture.h"
#include "signlayout/DotImage.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace image {

namespace {

// What the libpng callbacks reach through their pointer. libpng reports an
// error by a long jump, past any C++ frame: everything that must survive
// one lives here, and no object with a destructor lives in the frame that
// sets the jump.
struct Decoder {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    int maxScale = 0;
    std::vector<std::vector<png_byte>> centreRows;
    std::vector<png_byte> otherRow;
    PngCentres result;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* decoder = static_cast<Decoder*>(png_get_io_ptr(png));
    if (decoder->bytes.size() - decoder->at < count)
        png_error(png, "the file ends inside the image");
    std::memcpy(out, decoder->bytes.data() + decoder->at, count);
    decoder->at += count;
}

void onError(png_structp png, png_const_charp message) {
    std::string& error = static_cast<Decoder*>(png_get_error_ptr(png))->result.error;
    // The warnings before an error say what it was about.
    error = error.empty() ? std::string(message) : message + (" (" + error + ")");
    png_longjmp(png, 1);
}

// Warnings count only if an error follows; they wait in `error`.
void onWarning(png_structp png, png_const_charp message) {
    std::string& error = static_cast<Decoder*>(png_get_error_ptr(png))->result.error;
    if (error.size() < 200)
        error += (error.empty() ? "" : "; ") + std::string(message);
}

// The colour of a pixel of 8-bit RGBA over black, rounded as Qt rounds a
// premultiplied pixel.
Rgb overBlack(const png_byte* pixel) {
    const unsigned alpha = pixel[3];
    Rgb colour = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const unsigned v = pixel[channel] * alpha;
        colour = colour << 8 | ((v + (v >> 8) + 0x80) >> 8);
    }
    return colour;
}

// Answers false when libpng gave up; decoder.result.error says why.
bool decode(png_structp png, png_infop info, Decoder& decoder) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &decoder, readBytes);
    png_read_info(png, info);
    PngCentres& result = decoder.result;
    result.width = static_cast<int>(png_get_image_width(png, info));
    result.height = static_cast<int>(png_get_image_height(png, info));
    const std::optional<int> scale = signlayout::imageScale(result.width, result.height);
    if (!scale || *scale > decoder.maxScale) {
        result.outcome = PngCentres::Outcome::NotASignSize;
        result.error.clear();
        return true;
    }
    result.scale = *scale;

    // Every kind of PNG as 8-bit RGBA.
    const png_byte colourType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !transparency)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != 4 * static_cast<std::size_t>(result.width))
        png_error(png, "unexpected row size");

    // An interlaced image fills each row over several passes: the rows that
    // hold centres keep theirs, the others share one buffer.
    decoder.centreRows.assign(signfile::Rows, std::vector<png_byte>(rowBytes));
    decoder.otherRow.assign(rowBytes, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < result.height; ++y) {
            const bool centre = y % result.scale == result.scale / 2;
            png_read_row(
                png, centre ? decoder.centreRows[y / result.scale].data() : decoder.otherRow.data(),
                nullptr);
        }

    result.colours.resize(static_cast<std::size_t>(signfile::Columns) * signfile::Rows);
    for (int row = 0; row < signfile::Rows; ++row)
        for (int column = 0; column < signfile::Columns; ++column)
            result.colours[static_cast<std::size_t>(row) * signfile::Columns + column] = overBlack(
                decoder.centreRows[row].data() + 4 * (result.scale * column + result.scale / 2));
    result.outcome = PngCentres::Outcome::Read;
    result.error.clear();
    return true;
}

} // namespace

PngCentres readPngCentres(std::span<const std::uint8_t> bytes, int maxScale) {
    Decoder decoder;
    decoder.bytes = bytes;
    decoder.maxScale = maxScale;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoder, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        decoder.result.error = "out of memory";
        return decoder.result;
    }
    if (!decode(png, info, decoder))
        decoder.result.outcome = PngCentres::Outcome::Failed;
    png_destroy_read_struct(&png, &info, nullptr);
    return std::move(decoder.result);
}

} // namespace image
