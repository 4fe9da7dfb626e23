#pragma once

#include "signlayout/TextLayout.h"

#include <vector>

// Narrower glyphs at the same height, for a text a little too wide for its
// box.
namespace signlayout {

// A glyph's cell: the columns from the pen (or its leftmost ink, when that
// stands left of the pen) to its advance (or its rightmost ink, when that
// passes the advance). This is the glyph's natural width for condensing.
int cellWidth(const Glyph& glyph);

// The columns of the glyph's cell that hold no ink.
int emptyColumns(const Glyph& glyph);

// A glyph narrowed to `width` columns of its cell, and for each column of
// the cell (left to right) the column of the result it went into.
struct CondensedGlyph {
    Glyph glyph; // left 0, advance and width `width`; rows and top as before
    std::vector<int> into;
};

// Narrows the glyph's cell by merging neighbouring columns, never dropping
// one: a dot of the result is lit where any column merged into it had one,
// so every stroke stays. Each merge takes the neighbouring pair that costs
// least: nothing for an empty column next to another or two equal columns,
// else the dots in which the two differ. Among pairs of equal cost the one
// holding fewer source columns goes first, so merges spread over the glyph,
// then the leftmost. A glyph's empty margins and doubled strokes therefore
// go before its shape changes. The result is a pure function of the glyph
// and the width, which must lie from 1 (0 for an empty cell) to
// cellWidth(glyph).
CondensedGlyph condenseGlyph(const Glyph& glyph, int width);

} // namespace signlayout
