#pragma once

#include <string>
#include <string_view>

// Which character set a bitmap font's codes are in, from what the font and
// the fonts.dir of its folder say.
namespace signlayout {

// The charset fields CHARSET_REGISTRY and CHARSET_ENCODING as one name in
// capitals, "ISO10646-1" or "JISX0208.1983-0".
std::string charsetName(std::string_view registry, std::string_view encoding);

// Whether `charset`, as charsetName gives it, is JIS X 0208, 0212 or 0201.
bool isJis(const std::string& charset);

// The font's character set as its charset fields give it, unless they name
// none of the JIS sets while the font's own name (its FONT property,
// `fontName`) or its line in the folder's fonts.dir does: the M+ half-width
// katakana files say ISO 8859-1 in their fields, and JIS X 0201 in their
// names, which is what their codes are. Safe to call from several threads.
std::string fontCharset(const std::string& fontName, const std::string& path,
                        const std::string& fields);

} // namespace signlayout
