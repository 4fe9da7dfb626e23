#include "signlayout/FontCatalogue.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using signlayout::FontError;
using signlayout::openFonts;

// Fonts looked for in an empty folder while it lives.
class NoFontsInstalled {
public:
    NoFontsInstalled() {
        dir_ = std::filesystem::temp_directory_path() / "signlayout-no-fonts";
        std::filesystem::create_directories(dir_);
        setenv("DOTSIGN_FONT_DIR", dir_.c_str(), 1);
    }
    ~NoFontsInstalled() {
        unsetenv("DOTSIGN_FONT_DIR");
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

std::string errorOf(const std::vector<std::string>& names) {
    try {
        openFonts(names);
    } catch (const FontError& error) {
        return error.what();
    }
    return "";
}

TEST(FontCatalogue, EveryFontIsInstalledByItsPackage) {
    // scripts/install-deps.sh installs every package the catalogue names.
    for (const signlayout::CatalogueFont& font : signlayout::fontCatalogue())
        EXPECT_TRUE(signlayout::installed(font)) << font.name << " from " << font.package;
}

struct SizeCase {
    const char* font;
    char32_t character;
    int minRows; // the glyph's height lies within minRows and its line's
};

const SizeCase sizeCases[] = {
    {"shinonome-12", U'東', 10}, {"shinonome-14", U'東', 12}, {"shinonome-16", U'東', 14},
    {"mplus-12", U'東', 10},     {"efont-24", U'東', 20},     {"kappa-20", U'東', 17},
    {"efont-24", U'A', 12},      {"unifont-16", U'Ä', 10},    {"misc-24-supplement", U'丂', 14},
};

// What the manual says of M+: 10 and 12 dots, both on a 13-dot line.
TEST(FontCatalogue, MPlusHasA13DotLineAtBothSizes) {
    for (const char* name : {"mplus-10", "mplus-12", "mplus-12-bold"}) {
        const std::unique_ptr<signlayout::FontStack> fonts = openFonts({name});
        EXPECT_EQ(fonts->height(), 13) << name;
        EXPECT_EQ(signlayout::fontDots({name}), name == std::string("mplus-10") ? 10 : 12) << name;
    }
}

class FontSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FontSize, GlyphsAreDrawnAtTheFontsHeight) {
    const SizeCase& c = GetParam();
    const signlayout::CatalogueFont* font = signlayout::findCatalogueFont(c.font);
    ASSERT_NE(font, nullptr);
    auto fonts = openFonts({c.font});
    const auto glyph = fonts->glyph(c.character);
    ASSERT_TRUE(glyph.has_value());
    // Its inked rows: a glyph's bitmap may carry blank rows beyond them.
    int first = glyph->rows;
    int last = -1;
    for (int y = 0; y < glyph->rows; ++y)
        for (int x = 0; x < glyph->width; ++x)
            if (glyph->inked(x, y)) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
    EXPECT_GE(last - first + 1, c.minRows);
    EXPECT_LE(last - first + 1, fonts->height());
    EXPECT_GE(fonts->height(), font->dots);
    EXPECT_LE(fonts->height(), font->dots + 1) << "the line of a font is about its size";
}

INSTANTIATE_TEST_SUITE_P(FontCatalogue, FontSize, ::testing::ValuesIn(sizeCases),
                         [](const auto& info) {
                             std::string name = info.param.font;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name + "_" + std::to_string(info.index);
                         });

TEST(FontCatalogue, AFallbackFontGivesWhatTheFirstLacks) {
    // The JIS X 0208 face has full-width letters only, no ASCII.
    EXPECT_FALSE(openFonts({"misc-16"})->has(U'A'));
    auto both = openFonts({"misc-16", "unifont-16"});
    EXPECT_TRUE(both->has(U'A'));
    EXPECT_TRUE(both->has(U'東'));
    // The kanji still comes from the first font: misc-16 is full width.
    EXPECT_EQ(both->glyph(U'東')->advance, 16);
    EXPECT_EQ(both->glyph(U'A')->advance, 8);
}

TEST(FontCatalogue, AShorterFallbackKeepsItsOwnSize) {
    auto fonts = openFonts({"efont-24", "shinonome-12"});
    EXPECT_TRUE(fonts->has(U'東'));
    EXPECT_GT(fonts->glyph(U'東')->rows, 16);
}

// A line must have room for the tallest face of a list above its
// baseline, whichever face comes first.
TEST(FontCatalogue, AListStandsAsHighAsItsTallestFace) {
    const int tall = openFonts({"efont-24"})->ascent();
    const int short_ = openFonts({"shinonome-12"})->ascent();
    ASSERT_GT(tall, short_);
    EXPECT_EQ(openFonts({"efont-24", "shinonome-12"})->ascent(), tall);
    EXPECT_EQ(openFonts({"shinonome-12", "efont-24"})->ascent(), tall);
}

// Percentages are rounded to the nearest, halves up: 1 of 200 is 1 %, not 0.
TEST(FontCatalogue, CoveragePercentagesAreRounded) {
    const struct {
        int have, of, percent;
    } cases[] = {{0, 0, 0},       {0, 169, 0},       {1, 200, 1},    {1, 3, 33},
                 {2, 3, 67},      {1, 2, 50},        {1, 8, 13},     {199, 200, 100},
                 {398, 400, 100}, {3389, 3390, 100}, {169, 169, 100}};
    for (const auto& c : cases)
        EXPECT_EQ((signlayout::Coverage{c.have, c.of}.percent()), c.percent)
            << c.have << " of " << c.of;
}

TEST(FontCatalogue, CoverageCountsTheJisCharacterSets) {
    auto fonts = openFonts({"shinonome-16"});
    const signlayout::FontCoverage covered = signlayout::coverage(*fonts);
    // 83 hiragana and 86 katakana, 63 half-width katakana; 2965 kanji of
    // level 1, 3390 of level 2; 5801 supplementary kanji.
    EXPECT_EQ(covered.kana.of, 169 + 63);
    EXPECT_EQ(covered.kana.have, covered.kana.of);
    EXPECT_EQ(covered.supplementary.of, 5801);
    EXPECT_EQ(covered.supplementary.have, 0);
    EXPECT_EQ(covered.kanji1.of, 2965);
    EXPECT_EQ(covered.kanji2.of, 3390);
    EXPECT_EQ(covered.latin.of, 95);
    EXPECT_EQ(covered.kanji1.percent(), 100);
    EXPECT_EQ(covered.latin.percent(), 100);
    EXPECT_EQ(signlayout::coverage(*openFonts({"misc-16"})).latin.have, 0);
}

struct KanaCase {
    const char* font;
    int have; // of the 232 kana
};

// Counted as a text draws them: the M+ half-width katakana once counted
// for nothing while its file claimed Latin-1, the JIS fonts of misc-16
// have no half-width katakana at all, and efont-24 has only its comma ､.
const KanaCase kanaCases[] = {
    {"mplus-12", 232}, {"mplus-10", 232}, {"kappa-20", 232}, {"misc-16", 169}, {"efont-24", 170},
};

TEST(FontCatalogue, KanaCoverageCountsWhatIsDrawn) {
    for (const KanaCase& c : kanaCases) {
        auto fonts = openFonts({c.font});
        EXPECT_EQ(signlayout::coverage(*fonts).kana.have, c.have) << c.font;
        EXPECT_EQ(fonts->glyph(U'ｷ').has_value(), c.have == 232) << c.font;
    }
}

TEST(FontCatalogue, TheSupplementCoversTheSupplementaryKanjiAlone) {
    auto fonts = openFonts({"misc-24-supplement"});
    const signlayout::FontCoverage covered = signlayout::coverage(*fonts);
    EXPECT_EQ(covered.supplementary.have, covered.supplementary.of);
    EXPECT_EQ(covered.kana.have + covered.kanji1.have + covered.kanji2.have + covered.latin.have,
              0);
}

// The manual gives each font's line: its size, and 13 dots for M+. The
// supplement's file declares 25 rows, one more than its glyphs ink.
TEST(FontCatalogue, EveryFontsLineIsAsTheManualSays) {
    for (const signlayout::CatalogueFont& font : signlayout::fontCatalogue()) {
        const int line = font.name.starts_with("mplus-") ? 13 : font.dots;
        EXPECT_EQ(openFonts({std::string(font.name)})->height(), line) << font.name;
    }
}

TEST(FontCatalogue, AMissingFontNamesItsPackage) {
    NoFontsInstalled none;
    EXPECT_NE(errorOf({"kappa-20"}).find("the Debian package xfonts-kappa20"), std::string::npos);
    EXPECT_NE(errorOf({"shinonome-16", "efont-24"}).find("xfonts-shinonome"), std::string::npos);
    EXPECT_FALSE(signlayout::installed(*signlayout::findCatalogueFont("unifont-16")));
}

struct MessageCase {
    std::vector<std::string> fonts;
    std::string source; // the message with its values apart, to translate
    std::vector<std::string> values;
};

// what() stays English for the callers that read it; message() keeps the
// values out of the text, so that a program can translate it.
TEST(FontCatalogue, ErrorsCarryTheirMessageWithTheValuesApart) {
    const MessageCase cases[] = {
        {{"helvetica-16"},
         "there is no font '%1' in the catalogue; 'dotsign fonts' lists them",
         {"helvetica-16"}},
        {{"no/such.pcf"}, "%1: no such file", {"no/such.pcf"}},
        {{}, "no font given", {}},
    };
    for (const MessageCase& c : cases) {
        try {
            openFonts(c.fonts);
            ADD_FAILURE() << "no error for " << c.source;
        } catch (const FontError& error) {
            EXPECT_EQ(error.message().context, "signlayout");
            EXPECT_EQ(error.message().source, c.source);
            std::vector<std::string> values;
            for (const i18n::Text& value : error.message().arguments)
                values.push_back(value.source);
            EXPECT_EQ(values, c.values);
            EXPECT_EQ(error.what(), error.message().english());
        }
    }
    NoFontsInstalled none;
    try {
        openFonts({"kappa-20"});
        ADD_FAILURE() << "kappa-20 opened without its files";
    } catch (const signlayout::CatalogueError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "the font kappa-20 is not installed: it comes with the Debian package "
                  "xfonts-kappa20");
        EXPECT_EQ(error.message().arguments.size(), 2u);
    }
}

TEST(FontCatalogue, AnUnknownNameIsRefused) {
    EXPECT_NE(errorOf({"helvetica-16"}).find("'dotsign fonts' lists them"), std::string::npos);
    EXPECT_NE(errorOf({"no/such.pcf"}).find("no such file"), std::string::npos);
}

} // namespace
