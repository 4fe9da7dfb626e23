#include "FormFixture.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <vector>

namespace {

constexpr TColor Green = 0x00EE00, Red = 0x0000FF, Orange = 0x0099FF, Black = 0x000000;

class PaintingTest : public EditorTest {
protected:
    // Selects a colour with the keyboard, so that a mouse button held on the
    // raster stays held.
    void selectColourByKey(int index) {
        auto* item = form->RadioGroup1->findChild<QRadioButton*>(
            QStringLiteral("RadioGroup1_Item%1").arg(index));
        ASSERT_NE(item, nullptr);
        QTest::keyClick(item, Qt::Key_Space);
        ASSERT_EQ(form->RadioGroup1->ItemIndex(), index);
    }
    TColor centre(int c, int r) { return pixel(8 * c + 4, 8 * r + 4); }
    // Every pixel of the dot's 7 x 7 area has colour `want`.
    bool cellIs(int c, int r, TColor want) {
        for (int y = 8 * r + 1; y <= 8 * r + 7; ++y)
            for (int x = 8 * c + 1; x <= 8 * c + 7; ++x)
                if (pixel(x, y) != want)
                    return false;
        return true;
    }
};

// Press positions at the edges of cells: the dot is the one under the
// pixel, and a round dot at the start-up pen stays in its 6 x 6 box. (QTest
// turns the point (0, 0) into the widget's centre, so none is used here.)
struct PressCase {
    int x, y, column, row;
};

TEST_F(PaintingTest, PressPaintsExactlyTheDotUnderThePointerAndReleaseAddsNothing) {
    const PressCase cases[] = {
        {0, 1, 0, 0}, {15, 15, 1, 1}, {8 * 60 + 7, 8 * 20, 60, 20}, {1023, 255, 127, 31}};
    for (const PressCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << k.x << "," << k.y);
        const auto before = pixels();
        press(k.x, k.y);
        const auto changed = changedSince(before);
        ASSERT_FALSE(changed.empty());
        for (const TPoint p : changed) {
            EXPECT_GE(p.X, 8 * k.column + 2);
            EXPECT_LE(p.X, 8 * k.column + 7);
            EXPECT_GE(p.Y, 8 * k.row + 2);
            EXPECT_LE(p.Y, 8 * k.row + 7);
            EXPECT_EQ(pixel(p.X, p.Y), Green);
        }
        EXPECT_EQ(pixel(8 * k.column + 3, 8 * k.row + 3), Green);
        EXPECT_EQ(centre(k.column, k.row), Green);
        EXPECT_TRUE(form->Painting);

        const auto pressed = pixels();
        release(k.x, k.y);
        EXPECT_TRUE(changedSince(pressed).empty());
        EXPECT_FALSE(form->Painting);
        EXPECT_EQ(form->Edit8->Text(), QString::number(k.column));
        EXPECT_EQ(form->Edit9->Text(), QString::number(k.row));
    }
}

TEST_F(PaintingTest, EachColourOfTheChoicePaintsItsDotColour) {
    const struct {
        int item;
        TColor colour;
    } cases[] = {{0, Green}, {1, Red}, {2, Orange}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.item);
        selectColour(k.item);
        clickDot(10 + k.item, 3);
        EXPECT_EQ(pixel(8 * (10 + k.item) + 1, 25), Black) << "the corner stays black";
        EXPECT_EQ(pixel(8 * (10 + k.item) + 3, 27), k.colour);
        EXPECT_EQ(centre(10 + k.item, 3), k.colour);
    }
}

// The choice can hold no colour at all (every button unchecked); the left
// button then paints the first colour, green.
TEST_F(PaintingTest, WithNoColourChosenTheLeftButtonPaintsGreen) {
    auto* group = form->RadioGroup1->findChild<QButtonGroup*>();
    ASSERT_NE(group, nullptr);
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
    ASSERT_EQ(form->RadioGroup1->ItemIndex(), -1);

    clickDot(20, 5);
    EXPECT_EQ(centre(20, 5), Green);
    clickDot(21, 5, Qt::RightButton);
    EXPECT_EQ(centre(21, 5), Black);
}

TEST_F(PaintingTest, RightAndMiddleButtonsPaintOffWhateverColourIsSelected) {
    const Qt::MouseButton buttons[] = {Qt::RightButton, Qt::MiddleButton};
    int column = 0;
    for (const Qt::MouseButton b : buttons)
        for (int item = 0; item < 3; ++item, ++column) {
            SCOPED_TRACE(testing::Message() << "button " << b << ", item " << item);
            paintDot(column, 7, raster::Orange);
            ASSERT_EQ(centre(column, 7), Orange);
            selectColour(item);
            clickDot(column, 7, b);
            EXPECT_TRUE(cellIs(column, 7, Black));
        }
}

TEST_F(PaintingTest, ColourChosenDuringAStrokeWaitsForTheNextPress) {
    selectColour(0);
    press(8 * 2 + 4, 8 * 4 + 4);
    selectColourByKey(1);
    move(8 * 3 + 4, 8 * 4 + 4);
    move(8 * 4 + 4, 8 * 4 + 4);
    release(8 * 4 + 4, 8 * 4 + 4);
    EXPECT_EQ(centre(2, 4), Green);
    EXPECT_EQ(centre(3, 4), Green);
    EXPECT_EQ(centre(4, 4), Green);

    press(8 * 5 + 4, 8 * 4 + 4);
    move(8 * 6 + 4, 8 * 4 + 4);
    release(8 * 6 + 4, 8 * 4 + 4);
    EXPECT_EQ(centre(5, 4), Red);
    EXPECT_EQ(centre(6, 4), Red);
}

// A second button pressed during a stroke restarts it in that button's
// colour; releasing either button ends it.
struct SecondButtonCase {
    const char* name;
    Qt::MouseButton first, second, released;
};

TEST_F(PaintingTest, SecondButtonRestartsTheStrokeAndEitherReleaseEndsIt) {
    const SecondButtonCase cases[] = {
        {"right after left, left released", Qt::LeftButton, Qt::RightButton, Qt::LeftButton},
        {"right after left, right released", Qt::LeftButton, Qt::RightButton, Qt::RightButton},
        {"left after right, right released", Qt::RightButton, Qt::LeftButton, Qt::RightButton},
        {"left after right, left released", Qt::RightButton, Qt::LeftButton, Qt::LeftButton},
        {"middle after left, middle released", Qt::LeftButton, Qt::MiddleButton, Qt::MiddleButton},
        {"left after middle, middle released", Qt::MiddleButton, Qt::LeftButton, Qt::MiddleButton},
    };
    auto colourOf = [](Qt::MouseButton b) { return b == Qt::LeftButton ? Red : Black; };
    int row = 0;
    for (const SecondButtonCase& k : cases) {
        SCOPED_TRACE(k.name);
        for (int c = 1; c <= 4; ++c)
            paintDot(c, row, raster::Green);
        selectColour(1);
        const Qt::MouseButton other = k.released == k.first ? k.second : k.first;

        press(8 * 1 + 4, 8 * row + 4, k.first);
        press(8 * 2 + 4, 8 * row + 4, k.second);
        move(8 * 3 + 4, 8 * row + 4);
        release(8 * 3 + 4, 8 * row + 4, k.released);
        EXPECT_FALSE(form->Painting);
        move(8 * 4 + 4, 8 * row + 4);
        release(8 * 4 + 4, 8 * row + 4, other);

        EXPECT_EQ(centre(1, row), colourOf(k.first));
        EXPECT_EQ(centre(2, row), colourOf(k.second));
        EXPECT_EQ(centre(3, row), colourOf(k.second));
        EXPECT_EQ(centre(4, row), Green) << "a move after the release paints nothing";
        EXPECT_EQ(form->Edit8->Text(), QStringLiteral("4"));
        row += 2;
    }
}

// Drags beyond the raster: the readouts show the unclamped dot, and the
// square drawn there is clipped to the raster without wrapping.
struct DragCase {
    int x, y;
    const char* column;
    const char* row;
    TRect changed; // the pixels the square sets, right and bottom excluded
};

TEST_F(PaintingTest, DragOutsideTheRasterShowsTheUnclampedDotAndDrawsClipped) {
    choose(form->N8);
    ASSERT_EQ(form->DotType, raster::Square);
    const DragCase cases[] = {
        {-1, 44, "0", "5", {1, 41, 8, 48}},
        {-7, 52, "0", "6", {1, 49, 8, 56}},
        {-8, 44, "-1", "5", {}},
        {-100, 44, "-12", "5", {}},
        {1024, 52, "128", "6", {1025, 49, 1026, 56}},
        {1025, 44, "128", "5", {1025, 41, 1026, 48}},
        {1032, 44, "129", "5", {}},
        {44, -1, "5", "0", {41, 1, 48, 8}},
        {44, -8, "5", "-1", {}},
        {52, 257, "6", "32", {49, 257, 56, 258}},
        {44, 264, "5", "33", {}},
        {1025, 257, "128", "32", {1025, 257, 1026, 258}},
        {-8, -8, "-1", "-1", {}},
        {3000, -3000, "375", "-375", {}},
    };
    press(8 * 20 + 4, 8 * 20 + 4);
    for (const DragCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "drag to " << k.x << "," << k.y);
        const auto before = pixels();
        move(k.x, k.y);
        EXPECT_EQ(form->Edit8->Text(), QString::fromLatin1(k.column));
        EXPECT_EQ(form->Edit9->Text(), QString::fromLatin1(k.row));
        std::vector<TPoint> want;
        for (int y = k.changed.Top; y < k.changed.Bottom; ++y)
            for (int x = k.changed.Left; x < k.changed.Right; ++x)
                want.push_back({x, y});
        const auto changed = changedSince(before);
        EXPECT_EQ(changed, want);
        for (const TPoint p : changed)
            EXPECT_EQ(pixel(p.X, p.Y), Green);
    }
    release(0, 0);
}

TEST_F(PaintingTest, MovesWithoutAButtonOnlyUpdateTheReadouts) {
    clickDot(5, 6);
    const auto before = pixels();
    const struct {
        int x, y;
        const char* column;
        const char* row;
    } cases[] = {{100, 60, "12", "7"},
                 {0, 1, "0", "0"},
                 {8 * 5 + 4, 8 * 6 + 4, "5", "6"},
                 {1025, 257, "128", "32"},
                 {512, 128, "64", "16"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "move to " << k.x << "," << k.y);
        move(k.x, k.y);
        EXPECT_EQ(form->Edit8->Text(), QString::fromLatin1(k.column));
        EXPECT_EQ(form->Edit9->Text(), QString::fromLatin1(k.row));
    }
    EXPECT_TRUE(changedSince(before).empty());
    EXPECT_FALSE(form->Painting);
}

TEST_F(PaintingTest, MovesInTheMoveOrCopyModeOnlyUpdateTheReadouts) {
    choose(form->Move1);
    press(8 * 5 + 4, 8 * 5 + 4); // places the start marker
    const auto before = pixels();
    move(200, 100);
    EXPECT_EQ(form->Edit8->Text(), QStringLiteral("25"));
    EXPECT_EQ(form->Edit9->Text(), QStringLiteral("12"));
    move(-20, 300);
    EXPECT_EQ(form->Edit8->Text(), QStringLiteral("-2"));
    EXPECT_EQ(form->Edit9->Text(), QStringLiteral("37"));
    release(-20, 300);
    move(300, 40);
    EXPECT_EQ(form->Edit8->Text(), QStringLiteral("37"));
    EXPECT_EQ(form->Edit9->Text(), QStringLiteral("5"));
    EXPECT_TRUE(changedSince(before).empty());
    EXPECT_FALSE(form->Painting);
}

// Changing the mode does not end a stroke: its moves keep painting in the
// stroke's colour until a button-up reaches the raster.
TEST_F(PaintingTest, StrokeLeftOpenKeepsPaintingInTheMoveOrCopyMode) {
    selectColour(2);
    press(8 * 30 + 4, 8 * 8 + 4);
    choose(form->Move1);
    move(8 * 31 + 4, 8 * 8 + 4);
    EXPECT_EQ(centre(31, 8), Orange);
    EXPECT_EQ(form->Mode, EditMode::MoveOrCopy);
    release(8 * 31 + 4, 8 * 8 + 4);
    EXPECT_FALSE(form->Painting);
    move(8 * 32 + 4, 8 * 8 + 4);
    EXPECT_EQ(centre(32, 8), Black);
}

struct ModeCase {
    const char* name;
    std::vector<TMenuItem * TForm1::*> chosen;
    bool editChecked, moveChecked;
    EditMode mode;
    bool markersShown;
};

TEST_F(PaintingTest, ModeCommandsSetBothCheckMarksAndTheMode) {
    EXPECT_TRUE(form->Edit10->Checked());
    EXPECT_FALSE(form->Move1->Checked());
    const ModeCase cases[] = {
        {"Edit", {&TForm1::Edit10}, true, false, EditMode::Edit, false},
        {"Move or Copy", {&TForm1::Move1}, false, true, EditMode::MoveOrCopy, true},
        {"Move or Copy twice",
         {&TForm1::Move1, &TForm1::Move1},
         false,
         true,
         EditMode::MoveOrCopy,
         true},
        {"Move or Copy, then Edit",
         {&TForm1::Move1, &TForm1::Edit10},
         true,
         false,
         EditMode::Edit,
         false},
        {"Edit twice", {&TForm1::Edit10, &TForm1::Edit10}, true, false, EditMode::Edit, false},
    };
    for (const ModeCase& k : cases) {
        SCOPED_TRACE(k.name);
        choose(form->Edit10); // back to the start state between cases
        for (TMenuItem* TForm1::*item : k.chosen)
            choose(form.get()->*item);
        EXPECT_EQ(form->Edit10->Checked(), k.editChecked);
        EXPECT_EQ(form->Move1->Checked(), k.moveChecked);
        EXPECT_EQ(form->Mode, k.mode);
        EXPECT_EQ(form->MarkersShown, k.markersShown);
    }
}

TEST_F(PaintingTest, MoveOrCopyModeMakesAPressPlaceAMarkerNotPaint) {
    choose(form->Move1);
    EXPECT_EQ(form->MarkerCount, 0);
    clickDot(9, 9);
    EXPECT_EQ(centre(9, 9), raster::DotColors[raster::StartMarker]);
    EXPECT_FALSE(form->Painting);
    choose(form->Edit10);
    clickDot(10, 9);
    EXPECT_EQ(centre(10, 9), Green);
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("9"));
}

// A stroke left open by a button-up that never reached the raster, while a
// command used SampleColor as scratch for a raw colour: the next plain move
// used to index DotColors with that colour.
TEST_F(PaintingTest, OpenStrokeSurvivesScratchUseOfSampleColor) {
    const struct {
        const char* name;
        TMenuItem* TForm1::*command;
    } cases[] = {{"dots by visible colour", &TForm1::N5},
                 {"LEDs by colour", &TForm1::N4},
                 {"clear", &TForm1::N2}};
    int row = 4;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The last dot every whole-picture pass reads, lit so that the raw
        // colour left in SampleColor is far outside the colour table.
        paintDot(127, 31, raster::Green);
        selectColour(1);
        press(8 * 10 + 4, 8 * row + 4);
        ASSERT_TRUE(form->Painting);
        // The button goes up over another widget; the raster never hears of it.
        QTest::mouseRelease(form->Edit1, Qt::LeftButton);
        ASSERT_TRUE(form->Painting);

        choose(form.get()->*k.command);
        ASSERT_FALSE(form->SampleColor >= 0 && form->SampleColor <= 5)
            << "the command left a raw colour in SampleColor";
        move(8 * 20 + 4, 8 * row + 4);
        EXPECT_EQ(centre(20, row), Red);
        EXPECT_EQ(form->Edit8->Text(), QStringLiteral("20"));
        click(8 * 21 + 4, 8 * row + 4);
        EXPECT_FALSE(form->Painting);
        row += 2;
    }
}

} // namespace
