#include "image/PngWriter.h"

#include <csetjmp>
#include <png.h>

namespace image {

// What the libpng callbacks reach through their pointer. libpng reports an
// error by a long jump, past any C++ frame: everything that must survive
// one lives here, and no object with a destructor lives in a frame that
// sets the jump.
struct PngRowWriter::Encoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0;
    int height = 0;
    int rowsWritten = 0;
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<png_text> chunks;
    std::vector<png_byte> row;
    std::string bytes;
    std::string error;

    Encoder() = default;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder() { png_destroy_write_struct(&png, &info); }
};

namespace {

using Encoder = PngRowWriter::Encoder;

void writeBytes(png_structp png, png_bytep data, png_size_t count) {
    static_cast<Encoder*>(png_get_io_ptr(png))
        ->bytes.append(reinterpret_cast<const char*>(data), count);
}

// The bytes stay in memory until finish() hands them over.
void flush(png_structp) {}

void onError(png_structp png, png_const_charp message) {
    static_cast<Encoder*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// Nothing this writer does draws a warning that matters to its user.
void onWarning(png_structp, png_const_charp) {}

bool start(Encoder& e) {
    if (setjmp(png_jmpbuf(e.png)))
        return false;
    png_set_write_fn(e.png, &e, writeBytes, flush);
    png_set_IHDR(e.png, e.info, static_cast<png_uint_32>(e.width),
                 static_cast<png_uint_32>(e.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!e.chunks.empty())
        png_set_text(e.png, e.info, e.chunks.data(), static_cast<int>(e.chunks.size()));
    png_write_info(e.png, e.info);
    return true;
}

bool writeRow(Encoder& e) {
    if (setjmp(png_jmpbuf(e.png)))
        return false;
    png_write_row(e.png, e.row.data());
    return true;
}

bool end(Encoder& e) {
    if (setjmp(png_jmpbuf(e.png)))
        return false;
    png_write_end(e.png, nullptr);
    return true;
}

} // namespace

PngRowWriter::PngRowWriter(int width, int height,
                           const std::vector<std::pair<std::string, std::string>>& texts)
    : encoder_(std::make_unique<Encoder>()) {
    Encoder& e = *encoder_;
    e.width = width;
    e.height = height;
    e.texts = texts;
    for (auto& [keyword, text] : e.texts) {
        png_text chunk{};
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.key = keyword.data();
        chunk.text = text.data();
        chunk.text_length = text.size();
        e.chunks.push_back(chunk);
    }
    e.row.resize(3 * static_cast<std::size_t>(width));
    e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e, onError, onWarning);
    e.info = e.png ? png_create_info_struct(e.png) : nullptr;
    if (!e.info)
        throw std::runtime_error("out of memory");
    if (!start(e))
        throw std::runtime_error(e.error);
}

PngRowWriter::~PngRowWriter() = default;

void PngRowWriter::addRows(std::span<const Rgb> pixels) {
    Encoder& e = *encoder_;
    const auto width = static_cast<std::size_t>(e.width);
    for (std::size_t at = 0; at + width <= pixels.size(); at += width) {
        if (e.rowsWritten == e.height)
            throw std::runtime_error("more rows than the image has");
        for (std::size_t x = 0; x < width; ++x) {
            const Rgb pixel = pixels[at + x];
            e.row[3 * x] = static_cast<png_byte>(pixel >> 16);
            e.row[3 * x + 1] = static_cast<png_byte>(pixel >> 8);
            e.row[3 * x + 2] = static_cast<png_byte>(pixel);
        }
        if (!writeRow(e))
            throw std::runtime_error(e.error);
        ++e.rowsWritten;
    }
}

std::string PngRowWriter::finish() {
    Encoder& e = *encoder_;
    if (e.rowsWritten != e.height)
        throw std::runtime_error("fewer rows than the image has");
    if (!end(e))
        throw std::runtime_error(e.error);
    return std::move(e.bytes);
}

} // namespace image
