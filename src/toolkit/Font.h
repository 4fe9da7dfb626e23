#pragma once

#include "graphics/Color.h"

#include <QFont>
#include <QString>

// A font as forms describe it: a negative Height is the character height
// in pixels.
struct TFont {
    QString Name;
    int Height = -12;
    TColor Color = clWindowText;
};

namespace toolkit {
// The Qt font for a description. Where the named face is missing, a
// proportional Japanese face stands in, so captions never show as boxes.
QFont toQFont(const TFont& font);
QColor toQColor(TColor color);
} // namespace toolkit
