#include "signlayout/LayoutFile.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using signlayout::LayoutFault;
using signlayout::LayoutFaults;
using signlayout::LayoutReading;

// One fault as a test expects it: where, and the message's English.
struct Expected {
    int page;
    int element;
    std::uint32_t line;
    std::uint32_t column;
    std::string english;
};

void expectFaults(const std::vector<LayoutFault>& faults, const std::vector<Expected>& expected) {
    ASSERT_EQ(faults.size(), expected.size());
    for (std::size_t i = 0; i < faults.size(); ++i) {
        SCOPED_TRACE("fault " + std::to_string(i + 1));
        EXPECT_EQ(faults[i].page, expected[i].page);
        EXPECT_EQ(faults[i].element, expected[i].element);
        EXPECT_EQ(faults[i].where.line, expected[i].line);
        EXPECT_EQ(faults[i].where.column, expected[i].column);
        EXPECT_EQ(faults[i].message.english(), expected[i].english);
    }
}

// Faults of five kinds on two pages; toml++ hands a table's keys over in
// their own order, so the misspelt key of element 2 comes before its box
// there and after it here.
const char* const FaultyLayout = R"([[page]]
duration_ms = 0

[[page.element]]
type = "text"
rect = [0, 0, 20, 16]
text = "a"
colour = "blue"
scale = 3

[[page.element]]
type = "rect"
rect = [120, 0, 10, 8]
colr = "red"

[[page]]
[[page.element]]
type = "circle"

[[page.element]]
type = "line"
from = [0, 40]
)";

TEST(LayoutFaults, EveryFaultOfTheFileIsToldInItsOrder) {
    const LayoutReading reading = signlayout::readLayout(FaultyLayout, "faulty.toml");
    expectFaults(
        reading.faults,
        {{1, 0, 2, 15, "duration_ms must be a whole number from 1 to 86400000"},
         {1, 1, 8, 10, "colour takes green, red, orange or off, not 'blue'"},
         {1, 1, 9, 9, "scale must be a whole number from 1 to 2"},
         {1, 2, 13, 8, "rect [120, 0, 10, 8] must lie within the sign's 128 x 32 dots"},
         {1, 2, 14, 1,
          "a rect element has no key 'colr'; it takes type, rect, colour, color, fill, when, "
          "unless"},
         {2, 0, 16, 1,
          "the page needs duration_ms: a layout of several pages shows each for its duration"},
         {2, 1, 18, 8, "type takes text, line, rect or picture, not 'circle'"},
         {2, 2, 20, 1, "a line element needs to"},
         {2, 2, 22, 8, "from: the sign's rows are 0 to 31"}});
}

TEST(LayoutFaults, AnElementAtFaultKeepsItsPlaceAndIsNotDrawn) {
    const LayoutReading reading = signlayout::readLayout(FaultyLayout, "faulty.toml");
    ASSERT_EQ(reading.layout.pages.size(), 2u);
    ASSERT_EQ(reading.layout.pages[0].elements.size(), 2u);
    ASSERT_EQ(reading.layout.pages[1].elements.size(), 2u);
    for (const auto& page : reading.layout.pages)
        for (const auto& element : page.elements)
            EXPECT_TRUE(element.refused);
}

TEST(LayoutFaults, AFaultlessElementBesideOneAtFaultIsKept) {
    const LayoutReading reading =
        signlayout::readLayout("[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\n"
                               "[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\nfill = 1\n",
                               "two.toml");
    ASSERT_EQ(reading.faults.size(), 1u);
    EXPECT_EQ(reading.faults[0].element, 2);
    const auto& elements = reading.layout.pages.at(0).elements;
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_FALSE(elements[0].refused);
    EXPECT_TRUE(elements[1].refused);
}

TEST(LayoutFaults, ParseLayoutThrowsThemAll) {
    try {
        signlayout::parseLayout(FaultyLayout, "faulty.toml");
        FAIL() << "the layout was accepted";
    } catch (const LayoutFaults& error) {
        EXPECT_EQ(error.faults.size(), 9u);
        EXPECT_EQ(std::string(error.what()),
                  "2:15: duration_ms must be a whole number from 1 to 86400000");
    }
}

// What a program translates: the message's own text and context, and
// each value apart, so that no English reaches another language.
TEST(LayoutFaults, AMessageCarriesItsSourceAndItsValues) {
    const LayoutReading reading =
        signlayout::readLayout("[[element]]\ntype = \"rect\"\nrect = [0, 0, 1, 1]\n"
                               "colour = \"blue\"\nfill = \"yes\"\n",
                               "values.toml");
    ASSERT_EQ(reading.faults.size(), 2u);
    const i18n::Text& colour = reading.faults[0].message;
    EXPECT_EQ(colour.context, "signlayout");
    EXPECT_EQ(colour.source, "colour takes green, red, orange or off, not '%1'");
    ASSERT_EQ(colour.arguments.size(), 1u);
    EXPECT_TRUE(colour.arguments[0].isValue());
    EXPECT_EQ(colour.arguments[0].source, "blue");
    const i18n::Text& fill = reading.faults[1].message;
    EXPECT_EQ(fill.source, "%1 must be true or false");
    ASSERT_EQ(fill.arguments.size(), 1u);
    EXPECT_EQ(fill.arguments[0].source, "fill");
}

TEST(LayoutFaults, ANestedMessageIsTranslatedOnItsOwn) {
    const LayoutReading reading = signlayout::readLayout(
        "[[element]]\ntype = \"text\"\nrect = [0, 0, 1, 1]\ntext = \"a\"\nsize = 2\n", "n.toml");
    ASSERT_EQ(reading.faults.size(), 1u);
    const i18n::Text& unknown = reading.faults[0].message;
    EXPECT_EQ(unknown.source, "%1 has no key '%2'; it takes %3");
    ASSERT_EQ(unknown.arguments.size(), 3u);
    EXPECT_EQ(unknown.arguments[0].context, "signlayout");
    EXPECT_EQ(unknown.arguments[0].source, "a text element");
    EXPECT_EQ(unknown.arguments[1].source, "size");
}

struct BrokenToml {
    const char* name;
    const char* toml;
    std::uint32_t line;
    std::uint32_t column;
    const char* english;
};

const BrokenToml brokenFiles[] = {
    {"ListNotClosed", "[[element]]\ntype = \"rect\"\nrect = [0, 0", 3, 13,
     "the file ends before the value, list or table here is complete"},
    {"KeyTwice", "duration_ms = 1\nduration_ms = 2\n", 2, 15,
     "this key or table is given a second time"},
    {"TextWithoutQuotes", "[[element]]\ntype = rect\n", 2, 8,
     "this is not a value: a text needs quotes around it, a list brackets"},
    {"NoEquals", "[[element]]\ntype \"rect\"\n", 2, 6,
     "a key must be followed by '=' and its value"},
    {"ListWithoutComma", "[[element]]\nrect = [0 0]\n", 2, 11,
     "a list needs a comma between its values and a ']' at its end"},
    {"UnknownEscape", "[[element]]\ntext = \"a\\qb\"\n", 2, 11,
     "a text holds an escape that TOML does not have; write a backslash as two"},
    // toml++ meets a string cut short only at its line end, which it calls
    // a control character; the quote that is missing is named instead.
    {"TextNotClosed", "[[element]]\ntext = \"abc\nrect = [0, 0, 1, 1]\n", 2, 12,
     "a text has no closing '\"' before its line ends"},
    {"LiteralTextNotClosed", "[[element]]\ntext = 'a\"b\r\n", 2, 12,
     "a text has no closing \"'\" before its line ends"},
    {"EscapedQuoteDoesNotClose", "text = \"a\\\"\n", 1, 12,
     "a text has no closing '\"' before its line ends"},
    {"ControlCharacterInAClosedText", "text = \"a\x01\"\n", 1, 10,
     "a control character stands where TOML allows none"},
    {"TwoValuesOnALine", "[[element]]\ntype = \"rect\" \"line\"\n", 2, 15,
     "something follows the value on its line: a line takes one key = value"},
};

class Broken : public ::testing::TestWithParam<BrokenToml> {};

TEST_P(Broken, IsToldInOurWordsAtItsPlace) {
    const BrokenToml& c = GetParam();
    try {
        signlayout::readLayout(c.toml, "broken.toml");
        FAIL() << "the layout was read";
    } catch (const LayoutFaults& error) {
        ASSERT_EQ(error.faults.size(), 1u);
        const LayoutFault& fault = error.faults[0];
        EXPECT_EQ(fault.page, 0);
        EXPECT_EQ(fault.where.line, c.line);
        EXPECT_EQ(fault.where.column, c.column);
        EXPECT_EQ(fault.message.english(), c.english);
        EXPECT_EQ(fault.message.context, "signlayout");
        EXPECT_TRUE(fault.message.arguments.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(LayoutFaults, Broken, ::testing::ValuesIn(brokenFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A font list that cannot be opened is a fault of the layout, told once
// for each element before any row is drawn, and the element is refused.
TEST(LayoutFaults, AFontThatCannotBeOpenedIsAFaultOfTheElement) {
    signlayout::LayoutResources resources(
        [](const std::string&) -> std::shared_ptr<const signlayout::DotGrid> {
            throw std::runtime_error("no pictures here");
        });
    LayoutReading reading = signlayout::readLayout(
        "[[element]]\ntype = \"text\"\nrect = [0, 0, 9, 9]\ntext = \"a\"\nfont = \"/none.pcf\"\n"
        "[[element]]\ntype = \"text\"\nrect = [0, 0, 9, 9]\ntext = \"a\"\nfont = \"{f}\"\n",
        "fonts.toml");
    ASSERT_TRUE(reading.faults.empty());
    const std::vector<LayoutFault> faults = signlayout::fontFaults(reading.layout, resources);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].page, 1);
    EXPECT_EQ(faults[0].element, 1);
    EXPECT_EQ(faults[0].where.line, 5u);
    EXPECT_EQ(faults[0].where.column, 8u);
    EXPECT_NE(faults[0].message.english().find("none.pcf"), std::string::npos)
        << faults[0].message.english();
    EXPECT_TRUE(reading.layout.pages[0].elements[0].refused);
    // A list filled from each row is opened only when a row fills it.
    EXPECT_FALSE(reading.layout.pages[0].elements[1].refused);
}

// Regression: an element of no known type, kept in its place, was taken
// for a text without fonts.
TEST(LayoutFaults, AnElementOfNoTypeHasNoFontToFault) {
    signlayout::LayoutResources resources(
        [](const std::string&) -> std::shared_ptr<const signlayout::DotGrid> {
            throw std::runtime_error("no pictures here");
        });
    LayoutReading reading = signlayout::readLayout(
        "element = [1, {type = \"circle\"}, {rect = [0, 0, 1, 1]}]\n", "types.toml");
    EXPECT_EQ(reading.faults.size(), 3u);
    EXPECT_TRUE(signlayout::fontFaults(reading.layout, resources).empty());
}

} // namespace
