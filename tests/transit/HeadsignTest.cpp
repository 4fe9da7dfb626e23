#include "transit/Headsign.h"

#include <gtest/gtest.h>

namespace {

using transit::HeadsignParts;
using transit::splitHeadsign;

struct Case {
    const char* form;
    const char* headsign;
    HeadsignParts parts;
};

// One real headsign of each form, and the parts a sign shows apart.
const Case Cases[] = {
    {"plain", "前橋駅", {"", "", "前橋駅", "", {}, ""}},
    {"bound for", "前橋駅行き", {"", "", "前橋駅", "行き", {}, ""}},
    {"bound for, short", "小倉行", {"", "", "小倉", "行", {}, ""}},
    {"bound for, in kana", "敷島公園BTゆき", {"", "", "敷島公園BT", "ゆき", {}, ""}},
    {"a name ending in 行 is no suffix", "四国銀行", {"", "", "四国銀行", "", {}, ""}},
    {"via in brackets",
     "坂下駅前（かたらいの里・坂下病院 経由）",
     {"", "", "坂下駅前", "", {"かたらいの里", "坂下病院"}, ""}},
    {"via in half-width brackets",
     "石動駅南口(水島経由)",
     {"", "", "石動駅南口", "", {"水島"}, ""}},
    {"via first in angle brackets",
     "＜公園前・琴の浦経由＞マリーナシティ・海南駅前",
     {"", "", "マリーナシティ・海南駅前", "", {"公園前", "琴の浦"}, ""}},
    {"via first, then a space",
     "近鉄奈良駅経由　宮跡庭園行き",
     {"", "", "宮跡庭園", "行き", {"近鉄奈良駅"}, ""}},
    {"via first and after",
     "表町BC経由岡山駅（瀬戸駅 経由）",
     {"", "", "岡山駅", "", {"表町BC", "瀬戸駅"}, ""}},
    {"route number first",
     "1　佐賀駅バスセンター（中島・博物館 経由）",
     {"1", "", "佐賀駅バスセンター", "", {"中島", "博物館"}, ""}},
    {"route number first, half-width space", "23 大詫間", {"23", "", "大詫間", "", {}, ""}},
    {"a word before an ideographic space is a label",
     "深夜　西９",
     {"", "深夜", "西９", "", {}, ""}},
    {"a line's name as a label",
     "大村線　豊橋駅前（為金 経由）",
     {"", "大村線", "豊橋駅前", "", {"為金"}, ""}},
    {"towards", "戸原・内橋・長戸方面", {"", "", "戸原・内橋・長戸", "方面", {}, ""}},
    {"towards, with via",
     "右回り・新前橋駅方面（東公民館 経由）",
     {"", "", "右回り・新前橋駅", "方面", {"東公民館"}, ""}},
    {"loop note first",
     "(循環)中鈴蘭（鈴蘭台駅前・北五葉 経由）",
     {"", "循環", "中鈴蘭", "", {"鈴蘭台駅前", "北五葉"}, ""}},
    {"note first, full-width",
     "（要予約）新得駅前（屈足・トムラウシ 経由）",
     {"", "要予約", "新得駅前", "", {"屈足", "トムラウシ"}, ""}},
    {"platform",
     "中庄駅（天満屋・北長瀬駅前 経由） 【５番のりば】",
     {"", "", "中庄駅", "", {"天満屋", "北長瀬駅前"}, "５番のりば"}},
    {"stops in order", "博多→玄界島", {"", "", "博多→玄界島", "", {}, ""}},
    {"stops in order, three", "志賀島→西戸崎→博多", {"", "", "志賀島→西戸崎→博多", "", {}, ""}},
    {"brackets that are no via stay",
     "佐賀駅バスセンター(3)",
     {"", "", "佐賀駅バスセンター(3)", "", {}, ""}},
    {"spaces in the via list",
     "ネオ西９（中 ・下市 経由）",
     {"", "", "ネオ西９", "", {"中", "下市"}, ""}},
};

class Split : public ::testing::TestWithParam<Case> {};

TEST_P(Split, GivesEachPart) {
    const Case& c = GetParam();
    const HeadsignParts parts = splitHeadsign(c.headsign);
    EXPECT_EQ(parts.route, c.parts.route);
    EXPECT_EQ(parts.note, c.parts.note);
    EXPECT_EQ(parts.main, c.parts.main);
    EXPECT_EQ(parts.suffix, c.parts.suffix);
    EXPECT_EQ(parts.via, c.parts.via);
    EXPECT_EQ(parts.platform, c.parts.platform);
}

INSTANTIATE_TEST_SUITE_P(Forms, Split, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RouteNumber, IsDigitsWithAFewLetters) {
    for (const char32_t* yes : {U"1", U"23", U"C1", U"12A", U"１２"})
        EXPECT_TRUE(transit::isRouteNumber(yes));
    for (const char32_t* no : {U"", U"深夜", U"ABC1", U"123456", U"西９"})
        EXPECT_FALSE(transit::isRouteNumber(no));
}

} // namespace
