#pragma once

#include "i18n/Translatable.h"
#include "signfile/Picture.h"
#include "signlayout/TextLayout.h"
#include "signlayout/Wording.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A layout: pages of text boxes, lines, rectangles and pictures placed in
// dot coordinates, and the pictures of the sign made from it.
namespace signlayout {

// Where something stands in the layout file, for messages.
struct SourcePlace {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

// Columns x .. x + width - 1 by rows y .. y + height - 1.
struct DotRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class VAlign { Top, Middle, Bottom };

// What a text too wide for its box may do, tried in the order given:
// Condense narrows its glyphs (spacing first) down to a share of their
// natural width, Font takes the next font of the list that fits, Scroll
// runs the text through its box. Wrap sets it on two lines broken between
// words, Abbreviate writes its words in their shorter forms, Shorten
// keeps the first items of the element's list, and Omit leaves the element
// out of the page, for a text the sign can do without.
enum class FitRule { Condense, Font, Scroll, Wrap, Abbreviate, Shorten, Omit };

// The rules of a comma-separated list such as "condense, font"; empty parts
// are left out. Nothing when a part is no rule or a rule comes twice, with
// the reason in `fault`.
std::optional<std::vector<FitRule>> fitRules(std::string_view list, i18n::Text& fault);

// green, red, orange or off.
std::optional<signfile::Dot> colourNamed(std::string_view name);

// One line of text in its box. Letter spacing is in dots, between
// characters. Inverse lights the whole box and leaves the letters off.
struct TextElement {
    DotRect box;
    std::string text; // UTF-8, with {column} placeholders
    std::vector<std::string> fonts;
    // Where the layout file names the fonts, for a fault of opening them.
    SourcePlace fontsWhere;
    signfile::Dot colour = signfile::Dot::Orange;
    Align align = Align::Centre;
    VAlign valign = VAlign::Middle;
    int spacing = 0;
    int scale = 1;
    bool inverse = false;
    // None: a text too wide for its box is refused.
    std::vector<FitRule> fit;
    // When set, the rules come from this comma-separated list with
    // {column} placeholders, and `fit` is not used.
    std::optional<std::string> fitFrom;
    // Condensing stops at this share of each glyph's natural width; at
    // minCondenseLatin for Latin letters, digits and signs, when set,
    // since those merge into blobs sooner than kanji do.
    double minCondense = 0.5;
    std::optional<double> minCondenseLatin;
    // Columns kept free inside the box at its left and at its right: an
    // inverse box stays lit there, so no glyph touches its side.
    int padding = 0;
    // The placeholder holding a list (such as the via stops) that the
    // shorten rule cuts to its first items.
    std::string list;
    // When set, a scrolling text starts still at the start of its box for
    // this long, its head in view, and then runs left until it has left;
    // otherwise it enters from the box's right edge.
    std::optional<int> holdMs;
    // Dots a second at which a text that the rules let scroll runs
    // through its box.
    int speed = 40;
    // Small print after the text on its last line's baseline, such as 方面
    // after a destination, in its own fonts (the first that has its
    // glyphs). It keeps its natural width and the text fits beside it by
    // the rules other than scroll and omit; where it cannot, the suffix
    // gives way and the text takes the whole box by all its rules.
    std::string suffix; // UTF-8, with {column} placeholders; empty: none
    std::vector<std::string> suffixFonts;
};

// Both ends are drawn.
struct LineElement {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    signfile::Dot colour = signfile::Dot::Orange;
};

struct RectElement {
    DotRect box;
    signfile::Dot colour = signfile::Dot::Orange;
    bool filled = false;
};

// The dots of a picture file, or of `part` of it, with its top left dot at
// (x, y). Transparent leaves the sign's dots where the picture's are off.
struct PictureElement {
    std::string file; // with {column} placeholders
    int x = 0;
    int y = 0;
    std::optional<DotRect> part;
    bool transparent = false;
    // Whether the part may reach beyond the sign's edges, cut there; some
    // of it must still be on the sign.
    bool clip = false;
};

// Placeholder names that choose where something is drawn: only where the
// value of every name of `when` is not empty and the value of every name of
// `unless` is. Empty lists choose everywhere.
struct Condition {
    std::vector<std::string> when;
    std::vector<std::string> unless;

    bool empty() const { return when.empty() && unless.empty(); }
};

struct Element {
    std::variant<TextElement, LineElement, RectElement, PictureElement> shape;
    SourcePlace where;
    // The element is drawn only where these values let it (see Condition).
    Condition condition;
    // A colour with {column} placeholders, filled for each row, in place of
    // the shape's own colour; empty when the colour is fixed.
    std::string colourFrom;
    // The layout file gives it a value it cannot take: it is not drawn.
    bool refused = false;
};

// A page its condition leaves out for a row is not drawn for it at all:
// the row has only its other pages.
struct Page {
    int durationMs = 0; // 0: not given, which only a layout of one page may leave
    Condition condition;
    // Placeholders the page may do without rather than scroll: a page
    // whose text would scroll is drawn again with the first of them empty,
    // then the first two, and so on, and the first drawing in which
    // nothing scrolls is kept, as if the row had no such values. When each
    // still scrolls, or cannot be drawn, the page scrolls as first drawn.
    std::vector<std::string> beforeScrollingLeaveOut;
    SourcePlace where;
    std::vector<Element> elements; // later ones draw over earlier ones
};

// How long a still page whose layout gives it no duration_ms shows: as
// long as animate shows a dot data file.
constexpr int DefaultDurationMs = 2000;

// One picture of the sign and how long it shows.
struct Frame {
    signfile::Picture picture;
    int durationMs = 0;
};

// A grid of dots of any size, such as a small picture file.
struct DotGrid {
    int width = 0;
    int height = 0;
    std::vector<signfile::Dot> dots; // row by row

    signfile::Dot at(int x, int y) const { return dots[static_cast<std::size_t>(y) * width + x]; }
};

// The moving part of a scrolling page: the dots that pass through `box`
// as one long picture, the tape, `box.height` rows high. Frame k of the
// scroll shows tape columns k x step .. k x step + box.width - 1 in the
// box, and the page's still picture everywhere else; so the tape holds the
// box's own background before the text and after it, and the text itself
// at the columns where it passes.
struct ScrollStrip {
    DotRect box;
    DotGrid tape;
};

// The timing of a page's scroll, one for all its strips: `frames` frames
// `step` dots apart, frame k (from 1) ending k x step x 1000 / speed ms
// (cut to a whole ms) after the start, the first longer by `holdMs`.
struct ScrollTiming {
    int speed = 40; // dots per second
    int step = 2;
    int holdMs = 0;
    std::size_t frames = 0;
};

// The frames of a scroll cut from its strips over `still`.
std::vector<Frame> cutScrollFrames(const signfile::Picture& still,
                                   const std::vector<ScrollStrip>& strips,
                                   const ScrollTiming& timing);

// How a page is shown: still, one picture for the page's duration, or as
// the frames of the text that scrolls through its box. A scrolling page
// stored as strips has `stripFiles` dot data files of 128 tape columns
// each beside its still picture; 0 when its scroll cannot be stored so
// (something else is drawn in its box), and it is written as frames.
struct PagePlan {
    int page = 1; // of the layout, 1-based
    bool scrolls = false;
    std::size_t frames = 1;
    std::size_t stripFiles = 0;
};

struct DrawnPage {
    int page = 1; // of the layout, 1-based
    bool scrolls = false;
    // A still page's one frame, or a scrolling page's frames; none for a
    // page given as strips.
    std::vector<Frame> frames;
    // The page as one picture, a scrolling text at the start of its box:
    // what a contact sheet shows of it.
    signfile::Picture still;
    // Of a scrolling page given as strips.
    std::vector<ScrollStrip> strips;
    ScrollTiming timing;
};

// What drawPages makes of a scrolling page: its strips (as frames only
// where something else drawn in its box keeps it from strips), its frames
// cut from the strips, or its frames each drawn again from the layout, as
// earlier versions did, for comparing against.
enum class ScrollOutput { Strips, Frames, FramesStepByStep };

// How many dot data files of 128 columns a tape of `width` columns fills.
inline std::size_t stripFileCount(int width) {
    return static_cast<std::size_t>((width + signfile::Columns - 1) / signfile::Columns);
}

struct Layout {
    std::vector<Page> pages;
    // The layout's own shorter forms for the abbreviate rule, over the
    // standard ones.
    Abbreviations abbreviations;
};

// Why a layout could not be drawn: which element, and for text that does not
// fit its box the width (or height) it needs and the room it has. A fault of
// a page's own condition has element 0; one of the whole row, such as every
// page left out, has page 0 as well.
struct LayoutFault {
    int page = 0;    // 1-based, of the layout
    int element = 0; // 1-based within the page
    SourcePlace where;
    i18n::Text message;
    int needed = 0; // dots; 0 when the fault is not one of fit
    int room = 0;
};

// A text that cannot be drawn: what() in English, `reason` for the
// programs to show in the user's language.
class DrawError : public std::runtime_error {
public:
    explicit DrawError(i18n::Text why)
        : std::runtime_error(why.english()), reason(std::move(why)) {}
    i18n::Text reason;
};

// The reason an exception gives, as the fault of an element: a font or a
// picture that cannot be opened. A DrawError's own message; what() as it
// is for the others.
i18n::Text faultReason(const std::exception& error);

// What a text element needed to fit its box: `font` is the place in its
// list of the font it was drawn in (0 for the first), `condensed` its width
// over its natural width in that font (1 when not condensed).
struct FitOutcome {
    int page = 0;    // 1-based, of the layout
    int element = 0; // 1-based within the page
    int font = 0;
    double condensed = 1.0;
    bool scrolls = false;
    int lines = 1;
    bool abbreviated = false;
    bool shortened = false; // its list cut to its first items
    bool omitted = false;   // left out, as the omit rule lets it
    int passMs = 0;         // of a scrolling text: one pass through its box

    // "fits", "condensed 0.72", "smaller font", "smaller font, condensed
    // 0.9" or "scrolls"; the share is cut, not rounded, to two places. The
    // wording rules add "abbreviated", "shortened" and "two lines" in front
    // of those, in that order, and an element left out is "left out".
    std::string describe() const;
};

// What drawing needs from outside: fonts and picture files, each opened
// once however many rows and pages use them.
class LayoutResources {
public:
    // Reads a picture file; throws std::runtime_error saying why it cannot.
    // It is asked once for each spelling of a path, and may hand out one
    // picture for every spelling of the same file.
    using PictureReader = std::function<std::shared_ptr<const DotGrid>(const std::string& path)>;

    explicit LayoutResources(PictureReader reader);
    ~LayoutResources();
    LayoutResources(const LayoutResources&) = delete;
    LayoutResources& operator=(const LayoutResources&) = delete;

    // The glyphs of a list of fonts (catalogue names or font files), or of
    // a source added under that list. Throw FontError or std::runtime_error.
    GlyphSource& fonts(const std::vector<std::string>& names);
    // The picture stays valid until the next call. Pictures are kept for
    // later rows up to MaxCachedDots dots in all, then let go, so a list
    // that names a picture a row does not keep every one.
    const DotGrid& picture(const std::string& path);
    static constexpr std::size_t MaxCachedDots = std::size_t{16} << 20;

    void addFonts(const std::vector<std::string>& names, std::unique_ptr<GlyphSource> glyphs);

    // Texts are drawn as `form` gives them once their placeholders are
    // filled: a program puts them in one Unicode normal form, so that が
    // typed as か and a combining voiced sound mark draws as the one
    // character it is. Values stay as they are for names, paths and
    // conditions.
    using TextForm = std::function<std::string(const std::string& utf8)>;
    void setTextForm(TextForm form) { textForm_ = std::move(form); }
    std::string drawnText(const std::string& utf8) const {
        return textForm_ ? textForm_(utf8) : utf8;
    }

private:
    TextForm textForm_;
    PictureReader reader_;
    std::map<std::vector<std::string>, std::unique_ptr<GlyphSource>> fonts_;
    std::map<std::string, std::shared_ptr<const DotGrid>> pictures_;
    std::size_t cachedDots_ = 0;
};

// Values for the placeholders: "{name}" stands for values.at("name"); "{{"
// and "}}" stand for the braces themselves.
using Placeholders = std::map<std::string, std::string>;

// Fills the placeholders of `text`; nothing when one has no value, with its
// name in `unknown`.
std::optional<std::string> fillPlaceholders(const std::string& text, const Placeholders& values,
                                            std::string& unknown);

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

// The functions below draw only the pages whose condition the values meet,
// in the layout's order; every page left out is a fault of the row.

// A still picture of each page, or every fault of every page. A text that
// scrolls stands at the start of its box, cut at the box's end. With
// `fits`, what each text element drawn needed to fit, in the order drawn.
std::variant<std::vector<signfile::Picture>, std::vector<LayoutFault>>
drawLayout(const Layout& layout, const Placeholders& values, LayoutResources& resources,
           ValuePaths valuePaths = ValuePaths::StayInside, std::vector<FitOutcome>* fits = nullptr);

// The still drawings planLayout made, for drawPages to take instead of
// laying the same values out again: a batch plans every row, to check them
// all and count their files before it writes any, and then draws each in
// the same order; drawPages takes the oldest drawing kept when it is of
// its values, and draws them itself otherwise.
// Drawings are kept up to `budgetBytes`; values planned past that are
// drawn again, so that memory stays bounded however long the list.
class PlannedDrawings {
public:
    explicit PlannedDrawings(std::size_t budgetBytes = std::size_t{4} << 20);
    ~PlannedDrawings();
    PlannedDrawings(const PlannedDrawings&) = delete;
    PlannedDrawings& operator=(const PlannedDrawings&) = delete;

    struct Store;
    Store& store() { return *store_; }

private:
    std::unique_ptr<Store> store_;
};

// How each page is shown, from one still picture of it, so that a caller
// can count the frames before any is drawn; or every fault. With `fits`,
// as drawLayout's. With `keep`, the drawing is kept there for drawPages.
std::variant<std::vector<PagePlan>, std::vector<LayoutFault>>
planLayout(const Layout& layout, const Placeholders& values, LayoutResources& resources,
           ValuePaths valuePaths = ValuePaths::StayInside, std::vector<FitOutcome>* fits = nullptr,
           PlannedDrawings* keep = nullptr);

// Every page: a still page as one frame of the page's duration, a page
// whose text scrolls as the frames of the scroll (see Scroll.h); or every
// fault. The frames of a page are those planLayout counts.
//
// A scrolling page comes as `output` says; its text is laid out once,
// and its strips and the frames cut from them come from that one layout.
// The still drawing is taken from `planned` when the oldest planLayout
// kept there is of these values, and it is then no longer kept.
std::variant<std::vector<DrawnPage>, std::vector<LayoutFault>>
drawPages(const Layout& layout, const Placeholders& values, LayoutResources& resources,
          ValuePaths valuePaths = ValuePaths::StayInside, std::vector<FitOutcome>* fits = nullptr,
          ScrollOutput output = ScrollOutput::Frames, PlannedDrawings* planned = nullptr);

} // namespace signlayout
