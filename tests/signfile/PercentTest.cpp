/*
 * Checks the text and the bar position made from a count in which 4096 stands for 100 %. One table
 * of expected texts is used twice, in the current locale and under a comma locale, and a sweep
 * compares counts 0 to 8192 with printf. Tests that switch the locale hold a RestoreLocale,
 * because the locale belongs to the whole process.
 */
#include "signfile/Percent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>

namespace signfile {
namespace {

class RestoreLocale {
public:
    // A null name only queries the locale. The answer is copied because a later setlocale call may
    // overwrite the string.
    RestoreLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~RestoreLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    RestoreLocale(const RestoreLocale&) = delete;
    RestoreLocale& operator=(const RestoreLocale&) = delete;

private:
    std::string saved_;
};

struct PercentCase {
    int count;
    const char* text;
};

// Exact ties go to the even digit: 128 is 3.125 % and gives 3.12, while 384 is 9.375 % and gives
// 9.38.
const PercentCase percentCases[] = {
    {0, "0"},      {1, "0.0244"}, {41, "1"},      {128, "3.12"}, {384, "9.38"},
    {512, "12.5"}, {768, "18.8"}, {1280, "31.2"}, {2048, "50"},  {4095, "100"},
    {4096, "100"}, {4608, "112"}, {8192, "200"},
};

void expectExampleTable() {
    for (const PercentCase& c : percentCases)
        EXPECT_EQ(percentText(c.count), c.text) << "count " << c.count;
}

TEST(PercentText, ExampleTable) {
    expectExampleTable();
}

TEST(PercentText, MatchesPrintfInTheCLocaleForEveryCount) {
    RestoreLocale restore;
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    for (int count = 0; count <= 8192; ++count) {
        char expected[32];
        // The factor is 100 / 4096, which a double holds exactly, so ties reach printf as true
        // ties.
        std::snprintf(expected, sizeof expected, "%.3g", count * 0.0244140625);
        ASSERT_EQ(percentText(count), expected) << "count " << count;
    }
}

TEST(PercentText, LongestTextIsSixCharacters) {
    std::size_t longest = 0;
    for (int count = 0; count <= 8192; ++count)
        longest = std::max(longest, percentText(count).size());
    EXPECT_EQ(longest, 6u);
}

// Regression guard: Qt's setlocale(LC_ALL, "") makes printf write "3,12".
TEST(PercentText, WritesAPointUnderACommaLocale) {
    RestoreLocale restore;
    const char* installed = nullptr;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            installed = name;
            break;
        }
    }
    if (installed == nullptr)
        GTEST_SKIP() << "neither de_DE.UTF-8 nor fr_FR.UTF-8 is installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << installed;
    char viaPrintf[32];
    std::snprintf(viaPrintf, sizeof viaPrintf, "%.3g", 3.125);
    EXPECT_STREQ(viaPrintf, "3,12") << "the locale should really bite printf";
    expectExampleTable();
}

TEST(PercentBarPosition, TruncatesTowardZero) {
    EXPECT_EQ(percentBarPosition(0), 0);
    EXPECT_EQ(percentBarPosition(256), 6);
    // 4095 is 99.98 %: the bar stays at 99 where the text already reads 100.
    EXPECT_EQ(percentBarPosition(4095), 99);
    EXPECT_EQ(percentBarPosition(4096), 100);
    EXPECT_EQ(percentBarPosition(8192), 200);
}

} // namespace
} // namespace signfile
