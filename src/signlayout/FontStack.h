#pragma once

#include "i18n/Translatable.h"
#include "signlayout/TextLayout.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace signlayout {

// A font file that cannot be used, with the reason: what() in English,
// message() for the programs to show in the user's language.
class FontError : public std::runtime_error {
public:
    explicit FontError(i18n::Text message)
        : std::runtime_error(message.english()), message_(std::move(message)) {}
    const i18n::Text& message() const { return message_; }

private:
    i18n::Text message_;
};

// Glyphs from font files through FreeType: bitmap fonts (PCF, BDF, also
// gzipped) at their largest size of at most `linePixels` pixels, outline
// fonts at that size. Each character comes from the first font that has it,
// so a half-width font can stand before a kanji font. Bitmap fonts in the
// JIS X 0208, JIS X 0212 and JIS X 0201 character sets are reached from
// Unicode by the system's character set converter.
// A PCF font whose header tells its line is unpacked and opened only when a
// glyph is first asked of it: a fallback such as unifont, or the kanji face
// of an English page, costs a run nothing until it draws.
class FontStack : public GlyphSource {
public:
    // Throws FontError naming the first file that cannot be used and why.
    // glyph() and has() throw it too, for a font damaged past its header.
    explicit FontStack(const std::vector<std::string>& paths, int linePixels = 16);
    ~FontStack() override;
    FontStack(const FontStack&) = delete;
    FontStack& operator=(const FontStack&) = delete;

    std::optional<Glyph> glyph(char32_t c) override;
    // Whether a font of the stack has `c`, without drawing it.
    bool has(char32_t c);
    int ascent() const override { return ascent_; }
    int height() const override { return ascent_ + descent_; }

    // FreeType and the faces it opened, shared by every stack.
    struct Library;
    struct Face;

private:
    static std::shared_ptr<Face> openFace(const std::string& path, int linePixels);
    // Opens a face whose file only its header was read of. Throws FontError.
    static void open(Face& face);
    static unsigned glyphIndex(Face& face, char32_t c);
    std::optional<Glyph> loadGlyph(char32_t c);
    std::vector<std::shared_ptr<Face>> faces_;
    int ascent_ = 0;
    int descent_ = 0;
    // Every glyph asked for, so a list of a thousand destinations draws
    // each character once.
    std::unordered_map<char32_t, std::optional<Glyph>> cache_;
};

// The font files of `paths` read and unpacked at once, each on a thread of
// its own, and held while the result lives, so that the stacks opened
// meanwhile take them from memory: a layout opens one stack after another,
// and the largest file of each would otherwise be waited for in turn. A
// file that cannot be read is left for its stack to read and refuse.
std::shared_ptr<const void> readFontFilesAhead(const std::vector<std::string>& paths);

// Where the X11 bitmap fonts are: $DOTSIGN_FONT_DIR when it is set, else
// the folder Debian installs them in.
std::string fontDirectory();

// The 16-dot Japanese Gothic faces: Latin-1, then half-width katakana, then
// the JIS X 0208 kanji font.
std::vector<std::string> defaultFontPaths();

} // namespace signlayout
