#include "FormFixture.h"

#include <string>
#include <vector>

namespace {

constexpr TColor Green = 0x00EE00, Black = 0x000000, Blue = 0xFF0000, GridColour = 0xABABAB;

// An irregular picture of all four dot colours.
DotPicture pattern() {
    DotPicture p{};
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 128; ++c)
            p[r][c] = (c * 5 + r * 3 + (c * r) % 7) % 4;
    return p;
}

SampleColours uniform(TColor colour) {
    SampleColours s{};
    for (auto& row : s)
        row.fill(colour);
    return s;
}

class ClearRestoreTest : public EditorTest {
protected:
    // The 2-pixel block and band borders cover one pixel column or row of
    // the cells beside them; which side is the canvas's choice.
    static bool besideBorder(int x, int y) {
        return ((x % 128 == 1 || x % 128 == 127) && x > 1) || y == 127 || y == 129 || y == 255;
    }
    // Pixel (x, y) shows `want`, or the grid where a border covers it.
    bool shows(int x, int y, TColor want) {
        const TColor p = pixel(x, y);
        return p == want || (besideBorder(x, y) && p == GridColour);
    }
    // Cells whose pixel at (8c + dx, 8r + dy) does not show `want`.
    int cellsWhere(int dx, int dy, TColor want) {
        int n = 0;
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 128; ++c)
                n += !shows(8 * c + dx, 8 * r + dy, want);
        return n;
    }
    // Grid pixels on every cell's left and top line that are not the grid
    // colour; a circle's 2-pixel outline reaches onto its neighbours' lines.
    int damagedGridPixels() { return cellsWhere(0, 4, GridColour) + cellsWhere(4, 0, GridColour); }
    // Cells not drawn as a filled square of their sample colour.
    int cellsNotSquare() {
        int n = 0;
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 128; ++c) {
                const TColor colour = pixel(8 * c + 3, 8 * r + 3);
                bool square = true;
                for (int y = 8 * r + 1; y <= 8 * r + 7; ++y)
                    for (int x = 8 * c + 1; x <= 8 * c + 7; ++x)
                        square = square && shows(x, y, colour);
                n += !square;
            }
        return n;
    }
};

// Clear takes the snapshot, restore draws it; the dot-type commands do
// both. Each case paints the pattern first or not, chooses the items in
// order, and leaves every dot as the pattern or a single colour.
enum class Outcome { Pattern, AllGreen, AllBlack };

struct SequenceCase {
    const char* name;
    bool paintFirst;
    std::vector<TMenuItem * TForm1::*> chosen;
    Outcome outcome;
};

void PrintTo(const SequenceCase& k, std::ostream* os) {
    *os << k.name;
}

class ClearRestoreSequenceTest : public ClearRestoreTest,
                                 public testing::WithParamInterface<SequenceCase> {};

TEST_P(ClearRestoreSequenceTest, LeavesTheExpectedPictureWithTheGridRedrawn) {
    const SequenceCase& k = GetParam();
    if (k.paintFirst)
        paintPicture(pattern());
    for (TMenuItem* TForm1::*item : k.chosen)
        choose(form.get()->*item);
    const SampleColours want = k.outcome == Outcome::Pattern    ? coloursOf(pattern())
                               : k.outcome == Outcome::AllGreen ? uniform(Green)
                                                                : uniform(Black);
    EXPECT_EQ(differences(want, samples()), "");
    EXPECT_EQ(damagedGridPixels(), 0);
    EXPECT_EQ(raster().Pen.Width, 2);
}

using Items = std::vector<TMenuItem * TForm1::*>;
const SequenceCase sequenceCases[] = {
    {"RestoreRightAfterStartUp", false, Items{&TForm1::N7}, Outcome::AllGreen},
    {"RestoreBeforeAnyClear", true, Items{&TForm1::N7}, Outcome::AllGreen},
    {"ClearThenRestore", true, Items{&TForm1::N2, &TForm1::N7}, Outcome::Pattern},
    {"ClearThenRestoreTwice", true, Items{&TForm1::N2, &TForm1::N7, &TForm1::N7}, Outcome::Pattern},
    {"ClearClearRestore", true, Items{&TForm1::N2, &TForm1::N2, &TForm1::N7}, Outcome::AllBlack},
    {"ClearOnly", true, Items{&TForm1::N2}, Outcome::AllBlack},
    {"ClearSquareDotsRestore", true, Items{&TForm1::N2, &TForm1::N8, &TForm1::N7},
     Outcome::AllBlack},
    {"SquareDots", true, Items{&TForm1::N8}, Outcome::Pattern},
    {"RoundDotsWhileRound", true, Items{&TForm1::N9}, Outcome::Pattern},
    {"SquareThenRoundDots", true, Items{&TForm1::N8, &TForm1::N9}, Outcome::Pattern},
};

INSTANTIATE_TEST_SUITE_P(Sequences, ClearRestoreSequenceTest, testing::ValuesIn(sequenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClearRestoreTest, ClearBlacksOutEveryPixelButTheGridAndSnapshotsTheDots) {
    paintPicture(pattern());
    choose(form->N2);
    const TBitmap& b = raster().Bitmap();
    int other = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            other += b.Row(y)[x] != Black && b.Row(y)[x] != GridColour;
    EXPECT_EQ(other, 0);
    const DotPicture p = pattern();
    int wrong = 0;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 128; ++c)
            wrong += form->Snapshot[r][c] != p[r][c];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(raster().Brush.Color, Black);
}

TEST_F(ClearRestoreTest, RestoreDrawsRoundDotsOnBlackCorners) {
    paintPicture(pattern());
    choose(form->N2);
    choose(form->N7);
    EXPECT_EQ(differences(coloursOf(pattern()), samples()), "");
    EXPECT_EQ(cellsWhere(1, 1, Black), 0);
    EXPECT_EQ(cellsWhere(7, 1, Black), 0);
    EXPECT_EQ(cellsWhere(1, 7, Black), 0);
}

TEST_F(ClearRestoreTest, SquareDotsFillEveryCellAndRoundDotsBringBackBlackCorners) {
    paintPicture(pattern());
    const SampleColours painted = samples();
    ASSERT_TRUE(form->N9->Checked());

    choose(form->N8);
    EXPECT_EQ(form->DotType, raster::Square);
    EXPECT_TRUE(form->N8->Checked());
    EXPECT_FALSE(form->N9->Checked());
    EXPECT_EQ(differences(painted, samples()), "");
    EXPECT_EQ(cellsNotSquare(), 0);
    EXPECT_EQ(damagedGridPixels(), 0);
    ASSERT_GT(cellsWhere(1, 1, Black), 0) << "lit squares fill their corners";

    choose(form->N9);
    EXPECT_EQ(form->DotType, raster::Circle);
    EXPECT_FALSE(form->N8->Checked());
    EXPECT_TRUE(form->N9->Checked());
    EXPECT_EQ(differences(painted, samples()), "");
    EXPECT_EQ(cellsWhere(1, 1, Black), 0);
    EXPECT_EQ(cellsWhere(7, 1, Black), 0);
    EXPECT_EQ(cellsWhere(1, 7, Black), 0);
}

TEST_F(ClearRestoreTest, SquareDotsStaySquareThroughClearAndRestore) {
    choose(form->N8);
    paintPicture(pattern());
    EXPECT_EQ(cellsNotSquare(), 0);
    choose(form->N2);
    choose(form->N7);
    EXPECT_EQ(differences(coloursOf(pattern()), samples()), "");
    EXPECT_EQ(cellsNotSquare(), 0);
}

// Marker cells are no dot colour, so they come back blue; the marker state
// itself is left as it was, and so is a pending region undo.
class ClearRestoreMarkersTest : public ClearRestoreTest,
                                public testing::WithParamInterface<std::pair<const char*, Items>> {
};

TEST_P(ClearRestoreMarkersTest, MarkerCellsComeBackBlueAndTheMarkerStateStays) {
    paintPicture(pattern());
    choose(form->Move1);
    clickDot(3, 4);
    clickDot(10, 12);
    ASSERT_EQ(pixel(8 * 10 + 4, 8 * 12 + 4), 0x666666u);
    // An empty copy leaves the picture alone but makes an undo pending.
    type(form->Edit3, QStringLiteral("-1"));
    pressButton(form->SpeedButton2);
    ASSERT_TRUE(form->RegionUndoValid);

    const bool shown = form->MarkersShown;
    const int count = form->MarkerCount;
    const std::int8_t x0 = form->MarkerX[0], x1 = form->MarkerX[1], y0 = form->MarkerY[0],
                      y1 = form->MarkerY[1];
    const TColor c0 = form->MarkerColor[0], c1 = form->MarkerColor[1];

    for (TMenuItem* TForm1::*item : GetParam().second)
        choose(form.get()->*item);

    SampleColours want = coloursOf(pattern());
    want[4][3] = Blue;
    want[12][10] = Blue;
    EXPECT_EQ(differences(want, samples()), "");
    EXPECT_EQ(form->MarkersShown, shown);
    EXPECT_EQ(form->MarkerCount, count);
    EXPECT_EQ(form->MarkerX[0], x0);
    EXPECT_EQ(form->MarkerX[1], x1);
    EXPECT_EQ(form->MarkerY[0], y0);
    EXPECT_EQ(form->MarkerY[1], y1);
    EXPECT_EQ(form->MarkerColor[0], c0);
    EXPECT_EQ(form->MarkerColor[1], c1);
    EXPECT_TRUE(form->RegionUndoValid);
    EXPECT_EQ(form->Mode, EditMode::MoveOrCopy);
}

INSTANTIATE_TEST_SUITE_P(Commands, ClearRestoreMarkersTest,
                         testing::Values(std::pair<const char*, Items>{"ClearThenRestore",
                                                                       {&TForm1::N2, &TForm1::N7}},
                                         std::pair<const char*, Items>{"SquareDots", {&TForm1::N8}},
                                         std::pair<const char*, Items>{"RoundDots", {&TForm1::N9}}),
                         [](const auto& info) { return std::string(info.param.first); });

// A region move or copy writes its source into the top-left of the buffer
// that restore draws from.
class ClearRestoreAfterRegionTest : public ClearRestoreTest,
                                    public testing::WithParamInterface<TSpeedButton * TForm1::*> {};

TEST_P(ClearRestoreAfterRegionTest, DrawsTheRegionSourceAtTheTopLeft) {
    paintPicture(pattern());
    const SampleColours painted = samples();
    type(form->Edit2, QStringLiteral("20"));
    type(form->Edit3, QStringLiteral("23"));
    type(form->Edit4, QStringLiteral("5"));
    type(form->Edit5, QStringLiteral("7"));
    type(form->Edit7, QStringLiteral("10"));
    pressButton(form.get()->*GetParam());

    choose(form->N7);
    // Nothing was cleared before, so the rest of the buffer is still green.
    SampleColours want = uniform(Green);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            want[r][c] = painted[5 + r][20 + c];
    EXPECT_EQ(differences(want, samples()), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, ClearRestoreAfterRegionTest,
                         testing::Values(&TForm1::SpeedButton1, &TForm1::SpeedButton2),
                         [](const auto& info) {
                             return std::string(info.param == &TForm1::SpeedButton1 ? "Move"
                                                                                    : "Copy");
                         });

// A clear between a move and its undo replaces the saved sources with the
// top-left of the picture at the time of the clear.
TEST_F(ClearRestoreTest, UndoAfterClearTakesTheSourcesFromTheClearedTopLeft) {
    paintPicture(pattern());
    const SampleColours painted = samples();
    type(form->Edit2, QStringLiteral("20"));
    type(form->Edit3, QStringLiteral("23"));
    type(form->Edit4, QStringLiteral("5"));
    type(form->Edit5, QStringLiteral("7"));
    type(form->Edit7, QStringLiteral("10"));
    pressButton(form->SpeedButton1);
    choose(form->N2);
    ASSERT_TRUE(form->RegionUndoValid);

    pressButton(form->SpeedButton3);
    SampleColours want = uniform(Black);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            want[5 + r][20 + c] = painted[r][c];
            want[15 + r][20 + c] = painted[15 + r][20 + c];
        }
    EXPECT_EQ(differences(want, samples()), "");
}

} // namespace
