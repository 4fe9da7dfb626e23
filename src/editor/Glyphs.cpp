/*
 * Turns character maps of 16 x 16 pixels into the glyphs of the form's three speed buttons.
 * ButtonGlyph picks a map by button name and runs each character through colourOf twice, once for
 * the normal image and once for the disabled one. Each map needs 16 rows of at least 16
 * characters, because the loops read that many without checking.
 */
#include "editor/Glyphs.h"

#include <array>

namespace {

using Art = std::array<const char*, 16>;

// '.' transparent, 'r' red, 'm' maroon (shade), 'w' white, 'k' black,
// 'g' grey.
// clang-format off
const Art MoveArrow = {
    "................",
    ".rrrr...........",
    ".rrrrr..........",
    ".rrrrrr.........",
    "..rrrrrr........",
    "...rrrrrr.......",
    "....rrrrrr......",
    ".....rrrrrr.....",
    "......rrrrrr..r.",
    ".......rrrrrr.r.",
    "........rrrrrrr.",
    ".........rrrrrr.",
    "........rrrrrrr.",
    ".......rrrrrrrr.",
    "......rrrrrrrrm.",
    "......mmmmmmmm..",
};
const Art CopyPage = {
    "................",
    ".kkkkkkk........",
    ".kwwwwwkk.......",
    ".kwwwwwkwk......",
    ".kwwwwwkkkk.....",
    ".kwwwwwwwwk..r..",
    ".kwwwwwwwwk..rr.",
    ".kwwrrrrrrrrrrrr",
    ".kwwrrrrrrrrrrrm",
    ".kwwwwwwwwk..rm.",
    ".kwwwwwwwwk..m..",
    ".kwwwwwwwwk.....",
    ".kwwwwwwwwk.....",
    ".kwwwwwwwwk.....",
    ".kkkkkkkkkk.....",
    "................",
};
const Art UndoCross = {
    "................",
    "................",
    "..rr.......rr...",
    "..rrr.....rrrm..",
    "...rrr...rrrm...",
    "....rrr.rrrm....",
    ".....rrrrrm.....",
    "......rrrm......",
    ".....rrrrr......",
    "....rrrmrrr.....",
    "...rrrm..rrr....",
    "..rrrm....rrr...",
    "..rrm......rrm..",
    "...m........m...",
    "................",
    "................",
};
// clang-format on

TColor colourOf(char c, bool disabled) {
    // Tested before disabled, so the background keeps the transparent colour in both images
    // instead of turning grey in the second.
    if (c == '.')
        return ButtonGlyphTransparent;
    // White stays white and all other ink becomes one grey: the page in CopyPage remains visible
    // inside its outline, while red and its maroon shade merge.
    if (disabled)
        return c == 'w' ? RGB(255, 255, 255) : RGB(128, 128, 128);
    switch (c) {
    case 'r':
        return RGB(255, 0, 0);
    case 'm':
        return RGB(128, 0, 0);
    case 'w':
        return RGB(255, 255, 255);
    case 'k':
        return RGB(0, 0, 0);
    default:
        return RGB(128, 128, 128);
    }
}

} // namespace

TBitmap ButtonGlyph(std::string_view buttonName) {
    // Filled with the transparent colour first, so an unknown name can return it as it is.
    TBitmap glyph(32, 16, ButtonGlyphTransparent);
    const Art* art = buttonName == "SpeedButton1"   ? &MoveArrow
                     : buttonName == "SpeedButton2" ? &CopyPage
                     : buttonName == "SpeedButton3" ? &UndoCross
                                                    : nullptr;
    if (!art)
        return glyph;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = (*art)[y][x];
            glyph.Row(y)[x] = colourOf(c, false);
            // The disabled image lies 16 pixels to the right: the 'r' at x = 2, y = 2 of UndoCross
            // gives red at x = 2 and grey at x = 18.
            glyph.Row(y)[16 + x] = colourOf(c, true);
        }
    return glyph;
}
