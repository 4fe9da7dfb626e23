/*
 * Checks the text forms of a sign picture: one letter per dot, coloured half blocks for a
 * terminal, and the marks and counts that describe how two pictures differ. Each test sets a few
 * dots, renders or compares, and looks at single lines of the result, so a wrong row or column
 * shows up. The half-block test also fixes the exact escape sequences and their number.
 */
#include "signlayout/TerminalView.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using signfile::Dot;
using signfile::Picture;

// The line of `text` at `index`, without its '\n'.
std::string lineOf(const std::string& text, int index) {
    // The line must exist: after a failed find, npos + 1 wraps to 0 and the search would begin
    // again at the first line.
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

TEST(AsciiView, OneLetterPerDotInThirtyTwoLines) {
    Picture picture;
    picture.set(0, 0, Dot::Green);
    picture.set(1, 0, Dot::Red);
    picture.set(2, 0, Dot::Orange);
    picture.set(127, 31, Dot::Green);
    const std::string text = signlayout::asciiView(picture);
    // 128 letters and a '\n' for each of the 32 rows, the last one included.
    ASSERT_EQ(text.size(), 129u * 32u);
    EXPECT_EQ(lineOf(text, 0), "GRO" + std::string(125, '.'));
    EXPECT_EQ(lineOf(text, 1), std::string(128, '.'));
    EXPECT_EQ(lineOf(text, 31), std::string(127, '.') + "G");
    EXPECT_EQ(text.back(), '\n');
}

// One character cell shows two rows, the upper as the block's own colour and the lower as the
// colour behind it.
TEST(HalfBlockView, UpperDotIsTheForegroundLowerTheBackground) {
    Picture picture;
    picture.set(0, 0, Dot::Green);
    picture.set(0, 1, Dot::Red);
    picture.set(1, 0, Dot::Green);
    picture.set(1, 1, Dot::Red);
    picture.set(0, 31, Dot::Orange);
    const std::string text = signlayout::halfBlockView(picture);
    const std::string block = "\u2580";
    const std::string first = lineOf(text, 0);
    // The colours are set once for both equal cells, then for the dim rest.
    const std::string lit = "\x1b[38;2;0;238;0m\x1b[48;2;255;0;0m" + block + block;
    const std::string dim = "\x1b[38;2;42;42;42m\x1b[48;2;42;42;42m";
    EXPECT_EQ(first.substr(0, lit.size() + dim.size() + block.size()), lit + dim + block);
    // Sizes are in bytes. The line holds 2 lit and 126 dim cells but only two pairs of colour
    // sequences, and the closing reset takes the last 4 bytes.
    EXPECT_EQ(first.size(), lit.size() + dim.size() + 126 * block.size() + 4);
    EXPECT_TRUE(first.ends_with(block + "\x1b[0m"));
    // Row 31 is the lower half of line 15.
    EXPECT_TRUE(lineOf(text, 15).starts_with("\x1b[38;2;42;42;42m\x1b[48;2;255;153;0m" + block));
    // 32 rows at two to a line give 16 lines, each ended by '\n'.
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 16);
}

struct DiffCase {
    const char* name;
    Dot from;
    Dot to;
    // What the marked picture shows at the changed dot: the capital letter of its new colour, or X
    // where it has gone dark.
    char mark;
    const char* counts;
};

const DiffCase diffCases[] = {
    {"GreenTurnedOff", Dot::Green, Dot::Off, 'X', "green -> off: 1\n"},
    {"OffTurnedRed", Dot::Off, Dot::Red, 'R', "off -> red: 1\n"},
    {"RedTurnedOrange", Dot::Red, Dot::Orange, 'O', "red -> orange: 1\n"},
    {"OrangeTurnedGreen", Dot::Orange, Dot::Green, 'G', "orange -> green: 1\n"},
};

// The cases of this class run in the suite TerminalView/Diff, so the plain TESTs named Diff below
// form a separate suite and need no fixture.
class Diff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(Diff, MarksTheChangedDotAndCountsIt) {
    const DiffCase& c = GetParam();
    Picture a;
    Picture b;
    a.set(5, 3, c.from);
    b.set(5, 3, c.to);
    // A lit dot that does not change must appear as a small letter and stay out of the counts,
    // which sets it apart from the capital of a change.
    a.set(0, 0, Dot::Orange); // the same in both
    b.set(0, 0, Dot::Orange);
    const signlayout::PictureDiff diff = signlayout::comparePictures(a, b);
    EXPECT_EQ(diff.total(), 1);
    EXPECT_EQ(signlayout::changeCounts(diff), c.counts);
    const std::string marked = signlayout::markedDifferences(a, b);
    EXPECT_EQ(lineOf(marked, 0), "o" + std::string(127, '.'));
    EXPECT_EQ(lineOf(marked, 3), std::string(5, '.') + c.mark + std::string(122, '.'));
}

INSTANTIATE_TEST_SUITE_P(TerminalView, Diff, ::testing::ValuesIn(diffCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The counts are sorted by the old colour, with off before green before orange, and neither by row
// nor by size: the green dots lie in row 0, yet "off -> red" comes first.
TEST(Diff, CountsEveryKindOfChangeInOrder) {
    Picture a;
    Picture b;
    for (int column = 0; column < 3; ++column)
        a.set(column, 0, Dot::Green); // three green -> off
    b.set(0, 1, Dot::Red);            // one off -> red
    a.set(0, 2, Dot::Orange);         // two orange -> red
    a.set(1, 2, Dot::Orange);
    b.set(0, 2, Dot::Red);
    b.set(1, 2, Dot::Red);
    const signlayout::PictureDiff diff = signlayout::comparePictures(a, b);
    EXPECT_EQ(diff.total(), 6);
    EXPECT_EQ(signlayout::changeCounts(diff), "off -> red: 1\ngreen -> off: 3\norange -> red: 2\n");
}

TEST(Diff, EqualPicturesHaveNoChanges) {
    Picture a;
    a.set(9, 9, Dot::Red);
    EXPECT_EQ(signlayout::comparePictures(a, a).total(), 0);
    // Without changes the text is empty, with no heading and no zero counts.
    EXPECT_EQ(signlayout::changeCounts(signlayout::comparePictures(a, a)), "");
}

} // namespace
