#include "signlayout/Scroll.h"

#include <algorithm>

namespace signlayout {

int scrollStep(int dotsPerSecond) {
    const int speed = std::clamp(dotsPerSecond, MinScrollSpeed, MaxScrollSpeed);
    return std::max(1, (speed * 20 + 999) / 1000);
}

std::size_t scrollFrameCount(long travel, int dotsPerSecond) {
    const long step = scrollStep(dotsPerSecond);
    return static_cast<std::size_t>(std::max(0L, (travel + step - 1) / step));
}

std::vector<int> scrollDurations(std::size_t frames, int dotsPerSecond) {
    return scrollDurations(frames, dotsPerSecond, scrollStep(dotsPerSecond));
}

std::vector<int> scrollDurations(std::size_t frames, int dotsPerSecond, int dotsPerFrame) {
    const long speed = std::clamp(dotsPerSecond, MinScrollSpeed, MaxScrollSpeed);
    const long step = dotsPerFrame;
    std::vector<int> durations;
    durations.reserve(frames);
    long elapsed = 0;
    for (std::size_t k = 1; k <= frames; ++k) {
        const long end = static_cast<long>(k) * step * 1000 / speed;
        durations.push_back(static_cast<int>(end - elapsed));
        elapsed = end;
    }
    return durations;
}

} // namespace signlayout
