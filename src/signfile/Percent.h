#pragma once

#include <string>

namespace signfile {

// One dot of the sign's 4096 in percent; exact in binary, so every count
// gives its percentage without rounding.
inline constexpr double PercentPerDot = 0.0244140625;
static_assert(PercentPerDot == 100.0 / 4096);

// count x PercentPerDot as printf "%.3g" writes it in the "C" locale
// ("3.12", "0.0244", "50"), with "." whatever the process locale is.
std::string percentText(int count);

// The progress bar position: the percentage truncated toward zero.
constexpr int percentBarPosition(int count) {
    return count * 25 / 1024;
}

} // namespace signfile
