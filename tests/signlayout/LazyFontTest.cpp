#include "signlayout/FontCache.h"
#include "signlayout/FontCatalogue.h"
#include "signlayout/FontHeader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;
using signlayout::fontDirectory;
using signlayout::FontError;
using signlayout::openFonts;

std::vector<unsigned char> unpacked(const std::string& path) {
    std::vector<unsigned char> bytes;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    unsigned char chunk[1 << 16];
    for (int got; (got = gzread(file, chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    gzclose(file);
    return bytes;
}

// The line, size and character set FreeType gives the whole file.
struct Opened {
    int ascent = 0, descent = 0, strikeHeight = 0, pixels = 0;
    std::string registry, encoding;
};

Opened openedByFreeType(FT_Library library, const std::string& path) {
    Opened result;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
        return result;
    if (face->num_fixed_sizes == 1 && FT_Select_Size(face, 0) == 0) {
        result.strikeHeight = face->available_sizes[0].height;
        result.pixels = static_cast<int>((face->available_sizes[0].y_ppem + 32) >> 6);
        result.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        result.descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    }
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && encoding && registry) {
        result.registry = registry;
        result.encoding = encoding;
    }
    FT_Done_Face(face);
    return result;
}

// A stack takes a font's line from its header in place of the whole file,
// so the two must agree for every font FreeType would open: all the
// bitmap fonts installed, not only the catalogue's.
TEST(FontHeader, EveryInstalledFontsHeaderSaysWhatFreeTypeReadsFromTheWholeFile) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    int read = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fontDirectory())) {
        const std::string path = entry.path().string();
        if (!path.ends_with(".pcf.gz"))
            continue;
        // A few cursor and symbol fonts name no size in pixels; their
        // stacks open them whole.
        const std::optional<signlayout::FontHeader> header = signlayout::readFontHeader(path);
        if (!header)
            continue;
        ++read;
        const Opened whole = openedByFreeType(library, path);
        EXPECT_EQ(header->ascent, whole.ascent) << path;
        EXPECT_EQ(header->descent, whole.descent) << path;
        EXPECT_EQ(header->ascent + header->descent, whole.strikeHeight) << path;
        EXPECT_EQ(header->pixelSize, whole.pixels) << path;
        EXPECT_EQ(header->registry, whole.registry) << path;
        EXPECT_EQ(header->encoding, whole.encoding) << path;
    }
    FT_Done_FreeType(library);
    EXPECT_GT(read, 100);
    for (const signlayout::CatalogueFont& font : signlayout::fontCatalogue())
        for (const std::string& path : signlayout::fontPaths(font))
            EXPECT_TRUE(!fs::exists(path) || signlayout::readFontHeader(path)) << path;
}

// What is read of a file that ends, or is damaged, inside its header.
TEST(FontHeader, AHeaderCutShortOrDamagedGivesNothing) {
    const std::vector<unsigned char> font = unpacked(fontDirectory() + "/shnm8x16a.pcf.gz");
    ASSERT_GT(font.size(), 4096u);
    ASSERT_TRUE(signlayout::parseFontHeader(font.data(), font.size()));
    // The table of contents says where the properties and the
    // accelerators end; the file must reach that far.
    std::size_t end = 0;
    for (std::size_t i = 0; i < font[4]; ++i) {
        const unsigned char* entry = font.data() + 8 + i * 16;
        const auto number = [](const unsigned char* at) {
            return std::size_t{at[0]} | std::size_t{at[1]} << 8 | std::size_t{at[2]} << 16 |
                   std::size_t{at[3]} << 24;
        };
        if (number(entry) == 1 || number(entry) == 2)
            end = std::max(end, number(entry + 12) + number(entry + 8));
    }
    ASSERT_GT(end, 8u);
    EXPECT_TRUE(signlayout::parseFontHeader(font.data(), end));
    const struct {
        const char* name;
        std::size_t length;
        std::size_t damagedAt;
    } cases[] = {
        {"empty", 0, 0},
        {"only the magic", 4, std::size_t(-1)},
        {"cut inside the table of contents", 20, std::size_t(-1)},
        {"cut before the accelerators end", end - 1, std::size_t(-1)},
        {"not the PCF magic", font.size(), 1},
        {"no tables", font.size(), 4},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes(font.begin(), font.begin() + c.length);
        if (c.damagedAt < bytes.size())
            bytes[c.damagedAt] = 0;
        EXPECT_FALSE(signlayout::parseFontHeader(bytes.data(), bytes.size())) << c.name;
    }
}

// A cache folder of its own while it lives, emptied of what earlier tests
// left to be written, and copies of font files under paths no earlier test
// opened, so that nothing this process holds already stands in for them.
class OwnCache {
public:
    OwnCache() {
        signlayout::fontcache::writeKept();
        folder_ = fs::temp_directory_path() / ("signlayout-lazy-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "fonts");
        const char* before = std::getenv("XDG_CACHE_HOME");
        before_ = before ? before : "";
        setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
    }
    ~OwnCache() {
        if (before_.empty())
            unsetenv("XDG_CACHE_HOME");
        else
            setenv("XDG_CACHE_HOME", before_.c_str(), 1);
        fs::remove_all(folder_);
    }

    // The installed font file `name`, copied to a path of this test's own.
    std::string copy(const std::string& name, const std::string& as) const {
        const fs::path path = folder_ / "fonts" / as;
        fs::copy_file(fontDirectory() + "/" + name, path);
        return path.string();
    }

    // Whether the cache holds an entry of a font file called `file`, once
    // the run's entries are written.
    bool holds(const std::string& file) const {
        signlayout::fontcache::writeKept();
        std::error_code ignored;
        for (const auto& entry :
             fs::directory_iterator(folder_ / "cache" / "dotsign" / "fonts", ignored))
            if (entry.path().filename().string().starts_with(file + "-"))
                return true;
        return false;
    }

private:
    fs::path folder_;
    std::string before_;
};

TEST(LazyFonts, AFallbackNeverAskedForAGlyphIsNeverUnpacked) {
    const OwnCache cache;
    const std::string latin = cache.copy("shnm8x16a.pcf.gz", "latin.pcf.gz");
    const std::string kanji = cache.copy("shnmk16.pcf.gz", "kanji.pcf.gz");
    const std::string fallback = cache.copy("unifont.pcf.gz", "fallback.pcf.gz");
    const auto fonts = openFonts({latin, kanji, fallback});
    EXPECT_EQ(fonts->height(), 16);
    ASSERT_TRUE(fonts->glyph(U'A'));
    EXPECT_TRUE(cache.holds("latin.pcf.gz"));
    // Neither the kanji face nor the fallback had to answer.
    EXPECT_FALSE(cache.holds("kanji.pcf.gz"));
    EXPECT_FALSE(cache.holds("fallback.pcf.gz"));
}

// Hangul and the snowman are in unifont alone: the fallback is opened for
// them, and draws them as it draws them alone; a kanji still comes from
// the kanji face before it.
TEST(LazyFonts, AGlyphOnlyTheFallbackHasIsDrawnAsItDrawsItAlone) {
    const OwnCache cache;
    const std::string latin = cache.copy("shnm8x16a.pcf.gz", "latin.pcf.gz");
    const std::string kanji = cache.copy("shnmk16.pcf.gz", "kanji.pcf.gz");
    const std::string fallback = cache.copy("unifont.pcf.gz", "fallback.pcf.gz");
    const auto fonts = openFonts({latin, kanji, fallback});
    const auto alone = openFonts({"unifont-16"});
    for (const char32_t c : {U'한', U'☃', U'東'}) {
        const std::optional<signlayout::Glyph> glyph = fonts->glyph(c);
        ASSERT_TRUE(glyph);
        const std::optional<signlayout::Glyph> expected =
            c == U'東' ? openFonts({"shinonome-16"})->glyph(c) : alone->glyph(c);
        ASSERT_TRUE(expected);
        EXPECT_EQ(glyph->ink, expected->ink);
        EXPECT_EQ(glyph->advance, expected->advance);
        EXPECT_EQ(glyph->top, expected->top);
        EXPECT_EQ(glyph->left, expected->left);
    }
    EXPECT_TRUE(cache.holds("fallback.pcf.gz"));
    EXPECT_TRUE(cache.holds("kanji.pcf.gz"));
}

// A file whose header reads but whose glyphs are gone is refused when a
// glyph is first asked of it, not drawn as a font without that glyph.
TEST(LazyFonts, AFontDamagedPastItsHeaderIsRefusedWhenFirstAsked) {
    const OwnCache cache;
    const std::vector<unsigned char> font = unpacked(fontDirectory() + "/unifont.pcf.gz");
    ASSERT_GT(font.size(), 65536u);
    const fs::path path =
        fs::temp_directory_path() / ("cut-unifont-" + std::to_string(::getpid()) + ".pcf");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(font.data()), 32768);
    }
    const auto fonts = openFonts({"shinonome-16", path.string()});
    EXPECT_EQ(fonts->height(), 16);
    EXPECT_TRUE(fonts->glyph(U'A'));
    EXPECT_THROW(fonts->glyph(U'한'), FontError);
    fs::remove(path);
}

} // namespace
