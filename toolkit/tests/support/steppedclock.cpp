#include "steppedclock.h"

#include <atomic>
#include <mutex>

#include "panora/clock.h"

namespace stepped {

namespace {

std::atomic<uint64_t> sNow{0};
std::mutex sMutex;
std::vector<unsigned> sSleeps;
std::function<void()> sOnSleep;

uint64_t steppedNow() {
    return sNow.load();
}

void steppedSleep(unsigned ms) {
    sNow.fetch_add(ms);
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> lock(sMutex);
        sSleeps.push_back(ms);
        call = sOnSleep;
    }
    if (call)
        call();
}

}  // namespace

SteppedClock::SteppedClock(uint64_t start) {
    sNow.store(start);
    {
        std::lock_guard<std::mutex> lock(sMutex);
        sSleeps.clear();
        sOnSleep = nullptr;
    }
    setPanoraClock(steppedNow, steppedSleep);
}

SteppedClock::~SteppedClock() {
    setPanoraClock(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(sMutex);
    sOnSleep = nullptr;
}

void SteppedClock::advance(int64_t ms) {
    sNow.fetch_add(static_cast<uint64_t>(ms));
}

uint64_t SteppedClock::now() const {
    return sNow.load();
}

std::vector<unsigned> SteppedClock::sleeps() const {
    std::lock_guard<std::mutex> lock(sMutex);
    return sSleeps;
}

void SteppedClock::onSleep(std::function<void()> call) {
    std::lock_guard<std::mutex> lock(sMutex);
    sOnSleep = std::move(call);
}

}  // namespace stepped
