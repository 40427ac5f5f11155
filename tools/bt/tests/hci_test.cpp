#include "hci.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "bt_test_support.h"
#include "fake_controller.h"
#include "testsupport/captured.h"

using bttest::bytes;
using bttest::hex;
using namespace bttools;

namespace {

class SeqpacketHci : public ::testing::Test {
protected:
    void SetUp() override {
        folder = bttest::tempFolder();
        ASSERT_FALSE(folder.empty());
        script.info.name = "hci0";
        script.info.address = {0x00, 0x1A, 0x7D, 0xDA, 0x71, 0x13};
        script.info.type = 1;
        hci = makeSeqpacketHci(folder);
    }

    std::string folder;
    ControllerScript script;
    std::unique_ptr<Hci> hci;
};

TEST_F(SeqpacketHci, DevicesAreTheControllersOfTheFolder) {
    FakeController up(folder, script);
    ControllerScript down = script;
    down.info.name = "hci3";
    down.info.up = false;
    FakeController downController(folder, down);

    const struct {
        const char* name;
        int id;
    } cases[] = {{"hci0", 0},       {"hci1", -ENODEV},  {"hci3", -ENETDOWN},           {"hci", -ENODEV},
                 {"hcix", -ENODEV}, {"hci0x", -ENODEV}, {"00:1A:7D:DA:71:13", -ENODEV}};
    for (const auto& c : cases) EXPECT_EQ(hci->deviceId(c.name), c.id) << c.name;

    HciDeviceInfo info;
    ASSERT_EQ(hci->deviceInfo(0, &info), 0);
    EXPECT_EQ(info.name, "hci0");
    EXPECT_EQ(hex(std::vector<uint8_t>(info.address.begin(), info.address.end())), "00 1A 7D DA 71 13");
    EXPECT_EQ(info.type, 1);
    // A device that is down still has its information.
    EXPECT_EQ(hci->deviceInfo(3, &info), 0);
    EXPECT_FALSE(info.up);
    EXPECT_EQ(hci->deviceInfo(2, &info), -ENODEV);
    EXPECT_EQ(hci->deviceInfo(-1, &info), -ENODEV);
    // Device information requests are not HCI packets of the controller.
    EXPECT_TRUE(up.received().empty());
}

TEST_F(SeqpacketHci, EventFilterKeepsOnlyEventPackets) {
    const std::vector<uint8_t> acl = bytes("02 01 20 02 00 AA BB");
    script.answers[0x0C03] = {acl, commandComplete(0x0C03, 0)};
    FakeController controller(folder, script);
    for (bool filtered : {false, true}) {
        int error = 0;
        std::unique_ptr<HciSocket> socket = hci->open(0, &error);
        ASSERT_TRUE(socket) << error;
        if (filtered) {
            ASSERT_EQ(socket->setEventFilter(), 0);
        }
        std::vector<uint8_t> reset = commandPacket(0x0C03);
        ASSERT_EQ(socket->write(reset.data(), reset.size()), 4);
        uint8_t packet[kHciMaxEvent];
        ssize_t n = socket->read(packet, sizeof packet, 5000);
        ASSERT_GT(n, 0);
        EXPECT_EQ(hex(std::vector<uint8_t>(packet, packet + n)),
                  filtered ? "04 0E 04 01 03 0C 00" : hex(acl));
    }
    EXPECT_EQ(controller.received().size(), 2u);
}

TEST_F(SeqpacketHci, ReadsTimeOutAndSeeTheControllerGo) {
    script.answers[0x0C03] = {};
    auto controller = std::make_unique<FakeController>(folder, script);
    int error = 0;
    std::unique_ptr<HciSocket> socket = hci->open(0, &error);
    ASSERT_TRUE(socket);
    uint8_t packet[kHciMaxEvent];
    EXPECT_EQ(socket->read(packet, sizeof packet, 50), -ETIMEDOUT);
    controller.reset();
    EXPECT_EQ(socket->read(packet, sizeof packet, 5000), -ECONNRESET);
    std::vector<uint8_t> reset = commandPacket(0x0C03);
    EXPECT_EQ(socket->write(reset.data(), reset.size()), -EPIPE);
    EXPECT_FALSE(hci->open(0, &error));
    EXPECT_EQ(error, -ENODEV);
}

TEST_F(SeqpacketHci, LocalVersion) {
    script.version = {0x0046, 9, 0x0102, 10, 0x0A0C};
    FakeController controller(folder, script);
    int error = 0;
    std::unique_ptr<HciSocket> socket = hci->open(0, &error);
    ASSERT_TRUE(socket);
    HciVersion version;
    ASSERT_EQ(socket->readLocalVersion(&version, 5000), 0);
    EXPECT_EQ(version.manufacturer, 0x0046);
    EXPECT_EQ(version.hciVersion, 9);
    EXPECT_EQ(version.hciRevision, 0x0102);
    EXPECT_EQ(version.lmpVersion, 10);
    EXPECT_EQ(version.lmpSubversion, 0x0A0C);

    controller.answer(kOpReadLocalVersion, {commandComplete(kOpReadLocalVersion, 0, {9, 2, 1})});
    EXPECT_EQ(socket->readLocalVersion(&version, 5000), -EPROTO);
    controller.answer(kOpReadLocalVersion, {commandStatus(kOpReadLocalVersion, 0x01)});
    EXPECT_EQ(socket->readLocalVersion(&version, 5000), -EIO);
    controller.answer(kOpReadLocalVersion, {});
    EXPECT_EQ(socket->readLocalVersion(&version, 50), -ETIMEDOUT);
}

TEST(HciBackends, ChosenByName) {
    const struct {
        const char* value;
        bool made;
        const char* error;
    } cases[] = {
        {nullptr, true, ""},
        {"bluez", true, ""},
        {"seqpacket:/tmp/bt", true, ""},
        {"seqpacket", false, "KAVLON_HCI: back end \"seqpacket\" cannot be made: needs the folder"},
        {"radio", false, "KAVLON_HCI: unknown back end \"radio\" (known: bluez, seqpacket)"},
    };
    for (const auto& c : cases) {
        if (c.value)
            setenv("KAVLON_HCI", c.value, 1);
        else
            unsetenv("KAVLON_HCI");
        std::string error;
        std::unique_ptr<Hci> hci = makeHci(&error);
        EXPECT_EQ(hci != nullptr, c.made) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    unsetenv("KAVLON_HCI");
}

TEST(HciHexDump, LinesAndPrefix) {
    const std::vector<uint8_t> data =
        bytes("00 01 02 03 04 05 0A 0B 0C 0D 0E 0F 10 11 12 13 AB CD EF 7F 80 FF");
    const struct {
        HexStyle style;
        size_t count;
        std::string text;
    } cases[] = {
        {{"event:", 20, true},
         data.size(),
         "event: 00 01 02 03 04 05 0A 0B 0C 0D 0E 0F 10 11 12 13 AB CD EF 7F \nevent: 80 FF \n"},
        {{"event:", 20, true}, 20, "event: 00 01 02 03 04 05 0A 0B 0C 0D 0E 0F 10 11 12 13 AB CD EF 7F \n"},
        {{nullptr, 20, true}, 2, "00 01 \n"},
        {{nullptr, 20, true}, 0, ""},
        {{nullptr, 16, false, true}, 17, "00 01 02 03 04 05 0a 0b 0c 0d 0e 0f 10 11 12 13 \nab \n"},
        {{nullptr, 16, false, true}, 0, "\n"},
    };
    for (const auto& c : cases) {
        sandbox::MemoryOutput out;
        hexDump(out.file(), data.data(), c.count, c.style);
        EXPECT_EQ(out.text(), c.text);
    }
}

}  // namespace
