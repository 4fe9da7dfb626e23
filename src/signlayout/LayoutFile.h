#pragma once

#include "signlayout/Layout.h"

#include <stdexcept>
#include <string>
#include <string_view>

// Layout files: TOML that places the elements of each page.
namespace signlayout {

// A layout file that cannot be read, at the line and column of the fault.
class LayoutError : public std::runtime_error {
public:
    LayoutError(SourcePlace where, const std::string& message)
        : std::runtime_error(message), where(where) {}
    SourcePlace where;
};

// Parses the layout. Pages are [[page]] tables with duration_ms and their
// [[page.element]] tables; a layout of one page may give its [[element]]
// tables at the top. Unknown keys are refused, so a misspelt key never
// goes unnoticed.
Layout parseLayout(std::string_view text, std::string_view sourceName);

} // namespace signlayout
