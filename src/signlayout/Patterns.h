#pragma once

#include "signfile/Picture.h"

#include <span>
#include <string_view>

// Test pictures for wiring a sign: each shows at a glance whether the
// controller sends the planes, the bits within a byte and the bands in the
// order the sign reads them.
namespace signlayout {

struct TestPattern {
    std::string_view name;
    std::string_view purpose; // one line for the help text
    signfile::Picture (*make)();
};

std::span<const TestPattern> testPatterns();

// The pattern called `name`, or nullptr.
const TestPattern* findTestPattern(std::string_view name);

} // namespace signlayout
