#pragma once

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

// Prints the wall-clock time of the first painted frame, the peak resident
// memory and the processor time used until then, for the start-up script to
// compare with the moment it started the process.
inline void reportFirstPaint() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long long cpu_us = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                             usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    std::printf("painted_ns %lld\npeak_rss_kb %ld\ncpu_us %lld\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss,
                cpu_us);
    std::fflush(stdout);
}
