#pragma once

#include <QByteArray>

// PNG files put together byte by byte, for the images that no encoder
// writes: damaged ones, huge headers, interlaced.
namespace pngtest {

// CRC-32 as PNG computes it, bit by bit.
inline quint32 pngCrc(const QByteArray& bytes) {
    quint32 c = 0xFFFFFFFFu;
    for (char byte : bytes) {
        c ^= static_cast<quint8>(byte);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

inline QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

// Length, type, data and checksum.
inline QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray typeAndData = QByteArray(type) + data;
    return bigEndian(static_cast<quint32>(data.size())) + typeAndData +
           bigEndian(pngCrc(typeAndData));
}

inline const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

// The header of an 8-bit RGB image, interlaced by Adam7 or not.
inline QByteArray rgbHeaderChunk(quint32 width, quint32 height, bool interlaced = false) {
    return pngChunk(
        "IHDR", bigEndian(width) + bigEndian(height) +
                    QByteArray(interlaced ? "\x08\x02\x00\x00\x01" : "\x08\x02\x00\x00\x00", 5));
}

// A whole PNG around image data that is `rows` compressed (qCompress puts
// the length before the zlib stream).
inline QByteArray rgbPng(quint32 width, quint32 height, const QByteArray& rows,
                         bool interlaced = false) {
    return PngSignature + rgbHeaderChunk(width, height, interlaced) +
           pngChunk("IDAT", qCompress(rows).mid(4)) + pngChunk("IEND", {});
}

} // namespace pngtest
