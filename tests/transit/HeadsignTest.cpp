#include "transit/Headsign.h"

#include <gtest/gtest.h>

namespace {

using transit::HeadsignParts;
using transit::splitHeadsign;

using Texts = std::vector<std::string>;

// The parts a case expects, in the order the table gives them.
struct Parts {
    const char* route;
    const char* note;
    const char* main;
    const char* suffix;
    Texts via;
    Texts dropped;
    const char* line;
    const char* platform;
};

struct Case {
    const char* form;
    const char* headsign;
    Parts parts; // route, note, main, suffix, via, dropped, line, platform
};

// One real headsign of each form, and the parts a sign shows apart.
const Case Cases[] = {
    {"plain", "前橋駅", {"", "", "前橋駅", "", {}, {}, "", ""}},
    {"bound for", "前橋駅行き", {"", "", "前橋駅", "行き", {}, {}, "", ""}},
    {"bound for, short", "小倉行", {"", "", "小倉", "行", {}, {}, "", ""}},
    {"bound for, in kana", "敷島公園BTゆき", {"", "", "敷島公園BT", "ゆき", {}, {}, "", ""}},
    {"a name ending in 行 is no suffix", "四国銀行", {"", "", "四国銀行", "", {}, {}, "", ""}},
    {"via in brackets",
     "坂下駅前（かたらいの里・坂下病院 経由）",
     {"", "", "坂下駅前", "", {"かたらいの里", "坂下病院"}, {}, "", ""}},
    {"via in half-width brackets",
     "石動駅南口(水島経由)",
     {"", "", "石動駅南口", "", {"水島"}, {}, "", ""}},
    {"via first in angle brackets",
     "＜公園前・琴の浦経由＞マリーナシティ・海南駅前",
     {"", "", "マリーナシティ・海南駅前", "", {"公園前", "琴の浦"}, {}, "", ""}},
    {"via first, then a space",
     "近鉄奈良駅経由　宮跡庭園行き",
     {"", "", "宮跡庭園", "行き", {"近鉄奈良駅"}, {}, "", ""}},
    {"via first and after",
     "表町BC経由岡山駅（瀬戸駅 経由）",
     {"", "", "岡山駅", "", {"表町BC", "瀬戸駅"}, {}, "", ""}},
    {"via first in round brackets without 経由",
     "（竜王駅・美術館）昇仙峡口",
     {"", "", "昇仙峡口", "", {"竜王駅", "美術館"}, {}, "", ""}},
    {"via first in half-width brackets",
     "(一高・羽黒経由)山宮循環線",
     {"", "", "山宮循環線", "", {"一高", "羽黒"}, {}, "", ""}},
    {"via only", "（立野・堀切新 経由）", {"", "", "", "", {"立野", "堀切新"}, {}, "", ""}},
    {"経由 doubled", "本江（小森経由 経由）", {"", "", "本江", "", {"小森"}, {}, "", ""}},
    {"two via brackets",
     "佐賀女子短大・高校（中央大通り経由）（県庁前・佐賀大学 経由）",
     {"", "", "佐賀女子短大・高校", "", {"中央大通り", "県庁前", "佐賀大学"}, {}, "", ""}},
    {"a note among the via stops",
     "表町BC（直行便 経由）",
     {"", "直行便", "表町BC", "", {}, {}, "", ""}},
    {"route number first",
     "1　佐賀駅バスセンター（中島・博物館 経由）",
     {"1", "", "佐賀駅バスセンター", "", {"中島", "博物館"}, {}, "", ""}},
    {"route number first, half-width space", "23 大詫間", {"23", "", "大詫間", "", {}, {}, "", ""}},
    {"route number first, full-width", "１２　大詫間", {"12", "", "大詫間", "", {}, {}, "", ""}},
    {"two route numbers joined",
     "11・27　くぼた特産物直売所",
     {"11・27", "", "くぼた特産物直売所", "", {}, {}, "", ""}},
    {"two route numbers apart",
     "50　51　佐賀大学病院",
     {"50・51", "", "佐賀大学病院", "", {}, {}, "", ""}},
    {"a word before an ideographic space is a label",
     "深夜　西９",
     {"", "深夜", "西９", "", {}, {}, "", ""}},
    {"a note before a via list",
     "深夜　西９（中 ・下市 経由）",
     {"", "深夜", "西９", "", {"中", "下市"}, {}, "", ""}},
    {"a line's name in front",
     "大村線　豊橋駅前（為金 経由）",
     {"", "", "豊橋駅前", "", {"為金"}, {}, "大村線", ""}},
    {"a line's 系統 in front",
     "下地・津田系統　豊橋駅前",
     {"", "", "豊橋駅前", "", {}, {}, "下地・津田系統", ""}},
    {"a line, bound for in brackets",
     "裾野・岩波線（富士見橋行き）",
     {"", "", "富士見橋", "行き", {}, {}, "裾野・岩波線", ""}},
    {"towards", "戸原・内橋・長戸方面", {"", "", "戸原・内橋・長戸", "方面", {}, {}, "", ""}},
    {"towards, one name", "沖方面", {"", "", "沖", "方面", {}, {}, "", ""}},
    {"towards, with a turn and via",
     "右回り・新前橋駅方面（東公民館 経由）",
     {"", "右回り", "新前橋駅", "方面", {"東公民館"}, {}, "", ""}},
    {"loop note first",
     "(循環)中鈴蘭（鈴蘭台駅前・北五葉 経由）",
     {"", "循環", "中鈴蘭", "", {"鈴蘭台駅前", "北五葉"}, {}, "", ""}},
    {"note first, full-width",
     "（要予約）新得駅前（屈足・トムラウシ 経由）",
     {"", "要予約", "新得駅前", "", {"屈足", "トムラウシ"}, {}, "", ""}},
    {"a note left inside the destination",
     "県庁前（急行）",
     {"", "急行", "県庁前", "", {}, {}, "", ""}},
    {"a turn, bound for, a timetable's direction",
     "右回り沼田駅行き(帰り)",
     {"", "右回り", "沼田駅", "行き", {}, {"(帰り)"}, "", ""}},
    {"まで in brackets", "高崎駅（まで）", {"", "", "高崎駅", "", {}, {"（まで）"}, "", ""}},
    {"a note before the destination with ・",
     "準急・佐賀空港",
     {"", "準急", "佐賀空港", "", {}, {}, "", ""}},
    {"a notice after the destination",
     "金立公民館　※閉館時間及び休館日は、施設外のバス停に停車します",
     {"", "", "金立公民館", "", {}, {"※閉館時間及び休館日は、施設外のバス停に停車します"}, "", ""}},
    {"a notice before the via stops",
     "直行・佐賀空港　※月曜日・水曜日・土曜日のみ運行（上海便接続バス 経由）",
     {"", "直行", "佐賀空港", "", {"上海便接続バス"}, {"※月曜日・水曜日・土曜日のみ運行"}, "", ""}},
    {"a number, a note and a notice",
     "1　直行・佐賀駅バスセンター　※火曜日のみ運行",
     {"1", "直行", "佐賀駅バスセンター", "", {}, {"※火曜日のみ運行"}, "", ""}},
    {"a notice in front", "※予約制　新得駅前", {"", "", "新得駅前", "", {}, {"※予約制"}, "", ""}},
    {"platform",
     "中庄駅（天満屋・北長瀬駅前 経由） 【５番のりば】",
     {"", "", "中庄駅", "", {"天満屋", "北長瀬駅前"}, {"【５番のりば】"}, "", "５番のりば"}},
    {"a disambiguator", "石関町南〔１〕", {"", "", "石関町南", "", {}, {"〔１〕"}, "", ""}},
    {"stops in order", "博多→玄界島", {"", "", "博多→玄界島", "", {}, {}, "", ""}},
    {"stops in order, three",
     "志賀島→西戸崎→博多",
     {"", "", "志賀島→西戸崎→博多", "", {}, {}, "", ""}},
    {"brackets that are no via stay",
     "佐賀駅バスセンター(3)",
     {"", "", "佐賀駅バスセンター(3)", "", {}, {}, "", ""}},
    {"spaces in the via list",
     "ネオ西９（中 ・下市 経由）",
     {"", "", "ネオ西９", "", {"中", "下市"}, {}, "", ""}},
};

class Split : public ::testing::TestWithParam<Case> {};

TEST_P(Split, GivesEachPart) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.form);
    const HeadsignParts parts = splitHeadsign(c.headsign);
    EXPECT_EQ(parts.route, c.parts.route);
    EXPECT_EQ(parts.note, c.parts.note);
    EXPECT_EQ(parts.main, c.parts.main);
    EXPECT_EQ(parts.suffix, c.parts.suffix);
    EXPECT_EQ(parts.via, c.parts.via);
    EXPECT_EQ(parts.dropped, c.parts.dropped);
    EXPECT_EQ(parts.line, c.parts.line);
    EXPECT_EQ(parts.platform, c.parts.platform);
}

INSTANTIATE_TEST_SUITE_P(Forms, Split, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RouteNumber, IsAFewDigitsAfterAShortPrefix) {
    for (const char32_t* yes : {U"1", U"23", U"C1", U"12A", U"１２", U"渋11", U"都01", U"西９",
                                U"D80", U"53-2", U"ABC1", U"1234"})
        EXPECT_TRUE(transit::isRouteNumber(yes)) << transit::toUtf8(yes);
    for (const char32_t* no : {U"", U"深夜", U"ABCD", U"12345", U"ABC12", U"1-234", U"ネオ西９",
                               U"２５０号線", U"国道線", U"西大寺駅12"})
        EXPECT_FALSE(transit::isRouteNumber(no)) << transit::toUtf8(no);
}

struct RouteCase {
    const char* form;
    const char* shortName;
    transit::RouteName name; // number, line, dropped
};

// What route_short_name holds in real feeds, and where each part goes.
const RouteCase RouteCases[] = {
    {"empty", "", {"", "", ""}},
    {"a number", "12", {"12", "", ""}},
    {"a number in full width", "１２", {"12", "", ""}},
    {"a prefix and a number", "渋11", {"渋11", "", ""}},
    {"a letter and a number", "D80", {"D80", "", ""}},
    {"a branch", "53-2", {"53-2", "", ""}},
    {"a number and 系統", "2系統", {"2", "", ""}},
    {"a number and a line's name", "82 王子ヶ岳線", {"82", "王子ヶ岳線", ""}},
    {"a prefixed number and a line's name", "D80 興除線", {"D80", "興除線", ""}},
    {"a number and a description",
     "01:伊勢町営業所発 (玉島経由)",
     {"01", "", "伊勢町営業所発 (玉島経由)"}},
    {"a number and stops in order", "93_玉島中央町→新倉敷駅", {"93", "", "玉島中央町→新倉敷駅"}},
    {"a line's name", "国道線", {"", "国道線", ""}},
    {"a line's name in kana", "ネオ瀬戸線", {"", "ネオ瀬戸線", ""}},
    {"a road's number is a line's name", "２５０号線", {"", "２５０号線", ""}},
    {"a line's name after a note",
     "【特急】 沖縄エアポートシャトル",
     {"", "【特急】 沖縄エアポートシャトル", ""}},
    {"a route description", "西大寺→西大寺駅・神崎→牛窓", {"", "", "西大寺→西大寺駅・神崎→牛窓"}},
    {"two numbers joined", "11・27", {"11・27", "", ""}},
    {"two numbers apart", "50　51", {"50・51", "", ""}},
};

class RouteNames : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteNames, GiveTheNumberTheLineAndWhatIsLeftOut) {
    const RouteCase& c = GetParam();
    SCOPED_TRACE(c.form);
    const transit::RouteName name = transit::splitRouteName(c.shortName);
    EXPECT_EQ(name.number, c.name.number);
    EXPECT_EQ(name.line, c.name.line);
    EXPECT_EQ(name.dropped, c.name.dropped);
}

INSTANTIATE_TEST_SUITE_P(Forms, RouteNames, ::testing::ValuesIn(RouteCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
