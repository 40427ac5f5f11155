#include "statora/hotplug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

using namespace std::chrono_literals;
using Event = std::pair<int, int>;

std::mutex sEventsLock;
std::vector<Event> sEvents;

int record(int kind, int plugged) {
    std::lock_guard<std::mutex> g(sEventsLock);
    sEvents.emplace_back(kind, plugged);
    return 0;
}

int terminateFromCallback(int kind, int plugged) {
    record(kind, plugged);
    return TerminateHotPlugChecker();
}

std::vector<Event> events() {
    std::lock_guard<std::mutex> g(sEventsLock);
    return sEvents;
}

// Waits up to two seconds for `count` events.
bool waitForEvents(size_t count) {
    for (int i = 0; i < 200 && events().size() < count; ++i) std::this_thread::sleep_for(10ms);
    return events().size() >= count;
}

class HotPlug : public testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll("/dev/dsp1");
        std::lock_guard<std::mutex> g(sEventsLock);
        sEvents.clear();
    }

    std::future<int> start(HotPlugCallback callback = record) {
        return std::async(std::launch::async, [callback] { return RunHotPlugChecker(callback); });
    }

    // Stops the checker and expects it back within a poll period or so. The
    // terminate is repeated in case the checker's thread had not started yet
    // (a terminate before a run does not stop that run).
    static void stop(std::future<int>& checker) {
        bool ended = false;
        for (int i = 0; i < 20 && !ended; ++i) {
            EXPECT_EQ(TerminateHotPlugChecker(), 1);
            ended = checker.wait_for(200ms) == std::future_status::ready;
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(checker.get(), -1);
    }
};

TEST_F(HotPlug, ReportsHeadphonesPresentAtStartOnce) {
    sandbox::writeFile("/dev/dsp1", "");
    auto checker = start();
    ASSERT_TRUE(waitForEvents(1));
    std::this_thread::sleep_for(350ms);
    stop(checker);
    EXPECT_EQ(events(), (std::vector<Event>{{2, 1}}));
}

TEST_F(HotPlug, ReportsPlugPullPlugInOrder) {
    auto checker = start();
    std::this_thread::sleep_for(250ms);
    EXPECT_TRUE(events().empty());
    sandbox::writeFile("/dev/dsp1", "");
    ASSERT_TRUE(waitForEvents(1));
    sandbox::removeAll("/dev/dsp1");
    ASSERT_TRUE(waitForEvents(2));
    sandbox::writeFile("/dev/dsp1", "");
    ASSERT_TRUE(waitForEvents(3));
    stop(checker);
    EXPECT_EQ(events(), (std::vector<Event>{{2, 1}, {2, 0}, {2, 1}}));
}

TEST_F(HotPlug, TerminateBeforeAndAfterARunIsHarmless) {
    EXPECT_EQ(TerminateHotPlugChecker(), 1);
    EXPECT_EQ(TerminateHotPlugChecker(), 1);
    // A run started afterwards runs until it is terminated.
    auto checker = start();
    EXPECT_EQ(checker.wait_for(250ms), std::future_status::timeout);
    stop(checker);
    EXPECT_EQ(TerminateHotPlugChecker(), 1);
    EXPECT_EQ(TerminateHotPlugChecker(), 1);
    // And the checker can run again.
    auto again = start();
    sandbox::writeFile("/dev/dsp1", "");
    ASSERT_TRUE(waitForEvents(1));
    stop(again);
}

TEST_F(HotPlug, CallbackMayTerminate) {
    sandbox::writeFile("/dev/dsp1", "");
    auto checker = start(terminateFromCallback);
    ASSERT_EQ(checker.wait_for(1s), std::future_status::ready);
    EXPECT_EQ(checker.get(), -1);
    EXPECT_EQ(events(), (std::vector<Event>{{2, 1}}));
}

TEST_F(HotPlug, RefusesASecondRunAndANullCallback) {
    EXPECT_EQ(RunHotPlugChecker(nullptr), -1);
    sandbox::writeFile("/dev/dsp1", "");
    auto checker = start();
    ASSERT_TRUE(waitForEvents(1));  // the first checker runs
    auto second = start();
    ASSERT_EQ(second.wait_for(1s), std::future_status::ready);
    EXPECT_EQ(second.get(), -1);
    // The first still runs and still reports.
    EXPECT_EQ(checker.wait_for(0s), std::future_status::timeout);
    sandbox::removeAll("/dev/dsp1");
    ASSERT_TRUE(waitForEvents(2));
    stop(checker);
    EXPECT_EQ(events(), (std::vector<Event>{{2, 1}, {2, 0}}));
}

TEST_F(HotPlug, TerminatesRacingWithStartsAndEnds) {
    std::atomic<bool> done{false};
    std::thread terminator([&] {
        while (!done) TerminateHotPlugChecker();
    });
    for (int i = 0; i < 50; ++i) {
        auto checker = start();
        ASSERT_EQ(checker.wait_for(2s), std::future_status::ready);
        EXPECT_EQ(checker.get(), -1);
    }
    done = true;
    terminator.join();
}

TEST_F(HotPlug, OnlyHeadphonesArePlugged) {
    EXPECT_EQ(IsDevicePlugin(2), 0);
    sandbox::writeFile("/dev/dsp1", "");
    EXPECT_EQ(IsDevicePlugin(2), 1);
    for (int kind : {-1, 0, 1, 3}) EXPECT_EQ(IsDevicePlugin(kind), 0) << kind;
}

}  // namespace
