#include "signlayout/Layout.h"
#include "signlayout/LayoutFile.h"

#include "TestPictures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

// The fit rules that reword a text before it is narrowed, the floors of
// condensing, and a scroll that starts with the text's head, drawn in the
// catalogue's real fonts.
namespace {

using signfile::Dot;
using signfile::Picture;
using signfile::test::differences;
using signlayout::FitOutcome;
using signlayout::LayoutFault;

struct Drawn {
    std::vector<Picture> pictures;
    std::vector<FitOutcome> fits;
    std::vector<LayoutFault> faults;
};

signlayout::LayoutResources& resources() {
    static signlayout::LayoutResources shared(
        [](const std::string& path) -> std::shared_ptr<const signlayout::DotGrid> {
            throw std::runtime_error("no picture " + path);
        });
    return shared;
}

Drawn drawn(const std::string& toml, const signlayout::Placeholders& values = {}) {
    Drawn result;
    auto pictures =
        signlayout::drawLayout(signlayout::parseLayout(toml, "test.toml"), values, resources(),
                               signlayout::ValuePaths::StayInside, &result.fits);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&pictures))
        result.faults = *faults;
    else
        result.pictures = std::get<std::vector<Picture>>(pictures);
    return result;
}

// One text element; `more` adds keys.
std::string element(const std::string& text, const std::string& rect, const std::string& font,
                    const std::string& more = "") {
    return "[[element]]\ntype = \"text\"\nrect = " + rect + "\ntext = \"" + text + "\"\nfont = \"" +
           font + "\"\n" + more;
}

Picture pictureOf(const std::string& toml) {
    const Drawn plain = drawn(toml);
    EXPECT_TRUE(plain.faults.empty()) << plain.faults.front().message.english();
    return plain.pictures.empty() ? Picture{} : plain.pictures.front();
}

struct WrapCase {
    const char* name;
    const char* text;
    const char* font;
    int x;
    int width;
    const char* first;
    const char* second;
};

const WrapCase wrapCases[] = {
    {"JapaneseInTheWholeWidth", "宇奈月市民サービスセンター前", "shinonome-14", 0, 128,
     "宇奈月市民サービス", "センター前"},
    {"LatinAtItsSpace", "Kami-shihoro Yubinkyoku-mae", "shinonome-16", 0, 128, "Kami-shihoro",
     "Yubinkyoku-mae"},
    {"LatinAfterItsHyphenBesideARouteBox", "Ishizekicho-Minami", "shinonome-16", 32, 96,
     "Ishizekicho-", "Minami"},
};

class Wrap : public ::testing::TestWithParam<WrapCase> {};

// Each line stands as it would alone in its half of the box.
TEST_P(Wrap, SetsEachLineAsItsHalfAloneWouldShowIt) {
    const WrapCase& c = GetParam();
    const std::string x = std::to_string(c.x);
    const std::string w = std::to_string(c.width);
    const Drawn two =
        drawn(element(c.text, "[" + x + ", 0, " + w + ", 32]", c.font, "fit = [\"wrap\"]\n"));
    ASSERT_TRUE(two.faults.empty()) << two.faults.front().message.english();
    const Picture halves = pictureOf(element(c.first, "[" + x + ", 0, " + w + ", 16]", c.font) +
                                     element(c.second, "[" + x + ", 16, " + w + ", 16]", c.font));
    EXPECT_EQ(differences(halves, two.pictures.front()), "");
    ASSERT_EQ(two.fits.size(), 1u);
    EXPECT_EQ(two.fits.front().describe(), "two lines");
}

INSTANTIATE_TEST_SUITE_P(FitRules, Wrap, ::testing::ValuesIn(wrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitRules, WrapNeedsRoomForBothLines) {
    const Drawn one = drawn(element("Kami-shihoro Yubinkyoku-mae", "[0, 0, 128, 31]",
                                    "shinonome-16", "fit = [\"wrap\"]\n"));
    ASSERT_EQ(one.faults.size(), 1u);
    EXPECT_NE(one.faults.front().message.english().find("(two lines tried)"), std::string::npos)
        << one.faults.front().message.english();
}

struct FloorCase {
    const char* name;
    const char* text;
    int width;
    const char* floors;
    const char* fit; // "" when refused
};

// 64 dots of Latin letters and 80 of kanji in shinonome-16.
const FloorCase floorCases[] = {
    {"LatinAboveItsFloor", "ABCDEFGH", 56, "min_condense = 0.5\nmin_condense_latin = 0.85\n",
     "condensed 0.87"},
    {"LatinNeverBelowItsFloor", "ABCDEFGH", 52, "min_condense = 0.5\nmin_condense_latin = 0.85\n",
     ""},
    {"LatinWithoutAFloorOfItsOwn", "ABCDEFGH", 52, "min_condense = 0.5\n", "condensed 0.81"},
    {"KanjiDownToTheirFloor", "東京都庁前", 62, "min_condense = 0.75\nmin_condense_latin = 0.85\n",
     "condensed 0.77"},
    {"KanjiNeverBelowTheirFloor", "東京都庁前", 58,
     "min_condense = 0.75\nmin_condense_latin = 0.85\n", ""},
};

class Floors : public ::testing::TestWithParam<FloorCase> {};

TEST_P(Floors, HoldEachScript) {
    const FloorCase& c = GetParam();
    const Drawn result =
        drawn(element(c.text, "[0, 0, " + std::to_string(c.width) + ", 16]", "shinonome-16",
                      std::string(c.floors) + "fit = [\"condense\"]\n"));
    if (*c.fit == '\0') {
        EXPECT_EQ(result.faults.size(), 1u);
        return;
    }
    ASSERT_TRUE(result.faults.empty()) << result.faults.front().message.english();
    EXPECT_EQ(result.fits.front().describe(), c.fit);
}

INSTANTIATE_TEST_SUITE_P(FitRules, Floors, ::testing::ValuesIn(floorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 市民サービスセンター is 160 dots in shinonome-16; its first shorter form
// 104, its second 48.
const std::string OwnForms = "[abbreviations]\n\"サービスセンター\" = [\"サービスC\", \"SC\"]\n";

struct AbbreviateCase {
    const char* name;
    int width;
    const char* rules;
    const char* shown;
    const char* fit;
};

const AbbreviateCase abbreviateCases[] = {
    {"TheFirstFormThatFits", 110, "[\"abbreviate\"]", "市民サービスC", "abbreviated"},
    {"ALaterFormWhenTheFirstIsTooWide", 60, "[\"abbreviate\"]", "市民SC", "abbreviated"},
    {"BeforeCondensingWhenListedFirst", 125, "[\"abbreviate\", \"condense\"]", "市民サービスC",
     "abbreviated"},
    {"AfterCondensingWhenListedAfter", 125, "[\"condense\", \"abbreviate\"]", "", "condensed 0.78"},
};

class Abbreviate : public ::testing::TestWithParam<AbbreviateCase> {};

TEST_P(Abbreviate, TakesTheLayoutsOwnFormsInTheirOrder) {
    const AbbreviateCase& c = GetParam();
    const std::string rect = "[0, 0, " + std::to_string(c.width) + ", 16]";
    const Drawn result =
        drawn(OwnForms + element("市民サービスセンター", rect, "shinonome-16",
                                 "min_condense = 0.75\nfit = " + std::string(c.rules) + "\n"));
    ASSERT_TRUE(result.faults.empty()) << result.faults.front().message.english();
    EXPECT_EQ(result.fits.front().describe(), c.fit);
    if (*c.shown != '\0') {
        EXPECT_EQ(
            differences(pictureOf(element(c.shown, rect, "shinonome-16")), result.pictures.front()),
            "");
    }
}

TEST(FitRules, AbbreviateLeavesATextThatFitsAsItIs) {
    const Drawn result = drawn(OwnForms + element("サービスセンター", "[0, 0, 128, 16]",
                                                  "shinonome-16", "fit = [\"abbreviate\"]\n"));
    ASSERT_TRUE(result.faults.empty()) << result.faults.front().message.english();
    EXPECT_EQ(result.fits.front().describe(), "fits");
}

INSTANTIATE_TEST_SUITE_P(FitRules, Abbreviate, ::testing::ValuesIn(abbreviateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitRules, TheStandardFormsNeedNoTable) {
    const std::string rect = "[0, 0, 100, 16]";
    const Drawn result =
        drawn(element("新潟バスターミナル", rect, "shinonome-16", "fit = [\"abbreviate\"]\n"));
    ASSERT_TRUE(result.faults.empty()) << result.faults.front().message.english();
    EXPECT_EQ(
        differences(pictureOf(element("新潟BT", rect, "shinonome-16")), result.pictures.front()),
        "");
}

struct ShortenCase {
    const char* name;
    const char* via;
    int width;
    const char* shown; // "" when even one stop is too wide
    bool shortened;
};

// In shinonome-12 大崎・西古賀・光法 経由 is 138 dots; with two stops 102,
// with one 54.
const ShortenCase shortenCases[] = {
    {"TheWholeListWhereItFits", "大崎・光法", 128, "大崎・光法 経由", false},
    {"TheFirstTwoStops", "大崎・西古賀・光法", 128, "大崎・西古賀 経由", true},
    {"TheFirstStop", "大崎・西古賀・光法", 80, "大崎 経由", true},
    {"NotBelowOneStop", "大崎・西古賀・光法", 40, "", true},
};

class Shorten : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(Shorten, KeepsTheFirstStopsThatFit) {
    const ShortenCase& c = GetParam();
    const std::string rect = "[0, 0, " + std::to_string(c.width) + ", 16]";
    const Drawn result =
        drawn(element("{via} 経由", rect, "shinonome-12", "list = \"via\"\nfit = [\"shorten\"]\n"),
              {{"via", c.via}});
    if (*c.shown == '\0') {
        ASSERT_EQ(result.faults.size(), 1u);
        EXPECT_NE(result.faults.front().message.english().find("the first items of its list"),
                  std::string::npos);
        return;
    }
    ASSERT_TRUE(result.faults.empty()) << result.faults.front().message.english();
    EXPECT_EQ(
        differences(pictureOf(element(c.shown, rect, "shinonome-12")), result.pictures.front()),
        "");
    EXPECT_EQ(result.fits.front().shortened, c.shortened);
}

INSTANTIATE_TEST_SUITE_P(FitRules, Shorten, ::testing::ValuesIn(shortenCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<signlayout::DrawnPage> pagesOf(const std::string& toml) {
    auto pages = signlayout::drawPages(signlayout::parseLayout(toml, "test.toml"), {}, resources());
    EXPECT_TRUE(std::holds_alternative<std::vector<signlayout::DrawnPage>>(pages));
    return std::get<std::vector<signlayout::DrawnPage>>(pages);
}

bool anyInk(const Picture& picture, int x0, int x1) {
    for (int y = 0; y < signfile::Rows; ++y)
        for (int x = x0; x < x1; ++x)
            if (picture.at(x, y) != Dot::Off)
                return true;
    return false;
}

// "Kami-shihoro Yubinkyoku-mae" is 216 dots in shinonome-16.
TEST(FitRules, AHeldScrollStartsWithTheHeadStillInView) {
    const std::string text = "Kami-shihoro Yubinkyoku-mae";
    const std::vector<signlayout::DrawnPage> pages = pagesOf(
        element(text, "[0, 0, 64, 16]", "shinonome-16", "hold_ms = 1000\nfit = [\"scroll\"]\n"));
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<signlayout::Frame>& frames = pages.front().frames;
    ASSERT_GT(frames.size(), 2u);
    EXPECT_EQ(differences(pictureOf(element("Kami-shi", "[0, 0, 64, 16]", "shinonome-16")),
                          frames.front().picture),
              "");
    EXPECT_EQ(frames.front().durationMs, 1000 + 25);
    // From the head in view to the tail gone: the text's 216 dots at 40 a
    // second, after the hold.
    const int total = std::accumulate(frames.begin(), frames.end(), 0,
                                      [](int sum, const auto& f) { return sum + f.durationMs; });
    EXPECT_EQ(total, 1000 + 216 * 25);
    EXPECT_EQ(frames.size(), 216u);
    const Drawn still = drawn(
        element(text, "[0, 0, 64, 16]", "shinonome-16", "hold_ms = 1000\nfit = [\"scroll\"]\n"));
    EXPECT_EQ(still.fits.front().passMs, 1000 + 216 * 25);
}

TEST(FitRules, AScrollWithoutAHoldStillEntersFromTheRight) {
    const std::vector<signlayout::DrawnPage> pages = pagesOf(element(
        "Kami-shihoro Yubinkyoku-mae", "[0, 0, 64, 16]", "shinonome-16", "fit = [\"scroll\"]\n"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(anyInk(pages.front().frames.front().picture, 0, 128));
}

// A lit box keeps its sides lit however wide its text: the digits are
// condensed, or set in the next font, clear of them.
TEST(FitRules, PaddingKeepsAnInverseBoxsSidesLit) {
    for (const char* number : {"8", "82", "123", "D80", "1234"}) {
        SCOPED_TRACE(number);
        const Drawn result = drawn(
            "[[element]]\ntype = \"text\"\nrect = [0, 0, 31, 32]\ntext = \"" + std::string(number) +
            "\"\nfont = [\"fixed-24\", \"shinonome-16\", \"shinonome-12\"]\ninverse = true\n"
            "padding = 1\nmin_condense_latin = 0.85\nfit = [\"font\", \"condense\"]\n");
        ASSERT_TRUE(result.faults.empty()) << result.faults.front().message.english();
        for (int y = 0; y < signfile::Rows; ++y) {
            EXPECT_EQ(result.pictures.front().at(0, y), Dot::Orange) << y;
            EXPECT_EQ(result.pictures.front().at(30, y), Dot::Orange) << y;
        }
        EXPECT_TRUE(anyInk(result.pictures.front(), 1, 30));
    }
}

// A line name too long for a route box is left out with its lit box, not
// squeezed or scrolled through it.
TEST(FitRules, OmitLeavesNothingOfTheElement) {
    const std::string box = "[[element]]\ntype = \"text\"\nrect = [0, 0, 31, 32]\ntext = \"";
    const std::string keys =
        "\"\nfont = [\"shinonome-16\", \"shinonome-12\"]\ninverse = true\n"
        "padding = 1\nmin_condense = 0.75\nfit = [\"wrap\", \"font\", \"condense\", \"omit\"]\n";
    const Drawn long_ = drawn(box + "山陽団地循環線" + keys);
    ASSERT_TRUE(long_.faults.empty()) << long_.faults.front().message.english();
    EXPECT_FALSE(anyInk(long_.pictures.front(), 0, 128));
    EXPECT_EQ(long_.fits.front().describe(), "left out");
    const Drawn number = drawn(box + "82" + keys);
    EXPECT_TRUE(anyInk(number.pictures.front(), 0, 31));
    EXPECT_EQ(number.fits.front().describe(), "fits");
}

struct KeyFault {
    const char* name;
    const char* toml;
    const char* message;
};

const KeyFault keyFaults[] = {
    {"PaddingOutOfRange", "padding = 9\n", "padding must be a whole number from 0 to 8"},
    {"ListWithBraces", "list = \"{via}\"\n", "list names a placeholder without its braces"},
    {"HoldBelowZero", "hold_ms = -1\n", "hold_ms must be a whole number from 0 to"},
    {"LatinFloorOutOfRange", "min_condense_latin = 0.2\n",
     "min_condense_latin must be a number from 0.3 to 1"},
};

class NewKeys : public ::testing::TestWithParam<KeyFault> {};

TEST_P(NewKeys, AreRefusedOutsideTheirRange) {
    const signlayout::LayoutReading reading = signlayout::readLayout(
        element("x", "[0, 0, 10, 16]", "shinonome-16", GetParam().toml), "test.toml");
    ASSERT_EQ(reading.faults.size(), 1u);
    EXPECT_NE(reading.faults.front().message.english().find(GetParam().message), std::string::npos)
        << reading.faults.front().message.english();
}

INSTANTIATE_TEST_SUITE_P(FitRules, NewKeys, ::testing::ValuesIn(keyFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitRules, AbbreviationsMustBeWordsWithTheirForms) {
    for (const char* table : {"abbreviations = 3\n", "[abbreviations]\n\"駅前\" = 3\n",
                              "[abbreviations]\n\"駅前\" = []\n"}) {
        SCOPED_TRACE(table);
        const signlayout::LayoutReading reading = signlayout::readLayout(
            std::string(table) + element("x", "[0, 0, 10, 16]", "shinonome-16"), "test.toml");
        EXPECT_EQ(reading.faults.size(), 1u);
    }
}

// A main text over a via line, and the same text alone in the whole
// height where there is no via; `page` adds keys to the page.
std::string overVia(const std::string& page, const std::string& mainFit) {
    return "[[page]]\n" + page +
           "[[page.element]]\ntype = \"text\"\nwhen = \"via\"\nrect = [0, 0, 128, 16]\n"
           "text = \"{main}\"\nfont = \"shinonome-16\"\nhold_ms = 1500\nfit = [\"scroll\"]\n"
           "[[page.element]]\ntype = \"text\"\nwhen = \"via\"\nrect = [0, 16, 128, 16]\n"
           "text = \"{via}\"\nfont = \"shinonome-14\"\nfit = [\"scroll\"]\n"
           "[[page.element]]\ntype = \"text\"\nunless = \"via\"\nrect = [0, 0, 128, 32]\n"
           "text = \"{main}\"\nfont = \"shinonome-16\"\nhold_ms = 1500\nfit = " +
           mainFit + "\n";
}

Drawn drawnPage(const std::string& toml, const std::string& main, const std::string& via) {
    return drawn(toml, {{"main", main}, {"via", via}});
}

struct LeaveOutCase {
    const char* name;
    const char* main;
    const char* via;
    const char* mainFit; // of the text alone in the whole height
    bool viaLeftOut;     // the page is the one of an empty via
    bool scrolls;
};

// 20 Latin letters of shinonome-16 are 160 dots, two lines of 10 are 80.
const LeaveOutCase leaveOutCases[] = {
    {"ViaGoesWhenTheNameWouldScroll", "Abcdefghij Klmnopqrst", "Via", "[\"wrap\", \"scroll\"]",
     true, false},
    {"ViaStaysWhenTheNameFitsOverIt", "Abcdefghij", "Via", "[\"wrap\", \"scroll\"]", false, false},
    {"ScrollsWhenLeavingOutDoesNotHelp", "Abcdefghij Klmnopqrst", "Via", "[\"scroll\"]", false,
     true},
    {"AnEmptyPlaceholderIsPassedOver", "Abcdefghijklmnopqrstu", "", "[\"scroll\"]", false, true},
};

class BeforeScrolling : public ::testing::TestWithParam<LeaveOutCase> {};

// The page either is the one the row would make with no via at all, or is
// just what it is without the key.
TEST_P(BeforeScrolling, LeavesThePlaceholderOutOnlyWhenThatEndsTheScroll) {
    const LeaveOutCase& c = GetParam();
    const Drawn with =
        drawnPage(overVia("before_scrolling_leave_out = [\"via\"]\n", c.mainFit), c.main, c.via);
    ASSERT_TRUE(with.faults.empty()) << with.faults.front().message.english();
    const Drawn expected = drawnPage(overVia("", c.mainFit), c.main, c.viaLeftOut ? "" : c.via);
    ASSERT_TRUE(expected.faults.empty()) << expected.faults.front().message.english();
    EXPECT_EQ(differences(expected.pictures.front(), with.pictures.front()), "");
    // What the page needed says that something was let go.
    ASSERT_FALSE(with.fits.empty());
    EXPECT_EQ(with.fits.back().describe() == "left out", c.viaLeftOut);
    const bool scrolls = std::any_of(with.fits.begin(), with.fits.end(),
                                     [](const FitOutcome& fit) { return fit.scrolls; });
    EXPECT_EQ(scrolls, c.scrolls);
}

INSTANTIATE_TEST_SUITE_P(FitRules, BeforeScrolling, ::testing::ValuesIn(leaveOutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The scroll's frames are of the page as first drawn: a page left as it
// was by the key plays as it did without it.
TEST(FitRules, APageThatStillScrollsPlaysAsWithoutTheKey) {
    const signlayout::Placeholders values = {{"main", "Abcdefghij Klmnopqrst"}, {"via", "Via"}};
    const auto framesOf = [&](const std::string& toml) {
        auto pages =
            signlayout::drawPages(signlayout::parseLayout(toml, "test.toml"), values, resources());
        EXPECT_TRUE(std::holds_alternative<std::vector<signlayout::DrawnPage>>(pages));
        std::vector<Picture> frames;
        for (const auto& page : std::get<std::vector<signlayout::DrawnPage>>(pages))
            for (const auto& frame : page.frames)
                frames.push_back(frame.picture);
        return frames;
    };
    const std::vector<Picture> with =
        framesOf(overVia("before_scrolling_leave_out = [\"via\"]\n", "[\"scroll\"]"));
    const std::vector<Picture> without = framesOf(overVia("", "[\"scroll\"]"));
    ASSERT_GT(without.size(), 1u);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i)
        EXPECT_EQ(differences(without[i], with[i]), "") << i;
}

TEST(FitRules, BeforeScrollingLeaveOutNamesPlaceholders) {
    for (const char* keys :
         {"before_scrolling_leave_out = []\n", "before_scrolling_leave_out = \"{via}\"\n",
          "before_scrolling_leave_out = 3\n"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(signlayout::readLayout(overVia(keys, "[\"scroll\"]"), "test.toml").faults.size(),
                  1u);
    }
}

// Where a suffix stands: on its text's baseline right after the text's
// last line, the two aligned together; and when it gives way.
struct SuffixCase {
    const char* name;
    const char* text;
    const char* keys;     // of the element with a suffix, after its text and font
    const char* suffix;   // the value of {suffix}
    const char* expected; // the same picture drawn without a suffix
};

std::string plainText(const std::string& text, const std::string& rect, const char* font,
                      const std::string& more = "") {
    return "[[element]]\ntype = \"text\"\nrect = " + rect + "\ntext = \"" + text + "\"\nfont = \"" +
           font + "\"\n" + more;
}

// shinonome-16 has its baseline 14 rows down and shinonome-12 its 10, so
// the 12-dot suffix starts 4 rows below a 16-dot line's top. 沖 is 16 dots,
// 方面 24 and each Latin letter 8.
const std::string okiHomen = plainText("沖", "[44, 0, 16, 16]", "shinonome-16") +
                             plainText("方面", "[60, 4, 24, 12]", "shinonome-12");
// Two lines of 80 dots: the first in the middle of the whole width, the
// second with its suffix at (128 - 104) / 2 = 12 and the suffix at 92.
const std::string twoLines = plainText("沖縄県庁前", "[24, 0, 80, 16]", "shinonome-16") +
                             plainText("沖縄県庁前", "[12, 16, 80, 16]", "shinonome-16") +
                             plainText("方面", "[92, 20, 24, 12]", "shinonome-12");
// Only the last line leaves room for the suffix: a first line of the
// whole width stays as it is.
const std::string fullFirstLine = plainText("ABCDEFGHIJKLMNOP", "[0, 0, 128, 16]", "shinonome-16") +
                                  plainText("QR", "[44, 16, 16, 16]", "shinonome-16") +
                                  plainText("方面", "[60, 20, 24, 12]", "shinonome-12");
const std::string scrolled =
    plainText("沖縄県庁前", "[0, 0, 32, 16]", "shinonome-16", "fit = [\"scroll\"]\n");
const std::string okiAlone = plainText("沖", "[0, 0, 128, 16]", "shinonome-16");

const SuffixCase suffixCases[] = {
    {"SmallAfterTheText", "沖", "rect = [0, 0, 128, 16]\n", "方面", okiHomen.c_str()},
    {"AfterTheSecondOfTwoLines", "沖縄県庁前 沖縄県庁前",
     "rect = [0, 0, 128, 32]\nfit = [\"wrap\"]\n", "方面", twoLines.c_str()},
    {"BesideTheLastLineOnly", "ABCDEFGHIJKLMNOP QR", "rect = [0, 0, 128, 32]\nfit = [\"wrap\"]\n",
     "方面", fullFirstLine.c_str()},
    {"GivesWayToAScroll", "沖縄県庁前", "rect = [0, 0, 32, 16]\nfit = [\"scroll\"]\n", "方面",
     scrolled.c_str()},
    {"NothingForAnEmptyValue", "沖", "rect = [0, 0, 128, 16]\n", "", okiAlone.c_str()},
};

class Suffix : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(Suffix, StandsAfterTheTextOnItsBaseline) {
    const SuffixCase& c = GetParam();
    const Drawn with = drawn("[[element]]\ntype = \"text\"\ntext = \"" + std::string(c.text) +
                                 "\"\nfont = \"shinonome-16\"\nsuffix = \"{suffix}\"\n"
                                 "suffix_font = \"shinonome-12\"\n" +
                                 c.keys,
                             {{"suffix", c.suffix}});
    ASSERT_TRUE(with.faults.empty()) << with.faults.front().message.english();
    EXPECT_EQ(differences(pictureOf(c.expected), with.pictures.front()), "");
}

INSTANTIATE_TEST_SUITE_P(FitRules, Suffix, ::testing::ValuesIn(suffixCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
