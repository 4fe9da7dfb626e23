#include "signlayout/FontStack.h"

#include "signlayout/FontCache.h"
#include "signlayout/FontFiles.h"
#include "signlayout/FontHeader.h"
#include "signlayout/FontJis.h"
#include "signlayout/FontsDir.h"

#include "text/Quoting.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#ifndef DOTSIGN_FONT_DIR
#define DOTSIGN_FONT_DIR "/usr/share/fonts/X11/misc"
#endif

namespace signlayout {

using text::escapedText;

namespace {

// Control characters are never drawn, even where an old font has pictures
// at their codes.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

std::optional<Glyph> glyphFromSlot(FT_GlyphSlot slot) {
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return std::nullopt;
    Glyph glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    glyph.ink.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0
                                 : row[x] >= 128;
            glyph.ink[static_cast<std::size_t>(y) * glyph.width + x] = ink ? 1 : 0;
        }
    }
    return glyph;
}

} // namespace

struct FontStack::Library {
    FT_Library freetype = nullptr;
    JisX0208Map jis;

    Library() {
        if (FT_Init_FreeType(&freetype) != 0)
            throw FontError(I18N_TEXT("signlayout", "FreeType cannot start"));
    }
    ~Library() { FT_Done_FreeType(freetype); }
};

struct FontStack::Face {
    // FreeType's faces belong to their library, which must outlive them.
    std::shared_ptr<Library> library;
    FT_Face face = nullptr;
    Charset charset = Charset::Unicode;
    // Its line at its size, as lineRows gives it.
    int ascent = 0;
    int descent = 0;
    // The font file, unpacked, for as long as FreeType reads from it;
    // shared by every face of the file.
    std::shared_ptr<const fontcache::FontBytes> bytes;
    // A face whose line and character set its file's header gave is
    // opened when a glyph is first asked of it, from `path` at the size for
    // `linePixels`.
    bool deferred = false;
    std::string path;
    int linePixels = 0;

    ~Face() {
        if (face)
            FT_Done_Face(face);
    }
};

namespace {

// A size counts by its nominal pixels: some 12-pixel fonts have a line of
// 13 with their leading.
int nominalPixels(FT_Face face, int size) {
    const FT_Bitmap_Size& strike = face->available_sizes[size];
    return std::min<int>(strike.height, static_cast<int>((strike.y_ppem + 32) >> 6));
}

// Bitmap fonts keep their own sizes: take the largest that fits a band.
// Which size was chosen: the index of a bitmap font's size, or for an
// outline font the pixels less than zero.
int chooseSize(FT_Face face, const std::string& path, int linePixels) {
    if (FT_IS_SCALABLE(face)) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(linePixels)) != 0)
            throw FontError(I18N_TEXT("signlayout", "%1: FreeType cannot scale it to %2 pixels")
                                .arg(escapedText(path))
                                .arg(linePixels));
        return -linePixels;
    }
    const auto pixelsOf = [face](int i) { return nominalPixels(face, i); };
    int best = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if (pixelsOf(i) <= linePixels && (best < 0 || pixelsOf(i) > pixelsOf(best)))
            best = i;
    if (best < 0)
        throw FontError(I18N_TEXT("signlayout", "%1: it has no size of %2 pixels or less")
                            .arg(escapedText(path))
                            .arg(linePixels));
    if (FT_Select_Size(face, best) != 0)
        throw FontError(
            I18N_TEXT("signlayout", "%1: FreeType cannot select its size").arg(escapedText(path)));
    return best;
}

std::string fontNameProperty(FT_Face face) {
    BDF_PropertyRec property{};
    if (FT_Get_BDF_Property(face, "FONT", &property) != 0 ||
        property.type != BDF_PROPERTY_TYPE_ATOM || !property.u.atom)
        return {};
    return property.u.atom;
}

Charset chooseCharset(FT_Face face, const std::string& path) {
    const char* encoding = nullptr;
    const char* registry = nullptr;
    const bool bdf = FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && registry && encoding;
    const std::string charset = fontCharset(fontNameProperty(face), path,
                                            bdf ? charsetName(registry, encoding) : std::string());
    // FreeType gives these bitmap fonts their one character map, indexed by
    // the font's own codes, without naming an encoding.
    if (isJis(charset)) {
        if (face->num_charmaps < 1 || FT_Set_Charmap(face, face->charmaps[0]) != 0)
            throw FontError(
                I18N_TEXT("signlayout", "%1: it has no character map").arg(escapedText(path)));
        return charset.starts_with("JISX0208")   ? Charset::JisX0208
               : charset.starts_with("JISX0212") ? Charset::JisX0212
                                                 : Charset::JisX0201;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0)
        return Charset::Unicode;
    if (bdf)
        throw FontError(
            I18N_TEXT("signlayout", "%1: its character set %2 cannot be reached from Unicode")
                .arg(escapedText(path))
                .arg(charset));
    throw FontError(
        I18N_TEXT("signlayout", "%1: it has no Unicode character map").arg(escapedText(path)));
}

// Rows above and below the baseline of a line.
struct LineRows {
    int ascent = 0;
    int descent = 0;
};

// The line of a bitmap face at its selected `size`: the ascent and descent
// it declares, cut to the rows its glyphs ink where the declared line is
// taller than the size. The 24-dot supplementary kanji declare a line of
// 25 whose top row no glyph inks; the M+ fonts' 13-dot lines for 10 and 12
// dots are inked to their last row, and stay. Looking at every glyph takes
// a few milliseconds, once for each face opened.
LineRows lineRows(FT_Face face, int size) {
    const FT_Size_Metrics& metrics = face->size->metrics;
    const LineRows declared{static_cast<int>(metrics.ascender >> 6),
                            static_cast<int>(-(metrics.descender >> 6))};
    if (size < 0 || declared.ascent + declared.descent <= nominalPixels(face, size))
        return declared;
    // Rows count by the height of their top edge above the baseline: the
    // line's top row is `ascent`, its bottom row 1 - `descent`.
    int top = std::numeric_limits<int>::min();
    int bottom = std::numeric_limits<int>::max();
    for (FT_Long index = 0; index < face->num_glyphs; ++index) {
        if (FT_Load_Glyph(face, static_cast<FT_UInt>(index),
                          FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
            continue;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            const unsigned char* row =
                bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            bool inked = false;
            for (unsigned x = 0; x < bitmap.width && !inked; ++x)
                inked = ((row[x / 8] >> (7 - x % 8)) & 1) != 0;
            if (inked) {
                top = std::max(top, slot->bitmap_top - static_cast<int>(y));
                bottom = std::min(bottom, slot->bitmap_top - static_cast<int>(y));
            }
        }
    }
    LineRows rows = declared;
    if (top >= bottom) {
        rows.ascent = std::min(declared.ascent, std::max(top, 0));
        rows.descent = std::min(declared.descent, std::max(1 - bottom, 0));
    }
    return rows;
}

// A face's line and character set as its file's header gives them, when
// they are exactly what opening the whole file would give: a PCF font at
// a size that fits `linePixels`, whose declared line is no taller than its
// size (a taller one is cut to the rows its glyphs ink, which only the
// glyphs tell), in a character set that FreeType reaches from Unicode or
// that is one of the JIS sets. Anything else is opened whole at once, so
// that what is wrong with it is said before anything is drawn.
struct HeaderFace {
    LineRows rows;
    Charset charset = Charset::Unicode;
};

// Each file's header, read once; fonts are read ahead on several threads.
std::optional<FontHeader> sharedFontHeader(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<FontHeader>> headers;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (const auto found = headers.find(path); found != headers.end())
            return found->second;
    }
    std::optional<FontHeader> header = readFontHeader(path);
    const std::lock_guard<std::mutex> lock(mutex);
    return headers.emplace(path, std::move(header)).first->second;
}

std::optional<HeaderFace> headerFace(const std::string& path, int linePixels) {
    const std::optional<FontHeader> header = sharedFontHeader(path);
    if (!header || header->pixelSize <= 0)
        return std::nullopt;
    const int line = header->ascent + header->descent;
    const int nominal = std::min(line, header->pixelSize);
    if (nominal > linePixels || line > nominal)
        return std::nullopt;
    const std::string fields = header->registry.empty() || header->encoding.empty()
                                   ? std::string()
                                   : charsetName(header->registry, header->encoding);
    const std::string charset = fontCharset(header->fontName, path, fields);
    HeaderFace face{{header->ascent, header->descent}, Charset::Unicode};
    if (charset.starts_with("JISX0208"))
        face.charset = Charset::JisX0208;
    else if (charset.starts_with("JISX0212"))
        face.charset = Charset::JisX0212;
    else if (charset.starts_with("JISX0201"))
        face.charset = Charset::JisX0201;
    else if (charset != "ISO10646-1" && charset != "ISO8859-1")
        return std::nullopt;
    return face;
}

// Whether a stack at any size would open `path` when a glyph is first
// asked of it, and not before.
bool deferrable(const std::string& path) {
    return headerFace(path, std::numeric_limits<int>::max()).has_value();
}

} // namespace

namespace {

// FreeType for every stack: one library and one map of JIS codes.
std::shared_ptr<FontStack::Library> sharedLibrary() {
    static std::weak_ptr<FontStack::Library> open;
    if (auto library = open.lock())
        return library;
    auto library = std::make_shared<FontStack::Library>();
    open = library;
    return library;
}

} // namespace

namespace {

// The face of `path` that FreeType opens from the whole file, at the size
// for `linePixels` and in its character set. Throws FontError.
int openWhole(FontStack::Face& face, const std::string& path, int linePixels) {
    face.bytes = sharedFontFile(path);
    FT_Error error = 0;
    if (face.bytes) {
        error = FT_New_Memory_Face(face.library->freetype, face.bytes->data(),
                                   static_cast<FT_Long>(face.bytes->size()), 0, &face.face);
    } else {
        error = FT_New_Face(face.library->freetype, path.c_str(), 0, &face.face);
    }
    if (error != 0) {
        face.face = nullptr;
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored))
            throw FontError(I18N_TEXT("signlayout", "%1: no such file").arg(escapedText(path)));
        throw FontError(I18N_TEXT("signlayout", "%1: FreeType cannot read it as a font (error %2)")
                            .arg(escapedText(path))
                            .arg(error));
    }
    const int size = chooseSize(face.face, path, linePixels);
    face.charset = chooseCharset(face.face, path);
    return size;
}

} // namespace

// A face of `path` at its size for `linePixels`, shared while any stack
// holds it: a layout opens a stack for every font list it names and for
// each tail of a list that fit rules try, most of them of the same files at
// the same sizes, and each face of a kanji font holds the metrics of its
// thousands of glyphs. The programs draw on one thread.
std::shared_ptr<FontStack::Face> FontStack::openFace(const std::string& path, int linePixels) {
    // Under (path, line pixels) and under (path, the size chosen), so that
    // two bands that choose the same size of a bitmap font share its face.
    static std::map<std::pair<std::string, int>, std::weak_ptr<Face>> byBand;
    static std::map<std::pair<std::string, int>, std::weak_ptr<Face>> bySize;
    if (const auto found = byBand.find({path, linePixels}); found != byBand.end())
        if (auto face = found->second.lock())
            return face;
    auto face = std::make_shared<Face>();
    face->library = sharedLibrary();
    face->path = path;
    int size = 0;
    if (const std::optional<HeaderFace> known = headerFace(path, linePixels)) {
        // A PCF font has one size, which FreeType selects as the first.
        face->deferred = true;
        face->linePixels = linePixels;
        face->charset = known->charset;
        face->ascent = known->rows.ascent;
        face->descent = known->rows.descent;
    } else {
        size = openWhole(*face, path, linePixels);
    }
    if (const auto found = bySize.find({path, size}); found != bySize.end())
        if (auto same = found->second.lock()) {
            byBand[{path, linePixels}] = same;
            return same;
        }
    if (!face->deferred) {
        const LineRows rows = lineRows(face->face, size);
        face->ascent = rows.ascent;
        face->descent = rows.descent;
    }
    byBand[{path, linePixels}] = face;
    bySize[{path, size}] = face;
    return face;
}

FontStack::FontStack(const std::vector<std::string>& paths, int linePixels) {
    if (paths.empty())
        throw FontError(I18N_TEXT("signlayout", "no font given"));
    // Held until every face of the stack holds its own file.
    const std::vector<std::shared_ptr<const fontcache::FontBytes>> read =
        readAhead(paths, deferrable);
    for (const std::string& path : paths) {
        std::shared_ptr<Face> face = openFace(path, linePixels);
        ascent_ = std::max(ascent_, face->ascent);
        descent_ = std::max(descent_, face->descent);
        faces_.push_back(std::move(face));
    }
}

FontStack::~FontStack() = default;

void FontStack::open(Face& face) {
    if (!face.deferred)
        return;
    // The header was checked when the stack was made; a file that changed
    // or is damaged past its header since is refused here, as it would
    // have been then.
    openWhole(face, face.path, face.linePixels);
    face.deferred = false;
}

FT_UInt FontStack::glyphIndex(Face& face, char32_t c) {
    open(face);
    std::optional<unsigned> code;
    switch (face.charset) {
    case Charset::Unicode:
        code = c;
        break;
    case Charset::JisX0208:
        code = face.library->jis.code(c);
        break;
    case Charset::JisX0212:
        code = face.library->jis.supplementaryCode(c);
        break;
    case Charset::JisX0201:
        code = jisX0201Code(c);
        break;
    }
    return code ? FT_Get_Char_Index(face.face, *code) : 0;
}

bool FontStack::has(char32_t c) {
    if (isControl(c))
        return false;
    for (const auto& face : faces_)
        if (glyphIndex(*face, c) != 0)
            return true;
    return false;
}

std::optional<Glyph> FontStack::glyph(char32_t c) {
    const auto cached = cache_.find(c);
    if (cached != cache_.end())
        return cached->second;
    return cache_[c] = loadGlyph(c);
}

std::optional<Glyph> FontStack::loadGlyph(char32_t c) {
    if (isControl(c))
        return std::nullopt;
    for (const auto& face : faces_) {
        const FT_UInt index = glyphIndex(*face, c);
        if (index == 0)
            continue;
        if (FT_Load_Glyph(face->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            continue;
        if (std::optional<Glyph> glyph = glyphFromSlot(face->face->glyph))
            return glyph;
    }
    return std::nullopt;
}

std::shared_ptr<const void> readFontFilesAhead(const std::vector<std::string>& paths) {
    return std::make_shared<const std::vector<std::shared_ptr<const fontcache::FontBytes>>>(
        readAhead(paths, deferrable));
}

std::string fontDirectory() {
    const char* dir = std::getenv("DOTSIGN_FONT_DIR");
    return dir && *dir ? dir : DOTSIGN_FONT_DIR;
}

std::vector<std::string> defaultFontPaths() {
    const std::string dir = fontDirectory();
    return {dir + "/shnm8x16a.pcf.gz", dir + "/shnm8x16r.pcf.gz", dir + "/shnmk16.pcf.gz"};
}

} // namespace signlayout
