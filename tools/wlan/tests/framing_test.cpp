#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "api.h"
#include "bytes.h"
#include "console_capture.h"
#include "fake_driver.h"
#include "netlink.h"

namespace {

using namespace xqvtest;

TEST(Framing, FramesOneMessageUpTo1536Bytes) {
    EXPECT_EQ(xqv::framedLength(0), 16u);
    EXPECT_EQ(xqv::framedLength(1), 20u);
    EXPECT_EQ(xqv::framedLength(4), 20u);
    EXPECT_EQ(xqv::framedLength(6), 24u);
    EXPECT_EQ(xqv::framedLength(1520), 1536u);
    EXPECT_EQ(xqv::framedLength(1521), 1540u);

    uint8_t frame[xqv::kMaxFrame];
    memset(frame, 0xEE, sizeof frame);
    const uint8_t message[6] = {6, 0, 0x05, 0x00, 0xAB, 0xCD};
    ASSERT_EQ(xqv::frameMessage(message, sizeof message, 4242, frame), 24u);
    const uint8_t expected[24] = {24,   0,    0, 0, 0, 0, 0, 0, 0,    0,    0, 0,
                                  0x92, 0x10, 0, 0, 6, 0, 5, 0, 0xAB, 0xCD, 0, 0};
    EXPECT_EQ(Bytes(frame, frame + 24), Bytes(expected, expected + 24));

    Bytes large(1521, 0x11);
    EXPECT_EQ(xqv::frameMessage(large.data(), 1520, 1, frame), 1536u);
    EXPECT_EQ(xqv::frameMessage(large.data(), 1521, 1, frame), 0u);
}

TEST(Framing, ChecksEachReceivedFrame) {
    using xqv::FrameFault;
    const xqv::LinkAddress kernel{16, 0};
    const Bytes message = xqvMessage(0x802, {1, 2, 3, 4});  // 8 bytes
    const Bytes frame = netlinkFrame(message);              // 24 bytes
    auto withLength = [&](uint32_t length) {
        Bytes f = frame;
        xqv::putU32(f.data(), length);
        return f;
    };
    struct Case {
        const char* name;
        Bytes frame;
        size_t received;  // whole length of the frame
        size_t stored;    // what the buffer holds of it
        xqv::LinkAddress sender;
        FrameFault fault;
        size_t payload;
    };
    const Case cases[] = {
        {"a whole frame", frame, 24, 24, kernel, FrameFault::kNone, 8},
        {"3 bytes of padding", frame + Bytes(3), 27, 27, kernel, FrameFault::kNone, 8},
        {"4 bytes after the frame", frame + Bytes(4), 28, 28, kernel, FrameFault::kLengthMismatch, 0},
        {"a foreign port", frame, 24, 24, {16, 1234}, FrameFault::kNotFromKernel, 0},
        {"another family", frame, 24, 24, {1, 0}, FrameFault::kNotFromKernel, 0},
        {"nothing", {}, 0, 0, kernel, FrameFault::kTooShort, 0},
        {"15 bytes", Bytes(15), 15, 15, kernel, FrameFault::kTooShort, 0},
        {"header only", netlinkFrame({}), 16, 16, kernel, FrameFault::kTooShort, 0},
        {"3 payload bytes", withLength(19), 20, 20, kernel, FrameFault::kTooShort, 0},
        {"nlmsg_len below the header", withLength(15), 24, 24, kernel, FrameFault::kLengthMismatch, 0},
        {"nlmsg_len beyond the frame", withLength(25), 24, 24, kernel, FrameFault::kLengthMismatch, 0},
        {"nlmsg_len short of the frame", withLength(20), 24, 24, kernel, FrameFault::kLengthMismatch, 0},
        {"cut by the buffer", withLength(5016) + Bytes(4112 - 24), 5016, 4112, kernel, FrameFault::kNone,
         4096},
    };
    for (const Case& c : cases) {
        xqv::FrameCheck check = xqv::checkFrame(c.frame.data(), c.stored, c.received, c.sender);
        EXPECT_EQ(check.fault, c.fault) << c.name;
        if (c.fault == FrameFault::kNone) {
            EXPECT_EQ(check.payload, c.payload) << c.name;
        }
    }
}

class AdapterTest : public ::testing::Test {
protected:
    void SetUp() override { setenv(xqv::kLinkVariable, fake.linkChoice().c_str(), 1); }
    void TearDown() override { xqv::adapter_close(&adapter); }

    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope{capture.console()};
    FakeDriver fake;
    xqv::Adapter adapter;
};

TEST_F(AdapterTest, SendsFramesToTheKernel) {
    ASSERT_EQ(xqv::adapter_connect(&adapter), 0);
    Bytes message = xqvMessage(5, {0xAB, 0xCD});
    EXPECT_EQ(xqv::adapter_sendmsg(&adapter, message.data(), message.size()), 8);
    Bytes largest = xqvMessage(6, Bytes(1516, 0x5A));
    EXPECT_EQ(xqv::adapter_sendmsg(&adapter, largest.data(), largest.size()), 1520);
    Bytes tooLarge = xqvMessage(7, Bytes(1517, 0x5A));
    EXPECT_EQ(xqv::adapter_sendmsg(&adapter, tooLarge.data(), tooLarge.size()), -1);
    EXPECT_EQ(capture.err(), "adapter_sendmsg msg len is too big(1540)!\n");

    ASSERT_TRUE(fake.waitForRequests(2));
    auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].family, 16);
    EXPECT_EQ(requests[0].port, 0u);
    EXPECT_EQ(requests[0].frameLength, 24u);
    EXPECT_EQ(requests[0].nlmsgLen, 24u);
    EXPECT_EQ(requests[0].nlmsgType, 0);
    EXPECT_EQ(requests[0].nlmsgFlags, 0);
    EXPECT_EQ(requests[0].nlmsgSeq, 0u);
    EXPECT_EQ(requests[0].nlmsgPid, static_cast<uint32_t>(getpid()));
    EXPECT_EQ(requests[0].message, message);
    EXPECT_EQ(requests[1].frameLength, 1536u);
    EXPECT_EQ(requests[1].message, largest);
}

TEST_F(AdapterTest, DeliversAtMost4096PayloadBytes) {
    ASSERT_EQ(xqv::adapter_connect(&adapter), 0);
    ASSERT_TRUE(fake.waitForConnections(1));
    Bytes payload(5000);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
    fake.sendDatagram(datagramFrom(0, netlinkFrame(payload)));
    Bytes got(8192);
    int count = 0;
    for (int tries = 0; tries < 50 && count == 0; ++tries)
        count = xqv::adapter_recvmsg_nb(&adapter, got.data(), got.size(), 100);
    ASSERT_EQ(count, 4096);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 4096), Bytes(payload.begin(), payload.begin() + 4096));

    fake.sendDatagram(datagramFrom(0, netlinkFrame(xqvMessage(0x802, Bytes(40)))));
    count = 0;
    for (int tries = 0; tries < 50 && count == 0; ++tries)
        count = xqv::adapter_recvmsg_nb(&adapter, got.data(), 10, 100);
    EXPECT_EQ(count, 10) << "no more than the capacity";
    EXPECT_EQ(xqv::adapter_recvmsg_nb(&adapter, got.data(), got.size()), 0) << "nothing waiting";
}

TEST_F(AdapterTest, ReportsWhyItCannotOpen) {
    struct Case {
        const char* link;
        const char* err;
    };
    const Case cases[] = {
        {"seqpacket:/tmp/xqv-nobody-listens", "adapter_connect connect error(2)!\n"},
        {"seqpacket",
         "adapter_connect KAVLON_XQV_LINK: back end \"seqpacket\" cannot be made: needs the socket's "
         "path (seqpacket:PATH)\n"},
        {"radio",
         "adapter_connect KAVLON_XQV_LINK: unknown back end \"radio\" (known: netlink, seqpacket)\n"},
    };
    for (const Case& c : cases) {
        xqvtest::ConsoleCapture local;
        xqv::ConsoleScope localScope(local.console());
        setenv(xqv::kLinkVariable, c.link, 1);
        EXPECT_NE(xqv::adapter_connect(&adapter), 0) << c.link;
        EXPECT_EQ(local.err(), c.err) << c.link;
    }
}

TEST_F(AdapterTest, TheDriversNetlinkProtocolIsNotOnThisHost) {
    unsetenv(xqv::kLinkVariable);
    EXPECT_NE(xqv::adapter_connect(&adapter), 0);
    EXPECT_EQ(capture.err().rfind("adapter_connect socket error(", 0), 0u) << capture.err();
}

TEST_F(AdapterTest, RefusesWhileClosed) {
    uint8_t buffer[16] = {4, 0, 5, 0};
    EXPECT_EQ(xqv::adapter_sendmsg(&adapter, buffer, 4), -1);
    EXPECT_EQ(xqv::adapter_recvmsg_nb(&adapter, buffer, sizeof buffer), -1);
    EXPECT_EQ(capture.err(),
              "adapter_sendmsg socket is not ready!\nadapter_recvmsg_nb socket is not ready!\n");
}

TEST(ReportResult, PrintsTheFailureOfAnOperation) {
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    xqv::XqvApiContext* ctx = xqv::XQV_Create(nullptr, nullptr);
    xqv::report_result(ctx, 0, "XQV_Nothing");
    xqv::report_result(ctx, 6, "XQV_Connect");
    xqv::report_result(ctx, 43, "XQV_SetChannel");
    xqv::report_result(ctx, -1, "XQV_Connect");
    xqv::report_result(nullptr, 7, "XQV_GetRx");
    EXPECT_EQ(capture.out(),
              "XQV_Connect failed (6:BOOT_ERR_WLAN_MODE\tPlease turn off WIFI!)\n"
              "XQV_SetChannel failed (43:unknown error)\n"
              "XQV_Connect failed (-1:unknown error)\n"
              "XQV_API: ERROR: XQV_GetRx(): ErrCode:7, XQV_ERR_NOT_CONNECT\t Please connect first!)\n");
    xqv::XQV_Stop(ctx);
}

}  // namespace
