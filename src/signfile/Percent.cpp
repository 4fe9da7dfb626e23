#include "signfile/Percent.h"

#include <array>
#include <charconv>

namespace signfile {

std::string percentText(int count) {
    // to_chars, unlike printf, ignores the locale that Qt installs at start-up.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      count * PercentPerDot, std::chars_format::general, 3);
    return std::string(buffer.data(), result.ptr);
}

} // namespace signfile
