// The CPU time the whole process has used, in ms: what a benchmark reads
// around its frames, so sleeps and other processes do not count.
#pragma once

#include <time.h>

inline double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}
