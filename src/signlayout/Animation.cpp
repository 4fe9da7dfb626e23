#include "signlayout/Animation.h"

#include "signlayout/Scroll.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace signlayout {

namespace {

// The colours a rendering of the sign holds, in palette order.
constexpr std::array<Rgb, 5> SignColours = {OffRgb, DimOffRgb, GreenRgb, RedRgb, OrangeRgb};

GifByteType paletteIndex(Rgb colour) {
    for (std::size_t i = 0; i < SignColours.size(); ++i)
        if (SignColours[i] == colour)
            return static_cast<GifByteType>(i);
    return 0;
}

int appendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// Closes the encoder on every path out.
class Encoder {
public:
    explicit Encoder(std::vector<std::uint8_t>& out) {
        int error = 0;
        gif_ = EGifOpen(&out, appendBytes, &error);
        if (!gif_)
            throw GifError(
                I18N_TEXT("signlayout", "cannot start a GIF: %1").arg(GifErrorString(error)));
    }
    ~Encoder() {
        if (gif_) {
            int error = 0;
            EGifCloseFile(gif_, &error);
        }
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    GifFileType* get() { return gif_; }

    // `failure` has the library's reason for %1.
    void check(int result, i18n::Text failure) {
        if (result != GIF_OK)
            throw GifError(std::move(failure).arg(GifErrorString(gif_->Error)));
    }

    void close() {
        int error = 0;
        const int result = EGifCloseFile(gif_, &error);
        gif_ = nullptr;
        if (result != GIF_OK)
            throw GifError(
                I18N_TEXT("signlayout", "cannot finish the GIF: %1").arg(GifErrorString(error)));
    }

private:
    GifFileType* gif_ = nullptr;
};

void putLoop(Encoder& encoder) {
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                              'P', 'E', '2', '.', '0'};
    static const GifByteType forEver[] = {1, 0, 0};
    GifFileType* gif = encoder.get();
    const i18n::Text failure = I18N_TEXT("signlayout", "cannot write the GIF's loop: %1");
    encoder.check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), failure);
    encoder.check(EGifPutExtensionBlock(gif, sizeof application, application), failure);
    encoder.check(EGifPutExtensionBlock(gif, sizeof forEver, forEver), failure);
    encoder.check(EGifPutExtensionTrailer(gif), failure);
}

} // namespace

std::vector<std::uint8_t> encodeGif(const std::vector<Frame>& frames,
                                    const RenderOptions& options) {
    if (frames.empty())
        throw GifError(I18N_TEXT("signlayout", "an animation needs at least one frame"));
    std::vector<std::uint8_t> out;
    Encoder encoder(out);
    GifFileType* gif = encoder.get();
    EGifSetGifVersion(gif, true);

    std::array<GifColorType, 8> colours{};
    for (std::size_t i = 0; i < SignColours.size(); ++i)
        colours[i] = {static_cast<GifByteType>(SignColours[i] >> 16),
                      static_cast<GifByteType>(SignColours[i] >> 8),
                      static_cast<GifByteType>(SignColours[i])};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    if (!map)
        throw GifError(I18N_TEXT("signlayout", "cannot make the GIF's palette"));
    const int width = signfile::Columns * options.scale;
    const int height = signfile::Rows * options.scale;
    const int screen = EGifPutScreenDesc(gif, width, height, 8, 0, map);
    GifFreeMapObject(map);
    encoder.check(screen, I18N_TEXT("signlayout", "cannot write the GIF's screen: %1"));
    if (frames.size() > 1)
        putLoop(encoder);

    std::vector<GifByteType> line(static_cast<std::size_t>(width));
    long elapsedMs = 0;
    int elapsedCs = 0;
    for (const Frame& frame : frames) {
        elapsedMs += frame.durationMs;
        const int endCs = static_cast<int>((elapsedMs + 5) / 10);
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = std::max(MinGifDelayCs, endCs - elapsedCs);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        elapsedCs += control.DelayTime;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        encoder.check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension),
                      I18N_TEXT("signlayout", "cannot write the GIF's delay: %1"));
        const i18n::Text frameFailure = I18N_TEXT("signlayout", "cannot write the GIF's frame: %1");
        encoder.check(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), frameFailure);
        const RgbImage image = renderPicture(frame.picture, options);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                line[static_cast<std::size_t>(x)] = paletteIndex(image.at(x, y));
            encoder.check(EGifPutLine(gif, line.data(), width), frameFailure);
        }
    }
    encoder.close();
    return out;
}

std::size_t scrollFrameCount(const DotGrid& strip, const ScrollOptions& options) {
    // The text's left edge goes from the sign's right edge until the text
    // has left it.
    return scrollFrameCount(signfile::Columns + strip.width, options.dotsPerSecond);
}

std::vector<Frame> scrollFrames(const DotGrid& strip, const ScrollOptions& options) {
    const int step = scrollStep(options.dotsPerSecond);
    const int top = options.band == ScrollBand::Upper   ? (16 - strip.height) / 2
                    : options.band == ScrollBand::Lower ? 16 + (16 - strip.height) / 2
                                                        : (signfile::Rows - strip.height) / 2;
    const int bandTop = options.band == ScrollBand::Lower ? 16 : 0;
    const int bandBottom = options.band == ScrollBand::Upper ? 16 : signfile::Rows;
    const std::vector<int> durations =
        scrollDurations(scrollFrameCount(strip, options), options.dotsPerSecond);
    std::vector<Frame> frames;
    frames.reserve(durations.size());
    for (int left = signfile::Columns; left + strip.width > 0; left -= step) {
        Frame frame;
        for (int y = 0; y < strip.height; ++y) {
            const int row = top + y;
            if (row < bandTop || row >= bandBottom)
                continue;
            for (int x = 0; x < strip.width; ++x) {
                const int column = left + x;
                if (column >= 0 && column < signfile::Columns)
                    frame.picture.set(column, row, strip.at(x, y));
            }
        }
        frame.durationMs = durations[frames.size()];
        frames.push_back(frame);
    }
    return frames;
}

} // namespace signlayout
