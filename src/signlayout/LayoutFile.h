#pragma once

#include "signlayout/Layout.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Layout files: TOML that places the elements of each page.
namespace signlayout {

// A layout file and what is wrong with it. An element with a fault of its
// own is kept in its place, marked refused, so the elements after it keep
// their numbers and can still be drawn to find the faults of drawing too.
struct LayoutReading {
    Layout layout;
    // In the order they stand in the file, each at the line and column of
    // the value, key or table at fault; page 0 for one of the whole file.
    // A file that is not TOML has one fault and no pages.
    std::vector<LayoutFault> faults;
};

// Reads the layout. Pages are [[page]] tables with duration_ms and their
// [[page.element]] tables; a layout of one page may give its [[element]]
// tables at the top. Unknown keys are refused, so a misspelt key never
// goes unnoticed.
LayoutReading readLayout(std::string_view text, std::string_view sourceName);

// A layout file that cannot be read: every fault, the first as what().
class LayoutFaults : public std::runtime_error {
public:
    explicit LayoutFaults(std::vector<LayoutFault> faults);
    std::vector<LayoutFault> faults;
};

// The layout, as readLayout reads it; throws LayoutFaults when it has any.
Layout parseLayout(std::string_view text, std::string_view sourceName);

// The faults found without any values: every font list without
// placeholders that cannot be opened, once for each element that names
// it, where the element names it. Such an element is refused from then
// on, as one with a wrong value is, so drawing does not tell its fault
// again.
std::vector<LayoutFault> fontFaults(Layout& layout, LayoutResources& resources);

} // namespace signlayout
