#pragma once

#include "i18n/Translatable.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The values a row gives a layout's {column} placeholders, and the
// conditions and paths they fill.
namespace signlayout {

// Values for the placeholders: "{name}" stands for values.at("name"); "{{"
// and "}}" stand for the braces themselves.
using Placeholders = std::map<std::string, std::string>;

// Fills the placeholders of `text`; nothing when one has no value, with its
// name in `unknown`.
std::optional<std::string> fillPlaceholders(const std::string& text, const Placeholders& values,
                                            std::string& unknown);

// Placeholder names that choose where something is drawn: only where the
// value of every name of `when` is not empty and the value of every name of
// `unless` is. Empty lists choose everywhere.
struct Condition {
    std::vector<std::string> when;
    std::vector<std::string> unless;

    bool empty() const { return when.empty() && unless.empty(); }
};

// Whether `values` meet `condition`; nothing when one of its names has no
// value, with that name in `unknown`.
std::optional<bool> meets(const Condition& condition, const Placeholders& values,
                          std::string& unknown);

// The fault of a placeholder `name` that has no value.
i18n::Text noValue(const std::string& name);

// Whether the placeholders' values may make a picture's path lead out of
// the layout's folder: an absolute path, or a ".." that climbs higher than
// the layout's own text for the path does. What the layout itself writes
// is its author's choice; a list's values are data, and may not reach
// files elsewhere unless the user allows it.
enum class ValuePaths { StayInside, MayLeave };

// True when `filled` (`file` with the placeholders' values in place)
// leads out of the folder further than `file` itself does.
bool valuesLeaveFolder(const std::string& file, const std::string& filled,
                       const Placeholders& values);

} // namespace signlayout
