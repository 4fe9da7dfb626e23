#pragma once

#include "signlayout/FontStack.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The bitmap fonts that Debian ships for signs, by the names layouts use.
namespace signlayout {

// One font of the catalogue: its files, tried in turn for each character
// (half-width Latin, half-width katakana, then the full-width kanji face),
// all found in fontDirectory().
struct CatalogueFont {
    std::string_view name; // as a layout names it: "shinonome-16"
    // Its size, which picks the strike. Its line, which `dotsign fonts`
    // shows and a text box must hold, may be taller: a dot of leading for
    // most, 13 dots for both M+ sizes.
    int dots = 0;
    std::string_view package; // the Debian package that installs it
    std::vector<std::string_view> files;
};

std::span<const CatalogueFont> fontCatalogue();

// The catalogue font called `name`, or nullptr.
const CatalogueFont* findCatalogueFont(std::string_view name);

// The full paths of the font's files.
std::vector<std::string> fontPaths(const CatalogueFont& font);

// Whether every file of the font is there.
bool installed(const CatalogueFont& font);

// How much of a character set a font has: `have` of `of` characters.
struct Coverage {
    int have = 0;
    int of = 0;

    int percent() const { return of == 0 ? 0 : (have * 100 + of / 2) / of; }
};

// The characters sign texts are made of, each counted when the fonts draw
// it.
struct FontCoverage {
    // Hiragana and katakana of JIS X 0208 rows 4 and 5, and the half-width
    // katakana of JIS X 0201.
    Coverage kana;
    Coverage kanji1;        // JIS X 0208 level 1, rows 16 to 47
    Coverage kanji2;        // JIS X 0208 level 2, rows 48 to 84
    Coverage latin;         // printable ASCII
    Coverage supplementary; // the kanji of JIS X 0212, rows 16 to 77
};

FontCoverage coverage(FontStack& fonts);

// A catalogue name that names no font, or a font that is not installed;
// its message is a whole sentence.
class CatalogueError : public FontError {
public:
    using FontError::FontError;
};

// Glyphs from a list of fonts, each a catalogue name or a font file's path:
// each character from the first that has it. A word that is no catalogue
// name and no existing file is taken for a mistyped name. Throws
// CatalogueError naming the font that is not installed and the package that
// brings it, FontError for a file that cannot be used.
std::unique_ptr<FontStack> openFonts(const std::vector<std::string>& names);

// The font files openFonts would open for `names`, less those of a name it
// would refuse.
std::vector<std::string> fontFilePaths(const std::vector<std::string>& names);

// The size a list of fonts is opened at: the tallest catalogue font's
// height, 16 for a font file. A shorter fallback font keeps its own size.
int fontDots(const std::vector<std::string>& names);

} // namespace signlayout
