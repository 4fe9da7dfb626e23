#pragma once

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

// Prints the wall-clock time of the first painted frame and the peak
// resident memory, for the start-up script to compare with the moment it
// started the process.
inline void reportFirstPaint() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("painted_ns %lld\npeak_rss_kb %ld\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss);
    std::fflush(stdout);
}
