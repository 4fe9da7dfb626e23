#include "text/JapaneseLines.h"

#include "Printers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct PairCase {
    const char* name;
    char32_t before;
    char32_t after;
    bool allowed;
    bool betweenPhrases;
};

const PairCase pairCases[] = {
    {"TwoKanji", U'表', U'示', true, false},
    {"ParticleThenKanji", U'を', U'開', true, true},
    {"ParticleThenKatakana", U'の', U'フ', true, true},
    {"InsideHiragana", U'ま', U'す', true, false},
    {"AfterAFullStop", U'。', U'次', true, true},
    {"BeforeAnOpeningBracket", U'名', U'「', true, true},
    {"AfterAnOpeningBracket", U'「', U'名', false, false},
    {"BeforeAClosingBracket", U'名', U'」', false, false},
    // A phrase ends after 。, but 」 still may not start a line.
    {"FullStopThenClosingBracket", U'。', U'」', false, true},
    {"BeforeTheLongVowelMark", U'ル', U'ー', false, false},
    {"HiraganaThenTheLongVowelMark", U'ら', U'ー', false, true},
    {"BeforeSmallKana", U'フ', U'ォ', false, false},
    {"HiraganaThenSmallKatakana", U'に', U'ァ', false, true},
    {"BeforeSmallTsu", U'ま', U'っ', false, false},
    {"HiraganaThenTheMiddleDot", U'し', U'・', false, true},
    {"HalfWidthLatin", U'A', U'B', true, false},
};

class LinePair : public ::testing::TestWithParam<PairCase> {};

TEST_P(LinePair, FollowsTheLineRules) {
    const PairCase& c = GetParam();
    EXPECT_EQ(text::breakAllowed(c.before, c.after), c.allowed);
    EXPECT_EQ(text::betweenPhrases(c.before, c.after), c.betweenPhrases);
}

INSTANTIATE_TEST_SUITE_P(JapaneseLines, LinePair, ::testing::ValuesIn(pairCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
