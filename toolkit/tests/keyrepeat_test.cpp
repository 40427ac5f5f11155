// Key repeat on the stepped clock: when a held direction repeats, what stops
// it, and the thread "repeatkey" posting repeats as user events.
#include "panora/keyrepeat.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events.h"
#include "headless.h"
#include "panora/input.h"
#include "steppedclock.h"
#include "testsupport/background.h"

namespace {

class KeyRepeatTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::initSdl();
        events::flush();
        reset_repeat_key();
    }
    void TearDown() override {
        reset_repeat_key();
        events::flush();
    }
    stepped::SteppedClock clock;
};

TEST_F(KeyRepeatTest, HeldDirectionRepeatsAfterHalfASecondThenAtEachLook) {
    // The thread looks every 100 ms; wherever the press falls between two
    // looks, the first repeat comes 500 to 600 ms after it, the next ones a
    // look apart.
    for (int offset : {0, 1, 37, 99}) {
        SCOPED_TRACE(offset);
        KeyRepeat repeat(KeyRepeat::ClearOn::ButtonRelease, nullptr);
        uint64_t start = clock.now();
        clock.advance(offset);
        repeat.update(KEY_UP);
        std::vector<uint64_t> sent;
        for (int look = 1; look <= 12; ++look) {
            uint64_t at = start + 100u * look;
            if (repeat.pass(at) > 0)
                sent.push_back(at - start - offset);
        }
        ASSERT_GE(sent.size(), 3u);
        EXPECT_GT(sent[0], 500u);
        EXPECT_LE(sent[0], 600u);
        for (size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i] - sent[i - 1], 100u);
        EXPECT_EQ(repeat.pressedCount(KEY_UP), static_cast<int>(sent.size()));
        EXPECT_EQ(events::takeUserCodes(), std::vector<int>(sent.size(), KEY_UP));
        clock.advance(1000);
    }
}

TEST_F(KeyRepeatTest, FirstRepeatAfterMoreThan500MsNextAfterMoreThan30) {
    KeyRepeat repeat(KeyRepeat::ClearOn::ButtonRelease, nullptr);
    uint64_t t = clock.now();
    repeat.update(KEY_RIGHT);
    const std::pair<int, int> looks[] = {{500, 0}, {501, 1}, {531, 0}, {532, 1}, {600, 1}, {610, 0}};
    for (const auto& [after, posted] : looks) {
        SCOPED_TRACE(after);
        EXPECT_EQ(repeat.pass(t + after), posted);
    }
    EXPECT_EQ(events::takeUserCodes(), (std::vector<int>{KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}));
}

TEST_F(KeyRepeatTest, WhatEndsTheRepeatOfTheHatsDirection) {
    struct Case {
        const char* what;
        SDL_Event then;
        std::vector<int> repeats;
    };
    const Case cases[] = {
        {"nothing: up repeats", events::user(99), {KEY_UP}},
        {"the hat centred", events::hat(SDL_HAT_CENTERED), {}},
        {"a diagonal", events::hat(SDL_HAT_RIGHTUP), {}},
        {"a button released", events::buttonUp(1), {}},
        {"a button pressed does not", events::buttonDown(1), {KEY_UP}},
        {"straight to right: right repeats alone", events::hat(SDL_HAT_RIGHT), {KEY_RIGHT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events::push(events::hat(SDL_HAT_UP));
        ASSERT_EQ(wait_event(), KEY_UP);
        events::push(c.then);
        wait_event();
        events::flush();
        panoraKeyRepeat().pass(clock.now() + 700);
        EXPECT_EQ(events::takeUserCodes(), c.repeats);
        reset_repeat_key();
    }
}

TEST_F(KeyRepeatTest, ThreadPostsDueRepeatsAsUserEvents) {
    KeyRepeat repeat(KeyRepeat::ClearOn::ButtonPress, nullptr);
    repeat.clearTables();
    ASSERT_TRUE(repeat.start());
    // Waits until the thread has looked twice more (so it saw the clock).
    auto lookTwice = [&] {
        unsigned seen = repeat.passes();
        return sandbox::waitUntil([&] { return repeat.passes() >= seen + 2; }, 20000);
    };

    repeat.update(KEY_LEFT);
    clock.advance(500);
    ASSERT_TRUE(lookTwice());
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{});
    clock.advance(1);
    ASSERT_TRUE(lookTwice());
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{KEY_LEFT});

    // This one clears on a press, not on a release.
    repeat.button(false);
    clock.advance(31);
    ASSERT_TRUE(lookTwice());
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{KEY_LEFT});
    repeat.button(true);
    clock.advance(1000);
    ASSERT_TRUE(lookTwice());
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{});
    EXPECT_EQ(repeat.pressedTime(KEY_LEFT), 0);
    repeat.stop();
}

}  // namespace
