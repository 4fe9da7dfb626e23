#include "signlayout/FontCatalogue.h"

#include "text/Encodings.h"
#include "text/Quoting.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace signlayout {

using text::quotedText;

namespace {

// Shinonome and M+ pair a Latin face and a JIS X 0201 katakana face with a
// JIS X 0208 kanji face; efont's half- and full-width faces are Unicode.
const std::vector<CatalogueFont>& catalogue() {
    static const std::vector<CatalogueFont> fonts = {
        {"shinonome-12", 12, "xfonts-shinonome", {"shnm6x12a", "shnm6x12r", "shnmk12"}},
        {"shinonome-12-bold", 12, "xfonts-shinonome", {"shnm6x12ab", "shnm6x12rb", "shnmk12b"}},
        {"shinonome-12-mincho", 12, "xfonts-shinonome", {"shnm6x12a", "shnm6x12r", "shnmk12min"}},
        {"shinonome-14", 14, "xfonts-shinonome", {"shnm7x14a", "shnm7x14r", "shnmk14"}},
        {"shinonome-14-bold", 14, "xfonts-shinonome", {"shnm7x14ab", "shnm7x14rb", "shnmk14b"}},
        {"shinonome-16", 16, "xfonts-shinonome", {"shnm8x16a", "shnm8x16r", "shnmk16"}},
        {"shinonome-16-bold", 16, "xfonts-shinonome", {"shnm8x16ab", "shnm8x16rb", "shnmk16b"}},
        {"shinonome-16-mincho", 16, "xfonts-shinonome", {"shnm8x16a", "shnm8x16r", "shnmk16min"}},
        {"mplus-10", 10, "xfonts-mplus", {"mplus_f10r", "mplus_h10r-jisx0201", "mplus_j10r"}},
        {"mplus-12", 12, "xfonts-mplus", {"mplus_f12r", "mplus_f12r-jisx0201", "mplus_j12r"}},
        {"mplus-12-bold", 12, "xfonts-mplus", {"mplus_f12b", "mplus_f12b-jisx0201", "mplus_j12b"}},
        {"efont-10", 10, "xfonts-efont-unicode", {"h10", "f10"}},
        {"efont-12", 12, "xfonts-efont-unicode", {"h12", "f12"}},
        {"efont-14", 14, "xfonts-efont-unicode", {"h14", "f14"}},
        {"efont-16", 16, "xfonts-efont-unicode", {"h16", "f16"}},
        {"efont-24", 24, "xfonts-efont-unicode", {"h24", "f24"}},
        {"misc-16", 16, "xfonts-intl-japanese", {"j90-16", "jksp16"}},
        {"misc-24-supplement", 24, "xfonts-intl-japanese", {"jksp24"}},
        {"kappa-20", 20, "xfonts-kappa20", {"10x20m", "10x20rkm", "k20m"}},
        {"kappa-20-bold", 20, "xfonts-kappa20", {"10x20b", "10x20rkb", "k20b"}},
        {"unifont-16", 16, "xfonts-unifont", {"unifont"}},
        // The misc-fixed faces: Latin only, narrower than the Japanese
        // fonts' half-width letters, and 12x24 with tall digits.
        {"fixed-8", 8, "xfonts-base", {"5x8"}},
        {"fixed-10", 10, "xfonts-base", {"6x10"}},
        {"fixed-12", 12, "xfonts-base", {"6x12"}},
        {"fixed-13", 13, "xfonts-base", {"6x13"}},
        {"fixed-24", 24, "xfonts-base", {"12x24"}},
    };
    return fonts;
}

// Unicode for the JIS X 0208 code row/cell, through EUC-JP.
class JisDecoder {
public:
    // JIS X 0212's codes, the supplementary set, when `supplementary`:
    // EUC-JP puts 0x8F before them.
    std::optional<char32_t> decode(int row, int cell, bool supplementary = false) {
        std::string in;
        if (supplementary)
            in += static_cast<char>(0x8F);
        in += static_cast<char>(0xA0 + row);
        in += static_cast<char>(0xA0 + cell);
        const std::optional<std::string> out = iconv_.convert(in);
        return out ? text::fromUtf32le(*out) : std::nullopt;
    }

private:
    text::Iconv iconv_{"UTF-32LE", "EUC-JP"};
};

// A character counts when its glyph is drawn, by the path a text takes:
// a font's character set may claim a code its glyphs do not answer.
void count(Coverage& coverage, FontStack& fonts, char32_t c) {
    ++coverage.of;
    coverage.have += fonts.glyph(c) ? 1 : 0;
}

Coverage jisRows(FontStack& fonts, JisDecoder& decoder, int firstRow, int lastRow,
                 bool supplementary = false) {
    Coverage result;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int cell = 1; cell <= 94; ++cell)
            if (const std::optional<char32_t> c = decoder.decode(row, cell, supplementary))
                count(result, fonts, *c);
    return result;
}

} // namespace

std::span<const CatalogueFont> fontCatalogue() {
    return catalogue();
}

const CatalogueFont* findCatalogueFont(std::string_view name) {
    for (const CatalogueFont& font : catalogue())
        if (font.name == name)
            return &font;
    return nullptr;
}

std::vector<std::string> fontPaths(const CatalogueFont& font) {
    std::vector<std::string> paths;
    for (std::string_view file : font.files)
        paths.push_back(fontDirectory() + "/" + std::string(file) + ".pcf.gz");
    return paths;
}

bool installed(const CatalogueFont& font) {
    std::error_code ignored;
    for (const std::string& path : fontPaths(font))
        if (!std::filesystem::is_regular_file(path, ignored))
            return false;
    return true;
}

FontCoverage coverage(FontStack& fonts) {
    JisDecoder decoder;
    FontCoverage result;
    result.kana = jisRows(fonts, decoder, 4, 5);
    for (char32_t c = 0xFF61; c <= 0xFF9F; ++c)
        count(result.kana, fonts, c);
    result.kanji1 = jisRows(fonts, decoder, 16, 47);
    result.kanji2 = jisRows(fonts, decoder, 48, 84);
    for (char32_t c = 0x20; c < 0x7F; ++c)
        count(result.latin, fonts, c);
    result.supplementary = jisRows(fonts, decoder, 16, 77, true);
    return result;
}

std::unique_ptr<FontStack> openFonts(const std::vector<std::string>& names) {
    if (names.empty())
        throw FontError(I18N_TEXT("signlayout", "no font given"));
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        const CatalogueFont* font = findCatalogueFont(name);
        if (!font) {
            if (name.find('/') == std::string::npos && name.find('.') == std::string::npos &&
                !std::filesystem::exists(name))
                throw CatalogueError(
                    I18N_TEXT("signlayout",
                              "there is no font '%1' in the catalogue; 'dotsign fonts' lists them")
                        .arg(quotedText(name)));
            paths.push_back(name);
            continue;
        }
        if (!installed(*font))
            throw CatalogueError(
                I18N_TEXT("signlayout",
                          "the font %1 is not installed: it comes with the Debian package %2")
                    .arg(quotedText(name))
                    .arg(std::string(font->package)));
        for (std::string& path : fontPaths(*font))
            paths.push_back(std::move(path));
    }
    return std::make_unique<FontStack>(paths, fontDots(names));
}

std::vector<std::string> fontFilePaths(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        if (const CatalogueFont* font = findCatalogueFont(name)) {
            if (installed(*font))
                for (std::string& path : fontPaths(*font))
                    paths.push_back(std::move(path));
        } else {
            paths.push_back(name);
        }
    }
    return paths;
}

int fontDots(const std::vector<std::string>& names) {
    int dots = 0;
    for (const std::string& name : names) {
        const CatalogueFont* font = findCatalogueFont(name);
        dots = std::max(dots, font ? font->dots : 16);
    }
    return dots == 0 ? 16 : dots;
}

} // namespace signlayout
