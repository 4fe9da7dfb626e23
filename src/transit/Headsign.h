#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace transit {

// A headsign's text in the parts a sign shows apart, each UTF-8:
//   route     a number in front, "1" of "1　佐賀駅バスセンター"
//   note      a label: "(循環)", "（要予約）" in front, or a word such as
//             "深夜" or "大村線" before an ideographic space
//   main      the destination itself
//   suffix    "行き", "行", "ゆき" or "方面" after it
//   via       the stops it goes by: "（A・B 経由）" after it, or
//             "＜A・B経由＞", "A経由　" and "A経由" before it
//   platform  a stop sign's note after it, "【５番のりば】"
// Stops in order ("博多→玄界島") and several names ("諸富・早津江") stay
// one main text. Full- and half-width brackets and spaces are both read.
struct HeadsignParts {
    std::string route;
    std::string note;
    std::string main;
    std::string suffix;
    std::vector<std::string> via;
    std::string platform;
};

HeadsignParts splitHeadsign(std::string_view text);

// Whether `text` is a route number as it is written in front of a
// headsign: digits, maybe with a letter or two around them ("1", "23",
// "C1", "12A"), in either width.
bool isRouteNumber(std::u32string_view text);

// Text helpers shared with the feed: UTF-8 to code points and back
// (the input is checked UTF-8 already).
std::u32string toCodePoints(std::string_view text);
std::string toUtf8(std::u32string_view text);

} // namespace transit
