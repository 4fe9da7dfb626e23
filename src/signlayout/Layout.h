#pragma once

#include "i18n/Translatable.h"
#include "signfile/Picture.h"
#include "signlayout/LayoutModel.h"
#include "signlayout/Placeholders.h"
#include "signlayout/PlannedDrawings.h"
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
#include <variant>
#include <vector>

// Drawing a layout: the pictures of the sign made from it for a row's
// values, what drawing needs from outside, and what it reports.
namespace signlayout {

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

// The functions below draw only the pages whose condition the values meet,
// in the layout's order; every page left out is a fault of the row.

// A still picture of each page, or every fault of every page. A text that
// scrolls stands at the start of its box, cut at the box's end. With
// `fits`, what each text element drawn needed to fit, in the order drawn.
std::variant<std::vector<signfile::Picture>, std::vector<LayoutFault>>
drawLayout(const Layout& layout, const Placeholders& values, LayoutResources& resources,
           ValuePaths valuePaths = ValuePaths::StayInside, std::vector<FitOutcome>* fits = nullptr);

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
