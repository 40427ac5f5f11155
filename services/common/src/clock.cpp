#include "services/clock.h"

#include <errno.h>
#include <time.h>

namespace services {
namespace {

// A clock of the kernel's; its sleeps run on the monotonic clock.
class KernelClock final : public Clock {
public:
    explicit KernelClock(clockid_t id) : id_(id) {}
    int64_t nowMs() override {
        timespec ts{};
        clock_gettime(id_, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    void sleepMs(int64_t ms) override {
        if (ms <= 0)
            return;
        // Until the end time, whatever signals come in between.
        timespec end{};
        clock_gettime(CLOCK_MONOTONIC, &end);
        end.tv_sec += static_cast<time_t>(ms / 1000);
        end.tv_nsec += static_cast<long>(ms % 1000) * 1000000;
        if (end.tv_nsec >= 1000000000) {
            end.tv_sec += 1;
            end.tv_nsec -= 1000000000;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) == EINTR) {
        }
    }

private:
    clockid_t id_;
};

}  // namespace

Clock& systemClock() {
    static KernelClock clock(CLOCK_MONOTONIC);
    return clock;
}

Clock& bootClock() {
    static KernelClock clock(CLOCK_BOOTTIME);
    return clock;
}

void SteppedClock::sleepMs(int64_t ms) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sleeps_.push_back(ms);
    }
    if (ms > 0)
        now_ += ms;
}

std::vector<int64_t> SteppedClock::sleeps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sleeps_;
}

void SteppedClock::clearSleeps() {
    std::lock_guard<std::mutex> lock(mutex_);
    sleeps_.clear();
}

}  // namespace services
