#include "player/Telegrams.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using player::framedTelegram;
using player::TelegramEvent;
using player::TelegramReader;
using Kind = TelegramEvent::Kind;

TelegramEvent destination(int code) {
    return {Kind::Destination, code};
}
TelegramEvent line(int number) {
    return {Kind::Line, number};
}
const TelegramEvent malformed{Kind::Malformed, 0};
const TelegramEvent wrongChecksum{Kind::WrongChecksum, 0};
const TelegramEvent other{Kind::Other, 0};

// `telegram` framed with CR and a checksum byte other than its own.
std::string withChecksum(const std::string& telegram, std::uint8_t checksum) {
    return telegram + '\r' + static_cast<char>(checksum);
}

std::string wrong(const std::string& telegram) {
    return withChecksum(telegram, player::telegramChecksum(telegram) ^ 0x01);
}

// `telegram` framed, with the eighth bit set on its byte at `at`: a
// parity error the line let through.
std::string parityBitAt(const std::string& telegram, std::size_t at) {
    std::string bytes = framedTelegram(telegram);
    bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) | 0x80);
    return bytes;
}

TEST(TelegramChecksum, StartsFrom7FAndTakesEveryByteWithTheCarriageReturn) {
    // 0x7F ^ 'z' ^ '0' ^ '4' ^ '5' ^ CR, worked by hand.
    EXPECT_EQ(player::telegramChecksum("z045"), 0x39);
    // 0x7F ^ 'l' ^ '0' ^ '1' ^ '2' ^ CR.
    EXPECT_EQ(player::telegramChecksum("l012"), 0x2D);
    EXPECT_EQ(framedTelegram("z045"), std::string("z045\r\x39"));
}

struct StreamCase {
    const char* name;
    std::string bytes;
    std::vector<TelegramEvent> events;
};

std::vector<StreamCase> streamCases() {
    return {
        {"DestinationWhole", framedTelegram("z045"), {destination(45)}},
        {"LineWhole", framedTelegram("l012"), {line(12)}},
        {"CodeZero", framedTelegram("z000"), {destination(0)}},
        {"Glued",
         framedTelegram("l007") + framedTelegram("z123") + framedTelegram("z999"),
         {line(7), destination(123), destination(999)}},
        {"NoiseBetween",
         std::string("\x00\x7f  #1\r\r", 8) + framedTelegram("z045") + "\xff\x80\r9" +
             framedTelegram("l012"),
         {destination(45), line(12)}},
        {"WrongChecksumNotActedOn",
         wrong("z045") + framedTelegram("z046"),
         {wrongChecksum, destination(46)}},
        {"ChecksumWithItsParityBitSet",
         withChecksum("z045", player::telegramChecksum("z045") | 0x80),
         {wrongChecksum}},
        {"TwoDigits", framedTelegram("z04") + framedTelegram("z050"), {malformed, destination(50)}},
        {"FourDigits",
         framedTelegram("z0451") + framedTelegram("z050"),
         {malformed, destination(50)}},
        {"NoDigits", framedTelegram("z") + framedTelegram("l001"), {malformed, line(1)}},
        {"NonDigit", framedTelegram("z0A5") + framedTelegram("z050"), {malformed, destination(50)}},
        {"SpaceForADigit", framedTelegram("l 12"), {malformed}},
        // The spoilt byte ends the telegram; its last digit, CR and
        // checksum ('9') are skipped, and the next telegram is read whole.
        {"ParityBitOnADigit",
         parityBitAt("z045", 2) + framedTelegram("z050"),
         {malformed, destination(50)}},
        {"ParityBitOnTheLetter",
         parityBitAt("z045", 0) + framedTelegram("z050"),
         {destination(50)}},
        {"ControlByteInside",
         std::string("z0\x02") + "5\r" + framedTelegram("z050"),
         {malformed, destination(50)}},
        // A telegram that lost its end does not take the next one with it.
        {"CutOffByTheNextTelegram", "z04" + framedTelegram("l012"), {malformed, line(12)}},
        {"UnknownLetterLeftAlone",
         framedTelegram("u1234") + framedTelegram("z045"),
         {other, destination(45)}},
        {"UnknownLetterWithWrongChecksum", wrong("u1234"), {wrongChecksum}},
        {"UnknownLetterWithText",
         framedTelegram("xA Bahnhof") + framedTelegram("z045"),
         {other, destination(45)}},
        {"OverlongTelegram",
         framedTelegram("y" + std::string(70, '7')) + framedTelegram("z045"),
         {malformed, destination(45)}},
        {"UpperCaseLetterStartsNothing", framedTelegram("Z045"), {}},
        {"EndsWithinATelegram", framedTelegram("z045") + "l01", {destination(45)}},
    };
}

class TelegramStream : public testing::TestWithParam<StreamCase> {};

TEST_P(TelegramStream, WholeInOneRead) {
    TelegramReader reader;
    EXPECT_EQ(reader.feed(GetParam().bytes), GetParam().events);
}

// Whatever the reads cut, the same telegrams come out.
TEST_P(TelegramStream, SplitAcrossTwoReadsAtEveryByte) {
    const std::string& bytes = GetParam().bytes;
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        TelegramReader reader;
        std::vector<TelegramEvent> events = reader.feed(bytes.substr(0, cut));
        const std::vector<TelegramEvent> rest = reader.feed(bytes.substr(cut));
        events.insert(events.end(), rest.begin(), rest.end());
        EXPECT_EQ(events, GetParam().events) << "cut after byte " << cut;
    }
}

TEST_P(TelegramStream, ByteByByte) {
    TelegramReader reader;
    std::vector<TelegramEvent> events;
    for (const char c : GetParam().bytes) {
        const std::vector<TelegramEvent> got = reader.feed(std::string(1, c));
        events.insert(events.end(), got.begin(), got.end());
    }
    EXPECT_EQ(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Cases, TelegramStream, testing::ValuesIn(streamCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TelegramCounts, CountEachKindAndTheBytesSkipped) {
    TelegramReader reader;
    reader.feed(std::string("\x01\x02", 2) + framedTelegram("z045") + wrong("z046") +
                framedTelegram("z04") + framedTelegram("l012") + framedTelegram("u99") + "z1");
    const player::TelegramCounts& counts = reader.counts();
    EXPECT_EQ(counts.destinations, 1);
    EXPECT_EQ(counts.lines, 1);
    EXPECT_EQ(counts.other, 1);
    EXPECT_EQ(counts.wrongChecksum, 1);
    EXPECT_EQ(counts.malformed, 1);
    EXPECT_EQ(counts.ignored(), 2);
    EXPECT_EQ(counts.skippedBytes, 2);
}

} // namespace
