#include "signlayout/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <vector>

namespace signlayout {

void TextPosition::advance(unsigned char byte) {
    if (byte == '\r' || (byte == '\n' && !afterCr_)) {
        ++line_;
        byte_ = 1;
    } else if (byte != '\n') {
        ++byte_;
    }
    afterCr_ = byte == '\r';
}

void TextPosition::advance(std::string_view bytes) {
    for (const char c : bytes)
        advance(static_cast<unsigned char>(c));
}

void Utf8Check::add(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size() && !fault_; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (continuations_ > 0) {
            if (b < low_ || b > high_) {
                fault_ = lead_;
                return;
            }
            --continuations_;
            low_ = 0x80;
            high_ = 0xBF;
        } else if (b >= 0x80) {
            // The lead byte says how many bytes follow and, for the leads
            // at the edges, narrows the second one's range so that no
            // overlong form, surrogate or code point past U+10FFFF passes.
            lead_ = position_.faultAt(b);
            low_ = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
            high_ = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
            continuations_ = b >= 0xC2 && b <= 0xDF   ? 1
                             : b >= 0xE0 && b <= 0xEF ? 2
                             : b >= 0xF0 && b <= 0xF4 ? 3
                                                      : 0;
            if (continuations_ == 0) {
                fault_ = lead_;
                return;
            }
        }
        position_.advance(b);
    }
}

std::optional<DecodeFault> Utf8Check::finish() {
    if (!fault_ && continuations_ > 0)
        fault_ = lead_;
    return fault_;
}

i18n::Text DecodeError::reasonOf(const DecodeFault& fault) {
    char value[8];
    std::snprintf(value, sizeof value, "0x%02X", fault.value);
    return I18N_TEXT("signlayout",
                     "line %1, byte %2 (%3): the bytes are not text of their encoding")
        .arg(fault.line)
        .arg(static_cast<long long>(fault.byte))
        .arg(value);
}

Cp932Decoder::Cp932Decoder() : converter_(iconv_open("UTF-8", "CP932")) {
    if (converter_ == reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)))
        throw std::runtime_error(std::string("cannot convert CP932: ") + std::strerror(errno));
}

Cp932Decoder::~Cp932Decoder() {
    iconv_close(static_cast<iconv_t>(converter_));
}

void Cp932Decoder::decode(std::string_view bytes, std::string& out) {
    std::string input = std::move(carried_);
    input.append(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    std::array<char, 16 << 10> piece{};
    while (inLeft > 0) {
        char* to = piece.data();
        std::size_t toLeft = piece.size();
        const std::size_t result =
            iconv(static_cast<iconv_t>(converter_), &in, &inLeft, &to, &toLeft);
        out.append(piece.data(), static_cast<std::size_t>(to - piece.data()));
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        const auto done = static_cast<std::size_t>(in - input.data());
        position_.advance(std::string_view(input).substr(0, done));
        if (errno == EINVAL) {
            carried_ = input.substr(done);
            return;
        }
        throw DecodeError(position_.faultAt(static_cast<unsigned char>(*in)));
    }
    position_.advance(input);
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

} // namespace signlayout
