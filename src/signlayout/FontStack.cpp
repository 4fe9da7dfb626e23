#include "signlayout/FontStack.h"

#include "signlayout/FontCache.h"
#include "signlayout/FontHeader.h"

#include "fileio/SafeFile.h"
#include "fileio/SystemReason.h"

#include "text/Encodings.h"
#include "text/Quoting.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <libdeflate.h>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <zlib.h>

#ifndef DOTSIGN_FONT_DIR
#define DOTSIGN_FONT_DIR "/usr/share/fonts/X11/misc"
#endif

namespace signlayout {

using text::escapedText;

namespace {

// The codes a face's glyphs are indexed by.
enum class Charset { Unicode, JisX0208, JisX0212, JisX0201 };

// One direction of the C library's converter, from UTF-32LE to `to`.
class Converter {
public:
    explicit Converter(const char* to) : iconv_(to, "UTF-32LE") {}

    // The bytes of `c` in the target character set; empty when it has none.
    std::string convert(char32_t c) { return iconv_.convert(text::utf32le(c)).value_or(""); }

private:
    text::Iconv iconv_;
};

// Unicode to the row-and-cell codes (0x2121..0x7E7E) that JIS X 0208 fonts
// are indexed by. EUC-JP carries them with the top bit of both bytes set.
// Its Microsoft variant is asked second, for the few characters (such as
// the full-width tilde) that the two map differently.
class JisX0208Map {
public:
    std::optional<unsigned> code(char32_t c) {
        if (const std::optional<unsigned> cached = lookUp(cache_, c))
            return *cached == 0 ? std::nullopt : cached;
        const std::optional<unsigned> found = convert(c);
        cache_[c] = found.value_or(0);
        return found;
    }

    // JIS X 0212, the supplementary kanji: EUC-JP writes them as three
    // bytes, 0x8F and then the row and cell with their top bits set.
    std::optional<unsigned> supplementaryCode(char32_t c) {
        const std::string bytes = standard_.convert(c);
        if (bytes.size() != 3 || static_cast<unsigned char>(bytes[0]) != 0x8F)
            return std::nullopt;
        return ((static_cast<unsigned char>(bytes[1]) & 0x7Fu) << 8) |
               (static_cast<unsigned char>(bytes[2]) & 0x7Fu);
    }

private:
    static std::optional<unsigned> lookUp(const std::unordered_map<char32_t, unsigned>& cache,
                                          char32_t c) {
        const auto found = cache.find(c);
        if (found == cache.end())
            return std::nullopt;
        return found->second;
    }

    std::optional<unsigned> convert(char32_t c) {
        for (Converter* converter : {&standard_, &microsoft_}) {
            const std::string bytes = converter->convert(c);
            if (bytes.size() != 2)
                continue;
            const auto high = static_cast<unsigned char>(bytes[0]);
            const auto low = static_cast<unsigned char>(bytes[1]);
            if (high >= 0xA1 && high <= 0xFE && low >= 0xA1 && low <= 0xFE)
                return ((high & 0x7Fu) << 8) | (low & 0x7Fu);
        }
        return std::nullopt;
    }

    Converter standard_{"EUC-JP"};
    Converter microsoft_{"EUC-JP-MS"};
    // Asking the converter costs more than drawing the glyph; a layout asks
    // for the same few characters again and again.
    std::unordered_map<char32_t, unsigned> cache_;
};

// JIS X 0201: ASCII with the yen sign and overline in place of backslash
// and tilde, and half-width katakana at 0xA1..0xDF.
std::optional<unsigned> jisX0201Code(char32_t c) {
    if (c >= 0x20 && c < 0x7F && c != 0x5C && c != 0x7E)
        return c;
    if (c == 0xA5)
        return 0x5C;
    if (c == 0x203E)
        return 0x7E;
    if (c >= 0xFF61 && c <= 0xFF9F)
        return c - 0xFF61 + 0xA1;
    return std::nullopt;
}

// Control characters are never drawn, even where an old font has pictures
// at their codes.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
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

constexpr std::size_t MaxFontBytes = std::size_t{64} << 20;

// The gzipped `packed`, inflated whole; nothing when it is not a whole
// gzip member or unpacks to more than MaxFontBytes. The member's trailer
// gives its length, so the bytes are inflated in one call into a buffer of
// that length, three times as fast as zlib's stream; a trailer that is
// not the member's (bytes after it, a second member) leaves it to zlib,
// which grows its buffer as it goes and stops at the first member's end.
std::optional<std::vector<unsigned char>> unpack(const std::vector<unsigned char>& packed) {
    if (packed.size() >= 18) {
        const unsigned char* trailer = packed.data() + packed.size() - 4;
        const std::size_t length = std::size_t{trailer[0]} | std::size_t{trailer[1]} << 8 |
                                   std::size_t{trailer[2]} << 16 | std::size_t{trailer[3]} << 24;
        if (length > 0 && length <= MaxFontBytes) {
            std::vector<unsigned char> unpacked(length);
            std::size_t got = 0;
            libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
            const libdeflate_result result =
                decompressor
                    ? libdeflate_gzip_decompress(decompressor, packed.data(), packed.size(),
                                                 unpacked.data(), unpacked.size(), &got)
                    : LIBDEFLATE_BAD_DATA;
            libdeflate_free_decompressor(decompressor);
            if (result == LIBDEFLATE_SUCCESS && got == length)
                return unpacked;
        }
    }
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    std::vector<unsigned char> unpacked(packed.size() * 4);
    // zlib reads its input through a pointer that is not const.
    stream.next_in = const_cast<unsigned char*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        if (stream.total_out == unpacked.size()) {
            if (unpacked.size() >= MaxFontBytes)
                break;
            unpacked.resize(unpacked.size() * 2);
        }
        stream.next_out = unpacked.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(unpacked.size() - stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
    }
    unpacked.resize(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return unpacked;
}

// The whole file, unpacked when it is gzipped. FreeType reads a gzipped
// font through a stream that starts over from the beginning whenever it
// seeks backwards, which it does for nearly every glyph: a glyph then costs
// a hundred microseconds instead of one.
// Only a regular file is read: a FIFO would block the open, and a device
// such as /dev/zero never ends. Inflating takes most of a short run, so the
// unpacked file is kept in the font cache for the next, and taken from it
// when it is there.
std::shared_ptr<const fontcache::FontBytes> readFontFile(const std::string& path) {
    const fileio::Reading reading = fileio::openForReading(path);
    if (reading.fd < 0) {
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored))
            return nullptr;
        throw FontError(I18N_TEXT("signlayout", "%1: %2")
                            .arg(escapedText(path))
                            .arg(fileio::reasonMessage(reading.fault)));
    }
    struct stat status {};
    const bool known = ::fstat(reading.fd, &status) == 0;
    if (known)
        if (auto cached = fontcache::cached(path, status)) {
            ::close(reading.fd);
            return cached;
        }
    std::vector<unsigned char> packed;
    std::array<unsigned char, 1 << 16> chunk{};
    for (;;) {
        const ssize_t got = ::read(reading.fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            i18n::Text reason = fileio::systemReasonMessage(errno, fileio::Use::Read);
            ::close(reading.fd);
            throw FontError(
                I18N_TEXT("signlayout", "%1: %2").arg(escapedText(path)).arg(std::move(reason)));
        }
        if (got == 0)
            break;
        packed.insert(packed.end(), chunk.begin(), chunk.begin() + got);
    }
    ::close(reading.fd);
    if (packed.size() < 2 || packed[0] != 0x1F || packed[1] != 0x8B)
        return std::make_shared<const fontcache::FontBytes>(std::move(packed));
    std::optional<std::vector<unsigned char>> unpacked = unpack(packed);
    if (!unpacked)
        return nullptr;
    if (!known)
        return std::make_shared<const fontcache::FontBytes>(std::move(*unpacked));
    return fontcache::keep(path, status, std::move(*unpacked));
}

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

// The character set an X font name ends with, "JISX0201.1976-0" for
// "-mplus-gothic-...-jisx0201.1976-0"; empty when the name has none.
std::string nameCharset(std::string_view name) {
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || dash == 0)
        return {};
    const std::size_t before = name.rfind('-', dash - 1);
    if (before == std::string_view::npos)
        return {};
    return upper(std::string(name.substr(before + 1)));
}

std::string fontNameProperty(FT_Face face) {
    BDF_PropertyRec property{};
    if (FT_Get_BDF_Property(face, "FONT", &property) != 0 ||
        property.type != BDF_PROPERTY_TYPE_ATOM || !property.u.atom)
        return {};
    return property.u.atom;
}

constexpr std::size_t MaxFontsDirBytes = std::size_t{4} << 20;

// The font names of a folder's fonts.dir by file name, read once. The
// file's first line counts the fonts; each other line is a file name and
// the X font name of the font in it. A folder without one has none.
const std::map<std::string, std::string>& fontsDirNames(const std::string& folder) {
    // Fonts' headers are read on several threads at once. A folder's names
    // are never changed once read, and a map keeps its entries in place.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    static std::map<std::string, std::map<std::string, std::string>> folders;
    if (const auto found = folders.find(folder); found != folders.end())
        return found->second;
    std::map<std::string, std::string>& names = folders[folder];
    const fileio::Reading reading = fileio::openForReading(folder + "/fonts.dir");
    if (reading.fd < 0)
        return names;
    std::string text;
    std::array<char, 1 << 16> chunk{};
    for (;;) {
        const ssize_t got = ::read(reading.fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || text.size() + static_cast<std::size_t>(got) > MaxFontsDirBytes)
            break;
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(reading.fd);
    std::size_t start = text.find('\n');
    while (start != std::string::npos && start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start + 1), text.size());
        const std::string line = text.substr(start + 1, end - start - 1);
        const std::size_t space = line.find_first_of(" \t");
        const std::size_t name = line.find_first_not_of(" \t\r", space);
        if (space != std::string::npos && space > 0 && name != std::string::npos)
            names.emplace(line.substr(0, space),
                          line.substr(name, line.find_last_not_of(" \t\r") + 1 - name));
        start = end;
    }
    return names;
}

bool isJis(const std::string& charset) {
    return charset.starts_with("JISX0208") || charset.starts_with("JISX0212") ||
           charset.starts_with("JISX0201");
}

// The font's character set as its charset fields give it, unless they name
// none of the JIS sets while the font's own name (its FONT property) or its
// line in the folder's fonts.dir does: the M+ half-width katakana files say
// ISO 8859-1 in their fields, and JIS X 0201 in their names, which is what
// their codes are.
std::string fontCharset(const std::string& fontName, const std::string& path,
                        const std::string& fields) {
    if (isJis(fields))
        return fields;
    if (const std::string named = nameCharset(fontName); isJis(named))
        return named;
    const std::filesystem::path file(path);
    const std::map<std::string, std::string>& listed =
        fontsDirNames(file.parent_path().empty() ? "." : file.parent_path().string());
    if (const auto found = listed.find(file.filename().string()); found != listed.end())
        if (const std::string named = nameCharset(found->second); isJis(named))
            return named;
    return fields;
}

Charset chooseCharset(FT_Face face, const std::string& path) {
    const char* encoding = nullptr;
    const char* registry = nullptr;
    const bool bdf = FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && registry && encoding;
    const std::string charset =
        fontCharset(fontNameProperty(face), path,
                    bdf ? upper(registry) + "-" + upper(encoding) : std::string());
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
                                   : upper(header->registry) + "-" + upper(header->encoding);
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

// The file as readFontFile gives it, read once while any stack holds it:
// a layout opens a stack for every font list it names (and for each tail
// of a list that fit rules try), and each would otherwise keep its own
// unpacked copy of the same large files. Nothing when readFontFile gives
// nothing.
std::map<std::string, std::weak_ptr<const fontcache::FontBytes>>& openFontFiles() {
    static std::map<std::string, std::weak_ptr<const fontcache::FontBytes>> open;
    return open;
}

std::shared_ptr<const fontcache::FontBytes> sharedFontFile(const std::string& path) {
    auto& open = openFontFiles();
    if (const auto found = open.find(path); found != open.end())
        if (auto bytes = found->second.lock())
            return bytes;
    std::shared_ptr<const fontcache::FontBytes> bytes = readFontFile(path);
    if (bytes)
        open[path] = bytes;
    return bytes;
}

// The files of `paths` that no stack holds yet, each read and unpacked on a
// thread of its own: the stack opens all of them before it draws, and
// unpacking the largest of a list (a kanji font, unifont) is most of a
// short run that finds no cache entry. Only the bytes are read there; the
// faces are opened in turn on the program's one thread. A file that a
// thread cannot read is read again in its turn by sharedFontFile, so that
// a run stops at the same fault, with the same message, as it did before.
std::vector<std::shared_ptr<const fontcache::FontBytes>>
readAhead(const std::vector<std::string>& paths) {
    auto& open = openFontFiles();
    std::vector<std::string> unread;
    for (const std::string& path : paths) {
        const auto found = open.find(path);
        if ((found == open.end() || found->second.expired()) &&
            std::find(unread.begin(), unread.end(), path) == unread.end())
            unread.push_back(path);
    }
    std::vector<std::shared_ptr<const fontcache::FontBytes>> held;
    if (unread.size() < 2)
        return held;
    std::vector<std::future<std::shared_ptr<const fontcache::FontBytes>>> reading;
    for (const std::string& path : unread) {
        try {
            reading.push_back(std::async(
                std::launch::async,
                [](const std::string& file) -> std::shared_ptr<const fontcache::FontBytes> {
                    return deferrable(file) ? nullptr : readFontFile(file);
                },
                path));
        } catch (const std::system_error&) {
            // No thread to be had: the rest are read in their turn.
            break;
        }
    }
    for (std::size_t i = 0; i < reading.size(); ++i) {
        try {
            if (std::shared_ptr<const fontcache::FontBytes> bytes = reading[i].get()) {
                open[unread[i]] = bytes;
                held.push_back(std::move(bytes));
            }
        } catch (const std::exception&) {
        }
    }
    return held;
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
    const std::vector<std::shared_ptr<const fontcache::FontBytes>> read = readAhead(paths);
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
        readAhead(paths));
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
