#include "signlayout/Layout.h"

#include "signlayout/FontCatalogue.h"
#include "signlayout/FontStack.h"
#include "signlayout/PageDrawer.h"
#include "signlayout/PageScroll.h"
#include "signlayout/Scroll.h"

#include <memory>
#include <utility>

// Drawing a layout's pages for a row: each page its condition lets in,
// still, as strips or as frames, and the plans counted before any is
// written. One page's elements are drawn by PageDrawer.
namespace signlayout {

namespace {

using signfile::Picture;

// A page that would scroll drawn again with its before_scrolling_leave_out
// placeholders emptied one more at a time, in place of `drawer` and
// `picture` when one of those drawings has no fault and nothing that
// scrolls. A placeholder already empty is passed over, as emptying it
// changes nothing. The kept drawing's fits end with one of element 0 left
// out, so that what the page needed says something was let go.
template <class DrawnWith>
void drawWithout(const Page& source, int number, const Placeholders& values,
                 const DrawnWith& drawnWith, PageDrawer& drawer, Picture& picture) {
    Placeholders fewer = values;
    for (const std::string& name : source.beforeScrollingLeaveOut) {
        const auto value = fewer.find(name);
        if (value == fewer.end() || value->second.empty())
            continue;
        value->second.clear();
        Picture again;
        PageDrawer without = drawnWith(fewer, again);
        if (!without.faults.empty() || without.scroll.travel > 0)
            continue;
        FitOutcome leftOut;
        leftOut.page = number;
        leftOut.omitted = true;
        without.fits.push_back(leftOut);
        drawer.fits = std::move(without.fits);
        drawer.scroll = without.scroll;
        picture = again;
        return;
    }
}

// Each page still, or every fault of every page.
// With `fits`, what each text element needed to fit, in the order drawn.
std::variant<std::vector<StillPage>, std::vector<LayoutFault>>
drawStill(const Layout& layout, const Placeholders& values, LayoutResources& resources,
          ValuePaths valuePaths, std::vector<FitOutcome>* fits = nullptr) {
    std::vector<StillPage> pages;
    std::vector<LayoutFault> faults;
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        const Page& source = layout.pages[p];
        const int number = static_cast<int>(p + 1);
        std::string unknown;
        const std::optional<bool> shown = meets(source.condition, values, unknown);
        if (!shown)
            faults.push_back({number, 0, source.where, noValue(unknown)});
        if (!shown.value_or(false))
            continue;
        const auto drawnWith = [&](const Placeholders& these, Picture& picture) {
            PageDrawer drawer(these, resources, number, valuePaths, layout.abbreviations);
            for (std::size_t e = 0; e < source.elements.size(); ++e)
                drawer.draw(picture, source.elements[e], static_cast<int>(e + 1));
            return drawer;
        };
        StillPage page;
        page.number = number;
        PageDrawer drawer = drawnWith(values, page.picture);
        if (drawer.faults.empty() && drawer.scroll.travel > 0)
            drawWithout(source, number, values, drawnWith, drawer, page.picture);
        faults.insert(faults.end(), drawer.faults.begin(), drawer.faults.end());
        if (fits)
            fits->insert(fits->end(), drawer.fits.begin(), drawer.fits.end());
        page.scroll = drawer.scroll;
        if (page.scroll.travel > 0) {
            std::optional<std::vector<ScrollStrip>> strips = stripsOf(page);
            page.scroll.strips = strips.has_value();
            if (strips)
                page.strips = std::move(*strips);
        }
        pages.push_back(std::move(page));
    }
    if (pages.empty() && faults.empty())
        faults.push_back({0,
                          0,
                          {},
                          I18N_TEXT("signlayout", "every page is left out: the when and unless "
                                                  "of each leave it out for these values")});
    if (!faults.empty())
        return faults;
    return pages;
}

// The frames of a page whose texts scroll: the whole page drawn again for
// each, so that every other element stays as it is and the elements over a
// scrolling text still cover it. A frame can fail where the still picture
// did not only when a picture file changed in between: its faults then
// end the page.
std::vector<Frame> scrollingFrames(const Layout& layout, const Page& page, const PageScroll& scroll,
                                   int pageNumber, const Placeholders& values,
                                   LayoutResources& resources, ValuePaths valuePaths,
                                   std::vector<LayoutFault>& faults) {
    std::vector<int> durations =
        scrollDurations(scrollFrameCount(scroll.travel, scroll.speed), scroll.speed);
    if (!durations.empty())
        durations.front() += scroll.holdMs;
    const int step = scrollStep(scroll.speed);
    std::vector<Frame> frames;
    frames.reserve(durations.size());
    for (std::size_t k = 0; k < durations.size(); ++k) {
        PageDrawer drawer(values, resources, pageNumber, valuePaths, layout.abbreviations);
        drawer.drawFrameAt(static_cast<int>(k) * step);
        Frame frame{{}, durations[k]};
        for (std::size_t e = 0; e < page.elements.size(); ++e)
            drawer.draw(frame.picture, page.elements[e], static_cast<int>(e + 1));
        if (!drawer.faults.empty()) {
            faults.insert(faults.end(), drawer.faults.begin(), drawer.faults.end());
            return {};
        }
        frames.push_back(frame);
    }
    return frames;
}

} // namespace

LayoutResources::LayoutResources(PictureReader reader) : reader_(std::move(reader)) {}

LayoutResources::~LayoutResources() = default;

GlyphSource& LayoutResources::fonts(const std::vector<std::string>& names) {
    auto found = fonts_.find(names);
    if (found == fonts_.end())
        found = fonts_.emplace(names, openFonts(names)).first;
    return *found->second;
}

void LayoutResources::addFonts(const std::vector<std::string>& names,
                               std::unique_ptr<GlyphSource> glyphs) {
    fonts_[names] = std::move(glyphs);
}

const DotGrid& LayoutResources::picture(const std::string& path) {
    auto found = pictures_.find(path);
    if (found != pictures_.end())
        return *found->second;
    std::shared_ptr<const DotGrid> grid = reader_(path);
    if (cachedDots_ + grid->dots.size() > MaxCachedDots) {
        pictures_.clear();
        cachedDots_ = 0;
    }
    cachedDots_ += grid->dots.size();
    return *pictures_.emplace(path, std::move(grid)).first->second;
}

i18n::Text faultReason(const std::exception& error) {
    if (const auto* drawing = dynamic_cast<const DrawError*>(&error))
        return drawing->reason;
    if (const auto* font = dynamic_cast<const FontError*>(&error))
        return font->message();
    return i18n::Text(error.what());
}

std::variant<std::vector<Picture>, std::vector<LayoutFault>>
drawLayout(const Layout& layout, const Placeholders& values, LayoutResources& resources,
           ValuePaths valuePaths, std::vector<FitOutcome>* fits) {
    auto drawn = drawStill(layout, values, resources, valuePaths, fits);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    std::vector<Picture> pictures;
    for (const StillPage& page : std::get<std::vector<StillPage>>(drawn))
        pictures.push_back(page.picture);
    return pictures;
}

std::variant<std::vector<PagePlan>, std::vector<LayoutFault>>
planLayout(const Layout& layout, const Placeholders& values, LayoutResources& resources,
           ValuePaths valuePaths, std::vector<FitOutcome>* fits, PlannedDrawings* keep) {
    std::vector<FitOutcome> ownFits;
    auto drawn = drawStill(layout, values, resources, valuePaths, keep ? &ownFits : fits);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    if (keep) {
        keep->keep(values, valuePaths, std::get<std::vector<StillPage>>(drawn), ownFits);
        if (fits)
            fits->insert(fits->end(), ownFits.begin(), ownFits.end());
    }
    std::vector<PagePlan> plans;
    for (const StillPage& page : std::get<std::vector<StillPage>>(drawn)) {
        if (page.scroll.travel == 0) {
            plans.push_back(PagePlan{page.number});
            continue;
        }
        std::size_t stripFiles = 0;
        for (const ScrollStrip& strip : page.strips)
            stripFiles += stripFileCount(strip.tape.width);
        plans.push_back(PagePlan{page.number, true,
                                 scrollFrameCount(page.scroll.travel, page.scroll.speed),
                                 stripFiles});
    }
    return plans;
}

std::variant<std::vector<DrawnPage>, std::vector<LayoutFault>>
drawPages(const Layout& layout, const Placeholders& values, LayoutResources& resources,
          ValuePaths valuePaths, std::vector<FitOutcome>* fits, ScrollOutput output,
          PlannedDrawings* planned) {
    std::variant<std::vector<StillPage>, std::vector<LayoutFault>> drawn;
    if (auto kept = planned ? planned->take(values, valuePaths) : std::nullopt) {
        if (fits)
            fits->insert(fits->end(), kept->second.begin(), kept->second.end());
        drawn = std::move(kept->first);
    } else {
        drawn = drawStill(layout, values, resources, valuePaths, fits);
    }
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    std::vector<DrawnPage> pages;
    std::vector<LayoutFault> faults;
    for (StillPage& still : std::get<std::vector<StillPage>>(drawn)) {
        const Page& page = layout.pages[static_cast<std::size_t>(still.number - 1)];
        const int durationMs = page.durationMs > 0 ? page.durationMs : DefaultDurationMs;
        if (still.scroll.travel == 0) {
            pages.push_back(
                {still.number, false, {{still.picture, durationMs}}, still.picture, {}, {}});
            continue;
        }
        DrawnPage drawnPage{still.number, true, {}, still.picture, {}, {}};
        drawnPage.timing = timingOf(still.scroll);
        if (!still.scroll.strips || output == ScrollOutput::FramesStepByStep)
            drawnPage.frames = scrollingFrames(layout, page, still.scroll, still.number, values,
                                               resources, valuePaths, faults);
        else if (output == ScrollOutput::Frames)
            drawnPage.frames = cutScrollFrames(still.picture, still.strips, drawnPage.timing);
        else
            drawnPage.strips = std::move(still.strips);
        pages.push_back(std::move(drawnPage));
    }
    if (!faults.empty())
        return faults;
    return pages;
}

} // namespace signlayout
