#pragma once

#include "text/Utf8.h"

#include <ostream>

namespace text {
// Failure messages show a fault's place rather than its bytes.
inline void PrintTo(const DecodeFault& fault, std::ostream* os) {
    *os << "line " << fault.line << " byte " << fault.byte << " value " << int(fault.value);
}
} // namespace text
