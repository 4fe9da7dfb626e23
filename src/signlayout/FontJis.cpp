#include "signlayout/FontJis.h"

namespace signlayout {

// JIS X 0201: ASCII with the yen sign and overline in place of backslash
// and tilde, and half-width katakana at 0xA1..0xDF.
std::optional<unsigned> jisX0201Code(char32_t c) {
    if (c >= 0x20 && c < 0x7F && c != 0x5C && c != 0x7E)
        return c;
    if (c == 0xA5)
        return 0x5C;
    if (c == 0x203E)
        return 0x7E;
    if (c >= 0xFF61 && c <= 0xFF9F)
        return c - 0xFF61 + 0xA1;
    return std::nullopt;
}

} // namespace signlayout
