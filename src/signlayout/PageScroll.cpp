#include "signlayout/PageScroll.h"

#include "signlayout/Scroll.h"
#include "signlayout/Shapes.h"

#include <algorithm>

namespace signlayout {

using signfile::Dot;
using signfile::Picture;

namespace {

// The tape of one text: its background, then its ink over it.
DotGrid tapeOf(const ScrollInk& ink, int width) {
    DotGrid tape{width, ink.box.height, {}};
    tape.dots.resize(static_cast<std::size_t>(width) * ink.box.height);
    for (int y = 0; y < ink.box.height; ++y)
        std::fill_n(tape.dots.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    ink.background[static_cast<std::size_t>(y)]);
    for (const auto& [column, row] : ink.dots)
        if (column >= 0 && column < width)
            tape.dots[static_cast<std::size_t>(row) * width + column] = ink.ink;
    return tape;
}

} // namespace

void PageScroll::record(const Picture& picture, const TextElement& element,
                        const MeasuredText& line, int baseline) {
    const DotRect& box = element.box;
    if (box.x < 0 || box.y < 0 || box.width < 1 || box.height < 1 ||
        box.x + box.width > signfile::Columns || box.y + box.height > signfile::Rows) {
        strips = false;
        return;
    }
    for (const ScrollInk& other : inks)
        if (box.x < other.box.x + other.box.width && other.box.x < box.x + box.width &&
            box.y < other.box.y + other.box.height && other.box.y < box.y + box.height)
            strips = false;
    ScrollInk ink;
    ink.box = box;
    ink.ink = element.inverse ? Dot::Off : element.colour;
    ink.stillAt = element.holdMs ? 0 : box.width;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const Dot first = element.inverse ? element.colour : picture.at(box.x, y);
        if (!element.inverse)
            for (int x = box.x + 1; x < box.x + box.width; ++x)
                if (picture.at(x, y) != first)
                    strips = false;
        ink.background.push_back(first);
    }
    if (!strips)
        return;
    forEachInkedDot(line, element.scale, [&](int column, int row) {
        const int y = baseline + row - box.y;
        if (y >= 0 && y < box.height)
            ink.dots.emplace_back(ink.stillAt + column - line.left, y);
    });
    inks.push_back(std::move(ink));
}

ScrollTiming timingOf(const PageScroll& scroll) {
    return {scroll.speed, scrollStep(scroll.speed), scroll.holdMs,
            scrollFrameCount(scroll.travel, scroll.speed)};
}

std::optional<std::vector<ScrollStrip>> stripsOf(const StillPage& page) {
    if (!page.scroll.strips)
        return std::nullopt;
    const ScrollTiming timing = timingOf(page.scroll);
    std::vector<ScrollStrip> strips;
    for (const ScrollInk& ink : page.scroll.inks) {
        const DotRect& box = ink.box;
        const int width = box.width + static_cast<int>(timing.frames - 1) * timing.step;
        ScrollStrip strip{box, tapeOf(ink, width)};
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
                const int column = ink.stillAt + x;
                const Dot expected = column < width ? strip.tape.at(column, y)
                                                    : ink.background[static_cast<std::size_t>(y)];
                if (page.picture.at(box.x + x, box.y + y) != expected)
                    return std::nullopt;
            }
        strips.push_back(std::move(strip));
    }
    return strips;
}

std::vector<Frame> cutScrollFrames(const Picture& still, const std::vector<ScrollStrip>& strips,
                                   const ScrollTiming& timing) {
    std::vector<int> durations = scrollDurations(timing.frames, timing.speed, timing.step);
    if (!durations.empty())
        durations.front() += timing.holdMs;
    std::vector<Frame> frames;
    frames.reserve(durations.size());
    for (std::size_t k = 0; k < durations.size(); ++k) {
        Frame frame{still, durations[k]};
        const auto travelled = static_cast<std::int64_t>(k) * timing.step;
        for (const ScrollStrip& strip : strips) {
            const DotRect& box = strip.box;
            for (int y = 0; y < box.height; ++y)
                for (int x = 0; x < box.width; ++x) {
                    const std::int64_t column = travelled + x;
                    if (column < strip.tape.width)
                        setDot(frame.picture, box.x + x, box.y + y,
                               strip.tape.at(static_cast<int>(column), y));
                }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace signlayout
