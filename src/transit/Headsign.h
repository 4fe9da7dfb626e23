#pragma once

#include "text/Utf8.h"

#include <string>
#include <string_view>
#include <vector>

namespace transit {

// A headsign's text in the parts a sign shows apart, each UTF-8:
//   route     the route number in front: "1" of "1　佐賀駅バスセンター", two
//             of them joined by ・ ("50　51　…" gives "50・51"), in ASCII
//   note      a service note for a small label: "(循環)", "（要予約）" or
//             "（急行）" in brackets, "深夜" before an ideographic space,
//             "直行・" and "右回り" in front, "直行便" among the via stops;
//             several joined by ・
//   main      the destination itself
//   suffix    "行き", "行", "ゆき" or "方面" after it
//   via       the stops it goes by: "（A・B 経由）" after it, or
//             "＜A・B経由＞", "(A・B経由)", "（A・B）", "A経由　" before it
//   platform  a stop sign's note after it, "【５番のりば】", as its text
//   line      the line's name: "大村線" before an ideographic space,
//             "裾野・岩波線" of "裾野・岩波線（富士見橋行き）"
//   dropped   what the vehicle's sign leaves out, each as it is written:
//             "※…のみ運行" notices, "（まで）", "(帰り)", "〔１〕" and the
//             platform note "【５番のりば】"
// Stops in order ("博多→玄界島") and several names ("諸富・早津江") stay
// one main text. Full- and half-width brackets and spaces are both read.
struct HeadsignParts {
    std::string route;
    std::string note;
    std::string main;
    std::string suffix;
    std::vector<std::string> via;
    std::string platform;
    std::string line;
    std::vector<std::string> dropped;
};

HeadsignParts splitHeadsign(std::string_view text);

// Whether `text` is one route number as signs show it in their box: up to
// three digits after a prefix of at most two letters or kanji ("1", "渋11",
// "D80", "西９"), maybe with a branch or a letter after ("53-2", "12A"), or
// at most four letters and digits with a digit among them ("AB12"), in
// either width.
bool isRouteNumber(std::u32string_view text);

// The route numbers of `text` in half-width, two or more joined by ・
// ("11・27", "50　51" both give one), or empty when any part of it is no
// route number.
std::string routeNumbers(std::u32string_view text);

// What routes.txt's route_short_name holds, sorted into what a sign
// shows where: the route number, alone or from the front of the field
// ("82 王子ヶ岳線", "01:…", "93_…"); the line's name ("国道線", or what
// follows the number), for a small label; a route description ("A→B→C",
// "…発 (…)"), which no sign shows and is kept as dropped.
struct RouteName {
    std::string number;
    std::string line;
    std::string dropped;
};

RouteName splitRouteName(std::string_view shortName);

using text::toUtf8;

} // namespace transit
