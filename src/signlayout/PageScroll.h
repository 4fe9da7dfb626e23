#pragma once

#include "signlayout/Layout.h"
#include "signlayout/MeasuredText.h"

#include <optional>
#include <utility>
#include <vector>

// The texts of a page that scroll through their boxes, and the strips and
// frames made of them.
namespace signlayout {

// A text wider than this is not scrolled: at a few dozen dots a second it
// would take minutes to pass.
constexpr int MaxScrollDots = 1 << 14;

// One scrolling text as its one layout leaves it, for its strip: its box,
// the box's background row by row (as the elements under it left it, or
// as an inverse box lights it), and its ink at tape columns: the tape
// column of a dot is its box column plus the dots travelled.
struct ScrollInk {
    DotRect box;
    std::vector<signfile::Dot> background; // a dot a row of the box
    signfile::Dot ink = signfile::Dot::Orange;
    std::vector<std::pair<int, int>> dots; // tape column, row in the box
    // The tape column at the still picture's place: 0 for a text that
    // starts at the box's start, the box's width for one that enters.
    int stillAt = 0;
};

// What the scrolling texts of a page share: they start together and move
// at one speed, and the longest sets how far they all travel.
struct PageScroll {
    int travel = 0; // dots; 0 when no text of the page scrolls
    int speed = 0;
    int firstElement = 0;
    int holdMs = 0; // the first frame's extra time, its texts' heads in view
    std::vector<ScrollInk> inks;
    // Whether the frames are the still picture with each box showing its
    // tape: not when something under a text varies along its row, or
    // something drawn later covers the box, or boxes overlap, or a box is
    // not wholly on the sign; those pages are drawn frame by frame.
    bool strips = true;

    // Keeps what the strip of a scrolling text needs, taken from the one
    // layout the still picture draws, with the picture as the elements
    // before it left it.
    void record(const signfile::Picture& picture, const TextElement& element,
                const MeasuredText& line, int baseline);
};

// A page as a still picture, with what its scrolling texts need.
struct StillPage {
    int number = 1; // of the layout
    signfile::Picture picture;
    PageScroll scroll;
    std::vector<ScrollStrip> strips; // when scroll.strips
};

ScrollTiming timingOf(const PageScroll& scroll);

// The strips of a page's scroll, or nothing when its still picture shows
// that the boxes hold more than the texts and their backgrounds: then the
// page is drawn frame by frame.
std::optional<std::vector<ScrollStrip>> stripsOf(const StillPage& page);

} // namespace signlayout
