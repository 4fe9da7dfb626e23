#include "FormFixture.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr TColor Green = 0x00EE00, Red = 0x0000FF, Black = 0x000000, Blue = 0xFF0000,
                 Grey = 0x666666, GridColour = 0xABABAB;

// A region as the commands read it from the six fields, after narrowing.
struct Area {
    int startColumn = 0, endColumn = 0, startRow = 0, endRow = 0, columnOffset = 0, rowOffset = 0;
};

// The cells a pass visits, in its order: a region larger than the undo
// buffers is cut to its first 32 rows and 128 columns.
template <class Visit> void forEachCell(const Area& a, Visit&& visit) {
    const int rows = a.endRow < a.startRow ? 0 : std::min(a.endRow - a.startRow + 1, 32);
    const int columns =
        a.endColumn < a.startColumn ? 0 : std::min(a.endColumn - a.startColumn + 1, 128);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            visit(a.startColumn + j, a.startRow + i);
}

bool onRaster(int c, int r) {
    return c >= 0 && c < 128 && r >= 0 && r < 32;
}
// What a pass samples: an outside read matches no dot colour.
TColor sampled(const SampleColours& p, int c, int r) {
    return onRaster(c, r) ? p[r][c] : 0xFFFFFFFF;
}
// What a cell sampled as `c` is drawn back as: the four dot colours stay,
// anything else comes back blue.
TColor redrawn(TColor c) {
    return c == Green || c == Red || c == 0x0099FF || c == Black ? c : Blue;
}
void put(SampleColours& p, int c, int r, TColor colour) {
    if (onRaster(c, r))
        p[r][c] = colour;
}

SampleColours afterCopy(const SampleColours& before, const Area& a) {
    SampleColours out = before;
    forEachCell(a, [&](int c, int r) {
        put(out, c + a.columnOffset, r + a.rowOffset, redrawn(sampled(before, c, r)));
    });
    return out;
}
SampleColours afterMove(const SampleColours& before, const Area& a) {
    SampleColours out = before;
    forEachCell(a, [&](int c, int r) { put(out, c, r, Black); });
    forEachCell(a, [&](int c, int r) {
        put(out, c + a.columnOffset, r + a.rowOffset, redrawn(sampled(before, c, r)));
    });
    return out;
}
// An irregular picture of all four dot colours, so that a shifted copy of
// any part differs from what it lands on.
DotPicture pattern() {
    DotPicture p{};
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 128; ++c)
            p[r][c] = (c * 7 + r * 13 + (c * r) % 5) % 4;
    return p;
}

enum class Command { Move, Copy };

const char* nameOf(Command c) {
    return c == Command::Move ? "Move" : "Copy";
}

class RegionTest : public EditorTest {
protected:
    // Types the six fields: start and end column, start and end row, column
    // and row offset.
    void typeFields(const std::array<QString, 6>& texts) {
        TEdit* const fields[] = {form->Edit2, form->Edit3, form->Edit4,
                                 form->Edit5, form->Edit6, form->Edit7};
        for (int i = 0; i < 6; ++i) {
            type(fields[i], texts[i]);
            ASSERT_EQ(fields[i]->Text(), texts[i]);
        }
    }
    void typeArea(const Area& a) {
        typeFields({QString::number(a.startColumn), QString::number(a.endColumn),
                    QString::number(a.startRow), QString::number(a.endRow),
                    QString::number(a.columnOffset), QString::number(a.rowOffset)});
    }
    void run(Command c) {
        pressButton(c == Command::Move ? form->SpeedButton1 : form->SpeedButton2);
    }
    void undo() { pressButton(form->SpeedButton3); }
    TColor centre(int c, int r) { return pixel(8 * c + 4, 8 * r + 4); }

    // The pixels of the block borders and the band border that the grid
    // lines pass through.
    static std::vector<TPoint> blockBorder() {
        std::vector<TPoint> points;
        for (int i = 1; i <= 7; ++i)
            for (int y = 1; y <= 255; ++y)
                points.push_back({128 * i, y});
        for (int x = 1; x <= 1022; ++x)
            points.push_back({x, 128});
        return points;
    }
    static bool onBlockBorder(TPoint p) {
        const bool vertical = p.X % 128 <= 1 && p.X >= 128 && p.X <= 897 && p.Y >= 1 && p.Y <= 256;
        const bool band = (p.Y == 128 || p.Y == 129) && p.X >= 1 && p.X <= 1023;
        return vertical || band;
    }
    int damagedBorderPixels() {
        int n = 0;
        for (const TPoint p : blockBorder())
            n += pixel(p.X, p.Y) != GridColour;
        return n;
    }
    // Widens the pen with a grid redraw that keeps the picture, then paints
    // round dots beside three borders, which a 2-pixel outline reaches.
    void damageBlockBorders() {
        choose(form->N9);
        ASSERT_EQ(raster().Pen.Width, 2);
        paintDot(15, 5, raster::Red);
        paintDot(47, 20, raster::Green);
        paintDot(70, 15, raster::Red);
        ASSERT_GT(damagedBorderPixels(), 0);
    }
};

TEST_F(RegionTest, MarkerClicksFillTheFieldsAndDrawBlueThenGrey) {
    paintDot(3, 4, raster::Green);
    paintDot(10, 12, raster::Red);
    paintDot(20, 2, raster::Orange);
    choose(form->Move1);

    clickDot(3, 4);
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("3"));
    EXPECT_EQ(form->Edit4->Text(), QStringLiteral("4"));
    EXPECT_EQ(form->Edit3->Text(), QStringLiteral("0"));
    EXPECT_EQ(form->Edit5->Text(), QStringLiteral("0"));
    EXPECT_EQ(centre(3, 4), Blue);
    EXPECT_EQ(form->MarkerCount, 1);
    EXPECT_EQ(form->MarkerColor[0], Green);
    EXPECT_TRUE(form->MarkersShown);

    clickDot(10, 12);
    EXPECT_EQ(form->Edit3->Text(), QStringLiteral("10"));
    EXPECT_EQ(form->Edit5->Text(), QStringLiteral("12"));
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("3"));
    EXPECT_EQ(centre(10, 12), Grey);
    EXPECT_EQ(form->MarkerCount, 0);
    EXPECT_EQ(form->MarkerColor[1], Red);

    // A third click starts a new pair over the old start record; the
    // markers drawn before stay.
    clickDot(20, 2);
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("20"));
    EXPECT_EQ(form->Edit4->Text(), QStringLiteral("2"));
    EXPECT_EQ(form->Edit3->Text(), QStringLiteral("10"));
    EXPECT_EQ(form->MarkerCount, 1);
    EXPECT_EQ(centre(20, 2), Blue);
    EXPECT_EQ(centre(3, 4), Blue);
    EXPECT_EQ(centre(10, 12), Grey);
    EXPECT_EQ(form->MarkerX[0], 20);
    EXPECT_EQ(form->MarkerY[0], 2);
    EXPECT_EQ(form->MarkerX[1], 10);
    EXPECT_EQ(form->MarkerY[1], 12);
    EXPECT_EQ(form->MarkerColor[0], 0x0099FFu);
}

TEST_F(RegionTest, ChoosingEditLeavesTheMarkersAndMoveOrCopyRestartsThePair) {
    choose(form->Move1);
    clickDot(3, 3);
    ASSERT_EQ(form->MarkerCount, 1);
    choose(form->Edit10);
    EXPECT_EQ(centre(3, 3), Blue);
    EXPECT_FALSE(form->MarkersShown);
    choose(form->Move1);
    choose(form->Move1);
    EXPECT_EQ(form->MarkerCount, 0);
    clickDot(8, 9);
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("8"));
    EXPECT_EQ(form->Edit4->Text(), QStringLiteral("9"));
    EXPECT_EQ(form->Edit3->Text(), QStringLiteral("0"));
    EXPECT_EQ(centre(8, 9), Blue);
}

class RegionMarkerRepaintTest : public RegionTest,
                                public testing::WithParamInterface<Qt::MouseButton> {};

TEST_P(RegionMarkerRepaintTest, BeforeAnyMarkerPaintsDotZeroZeroBlack) {
    paintDot(0, 0, raster::Green);
    paintDot(50, 10, raster::Red);
    choose(form->Move1);
    clickDot(50, 10, GetParam());
    EXPECT_EQ(centre(0, 0), Black);
    EXPECT_EQ(centre(50, 10), Red);
    EXPECT_EQ(form->MarkerCount, 0);
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("0"));
}

TEST_P(RegionMarkerRepaintTest, RepaintsTheRecordedColoursAndChangesNothingElse) {
    paintDot(0, 0, raster::Red);
    paintDot(3, 4, raster::Green);
    paintDot(10, 12, raster::Red);
    paintDot(60, 20, raster::Orange);
    choose(form->Move1);

    // Halfway through a pair: the end record is still column 0, row 0,
    // black, and the next left click still places the end marker.
    clickDot(3, 4);
    clickDot(60, 20, GetParam());
    EXPECT_EQ(centre(3, 4), Green);
    EXPECT_EQ(centre(0, 0), Black);
    EXPECT_EQ(form->MarkerCount, 1);
    clickDot(10, 12);
    EXPECT_EQ(form->Edit3->Text(), QStringLiteral("10"));
    ASSERT_EQ(centre(10, 12), Grey);

    clickDot(60, 20, GetParam());
    EXPECT_EQ(centre(3, 4), Green);
    EXPECT_EQ(centre(10, 12), Red);
    EXPECT_EQ(centre(60, 20), 0x0099FFu);
    EXPECT_EQ(form->MarkerCount, 0);
    EXPECT_TRUE(form->MarkersShown);
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("3"));
    EXPECT_EQ(form->Edit4->Text(), QStringLiteral("4"));
    EXPECT_EQ(form->Edit3->Text(), QStringLiteral("10"));
    EXPECT_EQ(form->Edit5->Text(), QStringLiteral("12"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, RegionMarkerRepaintTest,
                         testing::Values(Qt::RightButton, Qt::MiddleButton), [](const auto& info) {
                             return std::string(info.param == Qt::RightButton ? "Right" : "Middle");
                         });

TEST_F(RegionTest, MoveRightAfterChoosingMoveOrCopyPaintsDotZeroZeroBlack) {
    paintDot(0, 0, raster::Green);
    paintDot(50, 10, raster::Red);
    choose(form->Move1);
    typeArea({50, 50, 10, 10, 1, 0});
    run(Command::Move);
    EXPECT_EQ(centre(0, 0), Black);
    EXPECT_EQ(centre(51, 10), Red);
    EXPECT_EQ(centre(50, 10), Black);
    EXPECT_FALSE(form->MarkersShown);
}

TEST_F(RegionTest, BothMarkersOnOneCellRepaintItBlue) {
    paintDot(4, 4, raster::Green);
    choose(form->Move1);
    clickDot(4, 4);
    clickDot(4, 4);
    EXPECT_EQ(form->MarkerColor[1], Blue);
    clickDot(4, 4, Qt::RightButton);
    EXPECT_EQ(centre(4, 4), Blue);
}

// Pixel columns 1024 and 1025 belong to column 128, which the eight-bit
// marker record holds as -128.
TEST_F(RegionTest, ClickInTheRightMarginShows128ButRecordsMinus128) {
    for (const int x : {1024, 1025}) {
        SCOPED_TRACE(x);
        paintDot(7, 7, raster::Green);
        choose(form->Move1);
        click(x, 20);
        EXPECT_EQ(form->Edit2->Text(), QStringLiteral("128"));
        EXPECT_EQ(form->Edit4->Text(), QStringLiteral("2"));
        EXPECT_EQ(form->MarkerX[0], -128);
        EXPECT_EQ(form->MarkerY[0], 2);
        clickDot(7, 7);
        ASSERT_EQ(centre(7, 7), Grey);

        // The start marker's repaint lands far left of the raster and
        // leaves no trace; only the end marker's cell changes.
        const auto before = pixels();
        clickDot(7, 7, Qt::RightButton);
        EXPECT_EQ(centre(7, 7), Green);
        for (const TPoint p : changedSince(before)) {
            EXPECT_GE(p.X, 56);
            EXPECT_LE(p.X, 64);
            EXPECT_GE(p.Y, 56);
            EXPECT_LE(p.Y, 64);
        }
        choose(form->Edit10);
    }
}

TEST_F(RegionTest, MoveOfColumnsTenToTwentyByFive) {
    paintPicture(pattern());
    const SampleColours before = samples();
    typeArea({10, 20, 3, 3, 5, 0});
    run(Command::Move);
    for (int c = 0; c < 128; ++c) {
        SCOPED_TRACE(c);
        if (c >= 15 && c <= 25)
            EXPECT_EQ(centre(c, 3), before[3][c - 5]);
        else if (c >= 10 && c <= 14)
            EXPECT_EQ(centre(c, 3), Black);
        else
            EXPECT_EQ(centre(c, 3), before[3][c]);
    }
    SampleColours others = before;
    others[3] = samples()[3];
    EXPECT_EQ(differences(others, samples()), "") << "other rows stay";
    EXPECT_TRUE(form->RegionUndoValid);
}

TEST_F(RegionTest, MoveWithSquareDotsErasesAndDrawsWholeCells) {
    choose(form->N8);
    paintPicture(pattern());
    const SampleColours before = samples();
    typeArea({2, 10, 3, 3, 3, 0});
    run(Command::Move);
    auto cellIs = [&](int c, int r, TColor want) {
        for (int y = 8 * r + 1; y <= 8 * r + 7; ++y)
            for (int x = 8 * c + 1; x <= 8 * c + 7; ++x)
                if (pixel(x, y) != want)
                    return false;
        return true;
    };
    for (int c = 2; c <= 4; ++c)
        EXPECT_TRUE(cellIs(c, 3, Black)) << c;
    for (int c = 5; c <= 13; ++c)
        EXPECT_TRUE(cellIs(c, 3, before[3][c - 3])) << c;
}

// One region command checked against the model, then undone. The fields
// hold `texts`, which read as `area`.
struct RegionCase {
    const char* name;
    Area area;
    std::array<const char*, 6> texts{};
};

void PrintTo(const RegionCase& k, std::ostream* os) {
    *os << k.name;
}
void PrintTo(Command c, std::ostream* os) {
    *os << nameOf(c);
}

class RegionCommandTest : public RegionTest,
                          public testing::WithParamInterface<std::tuple<RegionCase, Command>> {};

TEST_P(RegionCommandTest, DrawsWhatTheModelSaysAndUndoRestores) {
    const auto& [k, command] = GetParam();
    paintPicture(pattern());
    const SampleColours before = samples();
    if (k.texts[0])
        typeFields({k.texts[0], k.texts[1], k.texts[2], k.texts[3], k.texts[4], k.texts[5]});
    else
        typeArea(k.area);

    run(command);
    const SampleColours want =
        command == Command::Move ? afterMove(before, k.area) : afterCopy(before, k.area);
    EXPECT_EQ(differences(want, samples()), "");
    EXPECT_TRUE(form->RegionUndoValid);

    // Both buffers were sampled from the picture before the command, so
    // every cell on the raster gets its colour back.
    undo();
    EXPECT_EQ(differences(before, samples()), "");
    EXPECT_FALSE(form->RegionUndoValid);
}

const RegionCase regionCases[] = {
    {"OverlapDownRight", {4, 9, 2, 5, 2, 1}},
    {"OverlapUpLeft", {20, 30, 10, 20, -3, -2}},
    {"OffsetsZero", {40, 50, 5, 8, 0, 0}},
    // The first destination row is the last source row: it may be drawn
    // only once that row is erased.
    {"DownOntoTheLastSourceRow", {10, 20, 4, 7, 0, 3}},
    {"DownRightOntoTheLastSourceRow", {10, 20, 4, 7, 2, 3}},
    {"SingleCell", {64, 64, 16, 16, -60, 15}},
    {"DestinationPartlyOffTheRaster", {120, 127, 28, 31, 4, 2}},
    {"SourcePartlyOffTheRaster", {-3, 2, -2, 1, 5, 6}},
    {"WholeRasterDownOne", {0, 127, 0, 31, 0, 1}},
    {"WholeRasterOffTheRaster", {0, 127, 0, 31, 200, 0}},
    {"Empty", {10, 9, 3, 5, 1, 1}},
    // Regions beyond the buffers are cut to their first 32 rows and 128
    // columns, and every pass ends.
    {"EndColumn32767", {0, 32767, 2, 3, 1, 0}, {"0", "32767", "2", "3", "1", "0"}},
    {"EndRow32767", {5, 6, 0, 32767, 0, 2}, {"5", "6", "0", "32767", "0", "2"}},
    {"StartColumnMinus32768", {-32768, 0, 4, 4, 32767, 0}, {"-32768", "0", "4", "4", "32767", "0"}},
    {"StartRowMinus32768",
     {7, 8, -32768, 32767, 0, 32767},
     {"7", "8", "-32768", "32767", "0", "32767"}},
    {"StartAndEnd32767",
     {32767, 32767, 6, 6, -32700, 0},
     {"32767", "32767", "6", "6", "-32700", "0"}},
    {"EndMinus32768", {3, -32768, 3, 5, 1, 1}, {"3", "-32768", "3", "5", "1", "1"}},
    {"BothEndsExtreme",
     {-32768, 32767, -32768, 32767, 0, 0},
     {"-32768", "32767", "-32768", "32767", "0", "0"}},
    // 99999999999 is 1215752191 modulo 2^32, whose low 16 bits read -6145.
    {"DigitsBeyondThirtyTwoBits",
     {-6145, 32767, 9, 9, 6150, 0},
     {"99999999999", "32767", "9", "9", "6150", "0"}},
    // The destination is computed in 32 bits: -32768 + -32768 lies far off
    // the raster, not on column 0.
    {"DestinationBeyondSixteenBits",
     {-32768, -32765, -32768, -32767, -32768, -32768},
     {"-32768", "-32765", "-32768", "-32767", "-32768", "-32768"}},
    {"WrappingAtSixteenBits", {-1, 0, 12, 12, 1, 0}, {"65535", "65536", "12", "12", "1", "0"}},
    {"SignsLettersAndEmpty", {0, 3, 0, 0, 2, 1}, {"abc", "3xyz", "", "+-3", "+2", "  1"}},
};

INSTANTIATE_TEST_SUITE_P(Regions, RegionCommandTest,
                         testing::Combine(testing::ValuesIn(regionCases),
                                          testing::Values(Command::Move, Command::Copy)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

class RegionEmptyTest : public RegionTest, public testing::WithParamInterface<Command> {};

TEST_P(RegionEmptyTest, DrawsNoCellButSetsUndoAndRedrawsTheBlockBorders) {
    paintPicture(pattern());
    const SampleColours painted = samples();
    damageBlockBorders();
    choose(form->Move1);
    clickDot(3, 3);
    clickDot(6, 5);
    type(form->Edit3, QStringLiteral("2"));
    const SampleColours before = samples();
    const auto beforePixels = pixels();

    run(GetParam());
    EXPECT_TRUE(form->RegionUndoValid);
    EXPECT_EQ(damagedBorderPixels(), 0);
    SampleColours want = before;
    if (GetParam() == Command::Move) {
        // The move repaints the markers even though it moves nothing.
        EXPECT_FALSE(form->MarkersShown);
        want[3][3] = painted[3][3];
        want[5][6] = painted[5][6];
    } else {
        EXPECT_TRUE(form->MarkersShown);
        EXPECT_EQ(centre(3, 3), Blue);
        EXPECT_EQ(centre(6, 5), Grey);
    }
    EXPECT_EQ(differences(want, samples()), "");
    for (const TPoint p : changedSince(beforePixels)) {
        const bool markerCell = (p.X >= 24 && p.X <= 32 && p.Y >= 24 && p.Y <= 32) ||
                                (p.X >= 48 && p.X <= 56 && p.Y >= 40 && p.Y <= 48);
        EXPECT_TRUE(onBlockBorder(p) || (GetParam() == Command::Move && markerCell))
            << p.X << "," << p.Y;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, RegionEmptyTest, testing::Values(Command::Move, Command::Copy),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// Markers left on the raster after choosing Edit are cells of no dot
// colour: redrawn in place they come back blue.
class RegionZeroOffsetTest : public RegionTest, public testing::WithParamInterface<Command> {};

TEST_P(RegionZeroOffsetTest, RedrawsInPlaceWithMarkerCellsBlue) {
    paintPicture(pattern());
    choose(form->Move1);
    clickDot(3, 3);
    clickDot(5, 4);
    choose(form->Edit10);
    ASSERT_EQ(centre(5, 4), Grey);
    const SampleColours before = samples();

    run(GetParam());
    SampleColours want = before;
    want[4][5] = Blue;
    EXPECT_EQ(differences(want, samples()), "");
    EXPECT_FALSE(form->MarkersShown);
}

INSTANTIATE_TEST_SUITE_P(Commands, RegionZeroOffsetTest,
                         testing::Values(Command::Move, Command::Copy),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// Markers shown at the region's corners: a move repaints them first, so
// the corner cells travel in their true colours; a copy samples them as
// they stand, so they arrive blue and stay drawn.
class RegionMarkersShownTest : public RegionTest, public testing::WithParamInterface<Command> {};

TEST_P(RegionMarkersShownTest, MoveCarriesTrueColoursAndCopyCarriesBlue) {
    paintPicture(pattern());
    const SampleColours painted = samples();
    choose(form->Move1);
    clickDot(2, 2);
    clickDot(5, 4);
    type(form->Edit6, QStringLiteral("10"));
    type(form->Edit7, QStringLiteral("6"));
    const Area area{2, 5, 2, 4, 10, 6};
    const SampleColours withMarkers = samples();

    run(GetParam());
    if (GetParam() == Command::Move) {
        EXPECT_EQ(differences(afterMove(painted, area), samples()), "");
        EXPECT_EQ(centre(12, 8), painted[2][2]);
        EXPECT_EQ(centre(15, 10), painted[4][5]);
        EXPECT_FALSE(form->MarkersShown);
    } else {
        SampleColours want = afterCopy(withMarkers, area);
        EXPECT_EQ(centre(12, 8), Blue);
        EXPECT_EQ(centre(15, 10), Blue);
        EXPECT_EQ(centre(2, 2), Blue);
        EXPECT_EQ(centre(5, 4), Grey);
        EXPECT_EQ(differences(want, samples()), "");
        EXPECT_TRUE(form->MarkersShown);
    }

    // The undo redraws the source from the samples: after the copy the
    // grey end marker's cell comes back blue.
    undo();
    SampleColours want = GetParam() == Command::Move ? painted : withMarkers;
    if (GetParam() == Command::Copy)
        want[4][5] = Blue;
    EXPECT_EQ(differences(want, samples()), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, RegionMarkersShownTest,
                         testing::Values(Command::Move, Command::Copy),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_F(RegionTest, SecondUndoOnlyRedrawsTheBlockBorders) {
    paintPicture(pattern());
    typeArea({8, 12, 4, 6, 3, 2});
    run(Command::Move);
    undo();
    ASSERT_FALSE(form->RegionUndoValid);
    // A damaged border, and a change inside the region that the second
    // undo must leave alone.
    paintDot(15, 5, raster::Green);
    paintDot(9, 5, pattern()[5][9] == raster::Green ? raster::Red : raster::Green);
    ASSERT_GT(damagedBorderPixels(), 0);
    const SampleColours before = samples();
    const auto beforePixels = pixels();

    undo();
    EXPECT_EQ(differences(before, samples()), "");
    EXPECT_EQ(damagedBorderPixels(), 0);
    for (const TPoint p : changedSince(beforePixels))
        EXPECT_TRUE(onBlockBorder(p)) << p.X << "," << p.Y;
    EXPECT_FALSE(form->RegionUndoValid);
}

// The undo reads the fields afresh: after they change, it draws the saved
// colours into the cells the new values name.
enum class FieldChange { Typed, MarkerClicks };

class RegionUndoAfterFieldsChangedTest : public RegionTest,
                                         public testing::WithParamInterface<FieldChange> {};

TEST_P(RegionUndoAfterFieldsChangedTest, RestoresTheCellsTheNewValuesName) {
    paintPicture(pattern());
    const SampleColours painted = samples();
    typeArea({10, 12, 3, 3, 0, 5});
    run(Command::Move);
    if (GetParam() == FieldChange::Typed) {
        type(form->Edit4, QStringLiteral("20"));
        type(form->Edit5, QStringLiteral("20"));
    } else {
        choose(form->Move1);
        clickDot(10, 20);
        clickDot(12, 20);
        ASSERT_EQ(form->Edit2->Text(), QStringLiteral("10"));
        ASSERT_EQ(form->Edit3->Text(), QStringLiteral("12"));
    }
    ASSERT_EQ(form->Edit4->Text(), QStringLiteral("20"));
    ASSERT_EQ(form->Edit5->Text(), QStringLiteral("20"));
    SampleColours want = samples();
    for (int c = 10; c <= 12; ++c) {
        want[20][c] = painted[3][c]; // the saved sources
        want[25][c] = painted[8][c]; // the saved destinations
    }
    ASSERT_NE(differences(want, samples()), "");

    undo();
    EXPECT_EQ(differences(want, samples()), "");
    EXPECT_FALSE(form->RegionUndoValid);
}

INSTANTIATE_TEST_SUITE_P(Changes, RegionUndoAfterFieldsChangedTest,
                         testing::Values(FieldChange::Typed, FieldChange::MarkerClicks),
                         [](const auto& info) {
                             return std::string(info.param == FieldChange::Typed ? "Typed"
                                                                                 : "MarkerClicks");
                         });

// Every region command ends with the block borders drawn again, also an
// undo with nothing to undo.
struct BorderCase {
    const char* name;
    bool moveFirst;
    TSpeedButton* TForm1::*button;
};

void PrintTo(const BorderCase& k, std::ostream* os) {
    *os << k.name;
}

class RegionBlockBorderTest : public RegionTest, public testing::WithParamInterface<BorderCase> {};

TEST_P(RegionBlockBorderTest, RedrawsTheBlockBordersInTheGridColour) {
    const BorderCase& k = GetParam();
    typeArea({60, 62, 25, 26, 1, 1});
    if (k.moveFirst)
        run(Command::Move);
    damageBlockBorders();
    pressButton(form.get()->*k.button);
    EXPECT_EQ(damagedBorderPixels(), 0);
    EXPECT_EQ(raster().Pen.Width, 2);
}

INSTANTIATE_TEST_SUITE_P(Commands, RegionBlockBorderTest,
                         testing::Values(BorderCase{"Move", false, &TForm1::SpeedButton1},
                                         BorderCase{"Copy", false, &TForm1::SpeedButton2},
                                         BorderCase{"UndoWithNothingToUndo", false,
                                                    &TForm1::SpeedButton3},
                                         BorderCase{"UndoAfterMove", true, &TForm1::SpeedButton3}),
                         [](const auto& info) { return std::string(info.param.name); });

// After any grid redraw round dots have a 2-pixel outline: it reaches one
// pixel beyond the 6 x 6 box, but never another cell's sample points.
class RegionWidePenTest : public RegionTest, public testing::WithParamInterface<const char*> {
protected:
    void runCommand(const std::string& name) {
        if (name == "Move")
            run(Command::Move);
        else if (name == "Copy")
            run(Command::Copy);
        else if (name == "Undo")
            undo();
        else if (name == "Clear")
            choose(form->N2);
        else if (name == "Restore")
            choose(form->N7);
        else if (name == "RoundDots")
            choose(form->N9);
        else
            FAIL() << "no command " << name;
    }
};

TEST_P(RegionWidePenTest, RoundDotsAfterAGridRedrawReachOnePixelBeyondTheirBox) {
    ASSERT_EQ(raster().Pen.Width, 1);
    runCommand(GetParam());
    ASSERT_EQ(raster().Pen.Width, 2);
    const int c = 40, r = 10;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (dr != 0 || dc != 0)
                paintDot(c + dc, r + dr, raster::Red);
    const auto before = pixels();
    paintDot(c, r, raster::Orange);

    bool beyondBox = false;
    for (const TPoint p : changedSince(before)) {
        EXPECT_GE(p.X, 8 * c + 1);
        EXPECT_LE(p.X, 8 * c + 8);
        EXPECT_GE(p.Y, 8 * r + 1);
        EXPECT_LE(p.Y, 8 * r + 8);
        beyondBox |= p.X < 8 * c + 2 || p.X > 8 * c + 7 || p.Y < 8 * r + 2 || p.Y > 8 * r + 7;
    }
    EXPECT_TRUE(beyondBox);
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0)
                continue;
            const int x = 8 * (c + dc), y = 8 * (r + dr);
            EXPECT_EQ(pixel(x + 3, y + 3), Red) << dc << "," << dr;
            EXPECT_EQ(pixel(x + 4, y + 4), Red) << dc << "," << dr;
        }
    EXPECT_EQ(centre(c, r), 0x0099FFu);
}

INSTANTIATE_TEST_SUITE_P(GridRedraws, RegionWidePenTest,
                         testing::Values("Move", "Copy", "Undo", "Clear", "Restore", "RoundDots"),
                         [](const auto& info) { return std::string(info.param); });

// Regression: a move with round dots left two pixels of the old colour in
// the lower right of every source cell while the pen was 1 pixel wide.
// Whole cells are checked, grid lines included: around the region and in
// its source cells that the destination does not cover, every pixel must
// be off or grid.
struct RoundMoveCase {
    const char* name;
    bool widenBeforePainting; // dots drawn with the 2-pixel outline
    bool widenBeforeMoving;   // the erase drawn with it
};

class RegionRoundMoveTest : public RegionTest, public testing::WithParamInterface<RoundMoveCase> {
protected:
    // Undo with nothing to undo only redraws the block borders, which
    // leaves the pen 2 pixels wide and the picture as it is.
    void widenPen() {
        undo();
        ASSERT_EQ(raster().Pen.Width, 2);
    }
};

TEST_P(RegionRoundMoveTest, LeavesNoSpecksInTheSourceCells) {
    const RoundMoveCase& k = GetParam();
    const Area area{10, 20, 3, 6, 3, 2};
    ASSERT_EQ(form->DotType, raster::Circle);
    if (k.widenBeforePainting)
        widenPen();
    DotPicture picture{};
    for (auto& row : picture)
        row.fill(raster::Off);
    forEachCell(area, [&](int c, int r) { picture[r][c] = (c + r) % 3; });
    paintPicture(picture);
    if (k.widenBeforeMoving && !k.widenBeforePainting)
        widenPen();
    ASSERT_EQ(raster().Pen.Width, k.widenBeforeMoving ? 2 : 1);
    typeArea(area);
    run(Command::Move);

    auto inDestination = [&](int c, int r) {
        return c >= area.startColumn + area.columnOffset &&
               c <= area.endColumn + area.columnOffset && r >= area.startRow + area.rowOffset &&
               r <= area.endRow + area.rowOffset;
    };
    int specks = 0;
    for (int r = area.startRow - 1; r <= area.endRow + 1; ++r)
        for (int c = area.startColumn - 1; c <= area.endColumn + 1; ++c) {
            if (inDestination(c, r))
                continue;
            for (int y = 8 * r; y < 8 * r + 8; ++y)
                for (int x = 8 * c; x < 8 * c + 8; ++x) {
                    const TColor p = pixel(x, y);
                    if (p != Black && p != GridColour && specks++ < 10)
                        ADD_FAILURE() << "cell " << c << "," << r << " keeps 0x" << std::hex << p
                                      << std::dec << " at (" << x << ", " << y << ")";
                }
        }
    EXPECT_EQ(specks, 0);
    // The destination shows the moved picture.
    forEachCell(area, [&](int c, int r) {
        EXPECT_EQ(dot(c + area.columnOffset, r + area.rowOffset), picture[r][c]) << c << "," << r;
    });
}

INSTANTIATE_TEST_SUITE_P(PenWidths, RegionRoundMoveTest,
                         testing::Values(RoundMoveCase{"Width1", false, false},
                                         RoundMoveCase{"Width1DotsWidth2Erase", false, true},
                                         RoundMoveCase{"Width2", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
