#pragma once

#include "graphics/Bitmap.h"
#include "graphics/Color.h"

#include <string_view>

// Olive marks the glyph pixels that let the button face show through.
inline constexpr TColor ButtonGlyphTransparent = RGB(128, 128, 0);

// The 32 x 16 glyph of a speed button, two 16 x 16 images side by side:
// normal, then disabled. An unknown name gives an all-transparent glyph.
TBitmap ButtonGlyph(std::string_view buttonName);
