// Time for the services: every wait and every time reading goes through a
// Clock the daemon is given, so tests step time instead of waiting.
#pragma once

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace services {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a monotonic clock.
    virtual int64_t nowMs() = 0;
    virtual void sleepMs(int64_t ms) = 0;
};

// The system's monotonic clock; its sleeps really wait.
Clock& systemClock();
// The time since boot, counting the time the device was asleep (for times
// that must run on through a suspend); its sleeps wait as systemClock's.
Clock& bootClock();

// A clock for tests: time stands still except when slept on or advanced. A
// sleep returns at once, moving the time on by its length. Safe to use from
// several threads.
class SteppedClock final : public Clock {
public:
    explicit SteppedClock(int64_t startMs = 1000000) : now_(startMs) {}
    int64_t nowMs() override { return now_.load(); }
    void sleepMs(int64_t ms) override;
    void advance(int64_t ms) { now_ += ms; }
    // Every sleep asked for, oldest first.
    std::vector<int64_t> sleeps() const;
    void clearSleeps();

private:
    std::atomic<int64_t> now_;
    mutable std::mutex mutex_;
    std::vector<int64_t> sleeps_;
};

}  // namespace services
