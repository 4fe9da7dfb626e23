#include "signlayout/Shapes.h"

#include <cstdlib>

namespace signlayout {

using signfile::Dot;
using signfile::Picture;

void fillBox(Picture& picture, const DotRect& box, Dot dot) {
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            setDot(picture, x, y, dot);
}

void drawLine(Picture& picture, const LineElement& line) {
    int x = line.x0;
    int y = line.y0;
    const int dx = std::abs(line.x1 - line.x0);
    const int dy = -std::abs(line.y1 - line.y0);
    const int stepX = line.x0 < line.x1 ? 1 : -1;
    const int stepY = line.y0 < line.y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        setDot(picture, x, y, line.colour);
        if (x == line.x1 && y == line.y1)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void drawRect(Picture& picture, const RectElement& rect) {
    const DotRect& b = rect.box;
    if (rect.filled) {
        fillBox(picture, b, rect.colour);
        return;
    }
    for (int x = b.x; x < b.x + b.width; ++x) {
        setDot(picture, x, b.y, rect.colour);
        setDot(picture, x, b.y + b.height - 1, rect.colour);
    }
    for (int y = b.y; y < b.y + b.height; ++y) {
        setDot(picture, b.x, y, rect.colour);
        setDot(picture, b.x + b.width - 1, y, rect.colour);
    }
}

} // namespace signlayout
