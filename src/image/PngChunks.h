#pragma once

#include "i18n/Translatable.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace image {

// Whether the chunks of a PNG file are whole, checked before anything is
// decoded: a decoder allocates the whole image from the header and only then
// finds that the data is cut off. Answers why not ("it is truncated: ...",
// "it is damaged: ..."), or nothing when every chunk is complete, the
// checksum of every critical chunk matches and the chunk that ends the image
// is there. Bytes that do not start with the PNG signature are not a PNG's
// to judge: nothing. A damaged ancillary chunk is left to the decoder, which
// skips it.
std::optional<i18n::Text> pngChunkFault(std::span<const std::uint8_t> bytes);

// Whether `bytes` start with the eight bytes that open every PNG file.
bool hasPngSignature(std::span<const std::uint8_t> bytes);

// The text of the first text chunk (tEXt) named `keyword` that stands
// ahead of the image data of the PNG file `bytes` starts with, or nothing:
// for knowing a file by what its writer put at its head, from its first
// few kilobytes. A chunk whose checksum does not match is not read.
std::optional<std::string> pngHeadText(std::span<const std::uint8_t> bytes,
                                       std::string_view keyword);

} // namespace image
