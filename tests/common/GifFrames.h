#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <vector>

// An animated GIF read back through giflib, independently of how the
// program wrote it.
namespace testing_support {

struct GifFrame {
    int delayCs = -1;                  // hundredths of a second; -1 without a control block
    std::vector<std::uint32_t> pixels; // 0xRRGGBB, row by row
};

struct GifRead {
    bool ok = false;
    int width = 0;
    int height = 0;
    bool loops = false; // has the application block that repeats it
    std::vector<GifFrame> frames;

    std::uint32_t at(std::size_t frame, int x, int y) const {
        return frames[frame].pixels[static_cast<std::size_t>(y) * width + x];
    }
};

inline GifRead readGif(const std::vector<std::uint8_t>& bytes) {
    struct Source {
        const std::vector<std::uint8_t>* bytes;
        std::size_t at = 0;
    } source{&bytes};
    const auto readBytes = [](GifFileType* gif, GifByteType* to, int length) {
        auto* s = static_cast<Source*>(gif->UserData);
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(length), s->bytes->size() - s->at);
        std::memcpy(to, s->bytes->data() + s->at, n);
        s->at += n;
        return static_cast<int>(n);
    };
    GifRead result;
    int error = 0;
    GifFileType* gif = DGifOpen(&source, readBytes, &error);
    if (!gif)
        return result;
    if (DGifSlurp(gif) == GIF_OK) {
        result.ok = true;
        result.width = gif->SWidth;
        result.height = gif->SHeight;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            for (int e = 0; e < image.ExtensionBlockCount; ++e)
                if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
                    image.ExtensionBlocks[e].ByteCount == 11 &&
                    std::memcmp(image.ExtensionBlocks[e].Bytes, "NETSCAPE2.0", 11) == 0)
                    result.loops = true;
            GifFrame frame;
            GraphicsControlBlock control;
            if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK)
                frame.delayCs = control.DelayTime;
            const ColorMapObject* map =
                image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
            for (int p = 0; p < image.ImageDesc.Width * image.ImageDesc.Height; ++p) {
                const GifColorType c = map->Colors[image.RasterBits[p]];
                frame.pixels.push_back((std::uint32_t{c.Red} << 16) | (c.Green << 8) | c.Blue);
            }
            result.frames.push_back(std::move(frame));
        }
    }
    DGifCloseFile(gif, &error);
    return result;
}

} // namespace testing_support
