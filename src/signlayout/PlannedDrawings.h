#pragma once

#include "signlayout/Placeholders.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace signlayout {

struct FitOutcome;
struct StillPage;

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

    // Keeps the drawing of `values` while the budget has room for it.
    void keep(const Placeholders& values, ValuePaths paths, const std::vector<StillPage>& pages,
              const std::vector<FitOutcome>& fits);
    // The pages and fits kept for these values, which are kept no longer;
    // nothing when the oldest drawing kept is not theirs.
    std::optional<std::pair<std::vector<StillPage>, std::vector<FitOutcome>>>
    take(const Placeholders& values, ValuePaths paths);

private:
    struct Store;
    std::unique_ptr<Store> store_;
};

} // namespace signlayout
