#include "signlayout/Wording.h"
#include "signlayout/Layout.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using text::decodeUtf8;

std::string utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Every break as "first|second".
std::vector<std::string> breaksOf(const std::string& text) {
    std::vector<std::string> breaks;
    for (const signlayout::TwoLines& lines : signlayout::twoLineBreaks(decodeUtf8(text)))
        breaks.push_back(utf8(lines.first) + "|" + utf8(lines.second));
    return breaks;
}

// The break a font of one width for every character takes: the shorter
// longer line, the later of equals.
std::string balanced(const std::string& text) {
    std::string best;
    std::size_t bestLength = 0;
    for (const signlayout::TwoLines& lines : signlayout::twoLineBreaks(decodeUtf8(text))) {
        const std::size_t length = std::max(lines.first.size(), lines.second.size());
        if (best.empty() || length <= bestLength) {
            best = utf8(lines.first) + "|" + utf8(lines.second);
            bestLength = length;
        }
    }
    return best;
}

struct BreakCase {
    const char* name;
    const char* text;
    const char* lines;              // "" when the text has no break
    std::vector<const char*> never; // breaks that would cut a word
};

const BreakCase breakCases[] = {
    {"JapaneseAtItsWords",
     "宇奈月市民サービスセンター前",
     "宇奈月市民サービス|センター前",
     {"宇奈月市民サー|ビスセンター前", "宇奈|月市民サービスセンター前",
      "宇奈月市民サービスセン|ター前"}},
    {"LatinAtTheSpace",
     "Kami-shihoro Yubinkyoku-mae",
     "Kami-shihoro|Yubinkyoku-mae",
     {"Kami-shihoro Yubin|kyoku-mae", "Kami-shi|horo Yubinkyoku-mae"}},
    {"LatinAfterAHyphen", "Ishizekicho-Minami", "Ishizekicho-|Minami", {"Ishizekicho|-Minami"}},
    {"LatinBeforeABracket",
     "Yamaguchiekimae(kitaguchi)",
     "Yamaguchiekimae|(kitaguchi)",
     {"Yamaguchiekimae(|kitaguchi)", "Yamaguchiekimae(kitaguchi|)"}},
    {"TwoRouteNumbersLoseTheirDot", "11・27", "11|27", {"1|1・27", "11・|27"}},
    {"ABracketStaysWithItsWord",
     "岡山駅（西口）",
     "岡山駅|（西口）",
     {"岡山駅（|西口）", "岡山駅（西口|）"}},
    {"AnAbbreviationStaysWhole", "Sta. Mae", "Sta.|Mae", {"Sta|. Mae"}},
    {"HiraganaStaysWhole", "ふれあい温泉", "ふれあい|温泉", {"ふ|れあい温泉", "ふれ|あい温泉"}},
    {"LatinBesideKanji", "JR岡山駅", "JR|岡山駅", {"J|R岡山駅"}},
    {"OneLatinWordHasNone", "Station", "", {}},
    {"OneKanjiHasNone", "東", "", {}},
};

class TwoLineBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TwoLineBreaks, FallBetweenWords) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(balanced(c.text), c.lines);
    const std::vector<std::string> breaks = breaksOf(c.text);
    for (const char* cut : c.never)
        EXPECT_EQ(std::find(breaks.begin(), breaks.end(), cut), breaks.end()) << cut;
}

INSTANTIATE_TEST_SUITE_P(Wording, TwoLineBreaks, ::testing::ValuesIn(breakCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct AbbreviationCase {
    const char* name;
    const char* text;
    std::vector<const char*> levels;
};

const AbbreviationCase abbreviationCases[] = {
    {"EachFormInItsOrder", "県立高等学校前", {"県立高校前", "県立高前"}},
    {"AWordWithOneFormKeepsItAtLaterLevels", "高等学校前バスターミナル", {"高校前BT", "高前BT"}},
    {"TheLongestWordFirst", "Okayama Bus Terminal", {"Okayama Bus Term.", "Okayama BT"}},
    {"LatinOnlyAsAWholeWord", "Stationery Station", {"Stationery Sta."}},
    {"NothingToShorten", "前橋駅", {}},
};

class Abbreviations : public ::testing::TestWithParam<AbbreviationCase> {};

TEST_P(Abbreviations, GiveEachLevelOnce) {
    const AbbreviationCase& c = GetParam();
    std::vector<std::string> levels;
    for (const std::u32string& level :
         signlayout::abbreviated(decodeUtf8(c.text), signlayout::standardAbbreviations()))
        levels.push_back(utf8(level));
    EXPECT_EQ(levels, std::vector<std::string>(c.levels.begin(), c.levels.end()));
}

INSTANTIATE_TEST_SUITE_P(Wording, Abbreviations, ::testing::ValuesIn(abbreviationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Wording, ATableOfOurOwnExtendsAndOverridesTheStandardOne) {
    signlayout::Abbreviations table = signlayout::standardAbbreviations();
    table[U"サービスセンター"] = {U"サービスC", U"SC"};
    table[U"駅前"] = {U"駅まえ"};
    std::vector<std::string> levels;
    for (const std::u32string& level : signlayout::abbreviated(U"駅前サービスセンター", table))
        levels.push_back(utf8(level));
    EXPECT_EQ(levels, (std::vector<std::string>{"駅まえサービスC", "駅まえSC"}));
}

TEST(Wording, AListKeepsItsFirstItemsWithItsOwnSeparator) {
    EXPECT_EQ(signlayout::listItems("大崎・西古賀・光法"),
              (std::vector<std::string>{"大崎", "西古賀", "光法"}));
    EXPECT_EQ(signlayout::firstItems("大崎・西古賀・光法", 2), "大崎・西古賀");
    EXPECT_EQ(signlayout::firstItems("Osaki, Katatae, Mitsunori", 1), "Osaki");
    EXPECT_EQ(signlayout::firstItems("Osaki, Katatae", 5), "Osaki, Katatae");
    EXPECT_EQ(signlayout::listItems("田瀬橋"), std::vector<std::string>{"田瀬橋"});
}

} // namespace
