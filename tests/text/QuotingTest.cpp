#include "text/Quoting.h"

#include "Printers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct EscapeCase {
    const char* name;
    std::string value;
    std::string shown;
};

const EscapeCase escapeCases[] = {
    {"PlainTextAsItIs", "前橋駅 Maebashi", "前橋駅 Maebashi"},
    {"LineBreaksAndTab", "a\nb\r\tc", "a\\nb\\r\\tc"},
    {"EscapeAndDel", "\x1b]0;x\x07\x7f", "\\x1b]0;x\\x07\\x7f"},
    {"C1Control",
     "\xC2\x9B"
     "2J",
     "\\u009b2J"},
    {"Nul", std::string("a\0b", 3), "a\\x00b"},
    // Each byte of an ill-formed sequence on its own, so that the message
    // shows the bytes the file holds.
    {"OverlongBytes", "\xC0\xAF", "\\xc0\\xaf"},
    {"Surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
    {"CutShort", "x\xE6\x9D", "x\\xe6\\x9d"},
};

class Escape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, ShowsControlsAndStrayBytesEscaped) {
    EXPECT_EQ(text::escapedText(GetParam().value), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Quoting, Escape, ::testing::ValuesIn(escapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Quoting, ALongValueIsCutWithItsLengthInCharacters) {
    const std::string value = std::string(100, 'A') + "東\xFF";
    const text::Quoted quoted = text::quote(value, 80);
    EXPECT_EQ(quoted.shown, std::string(80, 'A'));
    EXPECT_TRUE(quoted.cut);
    EXPECT_EQ(quoted.characters, 102u);
    EXPECT_EQ(text::quotedText(value).english(), std::string(80, 'A') + "… (102 characters)");
}

TEST(Quoting, AShortValueIsQuotedWhole) {
    const text::Quoted quoted = text::quote("東京", 2);
    EXPECT_EQ(quoted.shown, "東京");
    EXPECT_FALSE(quoted.cut);
    EXPECT_EQ(text::quotedText("東京").english(), "東京");
}

} // namespace
