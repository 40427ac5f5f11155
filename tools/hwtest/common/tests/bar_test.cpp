#include "hwtest/bar.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

namespace {

TEST(MovingBar, Steps) {
    struct Case {
        const char* name;
        int speed;
        int track;
        uint32_t start;
        std::vector<uint32_t> frames;  // times of successive frames
        std::vector<int> positions;    // position after each frame
    };
    const Case cases[] = {
        {"speed 10 behaves as 40", 10, 1280, 0, {100, 200}, {40, 80}},
        {"speed 0 behaves as 40", 0, 1280, 0, {100}, {40}},
        {"500 ms at speed 100", 100, 1280, 1000, {1500}, {500}},
        {"fractions add up", 40, 1280, 0, {1, 2, 3, 4, 5, 6}, {0, 0, 1, 1, 1, 2}},
        {"wraps at 1280", 100, 1280, 0, {1000, 2000, 2560}, {1000, 720, 0}},
        {"wraps at 740", 100, 740, 0, {700, 800}, {700, 60}},
        {"the clock's 32-bit wrap", 100, 1280, 0xffffff00u, {0x100u}, {512}},
        // 2e9 pixels per 100 ms over 10 s: 2e11 pixels, beyond 32 bits.
        {"large speeds", 2000000000, 1280, 0, {10000}, {static_cast<int>(200000000000LL % 1280)}},
        {"the largest step",
         2147483647,
         740,
         0,
         {0xffffffffu},
         {static_cast<int>((0xffffffffLL * 2147483647LL / 100) % 740)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hwtest::Bar bar;
        bar.last = c.start;
        ASSERT_EQ(c.frames.size(), c.positions.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            hwtest::moveBar(&bar, c.frames[i], c.speed, c.track);
            hwtest::settleBar(&bar);
            EXPECT_EQ(bar.position, c.positions[i]) << "frame " << i;
            EXPECT_GE(bar.position, 0);
            EXPECT_LT(bar.position, c.track);
        }
    }
}

TEST(MovingBar, LastStepMovesOnlyWithTheBar) {
    hwtest::Bar bar;
    bar.last = 100;
    hwtest::moveBar(&bar, 101, 40, 1280);
    EXPECT_EQ(bar.step, 0);
    hwtest::settleBar(&bar);
    EXPECT_EQ(bar.last, 100u);
    hwtest::moveBar(&bar, 103, 40, 1280);
    EXPECT_EQ(bar.step, 1);
    hwtest::settleBar(&bar);
    EXPECT_EQ(bar.last, 103u);
}

TEST(MovingBar, SpeedArgument) {
    struct Case {
        std::vector<const char*> argv;
        bool given;
        int speed;
    };
    const Case cases[] = {
        {{"fbsweep", "100"}, true, 100}, {{"fbsweep", "10"}, true, 40}, {{"fbsweep", "-5"}, true, 40},
        {{"fbsweep", "fast"}, true, 40}, {{"fbsweep", "40"}, true, 40}, {{"fbsweep"}, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
        int speed = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(hwtest::speedFromArguments(static_cast<int>(argv.size()), argv.data(), &speed), c.given);
        std::string err = testing::internal::GetCapturedStderr();
        if (c.given) {
            EXPECT_EQ(speed, c.speed);
        }
        EXPECT_EQ(err, c.given ? "" : "Usage: fbsweep speed\n");
    }
}

TEST(MovingBar, SystemClockInMilliseconds) {
    uint32_t a = hwtest::systemms();
    uint32_t b = hwtest::systemms();
    EXPECT_LT(b - a, 1000u);
}

}  // namespace
