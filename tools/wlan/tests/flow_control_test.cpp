// Sequence numbers and the flow-control window of the send path.
#include <gtest/gtest.h>

#include <future>

#include "target_rig.h"

namespace {

using namespace xqvtest;

int sendRequest(TargetRig& rig, uint16_t id, int retry = 0) {
    Bytes message = xqvMessage(id, words({0}));
    return xqv::Target_SendToAdapter(rig.target, message.data(), retry);
}

// True when the future has not finished within a short while: the sender is
// held.
bool stillHeld(std::future<int>& sender) {
    return sender.wait_for(std::chrono::milliseconds(150)) == std::future_status::timeout;
}

TEST(FlowControl, WithoutAWindowIdsGoUnchanged) {
    TargetRig rig;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sendRequest(rig, 0x0005), 1);
    ASSERT_TRUE(rig.fake.waitForRequests(3));
    for (const xqvtest::Request& request : rig.fake.requests()) EXPECT_EQ(request.rawId(), 0x0005);
}

TEST(FlowControl, AWindowOfTwoHoldsTheThirdSendUntilAConfirm) {
    TargetRig rig;
    rig.fake.sendStartup(2);
    ASSERT_TRUE(rig.waitForId(0x801));
    ASSERT_EQ(rig.link()->window, 2);

    EXPECT_EQ(sendRequest(rig, 0x0005), 1);
    EXPECT_EQ(sendRequest(rig, 0x0006), 1);
    std::future<int> third = std::async(std::launch::async, [&] { return sendRequest(rig, 0x0007); });
    EXPECT_TRUE(stillHeld(third));
    ASSERT_TRUE(rig.fake.waitForRequests(2));
    EXPECT_EQ(rig.fake.requests().size(), 2u);

    rig.fake.confirm(rig.fake.requests()[0], 0);
    EXPECT_EQ(third.get(), 1);
    ASSERT_TRUE(rig.fake.waitForRequests(3));
    auto requests = rig.fake.requests();
    EXPECT_EQ(requests[0].rawId(), 0x0005);
    EXPECT_EQ(requests[1].rawId(), 0x2006);
    EXPECT_EQ(requests[2].rawId(), 0x4007);

    // A retry reuses the number of the message before it.
    rig.fake.confirm(requests[1], 0);
    ASSERT_TRUE(rig.waitForId(0x406));
    EXPECT_EQ(sendRequest(rig, 0x0007, 1), 1);
    EXPECT_EQ(sendRequest(rig, 0x0008), 1);
    ASSERT_TRUE(rig.fake.waitForRequests(5));
    requests = rig.fake.requests();
    EXPECT_EQ(requests[3].rawId(), 0x4007);
    EXPECT_EQ(requests[4].rawId(), 0x6008);
}

// With a window of 1 and one message sent, a sender of id 6 waits.
std::future<int> holdASender(TargetRig& rig) {
    rig.fake.sendStartup(1);
    EXPECT_TRUE(rig.waitForId(0x801));
    EXPECT_EQ(sendRequest(rig, 0x0005), 1);
    std::future<int> held = std::async(std::launch::async, [&] { return sendRequest(rig, 0x0006); });
    EXPECT_TRUE(stillHeld(held));
    return held;
}

TEST(FlowControl, AStopFreesAHeldSender) {
    TargetRig rig;
    std::future<int> held = holdASender(rig);
    xqv::Link_RequestStop(rig.link());
    EXPECT_EQ(held.get(), 2);
    ASSERT_TRUE(rig.fake.waitForRequests(1));
    EXPECT_EQ(rig.fake.requests().size(), 1u);
}

TEST(FlowControl, AWindowClosedMeanwhileFreesAHeldSender) {
    TargetRig rig;
    std::future<int> held = holdASender(rig);
    rig.fake.sendStartup(0);  // the firmware restarted without flow control
    EXPECT_EQ(held.get(), 1);
    ASSERT_TRUE(rig.fake.waitForRequests(2));
    EXPECT_EQ(rig.fake.requests()[1].rawId(), 0x0006);
}

TEST(FlowControl, AFailedSendIsReported) {
    TargetRig rig;
    Bytes tooLong = xqvMessage(0x0005, Bytes(1530));
    EXPECT_EQ(xqv::Target_SendToAdapter(rig.target, tooLong.data(), 0), 0);
    EXPECT_NE(rig.capture.out().find("Driver exception!Please check!!\n"), std::string::npos);
}

}  // namespace
