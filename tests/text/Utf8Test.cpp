#include "text/Utf8.h"

#include "DecodeFaultPrinter.h"
#include "Printers.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

constexpr char32_t R = U'\uFFFD';

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string characters;
};

// Well-formed text, and the ill-formed sequences of the Unicode standard's
// own examples, each maximal subpart one U+FFFD: non-shortest forms,
// surrogates and values past U+10FFFF are refused at their first byte
// that cannot follow; a sequence cut short is one replacement however
// long it was meant to be.
const DecodeCase decodeCases[] = {
    {"Ascii", "Rapid", U"Rapid"},
    {"TwoBytes", "\xC3\xA9", U"\u00E9"},
    {"ThreeBytes", "\xE6\x9D\xB1", U"\u6771"},
    {"FourBytes", "\xF0\x9F\x9A\x8C", U"\U0001F68C"},
    {"FourBytesAmongOthers",
     "a\xF0\xA0\x80\x8B"
     "b",
     U"a\U0002000Bb"},
    {"EdgesOfEachLength",
     "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     U"\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
    {"LastBeforeAndFirstAfterSurrogates", "\xED\x9F\xBF\xEE\x80\x80", U"\uD7FF\uE000"},
    {"OverlongSlash", "\xC0\xAF", {R, R}},
    {"OverlongSlashInThreeBytes", "\xE0\x80\xAF", {R, R, R}},
    {"OverlongSlashInFourBytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
    {"OverlongNul", "\xC1\xBF", {R, R}},
    {"HighSurrogate", "\xED\xA0\x80", {R, R, R}},
    {"LowSurrogate", "\xED\xBF\xBF", {R, R, R}},
    {"PastU10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"FiveByteForm", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
    {"SixByteForm", "\xFC\x84\x80\x80\x80\x80", {R, R, R, R, R, R}},
    {"NeverABytes", "\xFE\xFF", {R, R}},
    {"FiveByteLeadCutShort", "\xF8\x80", {R, R}},
    {"LoneContinuations", "\x80x\xBF", {R, U'x', R}},
    {"TruncatedThreeBytes", "\xE1\x80", {R}},
    {"TruncatedFourBytes", "\xF1\x80\x80", {R}},
    {"TruncatedThenAscii",
     "\xE3\x81"
     "a",
     {R, U'a'}},
    {"StandardsMixedExample",
     "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     {U'a', R, R, R, U'b', R, U'c', R, R, U'd'}},
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesTheCharactersAndOneReplacementPerMaximalSubpart) {
    EXPECT_EQ(text::decodeUtf8(GetParam().bytes), GetParam().characters);
}

// The validator and the decoder agree on every case: the bytes pass the
// check exactly when they decode without a replacement character.
TEST_P(Decode, TheCheckFollowsTheSameRule) {
    const DecodeCase& c = GetParam();
    text::Utf8Check check;
    check.add(c.bytes);
    EXPECT_EQ(!check.finish().has_value(), c.characters.find(R) == std::u32string::npos);
}

INSTANTIATE_TEST_SUITE_P(Utf8, Decode, ::testing::ValuesIn(decodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, AnIllFormedByteIsEscapableOneAtATime) {
    char32_t c = 0;
    EXPECT_EQ(text::utf8Sequence("\xE6\x9D\xB1", 0, c), 3u);
    EXPECT_EQ(c, U'\u6771');
    EXPECT_EQ(text::utf8Sequence("\xC0\xAF", 0, c), 0u);
    EXPECT_EQ(text::utf8Sequence("\xED\xA0\x80", 0, c), 0u);
    EXPECT_EQ(text::utf8Sequence("a\xF0\x9F\x9A", 1, c), 0u);
}

TEST(Utf8, EncodesEveryScalarValueAndNothingElse) {
    for (const char32_t c : {U'\u0000', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uD7FF',
                             U'\uE000', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        std::string bytes;
        text::appendUtf8(bytes, c);
        EXPECT_EQ(text::decodeUtf8(bytes), std::u32string(1, c))
            << std::hex << static_cast<unsigned>(c);
    }
    // A surrogate or a value past the last code point has no encoding; it
    // is written as the replacement character, never as bytes that a
    // strict reader would refuse.
    for (const char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string bytes;
        text::appendUtf8(bytes, c);
        EXPECT_EQ(bytes, "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_EQ(text::toUtf8(U"東京 Rapid"), "東京 Rapid");
}

struct CheckCase {
    const char* name;
    std::string bytes;
    std::optional<text::Utf8Fault::Kind> kind;
    text::DecodeFault start; // where the character begins
    text::DecodeFault at;    // the byte that made it ill-formed
};

using Kind = text::Utf8Fault::Kind;

const CheckCase checkCases[] = {
    {"WellFormed", "a,新宿\r\nb", std::nullopt, {}, {}},
    {"MarkAtTheStart",
     "\xEF\xBB\xBF"
     "a",
     std::nullopt,
     {},
     {}},
    {"BadSecondByte", "ab\n\xE3\x41", Kind::IllFormed, {2, 1, 0xE3}, {2, 2, 0x41}},
    {"BadThirdByte", "x\xE3\x81\x0A", Kind::IllFormed, {1, 2, 0xE3}, {1, 4, 0x0A}},
    {"LoneLead", "\r\n\xC0", Kind::IllFormed, {2, 1, 0xC0}, {2, 1, 0xC0}},
    {"CutOffAtTheEnd", "a\xF0\x9F\x9A", Kind::IllFormed, {1, 2, 0xF0}, {1, 4, 0x9A}},
    {"MarkAfterTheStart", "a\n\xEF\xBB\xBF", Kind::ByteOrderMark, {2, 1, 0xEF}, {2, 1, 0xEF}},
    {"SecondMarkAtTheStart",
     "\xEF\xBB\xBF\xEF\xBB\xBF",
     Kind::ByteOrderMark,
     {1, 4, 0xEF},
     {1, 4, 0xEF}},
};

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, NamesWhereTheCharacterBeginsAndWhereItFailsWhateverThePieces) {
    const CheckCase& c = GetParam();
    for (const bool byByte : {false, true}) {
        text::Utf8Check check(text::Utf8Check::ByteOrderMarks::OnlyAtStart);
        if (byByte)
            for (const char b : c.bytes)
                check.add(std::string_view(&b, 1));
        else
            check.add(c.bytes);
        const std::optional<text::Utf8Fault>& fault = check.end();
        ASSERT_EQ(fault.has_value(), c.kind.has_value()) << (byByte ? "by byte" : "whole");
        if (!fault)
            continue;
        EXPECT_EQ(fault->kind, *c.kind);
        EXPECT_EQ(fault->start, c.start);
        EXPECT_EQ(fault->at, c.at);
    }
}

INSTANTIATE_TEST_SUITE_P(Utf8, Check, ::testing::ValuesIn(checkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, AMarkAnywhereIsTextWhenTheCallerAllowsIt) {
    text::Utf8Check check;
    check.add("a\xEF\xBB\xBF");
    EXPECT_FALSE(check.finish().has_value());
}

} // namespace
