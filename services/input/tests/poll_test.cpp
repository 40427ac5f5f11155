// A half's poll thread run in this process, with short waits, against a
// pseudo-terminal bound as its port: how it survives a port that hangs up or
// is missing at start.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pad_record.h"
#include "relay.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using Events = std::vector<PadEvent>;

class PadrelayPoll : public PadFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PadFixture::SetUp());
        saved_ = gPollTiming;
        gPollTiming.retryBaseMs = 10;
        gPollTiming.retryMaxMs = 40;
        sandbox::removeAll("/tmp/system_suspend");
        sandbox::removeAll("/dev/ttyS3");
    }
    void TearDown() override {
        stop();
        gPollTiming = saved_;
        PadFixture::TearDown();
    }
    void start() { thread_ = std::thread(pk_poll_half, &gRightHalf); }
    void stop() {
        gRightHalf.stop = true;
        if (thread_.joinable())
            thread_.join();
    }
    // Waits until `count` events were recorded since the record was cleared.
    Events waitEvents(size_t count) {
        sandbox::waitUntil([&] { return recordedEvents().size() >= count; }, 10000);
        return recordedEvents();
    }

    std::thread thread_;
    PadPollTiming saved_;
};

TEST_F(PadrelayPoll, APortThatHangsUpIsReopened) {
    LogCapture log;
    auto port = std::make_unique<Port>("/dev/ttyS3");
    start();
    ASSERT_TRUE(sandbox::waitUntil([&] { return port->raw(); }, 10000));
    port->deliver(padFrame(0x01));
    ASSERT_EQ(waitEvents(1), (Events{key(BTN_TR, 1)}));

    port.reset();  // the far end goes: the half sees a hang-up
    ASSERT_TRUE(log.waitFor("/dev/ttyS3: ")) << log.text();
    port = std::make_unique<Port>("/dev/ttyS3");
    ASSERT_TRUE(log.waitFor("/dev/ttyS3 is back\n")) << log.text();
    ASSERT_TRUE(sandbox::waitUntil([&] { return port->raw(); }, 10000));
    port->deliver(padFrame(0));
    EXPECT_EQ(waitEvents(2), (Events{key(BTN_TR, 1), key(BTN_TR, 0)}));
    stop();

    // Logged once each, however many tries the wait took.
    EXPECT_EQ(log.count("/dev/ttyS3: "), 1u) << log.text();
    EXPECT_EQ(log.count(", reopening\n"), 1u) << log.text();
    EXPECT_EQ(log.count("is back"), 1u) << log.text();
    EXPECT_EQ(log.count("cannot receive data"), 0u) << log.text();
}

TEST_F(PadrelayPoll, APortMissingAtStartIsWaitedFor) {
    LogCapture log;
    start();
    ASSERT_TRUE(log.waitFor("Can't Open Serial Port")) << log.text();
    Port port("/dev/ttyS3");
    ASSERT_TRUE(log.waitFor("/dev/ttyS3 is back\n")) << log.text();
    ASSERT_TRUE(sandbox::waitUntil([&] { return port.raw(); }, 10000));
    port.deliver(padFrame(0x40));
    EXPECT_EQ(waitEvents(1), (Events{key(BTN_SELECT, 1)}));
    stop();
    EXPECT_EQ(log.count("Can't Open Serial Port"), 1u) << log.text();
}

}  // namespace
