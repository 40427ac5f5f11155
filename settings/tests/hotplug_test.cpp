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

// Waits for `count` events, with a deadline far beyond the checker's poll
// period, so that a loaded machine does not fail a test.
bool waitForEvents(size_t count) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (events().size() < count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    return events().size() >= count;
}

// Whether the checker ends (returning -1) without a further terminate. One
// that does not is terminated until it ends, so a failing test does not hang.
bool endsByItself(std::future<int>& checker) {
    bool ended = checker.wait_for(20s) == std::future_status::ready;
    while (checker.wait_for(100ms) != std::future_status::ready) TerminateHotPlugChecker();
    EXPECT_EQ(checker.get(), -1);
    return ended;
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

    // Stops the checker with one terminate and expects it back.
    static void stop(std::future<int>& checker) {
        EXPECT_EQ(TerminateHotPlugChecker(), 1);
        EXPECT_TRUE(endsByItself(checker));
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

// A front end that leaves at once: start a thread, terminate once, join.
// The terminate may come before the thread has started its run.
TEST_F(HotPlug, StartTerminateJoinReturns) {
    sandbox::writeFile("/dev/dsp1", "");
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        std::promise<int> result;
        std::future<int> done = result.get_future();
        std::thread checker([&] { result.set_value(RunHotPlugChecker(record)); });
        EXPECT_EQ(TerminateHotPlugChecker(), 1);
        EXPECT_TRUE(endsByItself(done)) << "the terminate was lost";
        checker.join();
    }
}

TEST_F(HotPlug, TerminateWhileNoneRunsEndsTheNextRunOnly) {
    sandbox::writeFile("/dev/dsp1", "");
    EXPECT_EQ(TerminateHotPlugChecker(), 1);
    EXPECT_EQ(TerminateHotPlugChecker(), 1);  // remembered once, not counted
    auto ended = start();
    EXPECT_TRUE(endsByItself(ended));
    EXPECT_TRUE(events().empty());  // it returned before any check
    // The next run runs until it is terminated, and can run again after.
    for (int run = 0; run < 2; ++run) {
        auto checker = start();
        ASSERT_TRUE(waitForEvents(run + 1));
        EXPECT_EQ(checker.wait_for(0s), std::future_status::timeout);
        stop(checker);
    }
    EXPECT_EQ(events(), (std::vector<Event>{{2, 1}, {2, 1}}));
}

TEST_F(HotPlug, CallbackMayTerminate) {
    sandbox::writeFile("/dev/dsp1", "");
    auto checker = start(terminateFromCallback);
    ASSERT_EQ(checker.wait_for(20s), std::future_status::ready);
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
        ASSERT_EQ(checker.wait_for(5s), std::future_status::ready);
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
