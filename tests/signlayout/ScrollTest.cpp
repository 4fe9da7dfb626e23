#include "signlayout/Scroll.h"
#include "signlayout/Layout.h"
#include "signlayout/LayoutFile.h"

#include "TestPictures.h"

#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

using signfile::test::differences;

using signfile::Dot;
using signfile::Picture;
using signlayout::DrawnPage;
using signlayout::Glyph;
using signlayout::LayoutFault;
using signlayout::PagePlan;

// 'I': one column of four dots standing on the baseline, advancing 2, so
// "IIIIIIIIII" is 20 dots wide and lights every other column.
class BarFont : public signlayout::GlyphSource {
public:
    // Any character but 'I' has no glyph, so the layouts drawn with this font keep to that letter.
    std::optional<Glyph> glyph(char32_t c) override {
        if (c != U'I')
            return std::nullopt;
        // Advancing 2 on a glyph one dot wide leaves a blank column after each bar: ten letters
        // light offsets 0, 2, ... 18 and end in the blank offset 19.
        return Glyph{1, 4, 0, 4, 2, {1, 1, 1, 1}};
    }
    int ascent() const override { return 4; }
    // One row more than the ascent. The fifth row is blank, yet it counts when a text is fitted to
    // its box, which is why a box of 4 rows is too low.
    int height() const override { return 5; }
};

// GoogleTest builds a new fixture for each test, so the font is registered afresh and no test sees
// what another did to the resources.
class ScrollingPage : public ::testing::Test {
protected:
    // The picture loader throws because no layout here names a picture; a request for one would
    // surface as an exception. The font is registered as "bars", the name the TOML strings use.
    ScrollingPage()
        : resources([](const std::string& path) -> std::shared_ptr<const signlayout::DotGrid> {
              throw std::runtime_error("no picture " + path);
          }) {
        resources.addFonts({"bars"}, std::make_unique<BarFont>());
    }

    signlayout::Layout layout(const std::string& toml) {
        return signlayout::parseLayout(toml, "test.toml");
    }

    // On faults this records a failure but does not stop the calling test; it returns an empty
    // vector. Callers must therefore ASSERT the number of pages before indexing.
    std::vector<DrawnPage> pages(const std::string& toml) {
        auto drawn = signlayout::drawPages(layout(toml), {}, resources);
        if (const auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn)) {
            ADD_FAILURE() << faults->front().message.english();
            return {};
        }
        return std::get<std::vector<DrawnPage>>(drawn);
    }

    // The mirror of pages(): here a layout that draws is the failure, and the empty result makes
    // the caller's ASSERT on the size end the test.
    std::vector<LayoutFault> faults(const std::string& toml) {
        auto drawn = signlayout::drawPages(layout(toml), {}, resources);
        if (const auto* found = std::get_if<std::vector<LayoutFault>>(&drawn))
            return *found;
        ADD_FAILURE() << "the layout was drawn";
        return {};
    }

    signlayout::LayoutResources resources;
};

// A box of 10 dots at column 5, rows 2 to 7, and a text of 20 dots in it.
const std::string TenDotBox = "[[element]]\ntype = \"text\"\nfont = \"bars\"\n"
                              "rect = [5, 2, 10, 6]\ntext = \"IIIIIIIIII\"\nfit = [\"scroll\"]\n";

// The sign with the bars lit in `colour` at the given columns, rows 2 to 5
// (the box's rows 0 to 3: the line of 5 rows centred in 6), over `under`.
Picture bars(std::initializer_list<int> columns, Dot colour = Dot::Orange,
             Picture under = Picture{}) {
    // `under` is the function's own copy, so the caller's picture stays unchanged and a later
    // comparison can use it again.
    for (int column : columns)
        for (int row = 2; row < 6; ++row)
            under.set(column, row, colour);
    return under;
}

// The half-open bounds of rect = [5, 2, 10, 6], so columns 5 to 14 and rows 2 to 7. They repeat
// the numbers in TenDotBox and must change with them.
bool insideBox(int column, int row) {
    return column >= 5 && column < 15 && row >= 2 && row < 8;
}

// One speed and travel with the results expected from the three scroll functions.
struct Timing {
    const char* name;
    int speed;
    // Dots from the first frame to the end of the movement: box width plus text width, so 10 + 20
    // = 30 for TenDotBox.
    long travel;
    std::size_t frames;
    // Dots moved per frame, kept just large enough for frames of 20 ms or more. At 60 dots a
    // second one dot would last 16.7 ms, so the step is 2; at 1000 it is 20.
    int step;
    // Only the leading durations, enough to show the rounding pattern. There must be no more of
    // them than frames, since the test takes that many from the result.
    std::vector<int> firstDurations;
    // The exact time of all steps with the fraction dropped: 16 frames of 2 dots at 60 a second
    // last 533.3 ms, expected as 533.
    int totalMs;
};

const Timing timings[] = {
    // 25 ms a dot: every frame alike.
    {"FortyDotsASecond", 40, 30, 30, 1, {25, 25, 25}, 750},
    // 33 1/3 ms a dot: the whole milliseconds follow the exact times.
    {"ThirtyDotsASecond", 30, 30, 30, 1, {33, 33, 34, 33, 33, 34}, 1000},
    // Faster than 50 dots a second, two dots a frame keep frames 20 ms or more.
    {"SixtyDotsASecond", 60, 30, 15, 2, {33, 33, 34}, 500},
    // The last frame's step takes the text past its end.
    {"AnOddTravelInTwoDotSteps", 60, 31, 16, 2, {33, 33, 34}, 533},
    {"ThousandDotsASecond", 1000, 100, 5, 20, {20, 20, 20, 20, 20}, 100},
    {"OneDotASecond", 1, 3, 3, 1, {1000, 1000, 1000}, 3000},
};

class ScrollTiming : public ::testing::TestWithParam<Timing> {};

// The durations are whole milliseconds whose running sum must follow the exact time, so rounding
// errors do not pile up. At 30 dots a second frames end at 33.3, 66.7 and 100 ms, which gives 33,
// 33 and 34.
TEST_P(ScrollTiming, FramesAndDurationsAddUpToTheTravel) {
    const Timing& t = GetParam();
    EXPECT_EQ(signlayout::scrollStep(t.speed), t.step);
    const std::size_t frames = signlayout::scrollFrameCount(t.travel, t.speed);
    // This and the size check below must be ASSERTs: the iterator range built from firstDurations
    // would run past the end of a shorter vector.
    ASSERT_EQ(frames, t.frames);
    const std::vector<int> durations = signlayout::scrollDurations(frames, t.speed);
    ASSERT_EQ(durations.size(), frames);
    EXPECT_EQ(std::vector<int>(durations.begin(), durations.begin() + t.firstDurations.size()),
              t.firstDurations);
    EXPECT_EQ(std::accumulate(durations.begin(), durations.end(), 0), t.totalMs);
    for (int ms : durations)
        EXPECT_GE(ms, 20);
}

// The name becomes the last part of the test's name, so it must be unique in the table and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scroll, ScrollTiming, ::testing::ValuesIn(timings),
                         [](const auto& info) { return std::string(info.param.name); });

// In frame k the text starts at column 15 - k. That puts it at 14 in frame 1, at 3 in frame 12 and
// at -13 in frame 28, where the tenth bar, 18 dots on, stands at column 5.
TEST_F(ScrollingPage, EntersAtTheBoxsRightEdgeAndLeavesPastItsLeft) {
    const std::vector<DrawnPage> drawn = pages(TenDotBox);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_TRUE(drawn[0].scrolls);
    // 10 dots of box and 20 of text to travel, a dot a frame at 40 a second.
    const std::vector<signlayout::Frame>& frames = drawn[0].frames;
    ASSERT_EQ(frames.size(), 30u);
    for (const signlayout::Frame& frame : frames)
        EXPECT_EQ(frame.durationMs, 25);
    // The text starts just past the box: the box is empty, then its first
    // bar enters at the box's last column.
    EXPECT_EQ(differences(Picture{}, frames[0].picture), "");
    EXPECT_EQ(differences(bars({14}), frames[1].picture), "");
    // 12 dots on, the bars stand at 3, 5, ... and the box shows 5 of them.
    EXPECT_EQ(differences(bars({5, 7, 9, 11, 13}), frames[12].picture), "");
    // The last bar leaves at the box's first column; the text's last
    // column is its blank advance.
    EXPECT_EQ(differences(bars({5}), frames[28].picture), "");
    EXPECT_EQ(differences(Picture{}, frames[29].picture), "");
}

// drawLayout gives one still picture per page instead of frames. The text begins at column 5 and
// its bars from column 15 on are cut off.
TEST_F(ScrollingPage, StillItStandsAtTheStartOfItsBoxCutAtTheEnd) {
    const auto drawn = signlayout::drawLayout(layout(TenDotBox), {}, resources);
    ASSERT_TRUE(std::holds_alternative<std::vector<Picture>>(drawn));
    EXPECT_EQ(differences(bars({5, 7, 9, 11, 13}), std::get<std::vector<Picture>>(drawn)[0]), "");
}

// A filled rectangle under the box's left half, and a line drawn after the
// text across the box, which must cover the text in every frame.
const std::string Around = "[[element]]\ntype = \"rect\"\nrect = [0, 0, 9, 10]\nfill = true\n"
                           "colour = \"green\"\n" +
                           TenDotBox +
                           "[[element]]\ntype = \"line\"\nfrom = [11, 0]\nto = [11, 31]\n"
                           "colour = \"red\"\n";

// Inside the box only column 11 is compared, because the red line drawn after the text must hide
// it there. The other box columns change from frame to frame.
TEST_F(ScrollingPage, EveryOtherElementStaysInEveryFrameAndNothingLeavesTheBox) {
    const std::vector<DrawnPage> drawn = pages(Around);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].frames.size(), 30u);
    // The page without its text: what every frame shows outside the box.
    auto without = signlayout::drawLayout(
        layout("[[element]]\ntype = \"rect\"\nrect = [0, 0, 9, 10]\nfill = true\n"
               "colour = \"green\"\n[[element]]\ntype = \"line\"\nfrom = [11, 0]\nto = [11, 31]\n"
               "colour = \"red\"\n"),
        {}, resources);
    const Picture& others = std::get<std::vector<Picture>>(without)[0];
    for (std::size_t k = 0; k < drawn[0].frames.size(); ++k) {
        const Picture& frame = drawn[0].frames[k].picture;
        for (int row = 0; row < signfile::Rows; ++row)
            for (int column = 0; column < signfile::Columns; ++column) {
                // Column 11 is left in the check even inside the box: a bar showing through the
                // line would differ from the picture without the text.
                if (insideBox(column, row) && column != 11)
                    continue;
                ASSERT_EQ(frame.at(column, row), others.at(column, row))
                    << "frame " << k + 1 << " at (" << column << ", " << row << ")";
            }
    }
    // Over the rectangle the text draws in its own colour.
    EXPECT_EQ(drawn[0].frames[12].picture.at(5, 2), Dot::Orange);
    // Column 6 is a gap between bars, so the green rectangle below must still show; the text's
    // blank columns do not erase what lies under them.
    EXPECT_EQ(drawn[0].frames[12].picture.at(6, 2), Dot::Green);
}

TEST_F(ScrollingPage, AnInverseBoxStaysLitAroundTheText) {
    // The added keys belong to the last table opened in the TOML, which is the text element that
    // ends TenDotBox.
    const std::vector<DrawnPage> drawn = pages(TenDotBox + "inverse = true\ncolour = \"green\"\n");
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].frames.size(), 30u);
    // The whole box in green. Frames 0 and 29 hold no bar and must equal it; in between the bars
    // are cut out as unlit dots.
    Picture lit;
    for (int row = 2; row < 8; ++row)
        for (int column = 5; column < 15; ++column)
            lit.set(column, row, Dot::Green);
    EXPECT_EQ(differences(lit, drawn[0].frames[0].picture), "");
    EXPECT_EQ(differences(bars({5, 7, 9, 11, 13}, Dot::Off, lit), drawn[0].frames[12].picture), "");
    EXPECT_EQ(differences(lit, drawn[0].frames[29].picture), "");
}

// Five letters are exactly 10 dots wide, the width of the box, so this is the limit at which the
// scroll rule has no effect. The page then keeps its own duration_ms in a single frame.
TEST_F(ScrollingPage, ATextThatFitsIsNeverScrolled) {
    const std::string fits = "[[page]]\nduration_ms = 1500\n[[page.element]]\ntype = \"text\"\n"
                             "font = \"bars\"\nrect = [5, 2, 10, 6]\ntext = \"IIIII\"\n"
                             "fit = [\"scroll\"]\n";
    const std::vector<DrawnPage> drawn = pages(fits);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FALSE(drawn[0].scrolls);
    ASSERT_EQ(drawn[0].frames.size(), 1u);
    EXPECT_EQ(drawn[0].frames[0].durationMs, 1500);
    EXPECT_EQ(differences(bars({5, 7, 9, 11, 13}), drawn[0].frames[0].picture), "");
    // The plan must agree with the drawing about scrolling and about the number of frames.
    const auto planned = signlayout::planLayout(layout(fits), {}, resources);
    const auto& plans = std::get<std::vector<PagePlan>>(planned);
    EXPECT_FALSE(plans[0].scrolls);
    EXPECT_EQ(plans[0].frames, 1u);
}

TEST_F(ScrollingPage, TheLongestTextOfAPageSetsItsFramesAndEveryPageKeepsItsOwn) {
    // A second scrolling text of 40 dots in a box of 4: 44 dots to travel.
    const std::string two =
        "[[page]]\nduration_ms = 2000\n[[page.element]]\ntype = \"text\"\nfont = \"bars\"\n"
        "rect = [5, 2, 10, 6]\ntext = \"IIIIIIIIII\"\nfit = [\"scroll\"]\n"
        "[[page.element]]\ntype = \"text\"\nfont = \"bars\"\nrect = [40, 20, 4, 6]\n"
        "text = \"IIIIIIIIIIIIIIIIIIII\"\nfit = [\"font\", \"scroll\"]\n"
        "[[page]]\nduration_ms = 700\n";
    // The page takes the larger travel: 10 + 20 = 30 dots for the first text, 4 + 40 = 44 for the
    // second, at one dot a frame.
    const auto planned = signlayout::planLayout(layout(two), {}, resources);
    const auto& plans = std::get<std::vector<PagePlan>>(planned);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_TRUE(plans[0].scrolls);
    EXPECT_EQ(plans[0].frames, 44u);
    EXPECT_FALSE(plans[1].scrolls);
    const std::vector<DrawnPage> drawn = pages(two);
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(drawn[0].frames.size(), 44u);
    // Both start together; the shorter has left its box by frame 31.
    EXPECT_EQ(drawn[0].frames[1].picture.at(14, 2), Dot::Orange);
    EXPECT_EQ(drawn[0].frames[1].picture.at(43, 20), Dot::Orange);
    // By index 35 the first text would start at column -20 and end before column 0, so its box
    // must stay empty while the other text moves on.
    for (int column = 5; column < 15; ++column)
        EXPECT_EQ(drawn[0].frames[35].picture.at(column, 2), Dot::Off);
    // The second page has no elements and is still drawn, as one frame with its own duration.
    ASSERT_EQ(drawn[1].frames.size(), 1u);
    EXPECT_EQ(drawn[1].frames[0].durationMs, 700);
}

// The extra key applies to the second element only; the first has no speed and runs at the default
// of 40. The fault names the later element, counted from 1.
TEST_F(ScrollingPage, TextsOfOnePageAtTwoSpeedsAreRefused) {
    const std::vector<LayoutFault> found = faults(TenDotBox + TenDotBox + "speed = 30\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].element, 2);
    EXPECT_EQ(found[0].message.english(),
              "text \"IIIIIIIIII\" scrolls at 30 dots per second, and the text of element 1 at "
              "40: the texts of a page scroll together, at one speed");
}

TEST_F(ScrollingPage, WithoutTheScrollRuleATooWideTextIsRefusedAsBefore) {
    const std::vector<LayoutFault> found =
        faults("[[element]]\ntype = \"text\"\nfont = \"bars\"\nrect = [5, 2, 10, 6]\n"
               "text = \"IIIIIIIIII\"\nfit = [\"font\"]\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message.english(),
              "text \"IIIIIIIIII\" is 20 dots wide; its box has 10 (the list has no other font)");
}

// Scrolling helps only with width: the line is 5 rows high with its blank row, and the box has 4.
TEST_F(ScrollingPage, AScrollingTextTooHighForItsBoxIsRefused) {
    const std::vector<LayoutFault> found =
        faults("[[element]]\ntype = \"text\"\nfont = \"bars\"\nrect = [5, 2, 10, 4]\n"
               "text = \"IIIIIIIIII\"\nfit = [\"scroll\"]\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message.english(),
              "text \"IIIIIIIIII\" is 5 dots high; its box has 4 (scrolling tried)");
}

// 8200 letters of 2 dots make 16400, just over the limit of 16384.
TEST_F(ScrollingPage, ATextTooLongToScrollIsRefused) {
    const std::vector<LayoutFault> found =
        faults("[[element]]\ntype = \"text\"\nfont = \"bars\"\nrect = [5, 2, 10, 6]\n"
               "text = \"" +
               std::string(8200, 'I') + "\"\nfit = [\"scroll\"]\n");
    ASSERT_EQ(found.size(), 1u);
    // The message quotes the text first, so the comparison starts at " is " and leaves the
    // quotation out.
    EXPECT_EQ(found[0].message.english().substr(found[0].message.english().find(" is ")),
              " is more than 16384 dots wide: too long to scroll");
}

struct LayoutRefusal {
    // Used as the test's name, so unique and without spaces.
    const char* name;
    // TOML lines appended to a valid text element, each ending in a newline.
    const char* keys;
    const char* message;
};

const LayoutRefusal refusals[] = {
    {"SpeedZero", "fit = [\"scroll\"]\nspeed = 0\n", "speed must be a whole number from 1 to 1000"},
    {"SpeedTooHigh", "speed = 1001\n", "speed must be a whole number from 1 to 1000"},
    {"SpeedNotWhole", "speed = 2.5\n", "speed must be a whole number from 1 to 1000"},
    {"FitNotAList", "fit = 3\n", "fit must be a list of rules, such as [\"condense\", \"font\"]"},
    {"UnknownRule", "fit = [\"scroll\", \"shrink\"]\n",
     "fit takes condense, font, scroll, wrap, abbreviate, shorten and omit, not 'shrink'"},
};

class ScrollKeys : public ::testing::TestWithParam<LayoutRefusal> {};

// These values are refused while parsing, by an exception carrying the faults, so no fonts or
// fixture are needed.
TEST_P(ScrollKeys, AreRefusedOutsideTheirRange) {
    const LayoutRefusal& c = GetParam();
    try {
        signlayout::parseLayout(std::string("[[element]]\ntype = \"text\"\nrect = [0, 0, 10, "
                                            "16]\ntext = \"a\"\n") +
                                    c.keys,
                                "test.toml");
        ADD_FAILURE() << "the layout was read";
    } catch (const signlayout::LayoutFaults& error) {
        ASSERT_EQ(error.faults.size(), 1u) << error.what();
        EXPECT_EQ(error.faults[0].message.english(), c.message);
        EXPECT_GE(error.faults[0].where.line, 5u);
    }
}

INSTANTIATE_TEST_SUITE_P(Scroll, ScrollKeys, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A page drawn three ways: as strips, as frames cut from them, and frame by
// frame from the layout as earlier versions drew it.
struct StripCase {
    const char* name;
    std::string toml;
    // Whether the page can be stored as strips; when not, it comes as
    // frames drawn one by one whatever is asked.
    bool strips;
    std::size_t stripFiles; // over all the page's boxes
};

std::string box(const char* rect, const std::string& text, const std::string& more = "") {
    return "[[element]]\ntype = \"text\"\nfont = \"bars\"\nrect = " + std::string(rect) +
           "\ntext = \"" + text + "\"\nfit = [\"scroll\"]\n" + more;
}

const std::string Rect = "[[element]]\ntype = \"rect\"\nfill = true\ncolour = \"red\"\nrect = ";

const StripCase stripCases[] = {
    // 10 + 20 dots of travel at a dot a frame: a tape of 10 + 29 columns.
    {"TextEntering", TenDotBox, true, 1},
    {"TextHeldAtItsStart", TenDotBox + "hold_ms = 700\n", true, 1},
    {"Inverse", TenDotBox + "inverse = true\ncolour = \"green\"\n", true, 1},
    // A filled box the whole width of the text's box under it: each row of
    // the box alike, so the text slides over it.
    {"OverAFilledBackground", Rect + "[0, 0, 128, 32]\n" + TenDotBox, true, 1},
    // Boxes of the whole sign's width: 128 + 400 dots of travel in steps of
    // two make a tape of 128 + 526 columns, six files.
    {"ATextOfManyStripFiles", box("[0, 0, 128, 8]", std::string(200, 'I'), "speed = 80\n"), true,
     6},
    // Two texts of one page at one speed; the shorter one's box stays
    // empty once it has passed. The longer sets 30 + 80 dots of travel for
    // both: tapes of 20 + 109 and 30 + 109 columns, two files each.
    {"TwoBoxes",
     box("[0, 0, 20, 8]", std::string(15, 'I')) + box("[40, 10, 30, 8]", std::string(40, 'I')),
     true, 4},
    // Something under only part of the box, or over the box, moves with
    // nothing: frame by frame.
    {"APartOfTheBoxFilledUnder", Rect + "[0, 0, 8, 32]\n" + TenDotBox, false, 0},
    {"SomethingDrawnOverTheBox", TenDotBox + Rect + "[12, 3, 2, 2]\n", false, 0},
};

class StripPage : public ScrollingPage, public ::testing::WithParamInterface<StripCase> {
protected:
    std::vector<DrawnPage> drawnAs(signlayout::ScrollOutput output) {
        auto drawn = signlayout::drawPages(layout(GetParam().toml), {}, resources,
                                           signlayout::ValuePaths::StayInside, nullptr, output);
        if (const auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn)) {
            ADD_FAILURE() << faults->front().message.english();
            return {};
        }
        return std::get<std::vector<DrawnPage>>(drawn);
    }
};

void expectSameFrames(const std::vector<signlayout::Frame>& got,
                      const std::vector<signlayout::Frame>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].durationMs, want[k].durationMs) << what << ", frame " << k + 1;
        EXPECT_EQ(differences(want[k].picture, got[k].picture), "") << what << ", frame " << k + 1;
    }
}

TEST_P(StripPage, PlaysTheFramesOfTheStepByStepDrawing) {
    const StripCase& c = GetParam();
    const std::vector<DrawnPage> old = drawnAs(signlayout::ScrollOutput::FramesStepByStep);
    const std::vector<DrawnPage> strips = drawnAs(signlayout::ScrollOutput::Strips);
    const std::vector<DrawnPage> cut = drawnAs(signlayout::ScrollOutput::Frames);
    ASSERT_EQ(old.size(), 1u);
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(cut.size(), 1u);
    ASSERT_TRUE(old[0].scrolls);
    ASSERT_GT(old[0].frames.size(), 1u);
    expectSameFrames(cut[0].frames, old[0].frames, "cut");
    EXPECT_EQ(differences(old[0].still, strips[0].still), "");

    const auto planned = signlayout::planLayout(layout(c.toml), {}, resources);
    const auto& plans = std::get<std::vector<PagePlan>>(planned);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].frames, old[0].frames.size());
    EXPECT_EQ(plans[0].stripFiles, c.stripFiles);
    if (!c.strips) {
        EXPECT_TRUE(strips[0].strips.empty());
        expectSameFrames(strips[0].frames, old[0].frames, "frames in place of strips");
        return;
    }
    EXPECT_TRUE(strips[0].frames.empty());
    ASSERT_FALSE(strips[0].strips.empty());
    std::size_t files = 0;
    for (const signlayout::ScrollStrip& strip : strips[0].strips) {
        EXPECT_EQ(strip.tape.width,
                  strip.box.width +
                      static_cast<int>((strips[0].timing.frames - 1) *
                                       static_cast<std::size_t>(strips[0].timing.step)));
        files += signlayout::stripFileCount(strip.tape.width);
    }
    EXPECT_EQ(files, c.stripFiles);
    EXPECT_EQ(strips[0].timing.frames, old[0].frames.size());
    expectSameFrames(
        signlayout::cutScrollFrames(strips[0].still, strips[0].strips, strips[0].timing),
        old[0].frames, "from the strips");
}

INSTANTIATE_TEST_SUITE_P(Strips, StripPage, ::testing::ValuesIn(stripCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What drawPages gives for `values`, by value, to compare two drawings.
struct Drawing {
    std::vector<std::string> pages;
    std::vector<std::string> fits;
};

std::string described(const DrawnPage& page) {
    std::string text = std::to_string(page.page) + (page.scrolls ? " scrolls " : " still ") +
                       std::to_string(page.timing.frames) + " " + std::to_string(page.timing.step) +
                       "\n";
    const auto dots = [&text](const auto& all) {
        for (const Dot dot : all)
            text += static_cast<char>('0' + static_cast<int>(dot));
        text += '\n';
    };
    dots(page.still.dots);
    for (const signlayout::Frame& frame : page.frames) {
        text += std::to_string(frame.durationMs) + "\n";
        dots(frame.picture.dots);
    }
    for (const signlayout::ScrollStrip& strip : page.strips) {
        text += std::to_string(strip.box.x) + "," + std::to_string(strip.box.y) + " " +
                std::to_string(strip.tape.width) + "x" + std::to_string(strip.tape.height) + "\n";
        dots(strip.tape.dots);
    }
    return text;
}

class PlannedPage : public ScrollingPage {
protected:
    Drawing draw(const signlayout::Placeholders& values, signlayout::ScrollOutput output,
                 signlayout::PlannedDrawings* planned) {
        std::vector<signlayout::FitOutcome> fits;
        auto drawn =
            signlayout::drawPages(layout(PlaceholderBox), values, resources,
                                  signlayout::ValuePaths::StayInside, &fits, output, planned);
        Drawing drawing;
        if (const auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn)) {
            ADD_FAILURE() << faults->front().message.english();
            return drawing;
        }
        for (const DrawnPage& page : std::get<std::vector<DrawnPage>>(drawn))
            drawing.pages.push_back(described(page));
        for (const signlayout::FitOutcome& fit : fits)
            drawing.fits.push_back(fit.describe());
        return drawing;
    }

    // The box of TenDotBox with its text from a value, and a second page
    // that never scrolls.
    const std::string PlaceholderBox =
        "[[page]]\nduration_ms = 2000\n[[page.element]]\ntype = \"text\"\nfont = \"bars\"\n"
        "rect = [5, 2, 10, 6]\ntext = \"{t}\"\nfit = [\"scroll\"]\n"
        "[[page]]\nduration_ms = 2000\n[[page.element]]\ntype = \"text\"\nfont = \"bars\"\n"
        "rect = [0, 0, 128, 8]\ntext = \"{t}\"\n";
};

// A drawing that planLayout kept is taken as the same drawing that drawing
// the values again makes, strips, frames and fits alike; values it could
// not keep (past its budget), or taken already, are drawn again.
TEST_F(PlannedPage, IsTheDrawingThatDrawingAgainMakes) {
    struct Case {
        const char* name;
        std::size_t budget;
        signlayout::ScrollOutput output;
    };
    const std::vector<Case> cases = {
        {"kept, as strips", std::size_t{1} << 20, signlayout::ScrollOutput::Strips},
        {"kept, as frames", std::size_t{1} << 20, signlayout::ScrollOutput::Frames},
        {"past the budget", 0, signlayout::ScrollOutput::Strips},
    };
    const std::vector<signlayout::Placeholders> rows = {
        {{"t", "IIIIIIIIII"}}, {{"t", "III"}}, {{"t", "IIIIIIIIII"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signlayout::PlannedDrawings planned(c.budget);
        for (const signlayout::Placeholders& values : rows)
            ASSERT_TRUE(std::holds_alternative<std::vector<PagePlan>>(
                signlayout::planLayout(layout(PlaceholderBox), values, resources,
                                       signlayout::ValuePaths::StayInside, nullptr, &planned)));
        for (const signlayout::Placeholders& values : rows) {
            const Drawing again = draw(values, c.output, nullptr);
            const Drawing taken = draw(values, c.output, &planned);
            ASSERT_FALSE(again.pages.empty());
            EXPECT_EQ(taken.pages, again.pages);
            EXPECT_EQ(taken.fits, again.fits);
        }
    }
}

} // namespace
