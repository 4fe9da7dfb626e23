#include "text/Encodings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <vector>

namespace text {

namespace {

iconv_t handle(void* converter) {
    return static_cast<iconv_t>(converter);
}

const auto NoConverter = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

} // namespace

i18n::Text DecodeError::reasonOf(const DecodeFault& fault) {
    char value[8];
    std::snprintf(value, sizeof value, "0x%02X", fault.value);
    return I18N_TEXT("signlayout",
                     "line %1, byte %2 (%3): the bytes are not text of their encoding")
        .arg(fault.line)
        .arg(static_cast<long long>(fault.byte))
        .arg(value);
}

Iconv::Iconv(const char* to, const char* from) : converter_(iconv_open(to, from)) {}

Iconv::~Iconv() {
    if (valid())
        iconv_close(handle(converter_));
}

bool Iconv::valid() const {
    return converter_ != NoConverter;
}

std::size_t Iconv::convertSome(std::string_view bytes, std::string& out, int& error) {
    // iconv takes a non-const input pointer but only reads through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::array<char, 16 << 10> piece{};
    error = 0;
    while (inLeft > 0) {
        char* to = piece.data();
        std::size_t toLeft = piece.size();
        const std::size_t result = iconv(handle(converter_), &in, &inLeft, &to, &toLeft);
        out.append(piece.data(), static_cast<std::size_t>(to - piece.data()));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            error = errno;
            break;
        }
    }
    return static_cast<std::size_t>(in - bytes.data());
}

std::optional<std::string> Iconv::convert(std::string_view bytes) {
    if (!valid())
        return std::nullopt;
    iconv(handle(converter_), nullptr, nullptr, nullptr, nullptr);
    std::string out;
    int error = 0;
    convertSome(bytes, out, error);
    if (error != 0)
        return std::nullopt;
    // The shift sequence back to the start state, for the encodings that
    // have one.
    std::array<char, 16> tail{};
    char* to = tail.data();
    std::size_t toLeft = tail.size();
    if (iconv(handle(converter_), nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.append(tail.data(), static_cast<std::size_t>(to - tail.data()));
    return out;
}

std::string utf32le(char32_t c) {
    return {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
            static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
}

std::optional<char32_t> fromUtf32le(std::string_view bytes) {
    if (bytes.size() != 4)
        return std::nullopt;
    char32_t c = 0;
    for (std::size_t i = 4; i-- > 0;)
        c = (c << 8) | static_cast<unsigned char>(bytes[i]);
    return c;
}

Cp932Decoder::Cp932Decoder() : converter_("UTF-8", "CP932") {
    if (!converter_.valid())
        throw std::runtime_error(std::string("cannot convert CP932: ") + std::strerror(errno));
}

void Cp932Decoder::decode(std::string_view bytes, std::string& out) {
    std::string input = std::move(carried_);
    input.append(bytes);
    int error = 0;
    const std::size_t done = converter_.convertSome(input, out, error);
    position_.advance(std::string_view(input).substr(0, done));
    if (error == EINVAL) {
        carried_ = input.substr(done);
        return;
    }
    if (error != 0)
        throw DecodeError(position_.faultAt(static_cast<unsigned char>(input[done])));
}

void Cp932Decoder::finish() const {
    if (!carried_.empty())
        throw DecodeError(position_.faultAt(static_cast<unsigned char>(carried_[0])));
}

CsvReader::Source cp932Source(CsvReader::Source raw) {
    // The source is copied with the reader; its state is shared.
    struct State {
        CsvReader::Source raw;
        Cp932Decoder decoder;
        std::vector<char> piece = std::vector<char>(16 << 10);
        std::string decoded;
        std::size_t at = 0;
        bool ended = false;
    };
    auto state = std::make_shared<State>();
    state->raw = std::move(raw);
    return [state](char* buffer, std::size_t size) {
        State& s = *state;
        while (s.at == s.decoded.size() && !s.ended) {
            s.decoded.clear();
            s.at = 0;
            const std::size_t got = s.raw(s.piece.data(), s.piece.size());
            s.ended = got == 0;
            if (s.ended)
                s.decoder.finish();
            else
                s.decoder.decode(std::string_view(s.piece.data(), got), s.decoded);
        }
        const std::size_t n = std::min(size, s.decoded.size() - s.at);
        std::memcpy(buffer, s.decoded.data() + s.at, n);
        s.at += n;
        return n;
    };
}

} // namespace text
