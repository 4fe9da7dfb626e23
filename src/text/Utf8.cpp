#include "text/Utf8.h"

#include <array>

namespace text {

namespace {

// What a lead byte asks of the bytes after it: how many there are, and the
// range of the first of them. The edges of that range are what leave out
// the overlong forms (after E0 and F0), the surrogates (after ED) and the
// code points past U+10FFFF (after F4); C0, C1 and F5..FF begin nothing.
struct LeadRule {
    int continuations = -1;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

constexpr LeadRule leadRule(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return {1, 0x80, 0xBF};
    if (lead == 0xE0)
        return {2, 0xA0, 0xBF};
    if (lead == 0xED)
        return {2, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {2, 0x80, 0xBF};
    if (lead == 0xF0)
        return {3, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {3, 0x80, 0xBF};
    if (lead == 0xF4)
        return {3, 0x80, 0x8F};
    return {};
}

// Looked up, not worked out: the check of a feed asks for every lead byte.
constexpr std::array<LeadRule, 256> LeadRules = [] {
    std::array<LeadRule, 256> rules{};
    for (int lead = 0; lead < 256; ++lead)
        rules[static_cast<std::size_t>(lead)] = leadRule(static_cast<unsigned char>(lead));
    return rules;
}();

constexpr const LeadRule& ruleOf(unsigned char lead) {
    return LeadRules[lead];
}

// The lead byte's own bits of the code point.
constexpr char32_t leadBits(unsigned char lead, int continuations) {
    return lead & (0x3Fu >> continuations);
}

constexpr char32_t Replacement = U'\uFFFD';
constexpr char32_t ByteOrderMark = U'\uFEFF';

} // namespace

Utf8Step decodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1, true};
    const LeadRule& rule = ruleOf(lead);
    if (rule.continuations < 0)
        return {Replacement, 1, false};
    char32_t point = leadBits(lead, rule.continuations);
    unsigned char low = rule.low;
    unsigned char high = rule.high;
    for (int k = 1; k <= rule.continuations; ++k) {
        const std::size_t next = at + static_cast<std::size_t>(k);
        if (next >= text.size())
            return {Replacement, static_cast<std::size_t>(k), false};
        const auto b = static_cast<unsigned char>(text[next]);
        if (b < low || b > high)
            return {Replacement, static_cast<std::size_t>(k), false};
        point = (point << 6) | (b & 0x3Fu);
        low = 0x80;
        high = 0xBF;
    }
    return {point, static_cast<std::size_t>(rule.continuations) + 1, true};
}

std::size_t utf8Sequence(std::string_view text, std::size_t at, char32_t& c) {
    const Utf8Step step = decodeAt(text, at);
    if (!step.valid)
        return 0;
    c = step.point;
    return step.length;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeAt(text, at);
        out += step.point;
        at += step.length;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = Replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char32_t c : text)
        appendUtf8(out, c);
    return out;
}

void TextPosition::advance(std::string_view bytes) {
    for (const char c : bytes)
        advance(static_cast<unsigned char>(c));
}

void Utf8Check::add(std::string_view bytes) {
    if (fault_)
        return;
    // The state in locals while the bytes pass: stores through a char
    // pointer may alias any member, which would keep the members in memory
    // on every byte.
    TextPosition position = position_;
    std::int64_t offset = offset_;
    char32_t point = point_;
    int continuations = continuations_;
    unsigned char low = low_;
    unsigned char high = high_;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        ++offset;
        if (continuations > 0) {
            if (b < low || b > high) {
                fault_ = Utf8Fault{Utf8Fault::Kind::IllFormed, lead_, position.faultAt(b)};
                break;
            }
            low = 0x80;
            high = 0xBF;
            point = (point << 6) | (b & 0x3Fu);
            if (--continuations == 0 && point == ByteOrderMark &&
                marks_ == ByteOrderMarks::OnlyAtStart && offset > 3) {
                fault_ = Utf8Fault{Utf8Fault::Kind::ByteOrderMark, lead_, lead_};
                break;
            }
        } else if (b >= 0x80) {
            lead_ = position.faultAt(b);
            const LeadRule& rule = ruleOf(b);
            if (rule.continuations < 0) {
                fault_ = Utf8Fault{Utf8Fault::Kind::IllFormed, lead_, lead_};
                break;
            }
            continuations = rule.continuations;
            low = rule.low;
            high = rule.high;
            point = leadBits(b, rule.continuations);
        }
        position.advance(b);
    }
    position_ = position;
    offset_ = offset;
    point_ = point;
    continuations_ = continuations;
    low_ = low;
    high_ = high;
    if (!fault_ && !bytes.empty())
        last_ = static_cast<unsigned char>(bytes.back());
}

const std::optional<Utf8Fault>& Utf8Check::end() {
    // A character cut off ends in a lead or a continuation byte, never in
    // a line break.
    if (!fault_ && continuations_ > 0)
        fault_ = Utf8Fault{Utf8Fault::Kind::IllFormed, lead_, position_.faultAtLast(last_)};
    return fault_;
}

std::optional<DecodeFault> Utf8Check::finish() {
    if (const std::optional<Utf8Fault>& fault = end())
        return fault->start;
    return std::nullopt;
}

} // namespace text
