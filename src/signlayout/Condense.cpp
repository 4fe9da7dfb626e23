/*
 * Narrows a glyph by turning its cell into bitmask columns and greedily merging neighbours until
 * the wanted count is left. condenseGlyph keeps three parallel arrays in step: the columns, the
 * cell column at which each starts, and the merge cost of each neighbouring pair. The start
 * positions later become the map from cell columns to result columns. cellWidth defines the cell,
 * and condenseGlyph relies on the same origin when it places the ink.
 */
#include "signlayout/Condense.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>

namespace signlayout {

namespace {

// One column of the cell: its rows as bits, 64 to a word.
using Column = std::vector<std::uint64_t>;

bool empty(const Column& column) {
    for (std::uint64_t word : column)
        if (word != 0)
            return false;
    return true;
}

// Nothing for an empty column next to another or two equal columns, since
// the glyph then looks the same, only narrower; otherwise the dots in which
// the two differ, each of which the merged column now shows where one of
// them had none.
int mergeCost(const Column& a, const Column& b) {
    if (empty(a) || empty(b) || a == b)
        return 0;
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ += std::popcount(a[i] ^ b[i]);
    return differ;
}

struct Merged {
    Column dots;
    int sources = 1; // columns of the cell merged into this one
};

} // namespace

int cellWidth(const Glyph& glyph) {
    // A glyph without ink columns ignores `left`, so its cell runs from 0 to the advance. With
    // left -1, width 5 and advance 6 the cell runs from -1 to 6, which is 7 columns.
    const int first = std::min(0, glyph.width > 0 ? glyph.left : 0);
    const int last = std::max(glyph.advance, glyph.width > 0 ? glyph.left + glyph.width : 0);
    return last - first;
}

int emptyColumns(const Glyph& glyph) {
    int inked = 0;
    for (int x = 0; x < glyph.width; ++x) {
        bool any = false;
        for (int y = 0; y < glyph.rows && !any; ++y)
            any = glyph.inked(x, y);
        inked += any ? 1 : 0;
    }
    // Cell columns outside the ink box count as empty too, since just the inked ones are
    // subtracted.
    return cellWidth(glyph) - inked;
}

CondensedGlyph condenseGlyph(const Glyph& glyph, int width) {
    const int natural = cellWidth(glyph);
    // Width 0 passes for an empty cell alone, so the merge loop below has at least two columns,
    // and thus one cost, whenever it runs.
    if (width > natural || width < (natural > 0 ? 1 : 0))
        throw std::invalid_argument("a glyph cannot be condensed to that width");
    // The cell's left edge, as in cellWidth; subtracting it keeps the index from going negative
    // for ink left of the pen.
    const int origin = std::min(0, glyph.width > 0 ? glyph.left : 0);
    const std::size_t words = (static_cast<std::size_t>(glyph.rows) + 63) / 64;
    std::vector<Merged> columns(static_cast<std::size_t>(natural), {Column(words), 1});
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.inked(x, y))
                columns[static_cast<std::size_t>(glyph.left + x - origin)]
                    .dots[static_cast<std::size_t>(y) / 64] |= std::uint64_t{1} << (y % 64);

    // first[k]: the first cell column of result column k.
    std::vector<int> first(static_cast<std::size_t>(natural));
    for (int k = 0; k < natural; ++k)
        first[static_cast<std::size_t>(k)] = k;
    // cost[k] belongs to the pair k, k + 1, so there is one fewer than columns; the test keeps the
    // unsigned size from wrapping for an empty cell.
    std::vector<int> cost(columns.size() > 0 ? columns.size() - 1 : 0);
    for (std::size_t k = 0; k < cost.size(); ++k)
        cost[k] = mergeCost(columns[k].dots, columns[k + 1].dots);

    while (static_cast<int>(columns.size()) > width) {
        std::size_t best = 0;
        for (std::size_t k = 1; k < cost.size(); ++k) {
            const int sources = columns[k].sources + columns[k + 1].sources;
            const int bestSources = columns[best].sources + columns[best + 1].sources;
            // Strict comparisons leave a full tie with the pair found first, the leftmost.
            if (cost[k] < cost[best] || (cost[k] == cost[best] && sources < bestSources))
                best = k;
        }
        // This reference outlives the erase below, which invalidates elements from best + 1
        // onwards.
        Merged& kept = columns[best];
        for (std::size_t i = 0; i < words; ++i)
            kept.dots[i] |= columns[best + 1].dots[i];
        kept.sources += columns[best + 1].sources;
        columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(best) + 1);
        first.erase(first.begin() + static_cast<std::ptrdiff_t>(best) + 1);
        // The merged pair's cost goes, and the costs on either side of the kept column are
        // computed anew because its dots changed. Costs 3, 0, 2 become two entries, both
        // recalculated.
        cost.erase(cost.begin() + static_cast<std::ptrdiff_t>(best));
        if (best > 0)
            cost[best - 1] = mergeCost(columns[best - 1].dots, kept.dots);
        if (best < cost.size())
            cost[best] = mergeCost(kept.dots, columns[best + 1].dots);
    }

    CondensedGlyph result;
    Glyph& g = result.glyph;
    g.width = width;
    g.rows = glyph.rows;
    g.left = 0;
    g.top = glyph.top;
    g.advance = width;
    g.ink.assign(static_cast<std::size_t>(width) * glyph.rows, 0);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < glyph.rows; ++y)
            if (columns[static_cast<std::size_t>(x)].dots[static_cast<std::size_t>(y) / 64] >>
                    (y % 64) &
                1)
                g.ink[static_cast<std::size_t>(y) * width + x] = 1;
    result.into.resize(static_cast<std::size_t>(natural));
    for (int x = 0; x < width; ++x) {
        // A result column covers the cell columns up to the next one's start. Starts 0, 1, 4 in a
        // cell of 5 give 0, 1, 1, 1, 2.
        const int end = x + 1 < width ? first[static_cast<std::size_t>(x) + 1] : natural;
        for (int c = first[static_cast<std::size_t>(x)]; c < end; ++c)
            result.into[static_cast<std::size_t>(c)] = x;
    }
    return result;
}

} // namespace signlayout
