#pragma once

#include "i18n/Translatable.h"
#include "signfile/Picture.h"
#include "signlayout/DotImage.h"
#include "signlayout/Layout.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

// Moving previews of the sign: pages shown in turn, and text scrolling
// across, as animated GIFs.
namespace signlayout {

// what() is the message in English.
class GifError : public std::runtime_error {
public:
    explicit GifError(i18n::Text message)
        : std::runtime_error(message.english()), message_(std::move(message)) {}
    const i18n::Text& message() const { return message_; }

private:
    i18n::Text message_;
};

// The shortest delay of a GIF's frame, in hundredths of a second: viewers
// play a shorter one (0 above all) far slower than asked.
inline constexpr int MinGifDelayCs = 2;

// An animated GIF that loops for ever: each frame rendered as the lit sign
// (as renderPicture draws it) for its duration. GIF counts delays in
// hundredths of a second: each frame ends at its end time rounded to the
// nearest hundredth, so rounding never adds up over a long animation, but
// lasts at least MinGifDelayCs; the frames after one made longer end at
// their times again as soon as that leaves them as long.
std::vector<std::uint8_t> encodeGif(const std::vector<Frame>& frames, const RenderOptions& options);

// Where a scrolling text stands on the sign.
enum class ScrollBand { Upper, Lower, Whole };

struct ScrollOptions {
    int dotsPerSecond = 32;
    ScrollBand band = ScrollBand::Whole;
};

// The frames of `strip` (a line of text, see textStrip) entering at the
// sign's right edge and moving left until it has left the sign: a step of
// as few whole dots per frame as keeps each frame at least 20 ms long.
std::vector<Frame> scrollFrames(const DotGrid& strip, const ScrollOptions& options);

// How many frames scrollFrames makes of `strip`.
std::size_t scrollFrameCount(const DotGrid& strip, const ScrollOptions& options);

// A line of text as a grid as wide as the text and as high as the font's
// line (times scale). Throws std::runtime_error naming characters the fonts
// lack.
DotGrid textStrip(const std::string& text, GlyphSource& glyphs, signfile::Dot colour, int scale);

} // namespace signlayout
