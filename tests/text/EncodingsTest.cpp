#include "text/Encodings.h"

#include "DecodeFaultPrinter.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using text::DecodeFault;

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::optional<DecodeFault> fault;
};

const Utf8Case utf8Cases[] = {
    {"Ascii", "name,ja\r\nshinjuku,x\n", std::nullopt},
    {"JapaneseAndFourByteCharacters", "新宿,😀,\xEF\xBF\xBD", std::nullopt},
    {"LargestCodePoint", "\xF4\x8F\xBF\xBF", std::nullopt},
    {"OverlongTwoBytes", "a\xC0\x80", DecodeFault{1, 2, 0xC0}},
    {"OverlongThreeBytes", "\xE0\x80\xAF", DecodeFault{1, 1, 0xE0}},
    {"Surrogate", "ok\n\xED\xA0\x80", DecodeFault{2, 1, 0xED}},
    {"PastU10FFFF", "\xF4\x90\x80\x80", DecodeFault{1, 1, 0xF4}},
    {"StrayContinuation", "ab\nxy\x82 ", DecodeFault{2, 3, 0x82}},
    {"LeadThenAscii", "新\xE5\x41", DecodeFault{1, 4, 0xE5}},
    {"NeverALead", "\xFF", DecodeFault{1, 1, 0xFF}},
    {"CutOffAtTheEnd", "a\n\xE3\x81", DecodeFault{2, 1, 0xE3}},
    {"LinesEndInLfCrLfAndCr", "a\r\nb\rc\n\nd\x80", DecodeFault{5, 2, 0x80}},
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, FindsTheFirstFaultWhateverThePieces) {
    const Utf8Case& c = GetParam();
    text::Utf8Check whole;
    whole.add(c.bytes);
    EXPECT_EQ(whole.finish(), c.fault);
    text::Utf8Check byByte;
    for (const char b : c.bytes)
        byByte.add(std::string_view(&b, 1));
    EXPECT_EQ(byByte.finish(), c.fault);
}

INSTANTIATE_TEST_SUITE_P(TextEncoding, Utf8, ::testing::ValuesIn(utf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads all of `bytes` through cp932Source, handing it on in pieces of
// `piece` bytes, so that characters are cut between pieces.
std::string throughCp932Source(const std::string& bytes, std::size_t piece) {
    std::size_t at = 0;
    text::CsvReader::Source source = text::cp932Source([&](char* buffer, std::size_t size) {
        const std::size_t n = std::min({size, piece, bytes.size() - at});
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return n;
    });
    std::string out;
    char buffer[5];
    for (std::size_t n; (n = source(buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    return out;
}

struct Cp932Case {
    const char* name;
    std::string bytes;
    std::string utf8;
};

// ① and ～ are where CP932 and plain Shift_JIS part: Shift_JIS has no ①,
// and maps 0x81 0x60 to U+301C, not U+FF5E.
const Cp932Case cp932Cases[] = {
    {"Kanji", "\x90\x56\x8F\x68,\x91\x4F\x8B\xB4\x89\x77\r\n", "新宿,前橋駅\r\n"},
    {"CircledDigitAndWideTilde", "\x87\x40\x81\x60", "①～"},
    {"HalfWidthKatakana", "\xB1\xB2\xDF", "ｱｲﾟ"},
    {"BackslashStaysABackslash", "a\\b~", "a\\b~"},
};

class Cp932 : public ::testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932, DecodesAcrossEveryCutBetweenPieces) {
    const Cp932Case& c = GetParam();
    for (std::size_t piece = 1; piece <= c.bytes.size(); ++piece)
        EXPECT_EQ(throughCp932Source(c.bytes, piece), c.utf8) << "pieces of " << piece;
}

INSTANTIATE_TEST_SUITE_P(TextEncoding, Cp932, ::testing::ValuesIn(cp932Cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCp932 {
    const char* name;
    std::string bytes;
    DecodeFault fault;
};

const BadCp932 badCp932[] = {
    {"LeadThenSpace", "ab\x82\x20", {1, 3, 0x82}},
    {"Unassigned", "x\r\n\x91\x4F\xFF", {2, 3, 0xFF}},
    {"NoCharacterAt0x80", "\x80", {1, 1, 0x80}},
    {"CutOffAtTheEnd", "a\nb\x90", {2, 2, 0x90}},
};

class BadCp932Text : public ::testing::TestWithParam<BadCp932> {};

TEST_P(BadCp932Text, NamesTheLineAndByte) {
    const BadCp932& c = GetParam();
    for (const std::size_t piece : {std::size_t{1}, c.bytes.size()}) {
        try {
            throughCp932Source(c.bytes, piece);
            ADD_FAILURE() << "decoded without a fault, pieces of " << piece;
        } catch (const text::DecodeError& error) {
            EXPECT_EQ(error.fault, c.fault) << "pieces of " << piece;
            // The same place in the message, its values apart.
            EXPECT_EQ(error.reason.context, "signlayout");
            ASSERT_EQ(error.reason.arguments.size(), 3u);
            EXPECT_EQ(error.reason.arguments[0].source, std::to_string(c.fault.line));
            EXPECT_EQ(error.reason.arguments[1].source, std::to_string(c.fault.byte));
            char value[8];
            std::snprintf(value, sizeof value, "0x%02X", c.fault.value);
            EXPECT_EQ(error.reason.arguments[2].source, value);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TextEncoding, BadCp932Text, ::testing::ValuesIn(badCp932),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
