#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The telegrams an on-board computer sends a destination sign over the
// vehicle's serial bus: a letter, its digits, a carriage return and a
// checksum byte, seven bits a byte. The sign acts on two of them: `z` and
// three digits name the destination, `l` and three digits the line.
namespace player {

// What one telegram, or what looked like the start of one, came to.
struct TelegramEvent {
    enum class Kind {
        Destination,   // `z`: `number` is its code
        Line,          // `l`: `number` is the line
        Other,         // a whole telegram of a kind the sign leaves alone
        WrongChecksum, // whole and well formed, but its checksum byte differs
        Malformed,     // cut off, too long, or holding what no telegram holds
    };
    Kind kind = Kind::Malformed;
    int number = 0;

    bool operator==(const TelegramEvent&) const = default;
};

struct TelegramCounts {
    std::int64_t destinations = 0;
    std::int64_t lines = 0;
    std::int64_t other = 0;
    std::int64_t wrongChecksum = 0;
    std::int64_t malformed = 0;
    // Bytes between telegrams that start none (line noise, a stray CR).
    std::int64_t skippedBytes = 0;

    std::int64_t ignored() const { return wrongChecksum + malformed; }
};

// The byte that ends `telegram` (its letter and digits, without the CR):
// 0x7F XOR every byte of the telegram and its CR.
std::uint8_t telegramChecksum(const std::string& telegram);

// `telegram` as it goes over the bus: its bytes, CR, checksum.
std::string framedTelegram(const std::string& telegram);

// Reads telegrams from bytes as they come, in chunks of any size: a
// telegram split across reads is read as one, and several in one read are
// each read. Pure: it does no I/O.
//
// A telegram starts with a lower-case letter and ends with CR and its
// checksum byte. Whatever is not a whole, well-formed telegram with the
// right checksum is counted and reported, never acted on, and the reader
// takes up the next telegram:
// - a lower-case letter inside a `z` or `l` telegram cuts it off
//   (malformed) and starts the next one, so a telegram that lost its end
//   does not take the next one with it (telegrams of other kinds may hold
//   text, letters and all, up to their CR);
// - a control byte or a byte with the eighth bit set (a parity error the
//   line let through) inside a telegram spoils it, and the reader looks for
//   the next letter;
// - a `z` or `l` telegram with other than three digits is malformed, its
//   checksum byte still taken as its own (so it starts nothing);
// - bytes before a telegram's letter are skipped.
class TelegramReader {
public:
    // The events of every telegram that ended within `bytes`, in order.
    std::vector<TelegramEvent> feed(std::span<const std::uint8_t> bytes);
    std::vector<TelegramEvent> feed(const std::string& bytes);

    const TelegramCounts& counts() const { return counts_; }

private:
    enum class State { Between, Body, Checksum };

    void take(std::uint8_t byte, std::vector<TelegramEvent>& events);
    void begin(std::uint8_t letter);
    void end(TelegramEvent::Kind kind, std::vector<TelegramEvent>& events);
    void finish(std::uint8_t checksum, std::vector<TelegramEvent>& events);

    State state_ = State::Between;
    std::uint8_t letter_ = 0;
    std::string body_;
    std::uint8_t sum_ = 0;
    bool spoilt_ = false; // well delimited but not of its kind's form
    TelegramCounts counts_;
};

} // namespace player
