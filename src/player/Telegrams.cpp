#include "player/Telegrams.h"

namespace player {

namespace {

constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr std::uint8_t ChecksumStart = 0x7F;
// Longer than any telegram of the bus; what goes on past it is noise.
constexpr std::size_t MaxBody = 64;

bool startsTelegram(std::uint8_t byte) {
    return byte >= 'a' && byte <= 'z';
}

bool printable(std::uint8_t byte) {
    return byte >= 0x20 && byte < 0x7F;
}

bool digit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// The kinds the sign acts on, each a letter and three digits.
bool actedOn(std::uint8_t letter) {
    return letter == 'z' || letter == 'l';
}

} // namespace

std::uint8_t telegramChecksum(const std::string& telegram) {
    std::uint8_t sum = ChecksumStart;
    for (const char c : telegram)
        sum ^= static_cast<std::uint8_t>(c);
    return sum ^ CarriageReturn;
}

std::string framedTelegram(const std::string& telegram) {
    return telegram + '\r' + static_cast<char>(telegramChecksum(telegram));
}

std::vector<TelegramEvent> TelegramReader::feed(std::span<const std::uint8_t> bytes) {
    std::vector<TelegramEvent> events;
    for (const std::uint8_t byte : bytes)
        take(byte, events);
    return events;
}

std::vector<TelegramEvent> TelegramReader::feed(const std::string& bytes) {
    return feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void TelegramReader::begin(std::uint8_t letter) {
    state_ = State::Body;
    letter_ = letter;
    body_.clear();
    sum_ = ChecksumStart ^ letter;
    spoilt_ = false;
}

void TelegramReader::end(TelegramEvent::Kind kind, std::vector<TelegramEvent>& events) {
    state_ = State::Between;
    TelegramEvent event{kind, 0};
    switch (kind) {
    case TelegramEvent::Kind::Destination:
        ++counts_.destinations;
        event.number = std::stoi(body_);
        break;
    case TelegramEvent::Kind::Line:
        ++counts_.lines;
        event.number = std::stoi(body_);
        break;
    case TelegramEvent::Kind::Other:
        ++counts_.other;
        break;
    case TelegramEvent::Kind::WrongChecksum:
        ++counts_.wrongChecksum;
        break;
    case TelegramEvent::Kind::Malformed:
        ++counts_.malformed;
        break;
    }
    events.push_back(event);
}

void TelegramReader::finish(std::uint8_t checksum, std::vector<TelegramEvent>& events) {
    using Kind = TelegramEvent::Kind;
    if (spoilt_ || (actedOn(letter_) && body_.size() != 3))
        return end(Kind::Malformed, events);
    if (checksum != sum_)
        return end(Kind::WrongChecksum, events);
    if (!actedOn(letter_))
        return end(Kind::Other, events);
    end(letter_ == 'z' ? Kind::Destination : Kind::Line, events);
}

void TelegramReader::take(std::uint8_t byte, std::vector<TelegramEvent>& events) {
    switch (state_) {
    case State::Between:
        if (startsTelegram(byte))
            begin(byte);
        else
            ++counts_.skippedBytes;
        return;
    case State::Checksum:
        finish(byte, events);
        return;
    case State::Body:
        break;
    }
    if (byte == CarriageReturn) {
        sum_ ^= byte;
        state_ = State::Checksum;
        return;
    }
    if (startsTelegram(byte) && actedOn(letter_)) {
        end(TelegramEvent::Kind::Malformed, events);
        begin(byte);
        return;
    }
    if (!printable(byte) || body_.size() >= MaxBody) {
        end(TelegramEvent::Kind::Malformed, events);
        return;
    }
    if (actedOn(letter_) && !digit(byte))
        spoilt_ = true;
    body_ += static_cast<char>(byte);
    sum_ ^= byte;
}

} // namespace player
