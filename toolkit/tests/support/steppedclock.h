// A stepped clock in place of the toolkit's: time stands still unless a test
// moves it, and a sleep moves it by its length instead of waiting, so frame
// pacing and key repeat run at once and exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace stepped {

class SteppedClock {
public:
    // Installs the clock at start (ms) for the life of the object; the
    // default start leaves room to set it back.
    explicit SteppedClock(uint64_t start = 1000000000000);
    ~SteppedClock();
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    // Moves the clock by ms (back for a negative ms).
    void advance(int64_t ms);
    uint64_t now() const;
    // The sleeps asked for so far, in ms, oldest first.
    std::vector<unsigned> sleeps() const;
    // Called after each sleep (on the sleeping thread), e.g. to feed input.
    void onSleep(std::function<void()> call);
};

}  // namespace stepped
