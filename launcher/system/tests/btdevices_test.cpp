// The look-up of a connected Bluetooth device of one kind, and the address
// file it leaves for a connected audio device.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "portico/system/bluetooth.h"
#include "testsupport/sandbox.h"

namespace {

device_info_t device(const char* addr, const char* icon, bool connected) {
    device_info_t d;
    snprintf(d.addr, sizeof d.addr, "%s", addr);
    snprintf(d.icon, sizeof d.icon, "%s", icon);
    d.connected = connected;
    return d;
}

class BluetoothDevices : public testing::Test {
protected:
    void SetUp() override { sandbox::removeAll(kBtAudioAddressFile); }
    void TearDown() override { setDevices({}); }
    static void setDevices(std::vector<device_info_t> devices) {
        pthread_mutex_lock(&sLock);
        sCurrentDevList = std::move(devices);
        pthread_mutex_unlock(&sLock);
    }
};

TEST_F(BluetoothDevices, FirstConnectedDeviceOfTheKindIsFound) {
    struct Case {
        const char* what;
        std::vector<device_info_t> devices;
        const char* kind;
        int found;
        std::string address;
    };
    const Case cases[] = {
        {"no devices", {}, "audio", 0, "unchanged"},
        {"a matching device not connected",
         {device("11:11:11:11:11:11", "audio-headset", false)},
         "audio",
         0,
         "unchanged"},
        {"the first connected match, not the first match",
         {device("11:11:11:11:11:11", "audio-headset", false),
          device("22:22:22:22:22:22", "audio-card", true),
          device("33:33:33:33:33:33", "audio-headphones", true)},
         "audio",
         1,
         "22:22:22:22:22:22"},
        {"the kind anywhere in the icon text",
         {device("44:44:44:44:44:44", "input-gaming", true)},
         "input",
         1,
         "44:44:44:44:44:44"},
        {"another kind", {device("44:44:44:44:44:44", "input-gaming", true)}, "audio", 0, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setDevices(c.devices);
        std::string address = "unchanged";
        EXPECT_EQ(getSpecifcBTDev(c.kind, address), c.found);
        EXPECT_EQ(address, c.address);
    }
}

TEST_F(BluetoothDevices, ConnectedAudioDeviceLeavesItsAddressOnlyWhenNoneIsThere) {
    setDevices(
        {device("AA:BB:CC:DD:EE:FF", "audio-headset", true), device("12:34:56:78:9A:BC", "input", true)});
    std::string address;
    EXPECT_EQ(getSpecifcBTDev("input", address), 1);
    EXPECT_FALSE(sandbox::exists(kBtAudioAddressFile));

    EXPECT_EQ(getSpecifcBTDev("audio", address), 1);
    EXPECT_EQ(sandbox::readFile(kBtAudioAddressFile), "AA:BB:CC:DD:EE:FF");

    sandbox::writeFile(kBtAudioAddressFile, "01:02:03:04:05:06");
    EXPECT_EQ(getSpecifcBTDev("audio", address), 1);
    EXPECT_EQ(sandbox::readFile(kBtAudioAddressFile), "01:02:03:04:05:06");
}

}  // namespace
