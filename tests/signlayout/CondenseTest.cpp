/*
 * Checks that narrowing a glyph merges whole neighbouring columns and neither loses nor adds ink.
 * Small glyphs drawn as text pin down which columns are chosen, through glyphOf and rowsOf, which
 * turn text into a glyph and back. The catalogue sweep can't list expected shapes, so
 * condensingFault rebuilds each result from the source glyph and the column map and reports the
 * first difference.
 */
#include "signlayout/Condense.h"
#include "signlayout/FontCatalogue.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using signlayout::CondensedGlyph;
using signlayout::condenseGlyph;
using signlayout::Glyph;

// The width comes from the first row, so there must be at least one row and all must be equally
// long. A negative advance means the width of the drawing, and top equal to the row count stands
// the last row on the baseline.
Glyph glyphOf(std::initializer_list<const char*> rows, int left = 0, int advance = -1) {
    Glyph g;
    g.rows = static_cast<int>(rows.size());
    g.width = static_cast<int>(std::string(*rows.begin()).size());
    g.left = left;
    g.top = g.rows;
    g.advance = advance < 0 ? g.width : advance;
    for (const char* row : rows)
        for (const char* c = row; *c; ++c)
            g.ink.push_back(*c == '#' ? 1 : 0);
    return g;
}

std::vector<std::string> rowsOf(const Glyph& g) {
    std::vector<std::string> rows;
    for (int y = 0; y < g.rows; ++y) {
        std::string row;
        for (int x = 0; x < g.width; ++x)
            row += g.inked(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

struct CondenseCase {
    const char* name;
    Glyph glyph;
    int width;
    std::vector<std::string> want;
    // Entry i is the result column that source column i of the cell went to, margins included.
    std::vector<int> into;
};

// FewestAddedDots shows the cost of a merge, the dots each column gains. Joining the first two of
// its columns fills three rows and adds 1 + 2 = 3 dots; joining the last two adds 1 + 1 = 2, so
// the last two merge. In MarginsFirst, left 1 and advance 5 put the three ink columns at 1 to 3 of
// the cell, with blank columns 0 and 4 that are absorbed without changing a dot.
const CondenseCase condenseCases[] = {
    // The equal bars merge; a bar into a stem would change the shape.
    {"FiveColumnsToThree",
     glyphOf({"#...#", "#...#", "#####", "#...#"}),
     3,
     {"#.#", "#.#", "###", "#.#"},
     {0, 1, 1, 1, 2}},
    {"EqualColumnsBeforeLeftmost",
     glyphOf({"#.##", ".#..", "#.##"}),
     3,
     {"#.#", ".#.", "#.#"},
     {0, 1, 2, 2}},
    {"FewestAddedDots", glyphOf({"#..", ".#.", "#.#"}), 2, {"#.", ".#", "##"}, {0, 1, 1}},
    // The margins of the cell, left of the ink and up to the advance, are
    // its empty columns and go first.
    {"MarginsFirst", glyphOf({"#.#", "###"}, 1, 5), 3, {"#.#", "###"}, {0, 0, 1, 2, 2}},
    {"SpaceHasNoInk", glyphOf({"...."}, 0, 4), 2, {".."}, {0, 0, 1, 1}},
    {"FullWidthUnchanged", glyphOf({"#.#"}), 3, {"#.#"}, {0, 1, 2}},
};

class Condense : public ::testing::TestWithParam<CondenseCase> {};

TEST_P(Condense, MergesTheCheapestNeighbours) {
    const CondenseCase& c = GetParam();
    const CondensedGlyph condensed = condenseGlyph(c.glyph, c.width);
    EXPECT_EQ(rowsOf(condensed.glyph), c.want);
    EXPECT_EQ(condensed.into, c.into);
    EXPECT_EQ(condensed.glyph.advance, c.width);
    // The result's bitmap spans the whole cell, so no offset is left over; top is kept because
    // only columns merge.
    EXPECT_EQ(condensed.glyph.left, 0);
    EXPECT_EQ(condensed.glyph.top, c.glyph.top);
}

INSTANTIATE_TEST_SUITE_P(Condense, Condense, ::testing::ValuesIn(condenseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Condense, RefusesAWidthOutsideTheCell) {
    // The cell is 2 wide: 3 would mean widening it, and 0 would leave no column to merge into.
    const Glyph g = glyphOf({"##"});
    EXPECT_THROW(condenseGlyph(g, 3), std::invalid_argument);
    EXPECT_THROW(condenseGlyph(g, 0), std::invalid_argument);
}

// What went wrong when `condensed` is not `glyph` at `width` with every
// source column merged whole into one result column, in order; empty when
// nothing did.
std::string condensingFault(const Glyph& glyph, int width, const CondensedGlyph& condensed) {
    const int natural = signlayout::cellWidth(glyph);
    const Glyph& g = condensed.glyph;
    if (g.width != width || g.advance != width || g.rows != glyph.rows || g.top != glyph.top)
        return "the size changed";
    // Must come before the loops below, which index the map by source column.
    if (static_cast<int>(condensed.into.size()) != natural)
        return "not every source column went somewhere";
    // In order, starting at 0, ending at the last column, none skipped:
    // so the columns merged into each add up to the natural width.
    for (int c = 0; c < natural; ++c) {
        const int into = condensed.into[static_cast<std::size_t>(c)];
        const int before = c == 0 ? 0 : condensed.into[static_cast<std::size_t>(c) - 1];
        // Each step stays or moves on by one. The first column needs its own test because before
        // is 0 there too, so a start at 1 would otherwise pass as a step.
        if (into < before || into > before + 1 || (c == 0 && into != 0))
            return "source column " + std::to_string(c) + " went to column " + std::to_string(into);
    }
    if (natural > 0 && condensed.into.back() != width - 1)
        return "a result column holds no source column";
    // The cell starts at column 0, or further left when the ink does. With left -1 the origin is
    // -1 and cell column 0 is ink column 0 + -1 + 1 = 0; with left 1 the origin is 0 and cell
    // column 0 gives -1, a blank margin.
    const int origin = std::min(0, glyph.width > 0 ? glyph.left : 0);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < glyph.rows; ++y) {
            bool any = false;
            for (int c = 0; c < natural; ++c) {
                const int column = c + origin - glyph.left;
                if (condensed.into[static_cast<std::size_t>(c)] == x && column >= 0 &&
                    column < glyph.width)
                    any = any || glyph.inked(column, y);
            }
            // A result dot must be lit exactly when at least one source column merged into it is
            // lit in that row.
            if (g.inked(x, y) != any)
                return std::string(any ? "a lit dot was lost" : "a dot was added") + " at (" +
                       std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return "";
}

// Every glyph of the Basic Multilingual Plane of every installed font of
// the catalogue, at every width from its own down to half of it.
TEST(Condense, NoColumnOfAnyCatalogueGlyphIsLost) {
    int fonts = 0;
    for (const signlayout::CatalogueFont& font : signlayout::fontCatalogue()) {
        if (!signlayout::installed(font)) {
            std::cout << "skipped " << font.name << ": not installed\n";
            continue;
        }
        ++fonts;
        const std::unique_ptr<signlayout::FontStack> stack =
            signlayout::openFonts({std::string(font.name)});
        int failures = 0;
        // The count of failures ends the sweep of a font after five, so that one broken rule
        // doesn't flood the log.
        for (char32_t c = 0x20; c <= 0xFFFF && failures < 5; ++c) {
            // D800 to DFFF are surrogates, which are not characters.
            if ((c >= 0xD800 && c < 0xE000) || !stack->has(c))
                continue;
            const std::optional<Glyph> glyph = stack->glyph(c);
            ASSERT_TRUE(glyph);
            const int natural = signlayout::cellWidth(*glyph);
            // Half is rounded up: a cell of 5 is tried at 5, 4 and 3.
            for (int width = natural; width >= std::max(1, (natural + 1) / 2); --width) {
                const CondensedGlyph condensed = condenseGlyph(*glyph, width);
                const std::string fault = condensingFault(*glyph, width, condensed);
                if (!fault.empty()) {
                    ADD_FAILURE() << font.name << " " << signlayout::characterName(c) << " at "
                                  << width << " of " << natural << ": " << fault;
                    ++failures;
                    // One report a glyph is enough; its narrower widths are passed over.
                    break;
                }
            }
            // Same glyph, same width: the same result.
            const CondensedGlyph once = condenseGlyph(*glyph, (natural + 1) / 2);
            const CondensedGlyph again = condenseGlyph(*glyph, (natural + 1) / 2);
            if (once.glyph.ink != again.glyph.ink || once.into != again.into) {
                ADD_FAILURE() << font.name << " " << signlayout::characterName(c)
                              << " condensed twice differs";
                ++failures;
            }
        }
    }
    // Without a font the loops have checked nothing, which should show as skipped and not as
    // passed.
    if (fonts == 0)
        GTEST_SKIP() << "no catalogue font is installed";
}

} // namespace
