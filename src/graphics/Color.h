#pragma once

#include <cstdint>

// A colour as the program stores it: 0x00BBGGRR (red in the low byte) for
// an RGB colour, or 0xFF0000nn for the window-system colour number nn.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMenu = 0xFF000004;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clAppWorkSpace = 0xFF00000C;
inline constexpr TColor clBtnFace = 0xFF00000F;

// What a pixel read outside a bitmap answers; no RGB colour has it.
inline constexpr TColor clInvalid = 0xFFFFFFFF;

constexpr TColor RGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned GetRValue(TColor c) {
    return c & 0xFFu;
}
constexpr unsigned GetGValue(TColor c) {
    return (c >> 8) & 0xFFu;
}
constexpr unsigned GetBValue(TColor c) {
    return (c >> 16) & 0xFFu;
}

constexpr bool isSystemColor(TColor c) {
    return (c >> 24) == 0xFF;
}

// The RGB value a colour stands for when a pen or brush is made from it.
// Window-system colours get fixed values, so a picture never depends on the
// desktop theme it was painted under. A number the window system does not
// know, clInvalid's among them, stands for black: a colour sampled from
// outside a bitmap and drawn back shows as nothing lit.
constexpr TColor ColorToRGB(TColor c) {
    if (!isSystemColor(c))
        return c & 0x00FFFFFFu;
    switch (c & 0xFFu) {
    case 4:  // menu background
    case 15: // button face
        return RGB(240, 240, 240);
    case 8: // window text
        return RGB(0, 0, 0);
    case 12: // application workspace: the grid
        return RGB(171, 171, 171);
    default:
        return RGB(0, 0, 0);
    }
}
