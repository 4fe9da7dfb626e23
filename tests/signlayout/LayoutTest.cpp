#include "signlayout/Layout.h"
#include "signlayout/LayoutFile.h"

#include "TestPictures.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

using signfile::test::differences;

using signfile::Dot;
using signfile::Picture;
using signlayout::Glyph;
using signlayout::Layout;
using signlayout::LayoutFault;
using signlayout::LayoutResources;

Glyph glyphOf(std::initializer_list<const char*> rows, int top, int advance) {
    Glyph g;
    g.rows = static_cast<int>(rows.size());
    g.width = static_cast<int>(std::string(*rows.begin()).size());
    g.top = top;
    g.advance = advance;
    for (const char* row : rows)
        for (const char* c = row; *c; ++c)
            g.ink.push_back(*c == '#' ? 1 : 0);
    return g;
}

// A font of four glyphs, four rows above the baseline and one below.
class TinyFont : public signlayout::GlyphSource {
public:
    TinyFont() {
        glyphs_['I'] = glyphOf({"#", "#", "#", "#"}, 4, 2);
        glyphs_['L'] = glyphOf({"#.", "#.", "#.", "##"}, 4, 3);
        glyphs_['-'] = glyphOf({"##"}, 2, 3);
        glyphs_['.'] = glyphOf({"#"}, 1, 4);
        // A glyph may reach past the font's own ascent and descent, as an
        // accented capital does: two rows below the baseline.
        glyphs_['j'] = glyphOf({".", "#", "#", "#", "#", "#"}, 4, 2);
    }
    std::optional<Glyph> glyph(char32_t c) override {
        const auto found = glyphs_.find(c);
        if (found == glyphs_.end())
            return std::nullopt;
        return found->second;
    }
    int ascent() const override { return 4; }
    int height() const override { return 5; }

private:
    std::map<char32_t, Glyph> glyphs_;
};

// Three rows high and narrower: the second font of a list.
class NarrowFont : public signlayout::GlyphSource {
public:
    std::optional<Glyph> glyph(char32_t c) override {
        if (c == 'I')
            return glyphOf({"#", "#", "#"}, 3, 1);
        if (c == 'L')
            return glyphOf({"#.", "#.", "##"}, 3, 2);
        return std::nullopt;
    }
    int ascent() const override { return 3; }
    int height() const override { return 3; }
};

// A 3 x 2 picture file: "GR." over ".OG".
signlayout::DotGrid smallPicture() {
    return {3, 2, {Dot::Green, Dot::Red, Dot::Off, Dot::Off, Dot::Orange, Dot::Green}};
}

std::variant<std::vector<Picture>, std::vector<LayoutFault>>
draw(const std::string& toml, const signlayout::Placeholders& values = {},
     std::vector<signlayout::FitOutcome>* fits = nullptr) {
    LayoutResources resources([](const std::string& path) {
        if (path != "small.png")
            throw std::runtime_error("cannot read " + path);
        return std::make_shared<const signlayout::DotGrid>(smallPicture());
    });
    resources.addFonts({"tiny"}, std::make_unique<TinyFont>());
    // A list of the two takes each glyph from the first that has it, and
    // both fonts have every glyph the tests use.
    resources.addFonts({"tiny", "narrow"}, std::make_unique<TinyFont>());
    resources.addFonts({"narrow"}, std::make_unique<NarrowFont>());
    return signlayout::drawLayout(signlayout::parseLayout(toml, "test.toml"), values, resources,
                                  signlayout::ValuePaths::StayInside, fits);
}

Dot dotOf(char c) {
    switch (c) {
    case 'G':
        return Dot::Green;
    case 'R':
        return Dot::Red;
    case 'O':
        return Dot::Orange;
    default:
        return Dot::Off;
    }
}

// The sign with `rows` drawn at (x, y) and every other dot off.
Picture pictureOf(int x, int y, std::initializer_list<const char*> rows) {
    Picture picture;
    int row = y;
    for (const char* line : rows) {
        for (int i = 0; line[i]; ++i)
            picture.set(x + i, row, dotOf(line[i]));
        ++row;
    }
    return picture;
}

struct LayoutCase {
    const char* name;
    std::string toml;
    Picture want;
};

const std::string Text = "[[element]]\ntype = \"text\"\nfont = \"tiny\"\n";

const LayoutCase layoutCases[] = {
    {"LeftTop",
     Text + "rect = [2, 1, 10, 6]\ntext = \"IL\"\ncolour = \"green\"\nalign = \"left\"\n"
            "valign = \"top\"",
     pictureOf(2, 1, {"G.G.", "G.G.", "G.G.", "G.GG"})},
    {"CentreMiddle", Text + "rect = [0, 0, 11, 7]\ntext = \"IL\"\ncolour = \"green\"",
     pictureOf(3, 1, {"G.G.", "G.G.", "G.G.", "G.GG"})},
    {"RightBottom",
     Text + "rect = [0, 0, 20, 10]\ntext = \"IL\"\ncolour = \"red\"\nalign = \"right\"\n"
            "valign = \"bottom\"",
     pictureOf(15, 5, {"R.R.", "R.R.", "R.R.", "R.RR"})},
    {"LetterSpacing",
     Text + "rect = [0, 0, 20, 5]\ntext = \"II-\"\nspacing = 2\nalign = \"left\"\n"
            "valign = \"top\"",
     pictureOf(0, 0, {"O...O.....", "O...O.....", "O...O...OO", "O...O....."})},
    // "IL" is 5 dots wide with L's advance: 7 spare columns in a box 12 wide,
    // 3 of them on the left.
    {"CentreRoundsLeft", Text + "rect = [0, 0, 12, 7]\ntext = \"IL\"\ncolour = \"green\"",
     pictureOf(3, 1, {"G.G.", "G.G.", "G.G.", "G.GG"})},
    {"ExactlyAsWideAsItsBox",
     Text + "rect = [0, 0, 5, 5]\ntext = \"IL\"\ncolour = \"green\"\nalign = \"left\"\n"
            "valign = \"top\"",
     pictureOf(0, 0, {"G.G.", "G.G.", "G.G.", "G.GG"})},
    {"InkBelowTheBoxIsCut",
     Text + "rect = [0, 0, 3, 5]\ntext = \"j\"\ncolour = \"red\"\nalign = \"left\"\n"
            "valign = \"top\"",
     pictureOf(0, 0, {".", "R", "R", "R", "R"})},
    {"DoubleScale",
     Text + "rect = [0, 0, 20, 10]\ntext = \"I\"\nscale = 2\nalign = \"left\"\nvalign = \"top\"",
     pictureOf(0, 0, {"OO", "OO", "OO", "OO", "OO", "OO", "OO", "OO"})},
    {"InverseLightsTheBoxAndNotTheLetters",
     Text + "rect = [0, 0, 4, 5]\ntext = \"I\"\ncolour = \"red\"\ninverse = true\n"
            "align = \"left\"\nvalign = \"top\"",
     pictureOf(0, 0, {".RRR", ".RRR", ".RRR", ".RRR", "RRRR"})},
    {"LineOutlineAndFilledRect",
     "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [6, 2]\ncolour = \"red\"\n"
     "[[element]]\ntype = \"rect\"\nrect = [8, 0, 4, 3]\ncolour = \"green\"\n"
     "[[element]]\ntype = \"rect\"\nrect = [13, 0, 2, 2]\nfill = true",
     pictureOf(0, 0, {"RR......GGGG.OO", "..RRR...G..G.OO", ".....RR.GGGG..."})},
    // Where twice the error meets dx or dy exactly, the line steps on both.
    {"ShallowLineOnAHalfStep",
     "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [2, 1]\ncolour = \"red\"",
     pictureOf(0, 0, {"R..", ".RR"})},
    {"SteepLineOnAHalfStep",
     "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [1, 2]\ncolour = \"red\"",
     pictureOf(0, 0, {"R.", ".R", ".R"})},
    {"LineBackwardsOnAHalfStep",
     "[[element]]\ntype = \"line\"\nfrom = [5, 3]\nto = [3, 2]\ncolour = \"green\"",
     pictureOf(3, 2, {"GG.", "..G"})},
    {"LaterElementsDrawOverEarlierOnes",
     "[[element]]\ntype = \"rect\"\nrect = [0, 0, 3, 1]\nfill = true\ncolour = \"green\"\n"
     "[[element]]\ntype = \"line\"\nfrom = [1, 0]\nto = [1, 0]\ncolour = \"off\"",
     pictureOf(0, 0, {"G.G"})},
    {"PartOfAPictureOverARect",
     "[[element]]\ntype = \"rect\"\nrect = [5, 5, 3, 2]\nfill = true\ncolour = \"red\"\n"
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\nat = [5, 5]\n"
     "part = [1, 0, 2, 2]\ntransparent = true",
     pictureOf(5, 5, {"RRR", "OGR"})},
    {"OpaquePictureReplacesTheDots",
     "[[element]]\ntype = \"rect\"\nrect = [0, 0, 4, 2]\nfill = true\ncolour = \"red\"\n"
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"",
     pictureOf(0, 0, {"GR.R", ".OGR"})},
    {"PictureCutAtTheSignsEdge",
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\nat = [126, 31]\nclip = true",
     pictureOf(126, 31, {"GR"})},
    {"PictureCutAtTheTopLeft",
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\nat = [-1, -1]\nclip = true",
     pictureOf(0, 0, {"OG"})},
    {"PictureInTheCornerNeedsNoClip",
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\nat = [125, 30]",
     pictureOf(125, 30, {"GR.", ".OG"})},
};

class Drawing : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Drawing, GivesTheHandDrawnPicture) {
    const LayoutCase& c = GetParam();
    const auto drawn = draw(c.toml);
    ASSERT_TRUE(std::holds_alternative<std::vector<Picture>>(drawn))
        << std::get<std::vector<LayoutFault>>(drawn).front().message.english();
    const auto& pictures = std::get<std::vector<Picture>>(drawn);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(differences(c.want, pictures.front()), "");
}

INSTANTIATE_TEST_SUITE_P(Layout, Drawing, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

const std::string Fit = Text + "align = \"left\"\nvalign = \"top\"\n";
const std::string TwoFonts = "[[element]]\ntype = \"text\"\nfont = [\"tiny\", \"narrow\"]\n"
                             "align = \"left\"\nvalign = \"top\"\n";

// "LL" in the tiny font is 6 dots wide: each L two columns of ink and one
// empty column to its advance.
const LayoutCase fitCases[] = {
    {"CondensedToExactlyTheRoom", Fit + "rect = [0, 0, 4, 5]\ntext = \"LL\"\nfit = [\"condense\"]",
     pictureOf(0, 0, {"O.O.", "O.O.", "O.O.", "OOOO"})},
    // The three empty columns of the full stop are spare, less the one that
    // keeps it apart from the next letter: they go before any letter
    // narrows.
    {"SpareEmptyColumnsGoFirst", Fit + "rect = [0, 0, 8, 5]\ntext = \"L.L\"\nfit = [\"condense\"]",
     pictureOf(0, 0, {"O....O..", "O....O..", "O....O..", "OO.O.OO."})},
    {"CondensedFurtherWithALowerMinimum",
     Fit + "rect = [0, 0, 3, 5]\ntext = \"LL\"\nfit = [\"condense\"]\nmin_condense = 0.3",
     pictureOf(0, 0, {"OO.", "OO.", "OO.", "OOO"})},
    {"SpacingShrinksBeforeGlyphs",
     Fit + "rect = [0, 0, 5, 5]\ntext = \"II\"\nspacing = 2\nfit = [\"condense\"]",
     pictureOf(0, 0, {"O..O", "O..O", "O..O", "O..O"})},
    {"CondensedAtDoubleScale",
     Fit + "rect = [0, 0, 5, 10]\ntext = \"L\"\nscale = 2\nfit = \"condense\"",
     pictureOf(0, 0, {"OO..", "OO..", "OO..", "OO..", "OO..", "OO..", "OOOO", "OOOO"})},
    {"FontTakesTheSecondFont", TwoFonts + "rect = [0, 0, 4, 5]\ntext = \"LL\"\nfit = [\"font\"]",
     pictureOf(0, 0, {"O.O.", "O.O.", "OOOO"})},
    {"FontTakesTheSecondFontWhenTheFirstIsTooHigh",
     TwoFonts + "rect = [0, 0, 9, 3]\ntext = \"I\"\nfit = [\"font\"]",
     pictureOf(0, 0, {"O", "O", "O"})},
    {"CondenseBeforeFont",
     TwoFonts + "rect = [0, 0, 4, 5]\ntext = \"LL\"\nfit = [\"condense\", \"font\"]",
     pictureOf(0, 0, {"O.O.", "O.O.", "O.O.", "OOOO"})},
    {"FontBeforeCondense",
     TwoFonts + "rect = [0, 0, 4, 5]\ntext = \"LL\"\nfit = [\"font\", \"condense\"]",
     pictureOf(0, 0, {"O.O.", "O.O.", "OOOO"})},
    {"TheSecondFontCondensed",
     TwoFonts + "rect = [0, 0, 3, 3]\ntext = \"LL\"\nfit = [\"condense\", \"font\"]",
     pictureOf(0, 0, {"OO.", "OO.", "OOO"})},
    {"ATextThatFitsIsNotCondensed",
     Fit + "rect = [0, 0, 6, 5]\ntext = \"LL\"\nfit = [\"condense\", \"font\"]",
     pictureOf(0, 0, {"O..O..", "O..O..", "O..O..", "OO.OO."})},
};

INSTANTIATE_TEST_SUITE_P(Fit, Drawing, ::testing::ValuesIn(fitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutcomeCase {
    const char* name;
    std::string toml;
    const char* outcome;
};

const OutcomeCase outcomeCases[] = {
    {"Fits", Fit + "rect = [0, 0, 6, 5]\ntext = \"LL\"\nfit = [\"condense\"]", "fits"},
    {"Condensed", Fit + "rect = [0, 0, 4, 5]\ntext = \"LL\"\nfit = [\"condense\"]",
     "condensed 0.66"},
    {"SmallerFont", TwoFonts + "rect = [0, 0, 4, 5]\ntext = \"LL\"\nfit = [\"font\"]",
     "smaller font"},
    {"SmallerFontCondensed",
     TwoFonts + "rect = [0, 0, 3, 3]\ntext = \"LL\"\nfit = [\"condense\", \"font\"]",
     "smaller font, condensed 0.75"},
};

class Outcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, SaysWhatTheTextNeeded) {
    const OutcomeCase& c = GetParam();
    std::vector<signlayout::FitOutcome> fits;
    const std::string toml = "[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\n" + c.toml;
    ASSERT_TRUE(std::holds_alternative<std::vector<Picture>>(draw(toml, {}, &fits)));
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].page, 1);
    EXPECT_EQ(fits[0].element, 2);
    EXPECT_EQ(fits[0].describe(), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(Fit, Outcome, ::testing::ValuesIn(outcomeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    std::string toml;
    int element;
    const char* message;
    int needed;
    int room;
};

const FaultCase faultCases[] = {
    {"TooWide", Text + "rect = [0, 0, 4, 5]\ntext = \"IL\"", 1,
     "text \"IL\" is 5 dots wide; its box has 4", 5, 4},
    {"TooWideWithSpacing", Text + "rect = [0, 0, 5, 5]\ntext = \"IL\"\nspacing = 1", 1,
     "text \"IL\" is 6 dots wide; its box has 5", 6, 5},
    {"TooHighAtDoubleSize", Text + "rect = [0, 0, 9, 9]\ntext = \"I\"\nscale = 2", 1,
     "text \"I\" is 10 dots high; its box has 9", 10, 9},
    {"MissingGlyph", Text + "rect = [0, 0, 9, 9]\ntext = \"IZ\"", 1,
     "text \"IZ\": the fonts have no glyph for U+005A 'Z'", 0, 0},
    {"UnfilledPlaceholder", Text + "rect = [0, 0, 9, 9]\ntext = \"{dest}\"", 1,
     "the placeholder {dest} has no value", 0, 0},
    {"PartOutsideThePicture",
     "[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\n"
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\npart = [2, 0, 2, 2]",
     2, "the part 2 x 2 at (2, 0) lies outside small.png, which is 3 x 2 dots", 0, 0},
    {"PictureOffTheRightEdge",
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\nat = [126, 0]", 1,
     "the picture 'small.png', 3 x 2 dots at [126, 0], must lie within the sign's 128 x 32 dots "
     "(clip = true cuts it at the sign's edges)",
     0, 0},
    {"PictureOffTheBottomEdge",
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\nat = [0, 31]\nclip = false", 1,
     "the picture 'small.png', 3 x 2 dots at [0, 31], must lie within the sign's 128 x 32 dots "
     "(clip = true cuts it at the sign's edges)",
     0, 0},
    {"PartOffTheLeftEdge",
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\nat = [-1, 4]\npart = [1, 0, 2, 1]", 1,
     "the picture 'small.png', 2 x 1 dots at [-1, 4], must lie within the sign's 128 x 32 dots "
     "(clip = true cuts it at the sign's edges)",
     0, 0},
    {"PictureOffTheTopEdge", "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\nat = [7, -1]",
     1,
     "the picture 'small.png', 3 x 2 dots at [7, -1], must lie within the sign's 128 x 32 dots "
     "(clip = true cuts it at the sign's edges)",
     0, 0},
    {"PictureWhollyOffTheSignEvenClipped",
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\nat = [128, 0]\nclip = true", 1,
     "the picture 'small.png', 3 x 2 dots at [128, 0], lies wholly outside the sign's 128 x 32 "
     "dots: nothing of it would show",
     0, 0},
    {"PictureWhollyAboveTheSign",
     "[[element]]\ntype = \"picture\"\nfile = \"small.png\"\nat = [0, -2]", 1,
     "the picture 'small.png', 3 x 2 dots at [0, -2], lies wholly outside the sign's 128 x 32 "
     "dots: nothing of it would show",
     0, 0},
    {"UnreadablePicture", "[[element]]\ntype = \"picture\"\nfile = \"none.png\"", 1,
     "cannot read none.png", 0, 0},
    {"TooWideEvenCondensed", Fit + "rect = [0, 0, 3, 5]\ntext = \"LL\"\nfit = [\"condense\"]", 1,
     "text \"LL\" is 6 dots wide; its box has 3 (condensed to 0.5)", 6, 3},
    {"TooWideInEveryFont",
     TwoFonts + "rect = [0, 0, 3, 5]\ntext = \"LL\"\nfit = [\"font\", \"condense\"]\n"
                "min_condense = 0.8",
     1,
     "text \"LL\" is 6 dots wide; its box has 3 (every font of the list tried and "
     "condensed to 0.8)",
     6, 3},
    {"TooHighInTheOnlyFont", Fit + "rect = [0, 0, 9, 4]\ntext = \"I\"\nfit = [\"font\"]", 1,
     "text \"I\" is 5 dots high; its box has 4 (the list has no other font)", 5, 4},
    {"WhenWithoutItsValue", "[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\nwhen = \"via\"", 1,
     "the placeholder {via} has no value", 0, 0},
};

class Refusal : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Refusal, NamesTheElementItsWidthAndItsRoom) {
    const FaultCase& c = GetParam();
    const auto drawn = draw(c.toml);
    ASSERT_TRUE(std::holds_alternative<std::vector<LayoutFault>>(drawn));
    const auto& faults = std::get<std::vector<LayoutFault>>(drawn);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].page, 1);
    EXPECT_EQ(faults[0].element, c.element);
    EXPECT_EQ(faults[0].message.english(), c.message);
    EXPECT_EQ(faults[0].needed, c.needed);
    EXPECT_EQ(faults[0].room, c.room);
}

INSTANTIATE_TEST_SUITE_P(Layout, Refusal, ::testing::ValuesIn(faultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, EveryFaultOfEveryPageIsReported) {
    const std::string toml = "[[page]]\nduration_ms = 1000\n"
                             "[[page.element]]\ntype = \"text\"\nfont = \"tiny\"\n"
                             "rect = [0, 0, 3, 5]\ntext = \"LL\"\n"
                             "[[page]]\nduration_ms = 1000\n"
                             "[[page.element]]\ntype = \"rect\"\nrect = [0, 0, 3, 5]\n"
                             "[[page.element]]\ntype = \"text\"\nfont = \"tiny\"\n"
                             "rect = [0, 0, 3, 5]\ntext = \"{x}\"\n";
    const auto drawn = draw(toml);
    ASSERT_TRUE(std::holds_alternative<std::vector<LayoutFault>>(drawn));
    const auto& faults = std::get<std::vector<LayoutFault>>(drawn);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].page, 1);
    EXPECT_EQ(faults[0].element, 1);
    EXPECT_EQ(faults[0].where.line, 3u);
    EXPECT_EQ(faults[1].page, 2);
    EXPECT_EQ(faults[1].element, 2);
    EXPECT_EQ(faults[1].where.line, 13u);
}

TEST(Layout, PagesAreDrawnInOrder) {
    const std::string toml = "[[page]]\nduration_ms = 3000\n"
                             "[[page.element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [0, 0]\n"
                             "[[page]]\nduration_ms = 1500\n"
                             "[[page.element]]\ntype = \"line\"\nfrom = [1, 0]\nto = [1, 0]\n";
    const Layout layout = signlayout::parseLayout(toml, "pages.toml");
    ASSERT_EQ(layout.pages.size(), 2u);
    EXPECT_EQ(layout.pages[0].durationMs, 3000);
    EXPECT_EQ(layout.pages[1].durationMs, 1500);
    const auto pictures = std::get<std::vector<Picture>>(draw(toml));
    EXPECT_EQ(differences(pictureOf(0, 0, {"O"}), pictures[0]), "");
    EXPECT_EQ(differences(pictureOf(1, 0, {"O"}), pictures[1]), "");
}

TEST(Layout, PlaceholdersFillTheText) {
    const auto drawn = draw(Text + "rect = [0, 0, 20, 5]\ntext = \"{a}{b}\"\nalign = \"left\"\n"
                                   "valign = \"top\"",
                            {{"a", "I"}, {"b", "L"}});
    ASSERT_TRUE(std::holds_alternative<std::vector<Picture>>(drawn));
    EXPECT_EQ(differences(pictureOf(0, 0, {"O.O.", "O.O.", "O.O.", "O.OO"}),
                          std::get<std::vector<Picture>>(drawn).front()),
              "");
}

TEST(Layout, WhenAndUnlessChooseTheElementsByAValue) {
    const std::string toml = "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [0, 0]\n"
                             "when = \"via\"\n"
                             "[[element]]\ntype = \"line\"\nfrom = [1, 0]\nto = [1, 0]\n"
                             "unless = \"via\"\n"
                             "[[element]]\ntype = \"line\"\nfrom = [2, 0]\nto = [2, 0]\n";
    const auto with = draw(toml, {{"via", "x"}});
    const auto without = draw(toml, {{"via", ""}});
    ASSERT_TRUE(std::holds_alternative<std::vector<Picture>>(with));
    ASSERT_TRUE(std::holds_alternative<std::vector<Picture>>(without));
    EXPECT_EQ(differences(pictureOf(0, 0, {"O.O"}), std::get<std::vector<Picture>>(with)[0]), "");
    EXPECT_EQ(differences(pictureOf(0, 0, {".OO"}), std::get<std::vector<Picture>>(without)[0]),
              "");
}

// Three elements, each lighting one dot of the top row when its condition
// lets it; the cases read which dots are lit.
struct ConditionCase {
    const char* name;
    const char* condition; // of the middle element
    signlayout::Placeholders values;
    const char* lit; // the top row: "O.O" when the middle one is left out
};

const ConditionCase conditionCases[] = {
    {"WhenEveryNameHasAValue", "when = [\"a\", \"b\"]", {{"a", "x"}, {"b", "y"}}, "OOO"},
    {"WhenOneNameIsEmpty", "when = [\"a\", \"b\"]", {{"a", "x"}, {"b", ""}}, "O.O"},
    {"UnlessEveryNameIsEmpty", "unless = [\"a\", \"b\"]", {{"a", ""}, {"b", ""}}, "OOO"},
    {"UnlessOneNameHasAValue", "unless = [\"a\", \"b\"]", {{"a", ""}, {"b", "y"}}, "O.O"},
    {"WhenAndUnlessBothMet", "when = \"a\"\nunless = [\"b\"]", {{"a", "x"}, {"b", ""}}, "OOO"},
    {"WhenMetUnlessNot", "when = [\"a\"]\nunless = \"b\"", {{"a", "x"}, {"b", "y"}}, "O.O"},
};

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(Conditions, ChooseTheElement) {
    const ConditionCase& c = GetParam();
    const std::string toml =
        std::string("[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [0, 0]\n"
                    "[[element]]\ntype = \"line\"\nfrom = [1, 0]\nto = [1, 0]\n") +
        c.condition + "\n[[element]]\ntype = \"line\"\nfrom = [2, 0]\nto = [2, 0]\n";
    const auto drawn = draw(toml, c.values);
    ASSERT_TRUE(std::holds_alternative<std::vector<Picture>>(drawn));
    EXPECT_EQ(differences(pictureOf(0, 0, {c.lit}), std::get<std::vector<Picture>>(drawn)[0]), "");
}

INSTANTIATE_TEST_SUITE_P(Layout, Conditions, ::testing::ValuesIn(conditionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two pages, each lighting its own dot; the second only for a row with
// English, the first only for one without a note.
const std::string ChosenPages = "[[page]]\nduration_ms = 3000\nunless = \"note\"\n"
                                "[[page.element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [0, 0]\n"
                                "[[page]]\nduration_ms = 2000\nwhen = [\"en\"]\n"
                                "[[page.element]]\ntype = \"line\"\nfrom = [1, 0]\nto = [1, 0]\n";

TEST(Layout, APageLeftOutIsNotDrawnAtAll) {
    LayoutResources resources([](const std::string&) -> std::shared_ptr<const signlayout::DotGrid> {
        throw std::runtime_error("no pictures");
    });
    const Layout layout = signlayout::parseLayout(ChosenPages, "pages.toml");
    const auto both = signlayout::drawPages(layout, {{"en", "x"}, {"note", ""}}, resources);
    ASSERT_TRUE(std::holds_alternative<std::vector<signlayout::DrawnPage>>(both));
    const auto& pages = std::get<std::vector<signlayout::DrawnPage>>(both);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].page, 2);
    EXPECT_EQ(pages[1].frames.at(0).durationMs, 2000);

    const auto japanese = signlayout::drawPages(layout, {{"en", ""}, {"note", ""}}, resources);
    ASSERT_TRUE(std::holds_alternative<std::vector<signlayout::DrawnPage>>(japanese));
    ASSERT_EQ(std::get<std::vector<signlayout::DrawnPage>>(japanese).size(), 1u);
    EXPECT_EQ(std::get<std::vector<signlayout::DrawnPage>>(japanese)[0].page, 1);

    // The page that is drawn keeps its own number, as its faults and fits do.
    const auto english = signlayout::planLayout(layout, {{"en", "x"}, {"note", "y"}}, resources);
    ASSERT_TRUE(std::holds_alternative<std::vector<signlayout::PagePlan>>(english));
    ASSERT_EQ(std::get<std::vector<signlayout::PagePlan>>(english).size(), 1u);
    EXPECT_EQ(std::get<std::vector<signlayout::PagePlan>>(english)[0].page, 2);
    const auto pictures = draw(ChosenPages, {{"en", "x"}, {"note", "y"}});
    ASSERT_TRUE(std::holds_alternative<std::vector<Picture>>(pictures));
    EXPECT_EQ(differences(pictureOf(0, 0, {".O"}), std::get<std::vector<Picture>>(pictures)[0]),
              "");
}

struct PageFaultCase {
    const char* name;
    signlayout::Placeholders values;
    int page;
    int element;
    std::uint32_t line;
    const char* message;
};

const PageFaultCase pageFaultCases[] = {
    {"EveryPageLeftOut",
     {{"en", ""}, {"note", "y"}},
     0,
     0,
     0,
     "every page is left out: the when and unless of each leave it out for these values"},
    {"APagesPlaceholderWithoutAValue",
     {{"en", "x"}},
     1,
     0,
     1,
     "the placeholder {note} has no value"},
};

class PageFaults : public ::testing::TestWithParam<PageFaultCase> {};

TEST_P(PageFaults, NameThePageOrTheRow) {
    const PageFaultCase& c = GetParam();
    const auto drawn = draw(ChosenPages, c.values);
    ASSERT_TRUE(std::holds_alternative<std::vector<LayoutFault>>(drawn));
    const auto& faults = std::get<std::vector<LayoutFault>>(drawn);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].page, c.page);
    EXPECT_EQ(faults[0].element, c.element);
    EXPECT_EQ(faults[0].where.line, c.line);
    EXPECT_EQ(faults[0].message.english(), c.message);
}

INSTANTIATE_TEST_SUITE_P(Layout, PageFaults, ::testing::ValuesIn(pageFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ValueCase {
    const char* name;
    std::string toml;
    signlayout::Placeholders values;
    std::optional<Picture> want;
    const char* fault;
};

const ValueCase valueCases[] = {
    {"ColourOfARow",
     Fit + "rect = [0, 0, 9, 5]\ntext = \"I\"\ncolour = \"{c}\"",
     {{"c", "red"}},
     pictureOf(0, 0, {"R", "R", "R", "R"}),
     ""},
    {"ColourOfALine",
     "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [1, 0]\ncolor = \"{c}\"",
     {{"c", "green"}},
     pictureOf(0, 0, {"GG"}),
     ""},
    {"ColourThatIsNone",
     Fit + "rect = [0, 0, 9, 5]\ntext = \"I\"\ncolour = \"{c}\"",
     {{"c", "blue"}},
     std::nullopt,
     "the colour 'blue' that the values make is not green, red, orange or off"},
    {"FontOfARow",
     "[[element]]\ntype = \"text\"\nfont = [\"{f}\"]\nalign = \"left\"\nvalign = \"top\"\n"
     "rect = [0, 0, 9, 5]\ntext = \"I\"",
     {{"f", "narrow"}},
     pictureOf(0, 0, {"O", "O", "O"}),
     ""},
    {"FitOfARow",
     Fit + "rect = [0, 0, 4, 5]\ntext = \"LL\"\nfit = \"{fit}\"",
     {{"fit", "condense"}},
     pictureOf(0, 0, {"O.O.", "O.O.", "O.O.", "OOOO"}),
     ""},
    {"EmptyFitOfARowRefuses",
     Fit + "rect = [0, 0, 4, 5]\ntext = \"LL\"\nfit = [\"{fit}\"]",
     {{"fit", ""}},
     std::nullopt,
     "text \"LL\" is 6 dots wide; its box has 4"},
    {"FitThatIsNoRule",
     Fit + "rect = [0, 0, 4, 5]\ntext = \"LL\"\nfit = \"{fit}\"",
     {{"fit", "font, squash"}},
     std::nullopt,
     "the fit 'font, squash' that the values make: fit takes condense, font, scroll, wrap, "
     "abbreviate, shorten and omit, not "
     "'squash'"},
    {"FitWithoutItsValue",
     Fit + "rect = [0, 0, 4, 5]\ntext = \"LL\"\nfit = \"{fit}\"",
     {},
     std::nullopt,
     "the placeholder {fit} has no value"},
};

class Values : public ::testing::TestWithParam<ValueCase> {};

TEST_P(Values, ChooseFontColourAndFit) {
    const ValueCase& c = GetParam();
    const auto drawn = draw(c.toml, c.values);
    if (c.want) {
        ASSERT_TRUE(std::holds_alternative<std::vector<Picture>>(drawn))
            << std::get<std::vector<LayoutFault>>(drawn).front().message.english();
        EXPECT_EQ(differences(*c.want, std::get<std::vector<Picture>>(drawn).front()), "");
        return;
    }
    ASSERT_TRUE(std::holds_alternative<std::vector<LayoutFault>>(drawn));
    EXPECT_EQ(std::get<std::vector<LayoutFault>>(drawn).front().message.english(), c.fault);
}

INSTANTIATE_TEST_SUITE_P(Layout, Values, ::testing::ValuesIn(valueCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FillCase {
    const char* name;
    std::string text;
    std::optional<std::string> filled;
    std::string unknown;
};

const FillCase fillCases[] = {
    {"Two", "{a}-{b}", "x-yy", ""},
    {"DoubledBracesAreBraces", "{{a}} }}", "{a} }", ""},
    {"UnclosedBraceStays", "a{b", "a{b", ""},
    {"Unknown", "{a}{c}", std::nullopt, "c"},
    {"ValueIsNotFilledAgain", "{brace}", "{a}", ""},
};

class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, ReplacesEachPlaceholderOnce) {
    const FillCase& c = GetParam();
    std::string unknown;
    EXPECT_EQ(
        signlayout::fillPlaceholders(c.text, {{"a", "x"}, {"b", "yy"}, {"brace", "{a}"}}, unknown),
        c.filled);
    EXPECT_EQ(unknown, c.unknown);
}

INSTANTIATE_TEST_SUITE_P(Layout, Fill, ::testing::ValuesIn(fillCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    std::string toml;
    std::uint32_t line;
    std::uint32_t column;
    const char* message; // a part of it
};

const ParseCase parseCases[] = {
    {"UnknownType", "[[element]]\ntype = \"circle\"", 2, 8, "type takes text, line, rect"},
    {"MisspeltKey", "[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\ncolr = \"red\"", 4, 1,
     "a rect element has no key 'colr'"},
    {"BoxOutsideTheSign", "[[element]]\ntype = \"rect\"\nrect = [120, 0, 10, 8]", 3, 8,
     "must lie within the sign's 128 x 32 dots"},
    {"ScaleThree", Text + "rect = [0, 0, 9, 9]\ntext = \"I\"\nscale = 3", 6, 9,
     "scale must be a whole number from 1 to 2"},
    {"UnknownColour", "[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\ncolour = \"blue\"", 4, 10,
     "colour takes green, red, orange or off"},
    {"TextWithoutRect", Text + "text = \"I\"", 1, 1, "a text element needs rect"},
    {"BrokenToml", "[[element]]\ntype = \"rect\"\nrect = [0, 0", 3, 13, ""},
    {"PagesWithoutDuration", "[[page]]\n[[page]]\nduration_ms = 5", 1, 1,
     "the page needs duration_ms"},
    {"UnknownFitRule", Text + "rect = [0, 0, 9, 9]\ntext = \"I\"\nfit = [\"squeeze\"]", 6, 7,
     "fit takes condense, font, scroll, wrap, abbreviate, shorten and omit, not 'squeeze'"},
    {"FitRuleTwice", Text + "rect = [0, 0, 9, 9]\ntext = \"I\"\nfit = \"font, scroll, font\"", 6, 7,
     "fit names font twice"},
    {"FitNotAList", Text + "rect = [0, 0, 9, 9]\ntext = \"I\"\nfit = 2", 6, 7,
     "fit must be a list of rules"},
    {"MinCondenseTooLow", Text + "rect = [0, 0, 9, 9]\ntext = \"I\"\nmin_condense = 0.25", 6, 16,
     "min_condense must be a number from 0.3 to 1"},
    {"MinCondenseAboveOne", Text + "rect = [0, 0, 9, 9]\ntext = \"I\"\nmin_condense = 2", 6, 16,
     "min_condense must be a number from 0.3 to 1"},
    {"WhenWithBraces", "[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\nwhen = \"{via}\"", 4, 8,
     "when names a placeholder without its braces"},
    {"UnlessOnAPictureNotAString", "[[element]]\ntype = \"picture\"\nfile = \"a.png\"\nunless = 1",
     4, 10, "unless must be a placeholder's name or a list of them"},
    {"WhenAnEmptyList", "[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\nwhen = []", 4, 8,
     "when needs at least one placeholder's name"},
    {"WhenListWithANumber", "[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\nwhen = [\"a\", 2]",
     4, 14, "when must be a placeholder's name or a list of them"},
    {"PageUnlessWithBraces", "[[page]]\nduration_ms = 5\nunless = [\"{en}\"]", 3, 11,
     "unless names a placeholder without its braces"},
    {"LineFromRow32", "[[element]]\ntype = \"line\"\nfrom = [0, 32]\nto = [0, 0]", 3, 8,
     "from: the sign's rows are 0 to 31"},
    {"LineToRow32", "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [5, 32]", 4, 6,
     "to: the sign's rows are 0 to 31"},
    {"PageMisspeltWhen", "[[page]]\nduration_ms = 5\nwehn = \"en\"", 3, 1,
     "a page has no key 'wehn'; it takes duration_ms, when, unless, element"},
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, RefusesWithLineAndColumn) {
    const ParseCase& c = GetParam();
    try {
        signlayout::parseLayout(c.toml, "bad.toml");
        FAIL() << "the layout was accepted";
    } catch (const signlayout::LayoutFaults& error) {
        ASSERT_EQ(error.faults.size(), 1u) << error.what();
        const LayoutFault& fault = error.faults[0];
        EXPECT_EQ(fault.where.line, c.line) << error.what();
        EXPECT_EQ(fault.where.column, c.column) << error.what();
        EXPECT_NE(fault.message.english().find(c.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, Parse, ::testing::ValuesIn(parseCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
