// What the receive thread passes on of what the driver sends, and what it
// drops. Each case runs on its own link, so its drop line is the run's first.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "target_rig.h"

namespace {

using namespace xqvtest;

Bytes fromKernel(const Bytes& message) {
    return datagramFrom(0, netlinkFrame(message));
}

Bytes frameClaiming(uint32_t nlmsgLen, const Bytes& message) {
    Bytes frame = netlinkFrame(message);
    xqv::putU32(frame.data(), nlmsgLen);
    return datagramFrom(0, frame);
}

struct Passed {
    uint16_t id;
    size_t length;
};

struct ReceiveCase {
    const char* name;
    Bytes datagram;
    std::optional<Passed> passed;  // none: dropped
    std::string out;               // printed on standard output
    std::string err;               // printed on standard error
    std::string noted;             // on the diagnostic channel
};

TEST(ReceiveThread, PassesOnOnlyWhatLiesWithinTheBytesReceived) {
    const Bytes confirm = xqvMessage(0x405, words({0, 7}));
    const ReceiveCase cases[] = {
        {"a confirm", fromKernel(confirm), Passed{0x405, 12}, "", "", ""},
        {"3 bytes of padding", fromKernel(confirm) + Bytes(3), Passed{0x405, 12}, "", "", ""},
        {"a sequence number without flow control", fromKernel(xqvMessage(0x6802, words({1}))),
         Passed{0x802, 8}, "", "", ""},
        {"a message shorter than its frame", fromKernel(xqvMessageClaiming(8, 0x405, words({0, 9, 9}))),
         Passed{0x405, 8}, "", "", ""},
        {"an empty datagram", datagramFrom(0, {}), std::nullopt, "",
         "adapter_recvmsg_nb: dropped a frame of 0 bytes, too short for a message\n", ""},
        {"a 15-byte frame", datagramFrom(0, Bytes(15, 0x0F)), std::nullopt, "",
         "adapter_recvmsg_nb: dropped a frame of 15 bytes, too short for a message\n", ""},
        {"a frame of two payload bytes", fromKernel({2, 0}), std::nullopt, "",
         "adapter_recvmsg_nb: dropped a frame of 20 bytes, too short for a message\n", ""},
        {"nlmsg_len beyond the datagram", frameClaiming(64, confirm), std::nullopt, "",
         "adapter_recvmsg_nb: dropped a frame of 28 bytes whose header says 64\n", ""},
        {"nlmsg_len below the header", frameClaiming(8, confirm), std::nullopt, "",
         "adapter_recvmsg_nb: dropped a frame of 28 bytes whose header says 8\n", ""},
        {"more than padding after the frame", fromKernel(confirm) + Bytes(4), std::nullopt, "",
         "adapter_recvmsg_nb: dropped a frame of 32 bytes whose header says 28\n", ""},
        {"port 1234", datagramFrom(1234, netlinkFrame(confirm)), std::nullopt, "",
         "adapter_recvmsg_nb: dropped a frame from family 16 port 1234, not the kernel\n", ""},
        {"no sender address", Bytes(5, 0), std::nullopt, "",
         "adapter_recvmsg_nb: dropped a frame from family 0 port 0, not the kernel\n", ""},
        {"XQV length 3", fromKernel(xqvMessageClaiming(3, 0x405, words({0}))), std::nullopt, "", "",
         "Invalid Message Length 0x0003\n"},
        {"XQV length 9000", fromKernel(xqvMessageClaiming(9000, 0x405, words({0}))), std::nullopt, "", "",
         "Invalid Message Length 0x2328\n"},
        {"XQV length beyond the frame", fromKernel(xqvMessageClaiming(200, 0x405, Bytes(96))), std::nullopt,
         "Warning:Buffer overflow!\ndata length:200 \tbuffer length:100 MsgId = 0x00000405\n", "", ""},
        {"a 5000-byte payload", fromKernel(xqvMessage(0x802, Bytes(4996, 0x77))), std::nullopt,
         "Warning:Buffer overflow!\ndata length:5000 \tbuffer length:3000 MsgId = 0x00000802\n", "", ""},
        {"both type bits", fromKernel(xqvMessage(0x0C01, words({0}))), std::nullopt, "", "",
         "Wrong Message Id 0x0c01\n"},
        {"no type bit", fromKernel(xqvMessage(0x0001, words({0}))), std::nullopt, "", "",
         "Wrong Message Id 0x0001\n"},
        {"boot: firmware ready", fromKernel(xqvMessage(0xBFF, words({3, 0}))), std::nullopt, "", "", ""},
        {"boot: disconnected", fromKernel(xqvMessage(0xBFF, words({0, 0}))), Passed{0x7FB, 12}, "", "", ""},
        {"boot: Wi-Fi on", fromKernel(xqvMessage(0xBFF, words({1, 6}))), Passed{0xBFF, 12},
         "Please turn off WIFI!\n", "", ""},
        {"boot: not connected", fromKernel(xqvMessage(0xBFF, words({1, 7}))), Passed{0xBFF, 12},
         "XQV not connect,please connect first!\n", "", ""},
        {"boot: unknown result", fromKernel(xqvMessage(0xBFF, words({1, 42}))), Passed{0xBFF, 12},
         "Driver Unkown error(42)!\n", "", ""},
        {"boot: too short for its state", fromKernel(xqvMessage(0xBFF, words({3}))), std::nullopt, "",
         "receive thread: dropped a boot indication of 8 bytes, too short for its state\n", ""},
    };
    for (const ReceiveCase& c : cases) {
        TargetRig rig;
        ASSERT_EQ(rig.connectResult, 0);
        rig.fake.sendDatagram(c.datagram);
        ASSERT_TRUE(rig.sync()) << c.name;
        std::vector<Bytes> passed = rig.deliveredWithoutMarkers();
        if (c.passed) {
            ASSERT_EQ(passed.size(), 1u) << c.name;
            EXPECT_EQ(xqv::getU16(passed[0].data() + 2), c.passed->id) << c.name;
            EXPECT_EQ(passed[0].size(), c.passed->length) << c.name;
        } else {
            EXPECT_TRUE(passed.empty()) << c.name;
        }
        EXPECT_EQ(rig.capture.out(), c.out) << c.name;
        EXPECT_EQ(rig.capture.err(), c.err) << c.name;
        if (!c.noted.empty()) {
            EXPECT_TRUE(rig.capture.hasNote(c.noted)) << c.name;
        }
    }
}

TEST(ReceiveThread, ReportsEachKindOfDropOncePerRun) {
    TargetRig rig;
    for (int i = 0; i < 3; ++i) {
        rig.fake.sendDatagram(datagramFrom(99, netlinkFrame(xqvMessage(0x802))));
        rig.fake.sendDatagram(datagramFrom(0, Bytes(3)));
    }
    ASSERT_TRUE(rig.sync());
    EXPECT_EQ(rig.capture.err(),
              "adapter_recvmsg_nb: dropped a frame from family 16 port 99, not the kernel\n"
              "adapter_recvmsg_nb: dropped a frame of 3 bytes, too short for a message\n");
    EXPECT_TRUE(rig.deliveredWithoutMarkers().empty());
}

TEST(ReceiveThread, BootIndicationsSetTheLinkState) {
    TargetRig rig;
    xqv::Link* link = rig.link();
    rig.fake.sendBoot(3, 0);
    ASSERT_TRUE(rig.sync());
    EXPECT_TRUE(link->firmwareReady);
    EXPECT_TRUE(link->bootSeen);
    EXPECT_TRUE(rig.target->bootIndicationSeen);

    rig.fake.sendBoot(4, 0);
    ASSERT_TRUE(rig.sync());
    EXPECT_TRUE(link->sddAccepted);
    rig.fake.sendBoot(4, 8);
    ASSERT_TRUE(rig.sync());
    EXPECT_FALSE(link->sddAccepted);
    EXPECT_TRUE(rig.capture.out().find("Try to solve it by reboot!\n") != std::string::npos);

    rig.fake.sendBoot(0, 0);
    ASSERT_TRUE(rig.waitForId(0x7FB));
    EXPECT_FALSE(link->firmwareReady);
}

TEST(ReceiveThread, AStartupIndicationStartsFlowControl) {
    TargetRig rig;
    rig.fake.sendStartup(4);
    ASSERT_TRUE(rig.waitForId(0x801));
    EXPECT_EQ(rig.link()->window, 4);
    // Numbered by the driver from 0 on: no mismatch.
    rig.fake.send(0x405, words({0}));
    ASSERT_TRUE(rig.waitForId(0x405));
    EXPECT_EQ(rig.link()->received, 2u);
    EXPECT_EQ(rig.link()->confirmed, 1u);
    for (const std::string& note : rig.capture.notes())
        EXPECT_EQ(note.find("Wrong message sequence"), std::string::npos) << note;

    rig.fake.sendDatagram(fromKernel(xqvMessage(0x6406, words({0}))));  // sequence 3 where 2 is due
    ASSERT_TRUE(rig.waitForId(0x406));
    EXPECT_TRUE(rig.capture.hasNote("Wrong message sequence number 0003 0002\n"));
    EXPECT_EQ(rig.link()->confirmed, 2u);
}

}  // namespace
