#include "PngBytes.h"
#include "image/PngChunks.h"
#include "image/PngWriter.h"

#include <QByteArray>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

// PNG files written a few rows at a time, and the texts read from their
// heads; Qt's own decoder reads them back.
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

TEST(PngRowWriter, RowsGivenInPiecesMakeTheImage) {
    const std::vector<image::Rgb> pixels = {0x000000, 0xFF0000, 0x00EE00, 0x0000FF,
                                            0xFF9900, 0x3C3C3C, 0xE6E6E6, 0x010203,
                                            0xFFFFFF, 0x123456, 0x654321, 0x38B6FF};
    image::PngRowWriter png(3, 4, {{"Title", "four rows"}});
    png.addRows(std::span(pixels).first(3));
    png.addRows(std::span(pixels).subspan(3));
    const std::string bytes = png.finish();
    QImage image;
    ASSERT_TRUE(image.loadFromData(QByteArray::fromStdString(bytes)));
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFFu, pixels[static_cast<std::size_t>(y) * 3 + x])
                << x << "," << y;
    EXPECT_EQ(image::pngHeadText(bytesOf(bytes), "Title"), "four rows");
    EXPECT_EQ(image::pngHeadText(bytesOf(bytes), "Software"), std::nullopt);
    EXPECT_EQ(image::pngChunkFault(bytesOf(bytes)), std::nullopt);
}

TEST(PngRowWriter, RowsBeyondOrShortOfTheHeightAreRefused) {
    const std::vector<image::Rgb> row(5, 0x3C3C3C);
    {
        image::PngRowWriter png(5, 2);
        png.addRows(row);
        png.addRows(row);
        EXPECT_THROW(png.addRows(row), std::runtime_error);
    }
    image::PngRowWriter png(5, 2);
    png.addRows(row);
    EXPECT_THROW(png.finish(), std::runtime_error);
}

// The text is read only from ahead of the image data, and only from a
// chunk whose checksum holds.
TEST(PngHeadText, OnlyAnIntactChunkAheadOfTheImage) {
    using namespace pngtest;
    const QByteArray text = pngChunk("tEXt", QByteArray("Title\0mine", 10));
    QByteArray damaged = text;
    damaged[damaged.size() - 1] = static_cast<char>(damaged.back() ^ 1);
    const QByteArray data = pngChunk("IDAT", qCompress(QByteArray(4, '\0')).mid(4));
    const QByteArray head = PngSignature + rgbHeaderChunk(1, 1);
    EXPECT_EQ(image::pngHeadText(bytesOf(head + text + data), "Title"), "mine");
    EXPECT_EQ(image::pngHeadText(bytesOf(head + data + text), "Title"), std::nullopt);
    EXPECT_EQ(image::pngHeadText(bytesOf(head + damaged + data), "Title"), std::nullopt);
    EXPECT_EQ(image::pngHeadText(bytesOf(head + text + data), "Titl"), std::nullopt);
    EXPECT_EQ(image::pngHeadText(bytesOf(QByteArray("not a png at all")), "Title"), std::nullopt);
}

// A PNG's chunks are checked whole before any decoder allocates the image
// its header declares. The image data of these starts at byte 33: the
// signature's 8 and the header chunk's 25.
struct ChunkCase {
    const char* name;
    std::function<QByteArray()> bytes;
    std::optional<std::string> fault; // in English
};

QByteArray head() {
    return pngtest::PngSignature + pngtest::rgbHeaderChunk(1, 1);
}

QByteArray data() {
    return pngtest::pngChunk("IDAT", qCompress(QByteArray(4, '\0')).mid(4));
}

QByteArray end() {
    return pngtest::pngChunk("IEND", {});
}

QByteArray flipped(QByteArray bytes, qsizetype at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    return bytes;
}

const ChunkCase chunkCases[] = {
    {"Whole", [] { return head() + data() + end(); }, std::nullopt},
    {"NotAPng", [] { return QByteArray("GIF89a, not a PNG"); }, std::nullopt},
    {"CutInsideTheImageData", [] { return (head() + data()).chopped(3); },
     "it is truncated: it ends inside its IDAT chunk at byte 33"},
    {"NoChunkThatEndsTheImage", [] { return head() + data(); },
     "it is truncated: it ends before the chunk that ends the image"},
    {"HeaderChecksumWrong", [] { return flipped(head(), 20) + data() + end(); },
     "it is damaged: the checksum of its IHDR chunk at byte 8 does not match"},
    // An ancillary chunk is the decoder's to skip.
    {"TextChecksumWrong",
     [] {
         return head() + flipped(pngtest::pngChunk("tEXt", QByteArray("Title\0a", 7)), 10) +
                data() + end();
     },
     std::nullopt},
    {"LengthBeyondAnyChunk",
     [] { return head() + pngtest::bigEndian(0x80000000u) + QByteArray("IDAT") + end(); },
     "it is damaged: its IDAT chunk at byte 33 gives a length of 2147483648 bytes"},
};

class ChunkFaults : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkFaults, AreFoundBeforeAnythingIsDecoded) {
    const ChunkCase& c = GetParam();
    const QByteArray bytes = c.bytes();
    const std::optional<i18n::Text> fault = image::pngChunkFault(bytesOf(bytes));
    ASSERT_EQ(fault.has_value(), c.fault.has_value());
    if (fault) {
        EXPECT_EQ(fault->english(), *c.fault);
    }
}

INSTANTIATE_TEST_SUITE_P(Png, ChunkFaults, ::testing::ValuesIn(chunkCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
