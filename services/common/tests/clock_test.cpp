#include "services/clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Clock, SteppedClockMovesOnlyWhenSleptOnOrAdvanced) {
    services::SteppedClock clock(5000);
    EXPECT_EQ(clock.nowMs(), 5000);
    EXPECT_EQ(clock.nowMs(), 5000);
    clock.sleepMs(200);
    clock.sleepMs(0);
    clock.advance(50);
    EXPECT_EQ(clock.nowMs(), 5250);
    EXPECT_EQ(clock.sleeps(), (std::vector<int64_t>{200, 0}));
    // Threads sleeping on one clock add up.
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k) clock.sleepMs(10);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(clock.nowMs(), 5250 + 4000);
    EXPECT_EQ(clock.sleeps().size(), 402u);
    clock.clearSleeps();
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST(Clock, SystemClockSleepsAtLeastAsLongAsAsked) {
    services::Clock& clock = services::systemClock();
    const int64_t start = clock.nowMs();
    clock.sleepMs(30);
    EXPECT_GE(clock.nowMs() - start, 30);
    clock.sleepMs(-5);  // nothing to wait for
}

TEST(Clock, BootClockCountsFromBootAndNotBehindTheMonotonicOne) {
    // The time since boot includes time asleep, so it is never behind the
    // monotonic clock, which stands still then.
    const int64_t monotonic = services::systemClock().nowMs();
    const int64_t boot = services::bootClock().nowMs();
    EXPECT_GE(boot, monotonic);
    const int64_t start = services::bootClock().nowMs();
    services::bootClock().sleepMs(20);
    EXPECT_GE(services::bootClock().nowMs() - start, 20);
}

}  // namespace
