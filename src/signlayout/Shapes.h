#pragma once

#include "signfile/Picture.h"
#include "signlayout/LayoutModel.h"

// The sign's dots set one at a time and in simple shapes; whatever falls
// outside the sign's 128 x 32 dots is left out, so a caller never checks.
namespace signlayout {

inline void setDot(signfile::Picture& picture, int x, int y, signfile::Dot dot) {
    if (x >= 0 && x < signfile::Columns && y >= 0 && y < signfile::Rows)
        picture.set(x, y, dot);
}

void fillBox(signfile::Picture& picture, const DotRect& box, signfile::Dot dot);

// Bresenham's line: every dot whose centre the line passes nearest, both
// ends included.
void drawLine(signfile::Picture& picture, const LineElement& line);

// The box's outline, or the whole box when the element is filled.
void drawRect(signfile::Picture& picture, const RectElement& rect);

} // namespace signlayout
