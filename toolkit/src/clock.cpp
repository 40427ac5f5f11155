#include "panora/clock.h"

#include <errno.h>
#include <time.h>

#include <atomic>

namespace {

uint64_t monotonicMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void sleepReally(unsigned ms) {
    struct timespec ts = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

std::atomic<uint64_t (*)()> sNow{monotonicMs};
std::atomic<void (*)(unsigned)> sSleep{sleepReally};

}  // namespace

uint64_t panoraClockMs() {
    return sNow.load(std::memory_order_acquire)();
}

void panoraSleepMs(unsigned ms) {
    sSleep.load(std::memory_order_acquire)(ms);
}

void setPanoraClock(uint64_t (*now)(), void (*sleep)(unsigned)) {
    sNow.store(now ? now : monotonicMs, std::memory_order_release);
    sSleep.store(sleep ? sleep : sleepReally, std::memory_order_release);
}
