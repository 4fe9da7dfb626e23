#include "signlayout/Layout.h"

#include "signlayout/PageScroll.h"

#include <array>
#include <deque>

namespace signlayout {

using signfile::Dot;
using signfile::Picture;

// Still drawings with what their texts needed, under the values and the
// rule for their paths they were drawn with. A picture is kept as two bits
// a dot, a quarter of what it takes to draw with, so that a budget holds
// four times the rows.
struct PlannedDrawings::Store {
    using Packed = std::array<std::uint8_t, signfile::DotCount / 4>;
    // A StillPage with its picture packed.
    struct Kept {
        int number = 1;
        Packed picture{};
        PageScroll scroll;
        std::vector<ScrollStrip> strips;
    };
    using Key = std::pair<Placeholders, ValuePaths>;
    struct Drawing {
        Key key;
        std::vector<Kept> pages;
        std::vector<FitOutcome> fits;
        std::size_t bytes = 0;
    };

    explicit Store(std::size_t budget) : budget(budget) {}

    static Packed pack(const Picture& picture) {
        Packed packed{};
        for (std::size_t i = 0; i < picture.dots.size(); ++i)
            packed[i / 4] = static_cast<std::uint8_t>(
                packed[i / 4] | static_cast<unsigned>(picture.dots[i]) << (i % 4 * 2));
        return packed;
    }

    static Picture unpack(const Packed& packed) {
        Picture picture;
        for (std::size_t i = 0; i < picture.dots.size(); ++i)
            picture.dots[i] = static_cast<Dot>((packed[i / 4] >> (i % 4 * 2)) & 3u);
        return picture;
    }

    void keep(const Placeholders& values, ValuePaths paths, const std::vector<StillPage>& pages,
              const std::vector<FitOutcome>& fits) {
        // What the drawing and its key take in the heap, each allocation
        // counted with the allocator's own share of it: a row's values, as
        // many strings as the list has columns, may well take more than its
        // pictures.
        constexpr std::size_t PerAllocation = 32;
        std::size_t bytes = sizeof(Drawing) + 2 * PerAllocation + pages.size() * sizeof(Kept) +
                            fits.size() * sizeof(FitOutcome) + 3 * PerAllocation;
        for (const auto& [name, value] : values)
            bytes += sizeof(Placeholders::value_type) + PerAllocation + name.capacity() +
                     value.capacity() + 2 * PerAllocation;
        for (const StillPage& page : pages) {
            bytes += page.scroll.inks.size() * sizeof(page.scroll.inks.front()) + PerAllocation;
            for (const ScrollStrip& strip : page.strips)
                bytes += sizeof(ScrollStrip) + strip.tape.dots.size() + PerAllocation;
        }
        if (used + bytes > budget)
            return;
        Drawing drawing{Key{values, paths}, {}, fits, bytes};
        for (const StillPage& page : pages)
            drawing.pages.push_back({page.number, pack(page.picture), page.scroll, page.strips});
        drawings.push_back(std::move(drawing));
        used += bytes;
    }

    // The pages and fits kept for these values, which are kept no longer.
    // The rows are drawn in the order they were planned, so only the
    // oldest drawing kept is looked at; values that are not its are drawn
    // again.
    std::optional<std::pair<std::vector<StillPage>, std::vector<FitOutcome>>>
    take(const Placeholders& values, ValuePaths paths) {
        if (drawings.empty() || drawings.front().key.second != paths ||
            drawings.front().key.first != values)
            return std::nullopt;
        Drawing drawing = std::move(drawings.front());
        drawings.pop_front();
        used -= drawing.bytes;
        std::vector<StillPage> pages;
        for (Kept& page : drawing.pages)
            pages.push_back({page.number, unpack(page.picture), std::move(page.scroll),
                             std::move(page.strips)});
        return std::pair{std::move(pages), std::move(drawing.fits)};
    }

    std::size_t budget;
    std::size_t used = 0;
    std::deque<Drawing> drawings;
};

PlannedDrawings::PlannedDrawings(std::size_t budgetBytes)
    : store_(std::make_unique<Store>(budgetBytes)) {}

PlannedDrawings::~PlannedDrawings() = default;

void PlannedDrawings::keep(const Placeholders& values, ValuePaths paths,
                           const std::vector<StillPage>& pages,
                           const std::vector<FitOutcome>& fits) {
    store_->keep(values, paths, pages, fits);
}

std::optional<std::pair<std::vector<StillPage>, std::vector<FitOutcome>>>
PlannedDrawings::take(const Placeholders& values, ValuePaths paths) {
    return store_->take(values, paths);
}

} // namespace signlayout
