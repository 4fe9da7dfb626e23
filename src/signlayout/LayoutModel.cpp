#include "signlayout/LayoutModel.h"

#include "text/Quoting.h"

#include <algorithm>

namespace signlayout {

using signfile::Dot;
using text::quotedText;

std::optional<std::vector<FitRule>> fitRules(std::string_view list, i18n::Text& fault) {
    std::vector<FitRule> rules;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view part = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (part.empty())
            continue;
        const std::optional<FitRule> rule = part == "condense"     ? FitRule::Condense
                                            : part == "font"       ? FitRule::Font
                                            : part == "scroll"     ? FitRule::Scroll
                                            : part == "wrap"       ? FitRule::Wrap
                                            : part == "abbreviate" ? FitRule::Abbreviate
                                            : part == "shorten"    ? FitRule::Shorten
                                            : part == "omit"       ? FitRule::Omit
                                                                   : std::optional<FitRule>();
        if (!rule) {
            fault = I18N_TEXT("signlayout", "fit takes condense, font, scroll, wrap, abbreviate, "
                                            "shorten and omit, not '%1'")
                        .arg(quotedText(part));
            return std::nullopt;
        }
        if (std::find(rules.begin(), rules.end(), *rule) != rules.end()) {
            fault = I18N_TEXT("signlayout", "fit names %1 twice").arg(std::string(part));
            return std::nullopt;
        }
        rules.push_back(*rule);
    }
    return rules;
}

std::optional<Dot> colourNamed(std::string_view name) {
    if (name == "green")
        return Dot::Green;
    if (name == "red")
        return Dot::Red;
    if (name == "orange")
        return Dot::Orange;
    if (name == "off")
        return Dot::Off;
    return std::nullopt;
}

} // namespace signlayout
