#pragma once

#include <cstddef>
#include <vector>

// The timing of scrolling text, one rule for a text that runs through its
// box on a page and for a text scrolled across the whole sign.
//
// A scroll of `travel` dots shows the text at 0, step, 2 x step, ... dots
// from where it starts, while that is less than `travel`: the text starts
// just past the right edge of its box and moves left until its last column
// has left the box, so travel is the box's width plus the text's, and a
// page that shows the scroll again starts from an empty box as it ended.
namespace signlayout {

// Speeds, in dots per second, that a layout or a command may ask for.
inline constexpr int MinScrollSpeed = 1;
inline constexpr int MaxScrollSpeed = 1000;

// Dots the text moves from one frame to the next: as few whole dots as
// keep each frame at least 20 ms long, since a GIF viewer shows shorter
// frames slower, and a sign gains nothing from frames shorter than that.
int scrollStep(int dotsPerSecond);

// How many frames a scroll of `travel` dots makes.
std::size_t scrollFrameCount(long travel, int dotsPerSecond);

// The durations of a scroll's `frames` frames, in ms: frame k (from 1)
// ends k steps of travel after the start, cut to a whole millisecond, so
// the durations add up to the travel's time and never drift from it.
std::vector<int> scrollDurations(std::size_t frames, int dotsPerSecond);
// The same for frames `dotsPerFrame` dots apart, as a stored scroll gives.
std::vector<int> scrollDurations(std::size_t frames, int dotsPerSecond, int dotsPerFrame);

} // namespace signlayout
